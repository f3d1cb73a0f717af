// RtcScriptAgent_G: the player it owns, its behaviours, the track messages that become script
// commands, and the particle agents of the node tracks.
#include "Game/Framework/RtcScriptAgent_G.h"

#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Framework/RtcScriptTools_G.h"
#include "Game/Framework/RtcScripted_G.h"

namespace {
// Object type of an omni light; its object flags the cutscene switches.
constexpr s32 RtcOmniType = 16;
// SwitchOmnis touches a light only if this flag is set.
constexpr u32 RtcOmniScripted = 0x2000000;
// Overrides RtcOmniScripted: a light with both flags is left alone.
constexpr u32 RtcOmniExcluded = 0x4000000;
// Set to switch a light off, cleared to switch it on again.
constexpr u32 RtcOmniOff = 0x100000;
// A key after this time runs at once.
constexpr f32 RtcAtOnceTime = 0.001f;

// These four are compared with a record's Name in GlobalTrackMessage, where they choose a variant
// of the command.
const Name_Z RtcNameCamera("CAMERA");
const Name_Z RtcNamePursuit("PURSUIT");
const Name_Z RtcNameNear("NEAR");
const Name_Z RtcNameFar("FAR");

// A record's Param often packs two 16-bit numbers: 0x00050002 gives 2 here and 5 from RtcHighHalf.
// This half is never negative; 0xFFFF reads as 65535.
s32 RtcLowHalf(u32 v) { return static_cast<s32>(v & 0xFFFF); }
// The cast to signed comes before the shift so that the upper half keeps its sign: 0xFFFF0002
// gives -1, not 65535.
s32 RtcHighHalf(u32 v) { return static_cast<s32>(v) >> 16; }
// NEAR gives 0, FAR gives 2, and any other name falls to the middle class, 1.
f32 RtcDistanceClass(const Name_Z& n) { return n == RtcNameNear ? 0.0f : n == RtcNameFar ? 2.0f : 1.0f; }

// The three declare functions are handed to RunBehavior to set a behaviour's public category;
// CheckEndOfGoto uses the empty one and so adds none.
void RtcTrackDeclareRunning(ABC_Behavior* r) { r->AddPublicCategory(CAT_RUNNING_RTC, "cat_running_rtc"); }
void RtcTrackDeclareDefault(ABC_Behavior* r) { r->AddPublicCategory(0, "cat_default"); }
void RtcTrackDeclareNone(ABC_Behavior*) {}
}  // namespace

// Resets the end flag for every agent, but creates a player only for one that carries
// AGENT_FLAG_RTC, and only if the class manager exists. Code that uses the player must therefore
// allow for its absence.
void RtcScriptAgent_G::Init() {
    Agent_Z::Init();
    Ended = false;
    if (!(AgentFlags & AGENT_FLAG_RTC) || !gGlobals.ClassMgr) return;
    BaseObject_ZHdl h = gGlobals.ClassMgr->NewObject(Name_Z("RtcScripted_G"), Name_Z("RtcScripted_G"));
    // The object is created by class name, so its type is checked before use. Agent and player
    // then refer to each other through handles.
    if (RtcScripted_G* p = dynamic_cast<RtcScripted_G*>(h.GetPtr())) {
        Player = RtcPlayer_ZHdl(h);
        p->Owner = Agent_ZHdl(GetHandle());
    } else if (h.IsValid()) {
        // An object was made but is not a RtcScripted_G; nothing else here keeps its handle, so it
        // is deleted at once.
        gGlobals.ClassMgr->DeleteHandle(h);
    }
}

// ---- behaviours ----

int RtcScriptAgent_G::CheckNextCommand(behavior_state_type state, ABC_Behavior* bhv) {
    // Steps the script: the condition holds while a next-command message is waiting, and the
    // action consumes it and runs the following command.
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckNextCommand), RtcTrackDeclareRunning,
                       [this](int code) {
                           switch (code) {
                           case BHV_STEP_CONDITION(0):
                               return Message(MSG_RTC_NEXT_COMMAND);
                           case BHV_STEP_ACTION(0):
                               // Flushed before the command runs, so several waiting copies give
                               // one step, and a message posted by the new command is not wiped
                               // with the old ones.
                               FlushEveryMessage(MSG_RTC_NEXT_COMMAND, nullptr);
                               InterpNextCommand(false);
                               return BHV_DEFAULT;
                           default:
                               return BHV_DEFAULT;
                           }
                       });
}

