// AnimFrame_Z: the note track: the messages of each frame's window acted on, handed to the
// node's agent and to the script manager; the start state of visibility and lights at reset.
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/HandleManager_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Scene/HFog_Z.h"
#include "Engine/Scene/Light_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"

namespace {

// The records of InitNoteTrack's window (main thread only: one table for every animation).
RegMessage_Z gInitRecords[ANIMFRAME_MAX_MSG_ARRAY_SIZE];

// Gives null for a null node, for a node without an agent and for an agent that is no ABC_Agent,
// so callers have one pointer to test.
ABC_Agent* AgentOf(Node_Z* node) { return node ? dynamic_cast<ABC_Agent*>(node->GetAgent().GetPtr()) : nullptr; }

// Messages 17 and 18 on the light, fog or omni light of the node.
void SwitchLight(Node_Z* node, bool on, Light_Z* light, HFog_Z* fog, Omni_Z* omni) {
    // Only the first pointer that is not null is acted on, in the order light, fog, omni; when all
    // three are null the message changes nothing.
    if (light) {
        if (on) light->EnableFlag(OBJ_FLAG_LIGHT_ON);
        else light->DisableFlag(OBJ_FLAG_LIGHT_ON);
        node->LightingChanged();
    } else if (fog) {
        // Fog is switched through Mode, 1 for on and 0 for off, not through the flag used for
        // lights.
        fog->Mode = on ? 1 : 0;
        node->LightingChanged();
    } else if (omni) {
        if (on) omni->EnableFlag(OBJ_FLAG_LIGHT_ON);
        else omni->DisableFlag(OBJ_FLAG_LIGHT_ON);
    }
}

// The node a message names by its parameter.
Node_Z* NamedNode(const RegMessage_Z& r) { return Node_ZHdl(HandleManager_Z::U32ToHandle(r.Param)); }

// The state messages both windows apply: lights, visibility of the node and of named nodes.
// Answers the named node of 35 and 36 (null otherwise, or when it does not resolve).
Node_Z* ApplyState(const RegMessage_Z& r, Node_Z* node, Light_Z* light, HFog_Z* fog, Omni_Z* omni) {
    switch (r.Number) {
    case FRAMEMSG_LIGHT_ON: SwitchLight(node, true, light, fog, omni); break;
    case FRAMEMSG_LIGHT_OFF: SwitchLight(node, false, light, fog, omni); break;
    case FRAMEMSG_HIDE: node->Hide(false); break;
    case FRAMEMSG_UNHIDE: node->UnHide(false); break;
    case FRAMEMSG_HIDE_NODE:
    case FRAMEMSG_UNHIDE_NODE: {
        Node_Z* named = NamedNode(r);
        // A parameter that resolves to no node ends here with null, so nothing is hidden or shown
        // and the caller has no second agent to tell.
        if (!named) return nullptr;
        if (r.Number == FRAMEMSG_HIDE_NODE) named->Hide(false);
        else named->UnHide(false);
        return named;
    }
    default: break;
    }
    return nullptr;
}

// Guards the static_casts in UpdateNoteTrack: only a true answer allows the cast. A null object or
// a missing class manager gives false, so the cast is then not made.
bool IsClass(BaseObject_Z* o, const char* base) {
    ClassManager_Z* c = gGlobals.ClassMgr;
    if (!o || !c) return false;
    // The class itself or one registered below it.
    const Name_Z cls = c->GetClassName(BaseObject_ZHdl(o->GetHandle()));
    return cls == Name_Z(base) || c->IsObjectInherit(cls, Name_Z(base));
}

}  // namespace

