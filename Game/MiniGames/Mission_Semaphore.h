// Mission_Semaphore: the semaphore mini-game's mission (type 28). (Least form: the data the
// cutscene's node messages read and write; the mini-game itself comes with its subsystem.) Main
// thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/MissionTemplate_G.h"

class Mission_Semaphore : public MissionTemplate_G {
public:
    Mission_Semaphore() { Type = MISSION_TYPE_SEMAPHORE; }

    // The ring of nodes shown one at a time, the one shown, and the counter that lets it advance
    // once it reaches its limit.
    DynArray_Z<Node_ZHdl, 4, 1, 1, 4> ShownNodes;
    s32 ShownIndex = 0;
    s32 Counter = 0;
    s32 CounterLimit = 0;
    // 0, 1, 2, 0, ... with each advance; the advance flag is set by each.
    s32 Cycle = 0;
    bool Advanced = false;
    // The nodes and the values the cutscene places.
    Node_ZHdl PositionNode;
    Node_ZHdl TargetNode;
    f32 Focal = 0.0f;
    Vec3f WorldPos{0.0f, 0.0f, 0.0f};
    // The dummy enemy is made once per mission, from the generator entry of the key.
    bool DummyMade = false;
    u32 GeneratorKey = 0;
};