// Same pattern as CheckNextCommand, for a request to skip the whole cutscene.
int RtcScriptAgent_G::CheckSkipRtc(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckSkipRtc), RtcTrackDeclareRunning,
                       [this](int code) {
                           switch (code) {
                           case BHV_STEP_CONDITION(0):
                               return Message(MSG_RTC_SKIP);
                           case BHV_STEP_ACTION(0):
                               // The request is consumed even when CanSkip is false, so a refused
                               // skip does not linger and fire later. Track message 147 clears
                               // CanSkip.
                               FlushEveryMessage(MSG_RTC_SKIP, nullptr);
                               if (CanSkip) SkipRtc();
                               return BHV_DEFAULT;
                           default:
                               return BHV_DEFAULT;
                           }
                       });
}

// Same pattern for skipping one text; SkipText decides whether the request applies to the current
// command.
int RtcScriptAgent_G::CheckSkipText(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckSkipText), RtcTrackDeclareRunning,
                       [this](int code) {
                           switch (code) {
                           case BHV_STEP_CONDITION(0):
                               return Message(MSG_RTC_SKIP_TEXT);
                           case BHV_STEP_ACTION(0):
                               FlushEveryMessage(MSG_RTC_SKIP_TEXT, nullptr);
                               SkipText();
                               return BHV_DEFAULT;
                           default:
                               return BHV_DEFAULT;
                           }
                       });
}

// Ends the current text early by moving to the next command. Does nothing when the index is
// outside the command list or the current command is not a text.
void RtcScriptAgent_G::SkipText() {
    if (CurrentCommand < 0 || CurrentCommand >= Commands.GetSize()) return;
    if (Commands[CurrentCommand].Id != RTC_CMD_SetText_B) return;
    // The next-command message may still be on its timer or may have arrived already, so both
    // places are cleared. A leftover one would cut short the command that follows.
    if (gData.ScriptMgr) gData.ScriptMgr->FlushTimedMessagesTo(this, MSG_RTC_NEXT_COMMAND);
    FlushEveryMessage(MSG_RTC_NEXT_COMMAND, nullptr);
    InterpNextCommand(false);
}

// Ends a wait-for-goto command when its own mover arrives. The index points into the player's
// GotoPlayers and comes from a message, so it is range-checked, as is the current command.
void RtcScriptAgent_G::GotoArrived(s32 index) {
    if (CurrentCommand < 0 || CurrentCommand >= Commands.GetSize()) return;
    if (Commands[CurrentCommand].Id != RTC_CMD_WaitGoto_B) return;
    RtcScripted_G* player = GetScripted();
    if (!player || index < 0 || index >= player->GotoPlayers.GetSize()) return;
    CreaturesMove_GHdl move = player->GetGotoPlayer(index);
    CreaturesMove_G* m = move;
    // Another character's arrival does not end the wait: the mover must be the one belonging to
    // the waiting command's NodeA.
    if (!m || m != RtcScriptTools::MoveOf(Commands[CurrentCommand].NodeA)) return;
    m->StartMissionNonInteractiveState(true, true, false, false);
    // The entry is removed and the behaviour turned off before the script moves on, so if the next
    // command starts a new wait, its setup is not undone here.
    player->RemoveGotoPlayer(move);
    _DeactivateBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckEndOfGoto));
    InterpNextCommand(false);
}

