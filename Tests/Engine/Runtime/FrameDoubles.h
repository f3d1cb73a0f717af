// Doubles of the frame's managers: each records the breadcrumb text in force when the frame calls it,
// and the frame time it received.
#pragma once

#include <string>
#include <vector>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Core/VolatileMgr_Z.h"
#include "Engine/Core/XRamManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/EffectManager_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Runtime/NetManager_Z.h"
#include "Engine/Runtime/SaveGame_Z.h"
#include "Engine/Runtime/ScriptInputManager_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

// One record shared by the doubles, so the order of its steps is the order in which the frame
// called the managers.
struct FrameTrace {
    std::vector<std::string> steps;
    std::vector<float> scriptDts;
    // Builds a new string from the breadcrumb, so later changes of WhereAmI leave earlier steps as
    // they were.
    void Step() { steps.emplace_back(WhereAmI); }
};
extern FrameTrace g_Trace;

// None of these overrides calls its base, so a frame runs without drawing or waiting.
struct TraceRenderer : Renderer_Z {
    void BeginRender() override { g_Trace.Step(); }
    void Draw(f32) override { g_Trace.Step(); }
    void EndRender(f32) override { g_Trace.Step(); }
    void WaitForRetrace(f32) override { g_Trace.Step(); }
};
// Both calls leave the same kind of entry; just the breadcrumb text tells them apart.
struct TraceSound : SoundManager_Z {
    void CloseFrame() override { g_Trace.Step(); }
    void Update(f32) override { g_Trace.Step(); }
};
struct TraceSaving : SaveGame_Z {
    void Update(f32) override { g_Trace.Step(); }
};
struct TraceInput : InputPlatForm_Z {
    void UpdateInput(f32) override { g_Trace.Step(); }
};
struct TraceScriptInput : ScriptInputManager_Z {
    void Update(f32) override { g_Trace.Step(); }
};
struct TraceScript : ABC_ScriptManager {
    void Update(f32 dt) override {
        g_Trace.Step();
        // Grows by one per script update, so scriptDts.size() is also the number of script updates
        // in the trace.
        g_Trace.scriptDts.push_back(dt);
    }
};
struct TraceGame : GameManager_Z {
    void Update(f32) override { g_Trace.Step(); }
};
struct TraceManip : ManipulatorManager_Z {
    void Update(f32) override { g_Trace.Step(); }
};
struct TraceConsole : Console_Z {
    void Update(f32) override { g_Trace.Step(); }
};
struct TraceClass : ClassManager_Z {
    void Update(f32) override { g_Trace.Step(); }
};
struct TraceXRam : XRamManager_Z {
    void Update() override { g_Trace.Step(); }
};
struct TraceStream : StreamManager_Z {
    void Update() override { g_Trace.Step(); }
};
struct TraceNet : NetManager_Virtual_Z {
    void FixNetTime() override {
        // Recorded before the base runs, so the entry holds the breadcrumb the frame set. This
        // double does the real work too.
        g_Trace.Step();
        NetManager_Virtual_Z::FixNetTime();
    }
};

// Fills every slot the frame uses with a double; Empty deletes them.
void InstallFrameDoubles();
// Leaves the slots null but keeps g_Trace, so a test can still read the steps afterwards.
void DeleteFrameDoubles();
