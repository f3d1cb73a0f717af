// IT_BREAKBASE_G: a breakable container of the level (script class "IT_BREAKBASE_G"), the script
// agent of one node that bursts when it is told to: on script message 191 (sent by the level's
// data, e.g. a scene animation whose note track gives 191 to the container's node) it transforms
// itself by its node's lines, plays its explosion effect and pushes the physics bodies around it.
//
// Its lines (the node's own first, then its Lod's; the first line of each keyword, every one of
// "STARTANIM"): "STARTANIM node" (that node of the game's world starts its animation),
// "HIDESONS", "NUMBER n" (1), "DELAY s" (0.2), "REPLACE item" (an item from the item pool stands
// in its place and the container is hidden), "LIFETIME s" (3.0), "OBJECT name" (a countdown of
// n timed messages 192, one every delay), "EXPLOFX effect", "DAMAGE [factor]" (a force field of
// 50,000 x factor, radius 7.5).
//
// The replacement is an agent handle: it stays the container's until Reset or unregistration give
// it back to the pool (under the world's root). A "REPLACE" the pool cannot serve is reported once
// per container; the container is still hidden and nothing stands in its place. Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Vec3f.h"

// The script messages of a container: fire, and one step of its generation countdown.
constexpr int MSG_BREAKBASE_FIRE = 191;
constexpr int MSG_BREAKBASE_GENERATE = 192;
// The force field of "DAMAGE": strength per unit of its factor, its duration, radius and flags.
constexpr f32 BREAKBASE_DAMAGE_STRENGTH = 50000.0f;
constexpr f32 BREAKBASE_DAMAGE_DURATION = 0.1f;
constexpr f32 BREAKBASE_DAMAGE_RADIUS = 7.5f;
constexpr u32 BREAKBASE_DAMAGE_FLAGS = 0x4A;

class IT_BREAKBASE_G : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(IT_BREAKBASE_G, Agent_Z)

    IT_BREAKBASE_G() { EnableKindFlag(0x80010); }
    ~IT_BREAKBASE_G() override = default;
    static BaseObject_Z* NewObject() { return new IT_BREAKBASE_G; }
    // Declares FireInside and GenerateObject.
    static void InitClass();

    // Agent_Z's Init; FireInside active.
    void Init() override;
    void RegisterWithGame(Game_ZHdl& game) override;
    // The replacement given back, then Agent_Z's unregistration.
    void UnRegisterFromGame(Game_ZHdl& game) override;
    // Agent_Z's reset; FireInside active again; the node shown with its sons; the replacement
    // given back.
    void Reset() override;
    bool MarkHandles() override;

    // The replacement's node moved under the root of the game's world and the agent given back to
    // the item pool; none afterwards. Nothing without a replacement.
    void RemoveReplace(const Game_ZHdl& game);
    // The node's lines in order: STARTANIM, HIDESONS, NUMBER and DELAY, REPLACE, LIFETIME, OBJECT.
    void TransformObject();
    // On 191: TransformObject, "EXPLOFX", "DAMAGE" (with a physics world); then it deactivates.
    ABC_BEHAVIOR_DECL(FireInside);
    // On 192: a launch direction drawn, the count down by one; another 192 after the delay while
    // it stays above 0, else it deactivates.
    ABC_BEHAVIOR_DECL(GenerateObject);

    // The steps FireInside and GenerateObject run (the behaviours' actions; tests call them).
    void Fire();
    void GenerateStep();

    const Agent_ZHdl& GetReplacement() const { return Replacement; }

    s32 Count = 1;
    f32 Delay = 0.2f;
    f32 LifeTime = 3.0f;
    Name_Z ObjectName;
    Vec3f LaunchDir{0, 0, 1};
    // The generation steps run and the reports of an empty pool (diagnostics, tests).
    s32 GenerationSteps = 0;
    s32 EmptyPoolReports = 0;

private:
    Agent_ZHdl Replacement;
};
