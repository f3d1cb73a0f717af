// VolumeAgent_Z: the agent of a collision-volume node. It gives scripts the parameters and the
// animations the level editor attached to the volume, and offers the four hooks through which a
// trigger volume learns that an agent enters it, stays inside or leaves it (the movers' volume pass
// calls them, with the handle of the agent concerned). This class starts the volume's node and
// material animations on entering; its behaviour VolumeAnimReset puts them back on message 58.
// The game's trigger volumes derive from it and override the hooks.
//
// The accessors read the volume carried by the agent's node; an index outside the volume's lists,
// or a node without a volume, answers 0.0 or a shared null handle (GetNbNodeAnim: 0). Main thread
// only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"

class CollisionVol_Z;
DECLARE_HDL_Z(VolumeAgent_Z, Agent_ZHdl);

// The message that puts the volume's animations back to their start.
constexpr int MSG_VOLUME_ANIM_RESET = 58;

class VolumeAgent_Z : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(VolumeAgent_Z, Agent_Z)

    ~VolumeAgent_Z() override = default;
    static BaseObject_Z* NewObject() { return new VolumeAgent_Z; }
    // Declares VolumeAnimReset.
    static void InitClass();

    void UseNode(Node_ZHdl& node) override { Agent_Z::UseNode(node); }

    // Public in category 0: starts at once, never ends; on message 58, ResetAnims.
    ABC_BEHAVIOR_DECL(VolumeAnimReset);
    // The volume's node animations (started with the volume's delay), then its material ones.
    virtual void StartAnims();
    virtual void ResetAnims();
    // The hooks of the movers' volume pass: something entered, is inside, left, stays.
    virtual void Entering(const Agent_ZHdl& agent);
    virtual void Inside(const Agent_ZHdl& agent);
    virtual void Exiting(const Agent_ZHdl& agent);
    virtual void Staying(const Agent_ZHdl& agent);

    f32 GetFloatParam(s32 i);
    const Node_ZHdl& GetNodeParam(s32 i) const;
    s32 GetNbNodeAnim() const;
    const AnimFrame_ZHdl& GetNodeAnim(s32 i) const;

protected:
    // The collision volume the agent's node carries; null without one.
    CollisionVol_Z* GetVolume() const;
};