// Listens for arrivals and passes the mover's index on to GotoArrived, which may turn this
// behaviour off.
int RtcScriptAgent_G::CheckEndOfGoto(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckEndOfGoto), RtcTrackDeclareNone,
                       [this](int code) {
                           switch (code) {
                           case BHV_STEP_CONDITION(0):
                               return Message(MSG_RTC_GOTO_ARRIVED);
                           case BHV_STEP_ACTION(0): {
                               // The index travels in the message, so it is read before the
                               // message is flushed.
                               const s32 index = static_cast<s32>(GetLastMessageParam());
                               FlushMessage(MSG_RTC_GOTO_ARRIVED);
                               GotoArrived(index);
                               return BHV_DEFAULT;
                           }
                           default:
                               return BHV_DEFAULT;
                           }
                       });
}

// Hands the waiting particle messages to ParticleMessages, which also flushes them.
int RtcScriptAgent_G::RtcParticlesEfx(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(RtcScriptAgent_G::RtcParticlesEfx), RtcTrackDeclareRunning,
                       [this](int code) {
                           switch (code) {
                           case BHV_STEP_CONDITION(0):
                               return Message(MSG_RTC_PARTICLES);
                           case BHV_STEP_ACTION(0):
                               ParticleMessages();
                               return BHV_DEFAULT;
                           default:
                               return BHV_DEFAULT;
                           }
                       });
}

// Starts the particles of every waiting message. The flush comes after the loop because the loop
// walks the message list itself. The record index is masked with the maximum less one, which wraps
// properly only if that maximum is a power of two: with 256, index 300 reads record 44. Without an
// animation manager the messages stay queued.
void RtcScriptAgent_G::ParticleMessages() {
    const AnimationManager_Z* mgr = gData.AnimationMgr;
    if (!mgr) return;
    // Each message 30 carries the index of its registered record.
    for (const ABC_Message* m = GetCurrentMessages(); m; m = m->Next)
        if (m->Msg == MSG_RTC_PARTICLES) StartParticles(mgr->GetRegMessage(TruncToS32(m->Param) & (mgr->GetMaxRegMessage() - 1)), true);
    FlushEveryMessage(MSG_RTC_PARTICLES, nullptr);
}

// A one-shot wait: when the preload is reported over, it turns itself off first and then starts
// the cutscene through DelayedStart.
int RtcScriptAgent_G::RtcWaitPreLoad(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(RtcScriptAgent_G::RtcWaitPreLoad), RtcTrackDeclareDefault,
                       [this](int code) {
                           switch (code) {
                           case BHV_STEP_CONDITION(0):
                               return Message(MSG_RTC_PRELOAD_OVER);
                           case BHV_STEP_ACTION(0):
                               _DeactivateBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::RtcWaitPreLoad));
                               DelayedStart();
                               return BHV_DEFAULT;
                           default:
                               return BHV_DEFAULT;
                           }
                       });
}

// ---- track messages ----

Node_ZHdl RtcScriptAgent_G::SlotLo(const RegMessage_Z& msg) const { return GetSlot(RtcLowHalf(msg.Param)); }
// The high half is signed, so GetSlot can be given a negative index here, which SlotLo cannot
// produce.
Node_ZHdl RtcScriptAgent_G::SlotHi(const RegMessage_Z& msg) const { return GetSlot(RtcHighHalf(msg.Param)); }

// Binds a node name to a slot number. Later messages refer to nodes by slot alone, so message 126
// has to come before those that use its slot. The index is unsigned, so a negative Param turns
// into a huge number and fails the same range test.
void RtcScriptAgent_G::SetSlot(u32 index, const Name_Z& name) {
    if (index >= static_cast<u32>(NbNodeSlots)) {
        // BadSlotReported keeps the error to one line per agent, however many bad slots the track
        // holds.
        if (!BadSlotReported)
            Console_Z::PrintErrorString(0, "Cutscene %08x: node slot %u is outside the 32 slots; ignored",
                                         GetRtcName().GetID(), index);
        BadSlotReported = true;
        return;
    }
    NodeSlots[index] = RetrieveNodeRtcNode(name, true);
}

