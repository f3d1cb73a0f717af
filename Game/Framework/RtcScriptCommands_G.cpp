// The cutscene script commands: one function per CMD_RTC_SCRIPT id, in STC_CommandFunction. Every
// function takes the command record, the agent and the skip flag; while skipping a false answer
// stops the interpreter. Blocking commands (26 to 36) arrange the message 112 that releases the
// script, except when run at once from a late key (Id -1): nothing waits for them then.
#include "Engine/Core/Globals_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/RtcScriptTools_G.h"
#include "Game/Framework/RtcScripted_G.h"
#include "Game/Services/PaddleChecker_G.h"
#include "Engine/Runtime/InputPlatForm_Z.h"

namespace {
using Cmd = RtcScriptCmd_Z;
using Agent = RtcScriptAgent_G;

// Renderer effect bits: CF_SetDof switches the first, and CF_StartRtcFX with Param 4 the second.
constexpr u32 CmdFxDof = 0x10;
constexpr u32 CmdFxScreen = 0x4;
// The tuning parameter of the reading time per byte of a dialogue line.
constexpr s32 CmdDialogTimeParam = 20;

Game_Z* CmdGame(Agent* a) { return static_cast<Game_Z*>(a->GetGame()); }
// A missing game counts as having no players, so callers can use this as their only guard before
// reading the game.
bool CmdHasPlayers(Agent* a) {
    Game_Z* g = CmdGame(a);
    return g && g->GetNbPlayers() > 0;
}
// The agent sends message 112 to itself, so the script goes on when that message is handled and
// not inside the calling command.
void CmdNext(Agent* a) { a->Send(MSG_RTC_NEXT_COMMAND, a, RTC_NO_PARAM); }
void CmdNextAfter(Agent* a, f32 delay) { a->SendTimed(MSG_RTC_NEXT_COMMAND, a, delay, RTC_NO_PARAM); }
// A null node gives the world origin, so a command whose target node is missing still runs, with
// (0, 0, 0) as its target.
Vec3f CmdWorldPos(const Node_ZHdl& n) {
    const Node_Z* node = n;
    return node ? node->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
}

// A camera command with or without a block; nothing (and true) without players.
bool CmdCamera(Agent* a, s32 command, CAM_COMMUNICATION* block) {
    // True is the answer whether or not the command reached a camera, because a false one would
    // stop the interpreter during a skip.
    if (!CmdHasPlayers(a)) return true;
    if (CameraMove_G* cam = RtcScriptTools::Camera(CmdGame(a))) cam->SendCAMCommand(command, block);
    return true;
}
// Shared by the dialogue, focus and travelling shots, which differ only in the command number.
// Value carries the shot index and loses its fraction: 2.0 gives shot 2.
bool CmdCameraShot(Cmd* c, Agent* a, s32 command) {
    CAM_COMMUNICATION block;
    block.Focus = c->NodeA;
    block.TalkingTo = c->NodeB.GetPtr() ? c->NodeB : Node_ZHdl();
    block.Shot = static_cast<s32>(c->Value);
    return CmdCamera(a, command, &block);
}

bool CF_OrientNodes(Cmd* c, Agent* a, bool) {
    CreaturesMove_G* m = RtcScriptTools::MoveOf(c->NodeA);
    if (!m) return true;
    // Text works here as a switch: its content is not read, and any non-null pointer means "face
    // the game's first camera". Only without it does NodeB give the point to face. The position is
    // read once, so the creature does not follow a target that moves later.
    if (c->Text) {
        if (!CmdHasPlayers(a)) return true;
        Game_Z* g = CmdGame(a);
        if (g->CameraAgents.GetSize() > 0)
            if (CameraAgent_Z* cam = g->CameraAgents[0])
                if (Node_Z* n = cam->GetNode()) m->SetPositionToFace(n->GetWorldTranslation());
    } else if (c->NodeB.GetPtr()) {
        m->SetPositionToFace(CmdWorldPos(c->NodeB));
    }
    return true;
}

// Three cases: a bare node is hidden directly, a creature through its own HideCreature, and a node
// with another kind of agent also has bit 0x20000 of its agent's flags cleared. CF_UnHideNode
// takes the same three branches, so a change to one needs its counterpart in the other.
bool CF_HideNode(Cmd* c, Agent*, bool) {
    Node_Z* n = c->NodeA;
    if (!n) return true;
    Agent_Z* agent = n->GetAgent();
    if (!agent) n->Hide(true);
    else if (Creatures_G* cr = RtcScriptTools::CreatureOf(c->NodeA)) cr->HideCreature();
    else agent->AgentFlags &= ~0x20000u, n->Hide(true);
    return true;
}

bool CF_UnHideNode(Cmd* c, Agent*, bool) {
    Node_Z* n = c->NodeA;
    if (!n) return true;
    Agent_Z* agent = n->GetAgent();
    // The branches mirror CF_HideNode. For an agent that is not a creature, Restore runs before
    // the node is shown again.
    if (!agent) n->UnHide(true);
    else if (Creatures_G* cr = RtcScriptTools::CreatureOf(c->NodeA)) cr->UnHideCreature();
    else agent->Restore(), n->UnHide(true);
    return true;
}

bool CF_SetCameraDialog(Cmd* c, Agent* a, bool) { return CmdCameraShot(c, a, 2); }
bool CF_SetCameraGame(Cmd* c, Agent* a, bool) {
    CAM_COMMUNICATION block;
    block.TalkingTo = c->NodeA;
    // A Value of zero or less selects shot 1, so a key that leaves it at 0 still gets a shot; 3.0
    // gives shot 3.
    block.Shot = c->Value > 0.0f ? static_cast<s32>(c->Value) : 1;
    return CmdCamera(a, 12, &block);
}
bool CF_SetCameraChase(Cmd*, Agent*, bool) { return true; }
bool CF_SetCameraFocus(Cmd* c, Agent* a, bool) { return CmdCameraShot(c, a, 1); }
bool CF_SetCameraTravelling(Cmd* c, Agent* a, bool) { return CmdCameraShot(c, a, 3); }
bool CF_SetCameraForced(Cmd* c, Agent* a, bool) {
    CAM_COMMUNICATION block;
    block.Focus = c->NodeA;
    block.TalkingTo = c->NodeB;
    // The shot is fixed at 1 here; Value is not read.
    block.Shot = 1;
    return CmdCamera(a, 4, &block);
}
bool CF_SetCameraForceTrav(Cmd*, Agent*, bool) { return true; }
bool CF_CameraCut(Cmd*, Agent* a, bool) { return CmdCamera(a, 5, nullptr); }
// The smoothing command is dropped during a skip, whereas CF_CameraCut is sent either way.
bool CF_CameraSmooth(Cmd*, Agent* a, bool skipping) { return skipping ? true : CmdCamera(a, 6, nullptr); }

bool CF_PlayAnim(Cmd* c, Agent* a, bool skipping) {
    AnimatedAgent_Z* anim = RtcScriptTools::AnimatedOf(c->NodeA);
    if (!anim) return true;
    // A skip does not start the requested animation; it puts animation 0 on layer 0 in its place.
    if (skipping) {
        anim->SetAnim(0, 0);
        return true;
    }
    SeqAnim_Z seq;
    seq.Anim = a->GetAnimation(static_cast<s32>(c->Value));
    // No end message is asked for: this is an immediate command, so the script has already moved
    // on. CF_WaitAnim_B is the variant that has message 112 sent.
    seq.EndMessage = 0;
    seq.EndMessageParam = 0.0f;
    // The blend time is the agent's current one, 0.75 unless an earlier CF_ChangeSmoothAnim
    // changed it.
    seq.BlendFactor = a->AnimBlendTime;
    seq.TransSpeed = 1.0f;
    seq.StartTime = 0.0f;
    seq.Smooth = true;
    seq.NoLoop = false;
    seq.Speed = 1.0f;
    anim->SetSeq(seq, 0);
    return true;
}

bool CF_AddStrip(Cmd*, Agent*, bool) {
    if (BaseInGameDatas_G* hud = RtcScriptTools::Hud()) hud->StartStripOn(0.3f, 0.175f);
    return true;
}
bool CF_RemoveStrip(Cmd*, Agent*, bool) {
    if (BaseInGameDatas_G* hud = RtcScriptTools::Hud()) hud->StartStripOff(0, 0.3f, BaseObject_ZHdl(), 0, 0.0f);
    return true;
}

bool CF_Goto(Cmd* c, Agent* a, bool skipping) {
    CreaturesMove_G* m = RtcScriptTools::MoveOf(c->NodeA);
    if (!m) return true;
    const Vec3f target = CmdWorldPos(c->NodeB);
    // A skip puts the creature straight on its target. The false answer then stops the
    // interpreter, and the message 112 sent just before starts it again, so the commands behind
    // this one run after the move.
    if (skipping) {
        m->SetMyPos(target, true, true, true);
        CmdNext(a);
        return false;
    }
    if (RtcScripted_G* p = a->GetScripted()) p->AddGotoPlayer(CreaturesMove_GHdl(m->GetHandle()));
    // The old state and command stack are cleared first, since clearing them later would also drop
    // the walk queued below. The wait of 1e12 behind the walk is practically endless and keeps the
    // stack from running empty on arrival.
    m->SetCurrentState(static_cast<MOVE_STATES>(0));
    m->ResetCommandStack();
    m->PCom_GOTOABSPOS(true, target, c->Value, 0.5f);
    m->PCom_WAITFOR(false, 1e12f);
    return true;
}

bool CF_Skip(Cmd*, Agent*, bool) { return true; }

bool CF_SetDof(Cmd* c, Agent*, bool) {
    Renderer_Z* r = gData.MainRdr;
    if (!r) return true;
    // Negative turns the effect off, zero means the default depth of 50, and a positive Value is
    // the depth itself: -1 disables, 0 gives 50, 12 gives 12.
    if (c->Value < 0.0f) {
        r->DisableEffectFlag(CmdFxDof);
    } else {
        r->EnableEffectFlag(CmdFxDof);
        r->SetDOF_Depth(c->Value == 0.0f ? 50.0f : c->Value);
    }
    return true;
}

bool CF_ClearText(Cmd*, Agent*, bool) {
    if (BaseInGameDatas_G* hud = RtcScriptTools::Hud()) hud->DialogShown = false;
    return true;
}

bool CF_StartCountDown(Cmd* c, Agent*, bool) {
    // The countdown exists only on GlobalInGameDatas_G, so with a HUD object of another class, or
    // none, the cast gives null and the command does nothing.
    if (GlobalInGameDatas_G* hud = dynamic_cast<GlobalInGameDatas_G*>(RtcScriptTools::Hud())) hud->StartCountDown(c->Value);
    return true;
}

bool CF_StartKeyFrame(Cmd* c, Agent* a, bool) {
    Game_Z* g = CmdGame(a);
    World_Z* w = g ? static_cast<World_Z*>(g->World) : nullptr;
    if (!c->NodeA.GetPtr() || !w) return true;
    if (AnimFrame_Z* f = w->GetAnimationOnNode(c->NodeA, true)) f->DoStart(0.0f, 0.0f, -1.0f);
    return true;
}

bool CF_StartRtcFX(Cmd* c, Agent* a, bool) {
    if (!CmdHasPlayers(a)) return true;
    // Param picks the effect and Value mostly switches it on or off. Zero is not treated alike:
    // for the vibration (2) it means on, for the console switch (3) and the screen effect (4) it
    // means off. An unknown Param is ignored.
    switch (c->Param) {
    case 1: return CmdCamera(a, 19, nullptr);
    case 2:
        if (c->Value >= 0.0f) {
            if (ScriptManager_G* sm = GameCmd::Scripts()) sm->PlayVibration(0, 1, 255.0f);
        } else if (gData.InputMgr) {
            // The motor of player 0's pad stops.
            const ScriptManager_G* sm = GameCmd::Scripts();
            const PaddleChecker_G* pads = sm ? sm->GetPaddleChecker() : nullptr;
            // Without a paddle checker pad 0 is assumed; a negative pad number means there is no
            // motor to stop.
            const s32 pad = pads ? pads->GetPlayerPad(0) : 0;
            if (pad >= 0) gData.InputMgr->Vibration(pad, 0, 0);
        }
        return true;
    case 3:
        if (gData.Cons) gData.Cons->InterpCommand(c->Value > 0.0f ? "ebe on" : "ebe off", CONSOLE_SOURCE_ENGINE);
        return true;
    case 4:
        if (Renderer_Z* r = gData.MainRdr) {
            if (c->Value > 0.0f) {
                r->EnableEffectFlag(CmdFxScreen);
                // The colour is a fixed mid grey and Value is the strength. Switching off clears
                // only the renderer bit; colour and strength keep their last values.
                RtcScriptAgent_G::ScreenFxColor = Vec3f(0.5f, 0.5f, 0.5f);
                RtcScriptAgent_G::ScreenFxStrength = c->Value;
            } else {
                r->DisableEffectFlag(CmdFxScreen);
            }
        }
        return true;
    default: return true;
    }
}

bool CF_ChangeSmoothAnim(Cmd* c, Agent* a, bool) {
    // Zero is a valid blend time; only a negative Value restores the default 0.75. It affects the
    // CF_PlayAnim commands that follow, not an animation already started.
    a->AnimBlendTime = c->Value >= 0.0f ? c->Value : 0.75f;
    return true;
}
bool CF_PlaySound(Cmd*, Agent*, bool) { return true; }
bool CF_UnHideAllCreatures(Cmd*, Agent*, bool) {
    Creatures_G::HideAllCreaturesForRtc(false);
    return true;
}
bool CF_Void(Cmd*, Agent*, bool) { return true; }

// The fades: agent and message 112 only when the interpreter waits for them.
bool CmdFade(Cmd* c, Agent* a, bool toBlack, f32 time, bool white, bool last) {
    BaseInGameDatas_G* hud = RtcScriptTools::Hud();
    const bool waited = c->Id != -1;
    if (!hud) {
        // Without the HUD nothing ends the fade: the script is released after its duration.
        if (waited) CmdNextAfter(a, time);
        return true;
    }
    // A fade run from a late key gets a null receiver and message 0. If it sent 112 as well, it
    // would release whatever blocking command the queue is waiting on at that moment.
    const BaseObject_ZHdl to = waited ? BaseObject_ZHdl(a->GetHandle()) : BaseObject_ZHdl();
    const s32 msg = waited ? MSG_RTC_NEXT_COMMAND : 0;
    if (toBlack) hud->StartFadeToBlack(time, to, msg, 0.0f, false, white, last);
    else hud->StartFadeFromBlack(time, to, msg, 0.0f, false, white, last);
    return true;
}
bool CF_FadeToBlack_B(Cmd* c, Agent* a, bool skipping) {
    if (skipping) {
        // A skip jumps to the end state: black in zero seconds with no message, as the interpreter
        // runs on by itself. CF_FadeFromBlack_B likewise removes the fade at once, so the last of
        // the two decides what the screen shows.
        if (BaseInGameDatas_G* hud = RtcScriptTools::Hud()) hud->StartFadeToBlack(0.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
        return true;
    }
    return CmdFade(c, a, true, 0.1f, false, c->Value == 1.0f);
}
bool CF_FadeFromBlack_B(Cmd* c, Agent* a, bool skipping) {
    if (skipping) {
        if (BaseInGameDatas_G* hud = RtcScriptTools::Hud()) hud->DisableFade(false);
        return true;
    }
    return CmdFade(c, a, false, 0.3f, false, c->Value == 1.0f);
}
// Unlike the black fades, the white ones leave no trace in a skip.
bool CF_FadeToWhite_B(Cmd* c, Agent* a, bool skipping) { return skipping ? true : CmdFade(c, a, true, 0.1f, true, true); }
bool CF_FadeFromWhite_B(Cmd* c, Agent* a, bool skipping) { return skipping ? true : CmdFade(c, a, false, 0.3f, true, true); }

bool CF_Wait_B(Cmd* c, Agent* a, bool skipping) {
    // Nothing is timed during a skip, as a message 112 arriving later could release a command it
    // does not belong to.
    if (!skipping) CmdNextAfter(a, c->Value);
    return true;
}

bool CF_SetText_B(Cmd* c, Agent* a, bool skipping) {
    // The release comes 0.025 s before the text's time is up: a Value of 3 gives 2.975 s. From 60
    // upwards no timer is set, and the text stays until something else releases it, such as
    // message 114.
    if (!skipping && c->Value < 60.0f) CmdNextAfter(a, c->Value - 0.025f);
    return true;
}

bool CF_WaitAnim_B(Cmd* c, Agent* a, bool skipping) {
    AnimatedAgent_Z* anim = RtcScriptTools::AnimatedOf(c->NodeA);
    if (!anim) return true;
    if (skipping) {
        anim->SetAnim(0, 0);
        return true;
    }
    // The creature's script behaviour is activated before the animation that carries message 112
    // starts, so it is in place whenever that message comes.
    if (Creatures_G* cr = RtcScriptTools::CreatureOf(c->NodeA))
        cr->_ActivateBehavior(ABC_BEHAVIOR_FN(Creatures_G::CheckRtcScriptMessage), -1);
    anim->SetAnimHdlAndMsg(a->GetAnimation(static_cast<s32>(c->Value)), MSG_RTC_NEXT_COMMAND, 0, 0.0f);
    return true;
}

bool CF_PlayDialog_B(Cmd* c, Agent* a, bool skipping) {
    BaseInGameDatas_G* hud = RtcScriptTools::Hud();
    if (skipping) {
        if (hud) hud->DialogShown = false;
        return true;
    }
    const char* text = TT(c->Param);
    // An estimate used when no stream gives a length: one second plus twice the tuning parameter
    // per byte. With a parameter of 0.05, a 40-byte line lasts 1 + 2 * 0.05 * 40 = 5 s. Bytes are
    // counted, not characters, so multi-byte text gets longer; a missing text gives 1 s.
    f32 duration = 1.0f + 2.0f * ParameterValues[CmdDialogTimeParam] * static_cast<f32>(text ? strlen(text) : 0);
    char name[16];
    // The stream is named after the text id, so id 12 looks for "TT 12". Sixteen bytes hold even
    // the longest negative id.
    snprintf(name, sizeof name, "TT %d", static_cast<int>(c->Param));
    s32 track = -1;
    if (gData.SoundMgr) {
        // Run at once from a late key (Id -1) nothing waits for the stream's end.
        const bool waited = c->Id != -1;
        track = gData.SoundMgr->PlayStreamSound(name, 1, c->NodeA, nullptr, waited ? ABC_AgentHdl(a->GetHandle()) : ABC_AgentHdl(),
                                                waited ? MSG_RTC_NEXT_COMMAND : 0);
        if (track >= 0) {
            // The stream's own length replaces the estimate only when it is positive, so an
            // unknown length does not make the subtitle vanish at once.
            const f32 d = gData.SoundMgr->GetStreamSoundDuration(track);
            if (d > 0.0f) duration = d;
        }
    }
    // The timer is the fallback for a line without a stream. With a stream, message 112 was
    // already handed to the sound manager, and timing another would release the script twice.
    if (track < 0 && c->Id != -1) CmdNextAfter(a, duration);
    ScriptManager_G* sm = GameCmd::Scripts();
    const bool subtitles = sm && sm->GetHVBGameMgr()->GetConfig().SubTitles;
    // A line that has no voice is shown even with subtitles switched off, since it would otherwise
    // be lost. Window, text and duration are filled in before StartDialog.
    if ((track < 0 || subtitles) && hud) {
        hud->InitTextWindowForDialog(&hud->Dialog.Window, text ? text : "");
        hud->Dialog.SetText(text);
        hud->Dialog.Duration = duration;
        hud->Dialog.Window.Shadow = 1;
        hud->StartDialog();
    }
    return true;
}

bool CF_PosPerso_B(Cmd* c, Agent* a, bool) {
    Node_Z* n = c->NodeA;
    if (!n) return false;
    Game_Z* g = CmdGame(a);
    // A node without an agent is given a "Creatures_G" one and shown, so a script can place a
    // character that has not been set up yet.
    if (!n->GetAgent().GetPtr() && g) {
        g->CreateAgentForNode(n, Name_Z("Creatures_G"));
        n->UnHide(false);
    }
    Agent_Z* agent = n->GetAgent();
    if (!agent) return false;
    Vec3f pos = CmdWorldPos(c->NodeB);
    World_Z* w = g ? static_cast<World_Z*>(g->World) : nullptr;
    if (w) {
        ColLineResult_Z hit;
        // The ground is searched from 0.3 above the target to 4 below it. For a target at height
        // 10 the line runs from 10.3 to 6; a hit at 9.2 puts the character there, and with no hit
        // it stays at 10.
        const Segment_Z seg(pos + Vec3f(0.0f, 0.3f, 0.0f), pos - Vec3f(0.0f, 4.0f, 0.0f));
        if (w->GetCollisionLines(seg, hit, (static_cast<u64>(0x1FE3) << 32) | 0x4u, 0)) pos.y = hit.Pos.y;
    }
    const Node_Z* b = c->NodeB;
    const Quat rot = b ? b->GetRotInWorld() : Quat();
    if (CreaturesMove_G* m = RtcScriptTools::MoveOf(c->NodeA)) {
        // The facing point that an earlier CF_OrientNodes may have set is dropped first, so that
        // it does not compete with the rotation given here.
        m->ClearPositionToFace();
        m->SetMyPosAndRot(pos, rot, true, true, true);
        m->UpdateCollisionVolume(w, true);
    } else {
        n->SetFromWorldTransRot(pos, rot);
        n->Changed();
        n->Update();
    }
    // Moving a player also moves what depends on the player's place: the point other creatures
    // avoid and the streaming position.
    if (agent->HasFlag(KIND_PLAYER)) {
        Creatures_G::SetPointToAvoid(pos, 10.0f);
        if (g) g->Stream(pos, Agent_ZHdl(), 0);
    }
    // The placing is complete at this point, so the release is sent without delay. The false
    // answer matters in a skip, where the interpreter stops and goes on with this message.
    CmdNext(a);
    return false;
}

bool CF_PosVehicule_B(Cmd*, Agent*, bool) { return false; }

bool CF_WaitGoto_B(Cmd* c, Agent* a, bool skipping) {
    // Nothing is left to wait for in a skip, because CF_Goto has then put the creature on its
    // target directly.
    if (skipping) return true;
    CreaturesMove_G* m = RtcScriptTools::MoveOf(c->NodeA);
    if (!m) return true;
    if (RtcScripted_G* p = a->GetScripted()) p->AddGotoPlayer(CreaturesMove_GHdl(m->GetHandle()));
    // No message 112 is arranged here; the release is left to this behaviour of the agent, which
    // follows the registered goto players.
    a->_ActivateBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckEndOfGoto), -1);
    return true;
}
}  // namespace

