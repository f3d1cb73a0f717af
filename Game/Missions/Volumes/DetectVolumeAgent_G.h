// DetectVolumeAgent_G: a watched area for the level's guards and thieves. It knows whether the
// hero character is inside (the guards' sight tests ask it) and which carried object a player last
// brought into it (the thieves go and take it). Players and carried objects are its only visitors;
// its animations do not start on entry. The last carried object is held by handle: one that is gone
// reads as none. HumanSeenVolumeAgent_G is the same volume under another class name, for zones where
// the guards watch the hero. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/GuardHooks_G.h"

class DetectVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(DetectVolumeAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new DetectVolumeAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    DetectVolumeAgent_G() { EnableKindFlag(KIND_DETECT_VOLUME | KIND_SIGHT_VOLUME); }
    ~DetectVolumeAgent_G() override = default;

    void Init() override;
    void Reset() override;
    // A player or a carried object: Inside; any other agent is ignored.
    void Entering(const Agent_ZHdl& agent) override;
    // The hero: inside. A carried object whose carrier is a player: the last carried object.
    void Inside(const Agent_ZHdl& agent) override;
    // The hero leaving clears inside; the last carried object leaving clears it.
    void Exiting(const Agent_ZHdl& agent) override;

    // The hero character is inside.
    bool IsHeroInside() const { return HeroInside; }
    // The same for any agent: false unless it is a detect volume with the hero inside.
    static bool IsHeroInsideVolume(Agent_Z* volume) {
        auto* v = dynamic_cast<DetectVolumeAgent_G*>(volume);
        return v && v->HeroInside;
    }
    // The last carried object, when it still exists (item set); false otherwise.
    bool GetLastCarryingObject(Agent_ZHdl& item) const;
    // The same as a pointer (null: none, or it is gone).
    Agent_Z* GetLastCarryingObject() const;
    // Where the last carried object is (its node's world position), when it exists and is free or
    // carried by a player; false when it is gone or a thief holds it.
    bool GetLastCarryingObjectPos(Vec3f& pos) const;

    bool HeroInside = false;
    Agent_ZHdl LastCarryingObject;
};

class HumanSeenVolumeAgent_G : public DetectVolumeAgent_G {
public:
    ABC_AGENT_CATEGORIES(HumanSeenVolumeAgent_G, DetectVolumeAgent_G)

    static BaseObject_Z* NewObject() { return new HumanSeenVolumeAgent_G; }
    static void InitClass() { DetectVolumeAgent_G::InitClass(); }
    ~HumanSeenVolumeAgent_G() override = default;
};