// Chooses by the record's time. A key later than 0.001 runs its command now, while one at the very
// start is pushed onto the command list; a key at 0.5 runs at once, one at 0 is queued. tempId and
// skipping matter only to the immediate path.
void RtcScriptAgent_G::AtOnceOrQueued(const RegMessage_Z& msg, bool skipping, CMD_RTC_SCRIPT id, s32 tempId,
                                      const Node_ZHdl& a, const Node_ZHdl& b, const char* text, f32 value,
                                      s32 param) {
    if (msg.Time > RtcAtOnceTime) {
        RtcScriptCmd_Z cmd;
        cmd.Id = tempId, cmd.NodeA = a, cmd.NodeB = b, cmd.Text = text, cmd.Value = value, cmd.Param = param;
        // The handler is picked by id, not by cmd.Id, which may be -1. The command lives on the
        // stack, so its address is good only for this call.
        STC_CommandFunction[id](&cmd, this, skipping);
        return;
    }
    PushCommand(id, a, b, text, value, param);
}

// Translates a track record into a script command or a direct action, by message number. Param has
// no fixed layout: depending on the number it is a whole value, a slot, or two packed halves.
// Unknown numbers are ignored.
void RtcScriptAgent_G::GlobalTrackMessage(RegMessage_Z& msg, bool skipping) {
    const Node_ZHdl none;
    // The record's node is used only if its handle still resolves; otherwise the emitter is an
    // empty handle.
    const Node_ZHdl emitter = msg.NodeHdl.GetPtr() ? msg.NodeHdl : Node_ZHdl();
    const s32 lo = RtcLowHalf(msg.Param), hi = RtcHighHalf(msg.Param);
    switch (msg.Number) {
    case 25: {
        // Number 25 runs the dialog at once whatever its time, with the emitting node as speaker;
        // number 154 below looks the node up by name and may be queued.
        RtcScriptCmd_Z cmd;
        cmd.Id = -1, cmd.NodeA = emitter, cmd.Value = msg.Value, cmd.Param = static_cast<s32>(msg.Param);
        STC_CommandFunction[RTC_CMD_PlayDialog_B](&cmd, this, skipping);
        break;
    }
    case 27: {
        char name[16];
        // Param 12 gives "TT 12". Sixteen bytes are enough for any 32-bit value, sign and
        // terminator included.
        snprintf(name, sizeof name, "TT %d", static_cast<int>(static_cast<s32>(msg.Param)));
        if (gData.SoundMgr) gData.SoundMgr->LoadStreamSound(name, 0, Node_ZHdl(), nullptr, ABC_AgentHdl(), 0);
        break;
    }
    case 126: SetSlot(msg.Param, msg.Name); break;
    case 127:
        // With the name CAMERA the second node stays empty and the text "CAMERA" marks the target
        // instead; otherwise the high half names the target's slot.
        if (msg.Name == RtcNameCamera) PushCommand(RTC_CMD_OrientNodes, SlotLo(msg), none, "CAMERA", 0.0f, -1);
        else PushCommand(RTC_CMD_OrientNodes, SlotLo(msg), SlotHi(msg), nullptr, 0.0f, -1);
        break;
    case 128:
    case 129: {
        const Node_ZHdl node = RetrieveNodeRtcNode(msg.Name, true);
        const CMD_RTC_SCRIPT id = msg.Number == 128 ? RTC_CMD_HideNode : RTC_CMD_UnHideNode;
        // A late key whose node is not found is dropped, while a key at the start is queued even
        // with an empty node.
        if (msg.Time > RtcAtOnceTime) {
            if (node.GetPtr()) AtOnceOrQueued(msg, skipping, id, -1, node, none, nullptr, 0.0f, -1);
        } else {
            PushCommand(id, node, none, nullptr, 0.0f, -1);
        }
        break;
    }
    case 130:
        // A Param of exactly 1 adds the strip; any other value removes it.
        AtOnceOrQueued(msg, skipping, msg.Param == 1 ? RTC_CMD_AddStrip : RTC_CMD_RemoveStrip, -1, none, none, nullptr,
                       0.0f, -1);
        break;
    case 131:
        // The low half serves twice: Param 2 passes the node of slot 2 and also the value 2. The
        // name PURSUIT replaces the value with 3 but keeps the slot.
        AtOnceOrQueued(msg, skipping, RTC_CMD_SetCameraGame, -1, SlotLo(msg), none, nullptr,
                       msg.Name == RtcNamePursuit ? 3.0f : static_cast<f32>(lo), -1);
        break;
    case 132: PushCommand(RTC_CMD_SetCameraChase, SlotLo(msg), SlotHi(msg), nullptr, RtcDistanceClass(msg.Name), -1); break;
    case 133: PushCommand(RTC_CMD_SetCameraTravelling, SlotLo(msg), SlotHi(msg), nullptr, RtcDistanceClass(msg.Name), -1); break;
    case 134: PushCommand(RTC_CMD_SetCameraForced, SlotLo(msg), SlotHi(msg), nullptr, 0.0f, -1); break;
    case 135: PushCommand(RTC_CMD_SetCameraForceTrav, SlotLo(msg), SlotHi(msg), nullptr, msg.Value, -1); break;
    case 136: PushCommand(RTC_CMD_SetCameraFocus, SlotLo(msg), SlotHi(msg), nullptr, RtcDistanceClass(msg.Name), -1); break;
    case 137: PushCommand(RTC_CMD_SetCameraDialog, SlotLo(msg), SlotHi(msg), nullptr, RtcDistanceClass(msg.Name), -1); break;
    case 138: PushCommand(RTC_CMD_CameraCut, none, none, nullptr, 0.0f, -1); break;
    case 139: PushCommand(RTC_CMD_CameraSmooth, none, none, nullptr, 0.0f, -1); break;
    case 140: PushCommand(RTC_CMD_PlayAnim, SlotLo(msg), none, nullptr, static_cast<f32>(hi), -1); break;
    case 141: {
        const Node_ZHdl node = RetrieveNodeRtcNode(msg.Name, true);
        // The named node is the one that moves and the low half is the slot it is sent to. The
        // high half is in hundredths: 250 becomes 2.5.
        if (node.GetPtr()) PushCommand(RTC_CMD_Goto, node, SlotLo(msg), nullptr, static_cast<f32>(hi) / 100.0f, -1);
        break;
    }
    case 142: PushCommand(RTC_CMD_Skip, none, none, nullptr, 0.0f, -1); break;
    case 143: AtOnceOrQueued(msg, skipping, RTC_CMD_ClearText, RTC_CMD_ClearText, none, none, nullptr, 0.0f, -1); break;
    case 144: PushCommand(RTC_CMD_StartCountDown, none, none, nullptr, static_cast<f32>(static_cast<s32>(msg.Param)), -1); break;
    case 145: AtOnceOrQueued(msg, skipping, RTC_CMD_SetDof, RTC_CMD_SetDof, none, none, nullptr, msg.Value, -1); break;
    case 146: PushCommand(RTC_CMD_End, none, none, nullptr, 0.0f, -1); break;
    // Acts on the agent as soon as the record is read, without a queued command; CheckSkipRtc
    // refuses skips from then on.
    case 147: CanSkip = false; break;
    case 148: {
        const s32 v = static_cast<s32>(msg.Param);
        // The value picks both the fade and its flag. 1 and 8 fade from black, 2 and 9 to black,
        // with flag 0 for the smaller number and 1 for the larger. 5 fades from white and 6 to
        // white, both with flag 1. 4 issues to black and then from black, in that order, with flag
        // 0. Other values do nothing.
        const f32 flag = v >= 5 ? 1.0f : 0.0f;
        if (v == 6) AtOnceOrQueued(msg, skipping, RTC_CMD_FadeToWhite_B, -1, none, none, nullptr, flag, -1);
        if (v == 5) AtOnceOrQueued(msg, skipping, RTC_CMD_FadeFromWhite_B, -1, none, none, nullptr, flag, -1);
        if (v == 4 || v == 2 || v == 9) AtOnceOrQueued(msg, skipping, RTC_CMD_FadeToBlack_B, -1, none, none, nullptr, flag, -1);
        if (v == 4 || v == 1 || v == 8) AtOnceOrQueued(msg, skipping, RTC_CMD_FadeFromBlack_B, -1, none, none, nullptr, flag, -1);
        break;
    }
    // Param is in milliseconds and the command takes seconds: 1500 becomes 1.5.
    case 149: PushCommand(RTC_CMD_Wait_B, none, none, nullptr, static_cast<f32>(static_cast<s32>(msg.Param)) / 1000.0f, -1); break;
    // Text number in the high half, duration in milliseconds in the low half: 0x000C07D0 shows
    // text 12 for 2.0 seconds. The low half limits a text to 65.535 seconds.
    case 150: PushCommand(RTC_CMD_SetText_B, none, none, TT(hi), static_cast<f32>(lo) / 1000.0f, hi); break;
    case 153: PushCommand(RTC_CMD_WaitAnim_B, SlotLo(msg), none, nullptr, static_cast<f32>(hi), -1); break;
    case 154: {
        const Node_ZHdl node = RetrieveNodeRtcNode(msg.Name, false);
        if (node.GetPtr())
            AtOnceOrQueued(msg, skipping, RTC_CMD_PlayDialog_B, -1, node, none, nullptr, msg.Value, static_cast<s32>(msg.Param));
        break;
    }
    case 155:
    case 156: {
        const Node_ZHdl node = RetrieveNodeRtcNode(msg.Name, true);
        const CMD_RTC_SCRIPT id = msg.Number == 155 ? RTC_CMD_PosPerso_B : RTC_CMD_PosVehicule_B;
        // Here the whole Param is the slot number, not just its low half.
        if (node.GetPtr()) AtOnceOrQueued(msg, skipping, id, id, node, GetSlot(static_cast<s32>(msg.Param)), nullptr, 0.0f, -1);
        break;
    }
    case 157: PushCommand(RTC_CMD_WaitGoto_B, SlotLo(msg), none, nullptr, 0.0f, -1); break;
    case 158: PushCommand(RTC_CMD_StartKeyFrame, SlotLo(msg), none, nullptr, 0.0f, -1); break;
    case 159: PushCommand(RTC_CMD_StartRtcFX, none, none, nullptr, msg.Value, lo); break;
    case 160: PushCommand(RTC_CMD_ChangeSmoothAnim, none, none, nullptr, msg.Value, -1); break;
    case 161: PushCommand(RTC_CMD_PlaySound, none, none, nullptr, msg.Value, -1); break;
    case 163:
        AtOnceOrQueued(msg, skipping, RTC_CMD_UnHideAllCreatures, RTC_CMD_UnHideAllCreatures, none, none, nullptr, 0.0f, -1);
        break;
    case 201:
    case 202: SwitchOmnis(msg.Number == 202); break;
    default: break;
    }
}

