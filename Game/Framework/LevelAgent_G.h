// LevelAgent_G: the script agent of the running level (it changes level on script messages and owns
// the level manipulator). (Least form: the running time the game script manager advances; the
// agent's behaviour and its class row come with the level flow.) Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"

DECLARE_HDL_Z(LevelAgent_G, Agent_ZHdl);

class LevelAgent_G : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(LevelAgent_G, Agent_Z)

    // Seconds the level agent has run, advanced by the game script manager every frame.
    f32 RunningTime = 0.0f;
};