// Acts on the messages due between PrevTime and Time. CollectRegMessages puts them in the
// animation manager's register and answers how many, with first as the start index. Each record is
// then completed with the node, acted on by its number, sent to the node's agent and handed to the
// script manager. The agent gets the record's index as the message parameter, not the record
// itself; AnimatedMsgAgent_Z::GetMessage turns it back into the record.
void AnimFrame_Z::UpdateNoteTrack(Node_Z* node) {
    if (NoteTrack.GetNbKeys() <= 0 || !node) return;
    AnimationManager_Z* mgr = gGlobals.AnimationMgr;
    if (!mgr || !mgr->GetRegMessage()) return;
    // No time passed (a one-pose animation, an ended play-once one): nothing is due again.
    if (PrevTime == Time) return;
    s32 first = 0;
    const s32 added = mgr->CollectRegMessages(NoteTrack, PrevTime, Time, Length, -1, first);
    if (added <= 0) return;
    Light_Z* light;
    HFog_Z* fog;
    Omni_Z* omni;
    const s32 type = GetAnimatedObjects(node, &light, &fog, &omni);
    ABC_Agent* agent = AgentOf(node);
    const u32 mode = mgr->GetMsgMode();
    const Node_ZHdl nodeHdl(node->GetHandle());
    for (s32 i = first; i < first + added; ++i) {
        RegMessage_Z& r = mgr->GetRegMessage()[i];
        // This path has no animation, skeleton or bone to report, so these fields are cleared; a
        // receiver would otherwise read whatever the slot held before.
        for (int l = 0; l < REGMESSAGE_LAYERS; ++l) {
            r.Anims[l] = nullptr;
            r.AnimHdls[l] = Animation_ZHdl();
        }
        r.Skel = nullptr;
        r.Bone = nullptr;
        r.Node = node;
        r.NodeHdl = nodeHdl;
        // A break only leaves the switch. This flag carries the decision further, so that a
        // dropped message reaches neither the agent nor the script manager.
        bool dropped = false;
        switch (r.Number) {
        case FRAMEMSG_HIDE_NODE:
        case FRAMEMSG_UNHIDE_NODE:
            // Two agents can hear of this message: the named node's agent here and, further down,
            // the agent of the node that owns the track. Both get the same record index.
            if (Node_Z* named = ApplyState(r, node, light, fog, omni))
                if (ABC_Agent* other = AgentOf(named)) Send(r.Number, other, static_cast<f32>(i));
            break;
        case FRAMEMSG_PLAY_SOUND: {
            if (mode & ANIM_MSGMODE_NO_SOUND) {
                dropped = true;
                break;
            }
            // With bit 0x80 set the sound is left to chance: a draw of 0.7 drops the whole
            // message, a draw of 0.3 plays it. Without the bit no random number is drawn.
            if ((r.Flags & 0x80) && Random() > 0.5f) {
                dropped = true;
                break;
            }
            Sound_ZHdl sound(HandleManager_Z::U32ToHandle(r.Param));
            SoundManager_Z* sm = gGlobals.SoundMgr;
            // A sound that does not resolve skips the playback only; the message is not dropped
            // and still goes on to the agent and the script manager.
            if (sound.GetPtr() && sm) {
                sm->PlaySound(sound, r.Flags, nodeHdl, nullptr);
                sm->SetVolumeFactor(r.Value, sound, nodeHdl, nullptr, -1);
            }
            break;
        }
        case FRAMEMSG_STOP_SOUND: {
            if (mode & ANIM_MSGMODE_NO_SOUND) {
                dropped = true;
                break;
            }
            Sound_ZHdl sound(HandleManager_Z::U32ToHandle(r.Param));
            const Sound_Z* snd = sound;
            // The sound object is needed to tell a looping sound from others, so a handle that
            // does not resolve stops nothing.
            if (snd && gGlobals.SoundMgr)
                gGlobals.SoundMgr->StopSound(sound, nodeHdl, (snd->Flags & SOUND_FLAG_LOOP) ? 1.0f : -1.0f);
            break;
        }
        case FRAMEMSG_PLAY_ANIM:
            // static_cast checks nothing at run time, so IsClass must first confirm the class. The
            // animation goes straight to the player on layer 0, past any sequence manager.
            if (agent && (agent->AgentFlags & AGENT_FLAG_PLAY_ANIM) && IsClass(agent, "AnimatedAgent_Z"))
                if (PlayAnim_Z* player = static_cast<AnimatedAgent_Z*>(agent)->GetPlayAnim())
                    player->SetAnim(Animation_ZHdl(HandleManager_Z::U32ToHandle(r.Param)), 0, true, 0.0f);
            break;
        case FRAMEMSG_MATANIM_START:
        case FRAMEMSG_MATANIM_STOP:
        case FRAMEMSG_MATANIM_NAME:
            // FRAMEMSG_MATANIM_NAME matches neither branch: it changes nothing here but is still
            // passed on below.
            if (MaterialAnim_Z* m = MaterialAnim_ZHdl(HandleManager_Z::U32ToHandle(r.Param))) {
                if (r.Number == FRAMEMSG_MATANIM_START) m->DoStart();
                else if (r.Number == FRAMEMSG_MATANIM_STOP) m->Stop();
            }
            break;
        default: ApplyState(r, node, light, fog, omni); break;
        }
        if (dropped) continue;
        if (type == OBJ_PARTICLES && agent) {
            const Particles_Z* particles = static_cast<const Particles_Z*>(node->GetObject());
            // In this mode a particle object without emitter flag 1 ends the message here,
            // whatever its number. The action in the switch above has already been done by then.
            if ((mode & ANIM_MSGMODE_EMITTER_PARTICLES) && !particles->HasEmittersFlag(1)) continue;
            // The last else takes whatever is left in the range as a resume, so no other message
            // number may lie between FRAMEMSG_PARTICLES_RESET and FRAMEMSG_PARTICLES_RESUME.
            if (r.Number >= FRAMEMSG_PARTICLES_RESET && r.Number <= FRAMEMSG_PARTICLES_RESUME &&
                IsClass(agent, "ParticlesAgent_Z")) {
                ParticlesAgent_Z* p = static_cast<ParticlesAgent_Z*>(agent);
                if (r.Number == FRAMEMSG_PARTICLES_RESET) p->Reset();
                else if (r.Number == FRAMEMSG_PARTICLES_REPLAY) p->Replay();
                else if (r.Number == FRAMEMSG_PARTICLES_PAUSE) p->Pause();
                else p->Resume();
            }
        }
        // The index travels as an f32, which holds whole numbers exactly up to 16777216: index 300
        // is sent as 300.0 and truncates back to 300.
        if (agent) Send(r.Number, agent, static_cast<f32>(i));
        // Runs for a node without an agent too, so scripts still get its keyframe messages.
        if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->InterpKeyframeMsg(r);
    }
}