// The id is the index, so the order must match CMD_RTC_SCRIPT exactly: entry 17 is CF_SetDof, as
// RTC_CMD_SetDof is 17. Too few entries would still compile and leave null pointers at the end.
// The last entry, RTC_CMD_End, has no work of its own and uses CF_Void.
RtcScriptCommandFn const STC_CommandFunction[RTC_CMD_Count] = {
    CF_OrientNodes,     CF_HideNode,         CF_UnHideNode,      CF_SetCameraDialog,     CF_SetCameraGame,
    CF_SetCameraChase,  CF_SetCameraFocus,   CF_SetCameraTravelling, CF_SetCameraForced, CF_SetCameraForceTrav,
    CF_CameraCut,       CF_CameraSmooth,     CF_PlayAnim,        CF_AddStrip,            CF_RemoveStrip,
    CF_Goto,            CF_Skip,             CF_SetDof,          CF_ClearText,           CF_StartCountDown,
    CF_StartKeyFrame,   CF_StartRtcFX,       CF_ChangeSmoothAnim, CF_PlaySound,          CF_UnHideAllCreatures,
    CF_Void,            CF_FadeToBlack_B,    CF_FadeFromBlack_B, CF_FadeToWhite_B,       CF_FadeFromWhite_B,
    CF_Wait_B,          CF_SetText_B,        CF_WaitAnim_B,      CF_PlayDialog_B,        CF_PosPerso_B,
    CF_PosVehicule_B,   CF_WaitGoto_B,       CF_Void,
};
