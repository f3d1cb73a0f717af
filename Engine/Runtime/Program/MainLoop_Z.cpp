// One frame of the program, the frame time and the program pause.
#include <cstring>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Clock_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Core/VolatileMgr_Z.h"
#include "Engine/Core/XRamManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/EffectManager_Z.h"
#include "Engine/Runtime/FrameStages_Z.h"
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
#include "Game/Framework/Trace_G.h"
#include "Platform/VI/VI.h"

// Runs one frame: _CoreMainLoop hands the shared dTime to the managers in a fixed order, measures
// the next value with Globals::GetDeltaTime, then updates the console and classes and closes the
// render. Steps after the measurement therefore already see the new value. ProgramPause sets the
// Paused flags at once, while ProgramUnPause leaves a request that the frame serves after
// measuring. WhereAmI holds the name of the step in progress, which tells where a stopped frame
// was.
f32 dTime = 1.0f / 60.0f;
char WhereAmI[128];

namespace {

constexpr f32 kStep60 = 1.0f / 60.0f;
constexpr f32 kStep50 = 0.02f;
constexpr f32 kLongFrame = 1.0f / 30.0f;

// Benchmarks time the stages through the stage hook (FrameStages_Z.h); off, one test of a pointer.
inline void Where(const char* text) {
    // The copy has no bound of its own, so a step name must fit the 128 bytes of WhereAmI with its
    // terminator.
    std::strcpy(WhereAmI, text);
    if (gFrameStageHook) gFrameStageHook(text);
}

f32 FramePeriod() { return (gData.PlatformFlags & PLATFORM_50HZ) ? kStep50 : kStep60; }

}  // namespace

// Moves LastTime as well as answering, so call it once per pass: a second call would measure
// almost nothing and return the lower limit.
f32 Globals::GetDeltaTime() {
    f32 now;
    if (NetMgr) {
        NetMgr->FixNetTime();
        now = NetMgr->NetTime2;
    } else {
        now = GetAbsoluteTime();
    }
    f32 dt;
    const f32 step = (PlatformFlags & PLATFORM_50HZ) ? kStep50 : kStep60;
    // While frames are blocked real time is measured even with a fixed step set, because
    // BlockFrameLeft counts down by it.
    if (BlockFrame || FixedStep == 0.0f) {
        dt = (now - LastTime) * TimeFactor;
    } else {
        // The step is computed directly: taken as a difference of two session times in single
        // precision it would drift as the session grows (0.019999981 for 0.02 after 1.5 s).
        dt = FixedStep * step;
        now = LastTime + dt;
    }
    LastTime = now;
    const f32 lower = (PlatformFlags & PLATFORM_50HZ) ? 0.002f : 1.0f / 600.0f;
    const f32 upper = 1.0f / 15.0f;
    // LastTime already holds the new time, so what the limits cut off is dropped, not caught up:
    // after a stall of 2 s the game advances by 1/15 s.
    if (dt <= lower) return lower;
    if (dt >= upper) return upper;
    return dt;
}