// Applies the start state without side effects: the window is read into gInitRecords, not into the
// manager's register, and no agent or script manager is told. Sound, animation and particle
// messages in the window are passed over.
void AnimFrame_Z::InitNoteTrack(Node_Z* node) {
    if (NoteTrack.GetNbKeys() <= 0 || !node) return;
    Light_Z* light;
    HFog_Z* fog;
    Omni_Z* omni;
    GetAnimatedObjects(node, &light, &fog, &omni);
    s32 count = 0;
    const s32 left = NoteTrack.GetValue(PrevTime, Time, Length, gInitRecords, count, ANIMFRAME_MAX_MSG_ARRAY_SIZE, -1);
    // An answer above 0 means the window held more messages than the table takes, and is reported
    // with that number.
    if (left > 0)
        ExceptionFonc_Z("TempNbMsg<=ANIMFRAME_MAX_MSG_ARRAY_SIZE", "AnimFrame_Z", __LINE__,
                        "Increase ANIMFRAME_MAX_MSG_ARRAY_SIZE", static_cast<u32>(left));
    for (s32 i = 0; i < count; ++i) {
        const RegMessage_Z& r = gInitRecords[i];
        switch (r.Number) {
        case FRAMEMSG_LIGHT_ON:
        case FRAMEMSG_LIGHT_OFF:
        case FRAMEMSG_HIDE:
        case FRAMEMSG_UNHIDE:
        case FRAMEMSG_HIDE_NODE:
        case FRAMEMSG_UNHIDE_NODE: ApplyState(r, node, light, fog, omni); break;
        default: break;
        }
    }
    // Unlike the loop above, this one walks every key of the track and not just the window, so
    // each material animation the track names is reset wherever its message lies.
    for (int k = 0; k < NoteTrack.GetNbKeys(); ++k) {
        const KeyMessage_Z& key = NoteTrack.GetKey(k);
        for (int m = 0; m < key.Messages.GetSize(); ++m) {
            const Message_Z& msg = key.Messages[m];
            // The three material animation numbers are taken as one range. A FRAMEMSG_MATANIM_NAME
            // message therefore resets its animation here, though it does nothing to it during
            // play.
            if (msg.Number < FRAMEMSG_MATANIM_START || msg.Number > FRAMEMSG_MATANIM_NAME) continue;
            if (MaterialAnim_Z* a = MaterialAnim_ZHdl(HandleManager_Z::U32ToHandle(msg.Param))) a->Reset();
        }
    }
}
