/*
 * Fills the manager slots of gData with heap objects and frees them again. The Trace types write
 * into the shared g_Trace, which an install empties first, while the effect, material, particles
 * and volatile managers are the engine's own classes. Installing overwrites the slots without
 * freeing them, so a delete must come before the next install.
 */
#include "Tests/Engine/Runtime/FrameDoubles.h"

FrameTrace g_Trace;

void InstallFrameDoubles() {
    g_Trace = FrameTrace{};
    gData.MainRdr = new TraceRenderer;
    gData.SoundMgr = new TraceSound;
    gData.SavingMgr = new TraceSaving;
    gData.InputMgr = new TraceInput;
    gData.ScriptInputMgr = new TraceScriptInput;
    gData.ScriptMgr = new TraceScript;
    gData.GameMgr = new TraceGame;
    gData.ManipulatorMgr = new TraceManip;
    gData.Cons = new TraceConsole;
    gData.ClassMgr = new TraceClass;
    gData.XRamMgr = new TraceXRam;
    gData.StreamMgr = new TraceStream;
    gData.NetMgr = new TraceNet;
    gData.EffectMgr = new EffectManager_Z;
    gData.MaterialMgr = new MaterialManager_Z;
    gData.ParticlesMgr = new ParticlesManager_Z;
    gData.VolatileMgr = new VolatileMgr_Z;
}

template <class T>
static void Drop(T*& p) {
    // Deleting null does nothing, so a second DeleteFrameDoubles has no effect.
    delete p;
    p = nullptr;
}

void DeleteFrameDoubles() {
    Drop(gData.MainRdr);
    Drop(gData.SoundMgr);
    Drop(gData.SavingMgr);
    Drop(gData.InputMgr);
    Drop(gData.ScriptInputMgr);
    Drop(gData.ScriptMgr);
    Drop(gData.GameMgr);
    Drop(gData.ManipulatorMgr);
    Drop(gData.Cons);
    Drop(gData.ClassMgr);
    Drop(gData.XRamMgr);
    Drop(gData.StreamMgr);
    Drop(gData.NetMgr);
    Drop(gData.EffectMgr);
    Drop(gData.MaterialMgr);
    Drop(gData.ParticlesMgr);
    Drop(gData.VolatileMgr);
}