// The stream, script input, script and particles managers may be null here; the others are used
// untested, so ProgramInit must have succeeded first.
void _CoreMainLoop() {
    Where("_CoreMainLoop(): Beginning");
    if (gData.BlockFrame) {
        gData.BlockFrameLeft -= dTime;
        // A held pass measures time and leaves: no input, game, console or render step runs, and
        // neither FrameCount nor TotalTime moves.
        if (gData.BlockFrameLeft > 0.0f) {
            dTime = gData.GetDeltaTime();
            return;
        }
        // dTime still holds the last measured pass, so the released frame gets a nominal step
        // instead: 1/60 s without a fixed step.
        dTime = gData.FixedStep != 0.0f ? gData.FixedStep * FramePeriod() : kStep60;
    }

    Where("_CoreMainLoop(): Before UpdateVolatileBlocks()");
    UpdateVolatileBlocks(dTime);
    Where("_CoreMainLoop(): Before StreamMgr->Update()");
    if (gData.StreamMgr) gData.StreamMgr->Update();
    Where("_CoreMainLoop(): Before BeginRender()");
    gData.MainRdr->BeginRender();
    Where("_CoreMainLoop(): Before InitFrame()");
    gData.SoundMgr->CloseFrame();
    Where("_CoreMainLoop(): Before SavingMgr->Update()");
    gData.SavingMgr->Update(dTime);
    Where("_CoreMainLoop(): Before InputMgr->UpdateInput()");
    // Input is updated ahead of the scripts and the game, so what they read from it belongs to
    // this frame.
    gData.InputMgr->UpdateInput(dTime);
    Where("_CoreMainLoop(): Before ScriptInputMgr->Update()");
    if (gData.ScriptInputMgr) gData.ScriptInputMgr->Update(dTime);
    Where("_CoreMainLoop(): Before ScriptMgr->Update()");
    if (gData.ScriptMgr) gData.ScriptMgr->Update(dTime);
    Where("_CoreMainLoop(): Before GameMgr->Update()");
    gData.GameMgr->Update(dTime);
    // The development trace of the main player (--trace): off, one test of its sink.
    if (gFrameTraceSink) FrameTraceWrite(VIGetRetraceCount(), dTime);
    Where("_CoreMainLoop(): Before ManipulatorMgr->Update()");
    gData.ManipulatorMgr->Update(dTime);
    Where("_CoreMainLoop(): Before EffectMgr->Update()");
    gData.EffectMgr->Update(dTime);
    Where("_CoreMainLoop(): Before SoundMgr->Update()");
    gData.SoundMgr->Update(dTime);
    Where("_CoreMainLoop(): Before MainRdr->Draw()");
    gData.MainRdr->Draw(dTime);
    Where("_CoreMainLoop(): Before ParticlesMgr->Update()");
    if (gData.ParticlesMgr) gData.ParticlesMgr->Update(dTime);
    Where("_CoreMainLoop(): Before LowLevelUpdateProgram()");
    LowLevelUpdateProgram(dTime);
    Where("_CoreMainLoop(): Before  gData.GetDeltaTime()");
    dTime = gData.GetDeltaTime();

    // Read and cleared before ClassMgr->Update below, so a flag raised there is kept for the next
    // frame's test.
    const bool collected = gData.ClassMgr->GetCollectionFlag();
    gData.ClassMgr->ClearCollectionFlag();
    if (collected || gData.UnpauseRequested) {
        if (gData.UnpauseRequested) {
            Where("_CoreMainLoop(): Before UnpauseAppRequested()");
            gData.UnpauseRequested = false;
            Where("_CoreMainLoop(): Before ScriptMgr->EndPause()");
            // The flags fall here, after the updates, so the managers stay paused for the whole
            // frame in which the unpause was asked.
            if (gData.ScriptMgr) gData.ScriptMgr->Paused = false;
            Where("_CoreMainLoop(): Before ManipulatorMgr->EndPause()");
            gData.ManipulatorMgr->Paused = false;
            Where("_CoreMainLoop(): Before MaterialMgr->EndPause()");
            gData.MaterialMgr->Paused = false;
            Where("_CoreMainLoop(): Before GameMgr->EndPause()");
            gData.GameMgr->Paused = false;
            Where("_CoreMainLoop(): Before InputMgr->EndPause()");
            gData.InputMgr->Paused = false;
        }
        // A collection or a pause makes the measured time meaningless for play; 1/30 s stands in
        // for it, where GetDeltaTime could have let 1/15 s through.
        dTime = kLongFrame;
    }
    gData.FrameCount += 1;
    gData.TotalTime += dTime;

    Where("_CoreMainLoop(): Before Cons->Update()");
    gData.Cons->Update(dTime);
    Where("_CoreMainLoop(): Before ClassMgr->Update()");
    gData.ClassMgr->Update(dTime);
    Where("_CoreMainLoop(): Before XRamMgr->Update()");
    gData.XRamMgr->Update();
    Where("_CoreMainLoop(): Before Z_Verify()");
    if ((gData.DebugFlags & DEBUG_VERIFY_HEAP) && !Z_Verify())
        ExceptionFonc_Z("Z_Verify()", "Main_Z", 277, "memory intergrity error");
    Where("_CoreMainLoop(): Before MainRdr->EndRender()");
    gData.MainRdr->EndRender(dTime);
    Where("_CoreMainLoop(): Before MainRdr->WaitForRetrace()");
    gData.MainRdr->WaitForRetrace(dTime);
    // Rearmed at the very end, so the next hold lasts the full step however far below zero the
    // counter went.
    if (gData.BlockFrame) gData.BlockFrameLeft = gData.BlockFrameStep;
    Where("_CoreMainLoop(): End");
}

// Answers whether the program was already paused, judged by the script manager's flag, and then
// changes nothing. Without a script manager it sets the other flags again and answers false.
bool ProgramPause() {
    if (gData.ScriptMgr && gData.ScriptMgr->Paused) return true;
    if (gData.ScriptMgr) gData.ScriptMgr->Paused = true;
    if (gData.ManipulatorMgr) gData.ManipulatorMgr->Paused = true;
    if (gData.MaterialMgr) gData.MaterialMgr->Paused = true;
    if (gData.GameMgr) gData.GameMgr->Paused = true;
    if (gData.InputMgr) gData.InputMgr->Paused = true;
    return false;
}

// Only a request: the next full frame lowers the flags after its updates. Calling ProgramPause in
// between does not withdraw it.
void ProgramUnPause() { gData.UnpauseRequested = true; }
