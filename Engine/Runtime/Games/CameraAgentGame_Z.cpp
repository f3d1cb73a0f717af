// CameraAgent_Z: joining and leaving a game (the camera's game and the viewport effects made from
// the system objects "FX_VP_0" to "FX_VP_3").
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/CameraEngine_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

// The base class joins first, then the camera learns its game; the effects come last because they
// need both the game and the system objects.
void CameraAgent_Z::RegisterWithGame(Game_ZHdl& game) {
    Agent_Z::RegisterWithGame(game);
    CameraEngine_Z* cam = GetCameraEngine();
    if (!cam) return;
    cam->SetGame(game);
    Game_Z* g = game;
    if (!g || !gGlobals.SystemDatas) return;
    for (s32 v = 0; v < CAMERA_FX_VIEWPORTS; ++v) {
        String_Z<256> name;
        name.Sprintf("FX_VP_%d", static_cast<int>(v));
        const Name_Z objectName(name.Get());
        // A missing object skips just its own viewport, so an index in Effects need not equal the
        // viewport number: without "FX_VP_1", entry 1 is the effect of "FX_VP_2".
        if (!gGlobals.SystemDatas->GetObjectByName(objectName, OBJ_PARTICLES).IsValid()) continue;
        const Agent_ZHdl made = g->CreateAgentForSystemObject(objectName, Name_Z("ParticlesAgent_Z"), Node_ZHdl(), NODE_COLLIDES, 0);
        ParticlesAgent_Z* fx = dynamic_cast<ParticlesAgent_Z*>(made.GetPtr());
        if (!fx) continue;
        // An effect that the array cannot take is left as it was created.
        if (Effects.Add(ParticlesAgent_ZHdl(made)) < 0) continue;
        fx->Suspend();
        fx->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS);
        if (World_Z* w = g->World) w->NoFrustrumClipping(fx->GetNode(), true);
        if (Node_Z* n = fx->GetNode()) n->Hide(false);
    }
}

void CameraAgent_Z::UnRegisterFromGame(Game_ZHdl& game) {
    Agent_Z::UnRegisterFromGame(game);
    // Effects must still be filled here, as the loop reads it to delete each live agent; the flush
    // comes after.
    if (Game_Z* g = game)
        for (s32 i = 0; i < Effects.GetSize(); ++i)
            if (Effects[i].GetPtr()) g->DeleteAgentOfSystemObject(Agent_ZHdl(Effects[i]));
    Effects.Flush();
}