// Switches the cutscene's omni lights on or off across the whole world, not only near the scene;
// without a game or world it does nothing.
void RtcScriptAgent_G::SwitchOmnis(bool off) {
    Game_Z* game = Game;
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    if (!world) return;
    DynArray_Z<Object_ZHdl, 32, 1, 1, 4> omnis;
    world->GetObjectByType(omnis, RtcOmniType);
    for (s32 i = 0; i < omnis.GetSize(); ++i) {
        Object_Z* obj = omnis[i];
        // A handle that no longer resolves is skipped.
        if (!obj) continue;
        const u32 f = obj->GetFlags();
        // Flags 0x2000000 alone let the light be switched; 0x6000000 has the excluded bit as well
        // and is passed over.
        if (!(f & RtcOmniScripted) || (f & RtcOmniExcluded)) continue;
        if (off) obj->EnableFlag(RtcOmniOff);
        else obj->DisableFlag(RtcOmniOff);
    }
}

// Handles the numbers that concern a particular node (particles and semaphores) and sends the rest
// to GlobalTrackMessage. Number 203 is dropped on purpose here, so it never gets that far.
void RtcScriptAgent_G::NodeMessage(RegMessage_Z& msg, bool skipping) {
    switch (msg.Number) {
    case 203: return;
    // The particles are started directly from the record, so waiting particle messages are
    // flushed; otherwise RtcParticlesEfx would start them a second time.
    case 30: StartParticles(msg, true); FlushEveryMessage(MSG_RTC_PARTICLES, nullptr); return;
    case 32: StartParticles(msg, false); return;
    case 31:
        // GetParticles creates the agent if there is none yet, so a pause may come before any
        // start. The two flag bits are set the opposite way to StartParticles.
        if (ParticlesAgent_Z* p = GetParticles(msg)) {
            p->AgentFlags &= ~0x20000u;
            p->AgentFlags |= 0x40000u;
            p->Pause();
        }
        return;
    case 218:
    case 219:
    case 222:
    case 223: SemaphoreMessage(msg); return;
    default: GlobalTrackMessage(msg, skipping); return;
    }
}

