// The program's collection hooks: the managers' marking and trimming, the renderer's caches, the
// console's busy flag and the frame count, for the handle table's collection.
#include "Engine/Wii/CollectionHooks_Z.h"

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Core/VolatileMgr_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Runtime/ScriptInputManager_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Scene/ObjectBankManager_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"

namespace {

// The managers' trimming after a collection, in this order, then the globals' own.
void MinimizeManagers() {
    // Connects the handle table's collection to the managers held in gData, as one table of small
    // functions. Marking, trimming, cleaning the renderer's data, the busy flag and the frame
    // count are separate hooks, so the collection chooses when each runs. The hooks read gData at
    // the moment of the call, and those that go through a manager pointer test it first, so a
    // collection can run before all the managers exist.
    if (gData.AnimationMgr) gData.AnimationMgr->Minimize();
    if (gData.SoundMgr) gData.SoundMgr->Minimize();
    if (gData.ScriptInputMgr) gData.ScriptInputMgr->Minimize();
    if (gData.SystemDatas) gData.SystemDatas->Minimize();
    if (gData.ObjectBankMgr) gData.ObjectBankMgr->Minimize();
    if (gData.MainRdr) gData.MainRdr->Minimize();
    if (gData.ManipulatorMgr) gData.ManipulatorMgr->Minimize();
    if (gData.ScriptMgr) gData.ScriptMgr->Minimize();
    if (gData.VolatileMgr) gData.VolatileMgr->Minimize();
    if (gData.ParticlesMgr) gData.ParticlesMgr->Minimize();
    if (gData.InputMgr) gData.InputMgr->Minimize();
    // gData is an object and not a pointer, so its own trimming needs no test and runs even when
    // no manager exists.
    gData.Minimize();
}

}  // namespace

// constinit makes the compiler refuse an initialiser that needs run-time code, so the table is
// ready before any constructor of a global runs, whatever the link order. The entries are matched
// by position: the twelve marking functions, then trimming, cleaning, the busy query, the busy
// setter and the frame count must keep the member order of CollectionHooks_Z.
constinit const CollectionHooks_Z EngineCollectionHooks = {
    {
        [] { if (gData.AnimationMgr) gData.AnimationMgr->MarkHandles(); },
        [] { if (gData.SoundMgr) gData.SoundMgr->MarkHandles(); },
        [] { if (gData.WorldMgr) gData.WorldMgr->MarkHandles(); },
        [] { if (gData.ScriptMgr) gData.ScriptMgr->MarkHandles(); },
        [] { if (gData.GameMgr) gData.GameMgr->MarkHandles(); },
        [] { if (gData.SystemDatas) gData.SystemDatas->MarkHandles(); },
        [] { if (gData.ObjectBankMgr) gData.ObjectBankMgr->MarkHandles(); },
        [] { if (gData.MaterialMgr) gData.MaterialMgr->MarkHandles(); },
        [] { if (gData.MainRdr) gData.MainRdr->MarkHandles(); },
        [] { if (gData.Cons) gData.Cons->MarkHandles(); },
        [] { if (gData.ManipulatorMgr) gData.ManipulatorMgr->MarkHandles(); },
        [] { if (gData.MovieMgr) gData.MovieMgr->MarkHandles(); },
    },
    MinimizeManagers,
    [] { if (gData.MainRdr) gData.MainRdr->CleanAllDatas(); },
    [] { return gData.Cons && gData.Cons->IsFlagEnable(HandleManager_Z::ConsoleBusyFlag); },
    [](bool busy) {
        // Without a console the request is dropped and the query above answers false, so the two
        // agree.
        if (!gData.Cons) return;
        if (busy) gData.Cons->EnableFlag(HandleManager_Z::ConsoleBusyFlag);
        else gData.Cons->DisableFlag(HandleManager_Z::ConsoleBusyFlag);
    },
    [] { return gData.FrameCount; },
};
