// RtcScripted_G: the goto players, the skip and the player's life.
#include "Game/Framework/RtcScripted_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Runtime/InputAction_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Game/Services/CInputDef_G.h"
#include "Game/Framework/GameCommandWords_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/PersoLight_G.h"

namespace {
// The AI command row of a wait.
constexpr s32 RtcScriptedWaitFor = 3;
}  // namespace

// Gives the action context back to the input manager. ActionContext is -1 while none is held, so a
// player that never started releases nothing.
RtcScripted_G::~RtcScripted_G() {
    if (ActionContext >= 0 && gData.InputMgr) gData.InputMgr->ReleaseActionContext(ActionContext);
    ActionContext = -1;
}

void RtcScripted_G::Init() {
    RtcPlayer_Z::Init();
    CamFog.Init();
    GotoPlayers.Flush();
    SkipSent = false;
    ActionContext = -1;
}

bool RtcScripted_G::MarkHandles() {
    // When the base player answers false the walk ends there and the goto entries are not marked.
    if (!RtcPlayer_Z::MarkHandles()) return false;
    if (ClassManager_Z* reg = gGlobals.ClassMgr)
        for (s32 i = 0; i < GotoPlayers.GetSize(); ++i)
            if (GotoPlayers[i].GetPtr()) reg->MarkHandles(GotoPlayers[i]);
    return true;
}

void RtcScripted_G::Reset() {
    RtcPlayer_Z::Reset();
    CamFog.Reset();
    GotoPlayers.Flush();
    // ActionContext is left alone on purpose of Start, which asks for one only while it is
    // negative: a player reset and started again goes on with the context it has.
    SkipSent = false;
}

void RtcScripted_G::Start(const Game_ZHdl& game) {
    RtcPlayer_Z::Start(game);
    CamFog.SetGame(game);
    LipData.SetSize(GetNbPlayers(), false);
    for (s32 i = 0; i < LipData.GetSize(); ++i) {
        // Each record is written whole, so a second Start carries no angle or time over from the
        // cutscene before. Amplitude and Bone replace the defaults of the record, 0.2 and 27; Bone
        // is -1 when JawBone finds no animation manager.
        LipData[i] = LipSynchData();
        LipData[i].Base = 0.0f;
        LipData[i].Amplitude = 0.5f;
        LipData[i].Bone = JawBone();
    }
    // The player holds the game's action context until it is destroyed.
    ScriptManager_G* sm = GameCmd::Scripts();
    if (ActionContext < 0 && gData.InputMgr && sm) {
        ActionContext = gData.InputMgr->SetActionContext(sm->GetHVBGameMgr()->ActionContext, 0);
        if (ActionContext >= 0) gData.InputMgr->UseActionContext(ActionContext, -1, 0);
    }
}

void RtcScripted_G::RemoveGotoPlayer(const CreaturesMove_GHdl& move) {
    for (s32 i = 0; i < GotoPlayers.GetSize(); ++i) {
        // Only the first match goes. AddGotoPlayer does not look for duplicates, so a creature
        // added twice is still listed once afterwards.
        if (GotoPlayers[i] == move) {
            GotoPlayers.Remove(i);
            return;
        }
    }
}

CreaturesMove_GHdl RtcScripted_G::GetGotoPlayer(s32 index) const {
    return index >= 0 && index < GotoPlayers.GetSize() ? GotoPlayers[index] : CreaturesMove_GHdl();
}

void RtcScripted_G::CheckArrivals() {
    ABC_Agent* owner = Owner;
    if (!owner) return;
    for (s32 i = 0; i < GotoPlayers.GetSize(); ++i) {
        CreaturesMove_G* m = GotoPlayers[i];
        // A dead handle, or a creature whose command index lies outside its stack, has no current
        // command to read and is passed over.
        if (!m || m->CommandIndex < 0 || m->CommandIndex >= m->CommandStack.GetSize()) continue;
        if (m->CommandStack[m->CommandIndex].Type == RtcScriptedWaitFor)
            Send(MSG_RTC_GOTO_ARRIVED, owner, static_cast<f32>(i));
    }
}

void RtcScripted_G::CheckSkip(bool skipPressed, bool playThroughBit) {
    // Cleared first, so that after the call the flag tells of this call alone. At exactly 1.0 s
    // the skip is still refused.
    SkipSent = false;
    RtcScriptAgent_G* owner = dynamic_cast<RtcScriptAgent_G*>(static_cast<Agent_Z*>(Owner));
    if (!owner || !owner->HasSkipMessageFromNow() || GetCurTime() <= 1.0f) return;
    if (skipPressed || playThroughBit) {
        Send(MSG_RTC_SKIP, owner, RTC_NO_PARAM);
        SkipSent = true;
    }
}

void RtcScripted_G::Update(f32 dt) {
    RtcPlayer_Z::Update(dt);
    CheckArrivals();
    if (ActionContext >= 0) {
        bool pressed = false;
        if (gData.InputMgr)
            if (InputAction_Z* a = gData.InputMgr->GetInputAction(ActionContext, INPUTDEF_JUMP)) pressed = a->Pressed;
        // The automatic play-through skips too, on frames of bit 0x40.
        BaseInGameDatas_G* hud = nullptr;
        if (ScriptManager_G* sm = GameCmd::Scripts()) hud = static_cast<BaseInGameDatas_G*>(*sm->GetInGameDatas());
        // The bit is set for 64 frames and clear for the next 64: frames 64 to 127 ask for the
        // skip, 128 to 191 do not.
        const bool playThrough = hud && hud->AutoCompletionActive && (gData.FrameCount & 0x40) != 0;
        CheckSkip(pressed, playThrough);
    }
    UpdateLips(dt);
    UpdateCamera(dt);
}

void RtcScripted_G::UpdateCamera(f32 dt) {
    Node_Z* node = NodeAt(CameraIndex);
    if (!node) return;
    // 78 degrees in radians: 78 * pi / 180 = 1.361357. It is written on every update while the
    // camera node exists; without that node the fog and the character lights are not updated here
    // either.
    if (Camera_Z* cam = dynamic_cast<Camera_Z*>(node->GetObject())) cam->FovEdition = 1.361357f;
    const Node_ZHdl camNode(node->GetHandle());
    CamFog.Ray(World, node->GetWorldTranslation(), camNode);
    CamFog.Update(camNode, dt);
    if (ScriptManager_G* sm = GameCmd::Scripts())
        if (PersoLight_G* lights = sm->GetPersoLight()) lights->Update(dt);
}