// Shared by numbers 30 and 32: both attach the particles to the record's node, then 30 replays
// them and 32 resets them.
void RtcScriptAgent_G::StartParticles(const RegMessage_Z& msg, bool replay) {
    ParticlesAgent_Z* p = GetParticles(msg);
    if (!p) return;
    p->AgentFlags |= 0x20000u;
    p->AgentFlags &= ~0x40000u;
    // The raw Node and Skel pointers are trusted only while the handle resolves, since a deleted
    // node would leave them dangling.
    Node_Z* node = msg.NodeHdl.GetPtr() ? msg.Node : nullptr;
    Skel_Z* skel = node ? msg.Skel : nullptr;
    // Without both a skeleton and a bone the index is -1, so the particles follow no particular
    // bone.
    const s32 bone = skel && msg.Bone ? skel->GetNodeIndex(msg.Bone) : -1;
    p->Follow(node, skel, bone);
    if (replay) p->Replay();
    else p->Reset();
}

// Finds the agent already made for this particle name on this node, skeleton and bone, or makes
// one and records it. Repeated keys thus reuse one agent, while the same effect on another bone
// gets its own. Returns null if none can be made, and callers must check for it.
ParticlesAgent_Z* RtcScriptAgent_G::GetParticles(const RegMessage_Z& msg) {
    Node_Z* node = msg.NodeHdl.GetPtr() ? msg.Node : nullptr;
    Skel_Z* skel = node ? msg.Skel : nullptr;
    BoneNode_Z* bone = node ? msg.Bone : nullptr;
    for (s32 i = 0; i < ParticleAgents.GetSize(); ++i) {
        ParticleRecord& r = ParticleAgents[i];
        ParticlesAgent_Z* p = dynamic_cast<ParticlesAgent_Z*>(static_cast<Agent_Z*>(r.Agent));
        if (p && static_cast<Node_Z*>(r.Node) == node && r.Skel == skel && r.Bone == bone && p->GetParticlesName() == msg.Name)
            return p;
    }
    Game_Z* game = Game;
    if (!game) return nullptr;
    // The agent is created without a node; StartParticles attaches it later through Follow.
    Agent_ZHdl made = game->CreateAgentForSystemObject(msg.Name, Name_Z("ParticlesAgent_Z"), Node_ZHdl(), 0x4000000, 0);
    ParticlesAgent_Z* p = dynamic_cast<ParticlesAgent_Z*>(static_cast<Agent_Z*>(made));
    if (!p) return nullptr;
    ParticleRecord r;
    // The record keeps a handle, not the raw node pointer, so later comparisons can tell when the
    // node is gone.
    r.Node = node ? msg.NodeHdl : Node_ZHdl();
    r.Skel = skel, r.Bone = bone, r.Agent = made;
    // A negative result means the record was not stored. The new agent is deleted then, because
    // RemoveAllParticles finds agents only through this list.
    if (ParticleAgents.Add(r) < 0) {
        game->DeleteAgentOfSystemObject(made);
        return nullptr;
    }
    return p;
}

// Deletes the agents made by GetParticles through the game that created them, skipping any already
// gone. The records are dropped even when there is no game, so the list always ends empty.
void RtcScriptAgent_G::RemoveAllParticles() {
    Game_Z* game = Game;
    for (s32 i = 0; i < ParticleAgents.GetSize(); ++i)
        if (game && ParticleAgents[i].Agent.GetPtr()) game->DeleteAgentOfSystemObject(ParticleAgents[i].Agent);
    ParticleAgents.Flush();
}
