// RtcPlayer_Z: playing: start, the frame step with its repeat sections, posing a time range and
// running its messages, dialogue preloading, the jump to the end, and the ground probes.
#include "Engine/Anim/RtcPlayer_Z.h"

#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/HandleManager_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/World_Z.h"

namespace {
// The ground probes: what they meet and what they pass through.
constexpr u64 kProbeInclude = 0x36000000002ull;
constexpr u64 kProbeExclude = 0x200000008ull;
constexpr f32 kProbeLength = 30.0f;
}  // namespace

Viewport_Z* RtcPlayer_Z::GetViewportPtr() const {
    Renderer_Z* r = gGlobals.MainRdr;
    if (!r || ViewportIndex < 0 || ViewportIndex >= Renderer_Z::NbViewports) return nullptr;
    return r->GetViewport(ViewportIndex);
}

void RtcPlayer_Z::ReportDropped(s32 dropped, const char* what) {
    if (dropped > 0)
        Console_Z::PrintErrorString(ErrorClass, "Rtc: %d messages of the %s beyond the %d of one reading were dropped",
                                    static_cast<int>(dropped), what, static_cast<int>(TableSize));
}

// The tables are reused between readings, so these fields are set before a record is acted on or
// handed to the agent; number, time and parameter stay as read.
void RtcPlayer_Z::ClearRecord(RegMessage_Z& r, Node_Z* node) {
    r.Node = node;
    r.NodeHdl = node ? Node_ZHdl(node->GetHandle()) : Node_ZHdl();
    r.Skel = nullptr;
    r.Bone = nullptr;
    for (int l = 0; l < REGMESSAGE_LAYERS; ++l) {
        r.Anims[l] = nullptr;
        r.AnimHdls[l] = Animation_ZHdl();
    }
}

// Rewinds the characters and picks the first camera before activating the player. DlgTime is left
// as it is, so dialogue keys already handed out by LoadDlg are not repeated.
void RtcPlayer_Z::Start(const Game_ZHdl&) {
    for (s32 i = 0; i < Players.GetSize(); ++i) {
        PlayAnim_Z* p = Players[i];
        if (!p) continue;
        p->SetAnim(i < Animations.GetSize() ? Animations[i] : Animation_ZHdl(), 0, false, 0.0f);
        for (s32 l = 0; l < PlayAnim_Z::NbLayers; ++l) {
            MixAnim_Z& layer = p->GetLayer(l);
            layer.CurTime = 0.0f;
            layer.Flags &= ~(MixAnim_Z::IN_REPEAT | MixAnim_Z::COUNT_LOADED | MixAnim_Z::TIME_DRIVEN);
        }
    }
    // Drops any repeat state of an earlier run; must precede the camera choice, which sets
    // GAME_CAMERA.
    Flags = 0;
    const Rtc_Z* r = Rtc;
    if (AgentHasNoCamera()) {
        Flags |= GAME_CAMERA;
    } else if (r && r->CameraTracks.GetSize() > 0) {
        CameraIndex = r->CameraTracks[0].NodeIndex;
        Node_Z* cam = NodeAt(CameraIndex);
        if (Viewport_Z* vp = GetViewportPtr(); vp && cam) vp->SetCamera(Node_ZHdl(cam->GetHandle()));
    }
    BarFrame = 0;
    Picture = Bitmap_ZHdl();
    CurTime = 0.0f;
    Update(0.0f);
    MarkNodes(true);
    if (ViewportIndex >= 0) VpRegister();
    Activate();
}

// Scans the step for repeat markers first, since they can turn the clock back, and only then poses
// the remaining range. A zero or negative step returns before anything moves, dialogue preloading
// included.
void RtcPlayer_Z::Update(f32 dt) {
    const f32 step = dt * Speed;
    if (step <= 0.0f) return;
    Rtc_Z* r = Rtc;
    if (!r) return;
    PrevTime = CurTime;
    CurTime += step;
    // Preloading keeps its own clock, DlgTime, which the repeat jumps below do not turn back, so a
    // repeated section's dialogue is preloaded once.
    LoadDlg(Rtc, Agent, step, false);

    if (r->Messages.GetNbKeys() > 0) {
        // A marker that sets pass makes the track be read again. After a start marker the window
        // is the same and IN_REPEAT makes that marker pass by; after a jump it begins at
        // RepeatStart.
        for (bool pass = true; pass;) {
            pass = false;
            s32 count = 0;
            // Only the reading is clamped; CurTime keeps its excess so that the overshoot past an
            // end marker is exact.
            const f32 to = CurTime < MaxTime ? CurTime : MaxTime;
            ReportDropped(r->Messages.GetValue(PrevTime, to, MaxTime, UpdateTable, count, TableSize), "global track");
            for (s32 i = 0; i < count && !pass; ++i) {
                const RegMessage_Z& m = UpdateTable[i];
                if (m.Number == MSG_REPEAT_START && !(Flags & IN_REPEAT)) {
                    RepeatStart = m.Time;
                    Flags = static_cast<u16>((Flags | IN_REPEAT) & ~COUNT_LOADED);
                    pass = true;
                } else if (m.Number == MSG_REPEAT_END) {
                    // The count is loaded on the first arrival and counted down on later ones.
                    // With a parameter of 2, the first arrival loads 2 and jumps back, the second
                    // leaves 1 and jumps, the third reaches 0 and runs on, so the section plays
                    // three times.
                    if (Flags & COUNT_LOADED) {
                        if (RepeatCount > 0) --RepeatCount;
                        if (RepeatCount == 0) Flags &= ~(IN_REPEAT | COUNT_LOADED);
                    } else {
                        RepeatCount = static_cast<u16>(m.Param);
                        Flags |= COUNT_LOADED;
                        // No repeat left, or an end marker at the section's start (it would
                        // replay an empty range): the section ends here.
                        if (RepeatCount == 0 || m.Time <= RepeatStart) Flags &= ~(IN_REPEAT | COUNT_LOADED);
                    }
                    if (Flags & COUNT_LOADED) {
                        // With a section from 4 to 10 and CurTime at 10.3, the overshoot is 0.3:
                        // the range up to 10 is posed and its messages run, then the next pass
                        // reads from 4 to 4.3.
                        const f32 overshoot = CurTime - m.Time;
                        CurTime = m.Time;
                        UpdateRange(false);
                        PrevTime = RepeatStart;
                        // Camera, light and node tracks are evaluated at an absolute time, but the
                        // players advance by steps, so they have to be set back explicitly.
                        for (s32 p = 0; p < Players.GetSize(); ++p)
                            if (PlayAnim_Z* player = Players[p]) player->SetCurTime(RepeatStart);
                        CurTime = RepeatStart + overshoot;
                        pass = true;
                    }
                }
            }
        }
    }

    bool atEnd = false;
    // Tested after the repeat loop, which may have moved the clock back. Landing exactly on
    // MaxTime is not the end yet; the next positive step goes past it.
    if (CurTime > MaxTime) {
        CurTime = MaxTime;
        atEnd = true;
    }
    // Passing false lets sounds in the last range start, unlike the jump in EndPlayRtc. The agent
    // hears of the end after these messages.
    UpdateRange(false);
    if (atEnd) AgentEnd();
}

void RtcPlayer_Z::PlaySoundOf(const RegMessage_Z& m, Node_Z* node) {
    // A flagged sound plays with a 50 % chance: one draw of the generator per record.
    if ((m.Flags & 0x80) && Random() > 0.5f) return;
    Sound_ZHdl sound(HandleManager_Z::U32ToHandle(m.Param));
    if (!sound.GetPtr()) return;
    if (SoundManager_Z* s = gGlobals.SoundMgr)
        s->PlaySound(sound, m.Flags, node ? Node_ZHdl(node->GetHandle()) : Node_ZHdl(), nullptr);
}

// On a jump to the end no sounds are started, but stopping, hiding and shadow changes are applied,
// so the skipped changes still take effect.
void RtcPlayer_Z::RunNodeRecords(Node_Z* node, s32 count, bool atEnd) {
    for (s32 i = 0; i < count; ++i) {
        RegMessage_Z& m = RangeTable[i];
        ClearRecord(m, node);
        switch (m.Number) {
            case MSG_PLAY_SOUND:
                if (!atEnd) PlaySoundOf(m, node);
                break;
            case MSG_STOP_SOUND: {
                Sound_ZHdl sound(HandleManager_Z::U32ToHandle(m.Param));
                if (SoundManager_Z* s = gGlobals.SoundMgr; s && sound.GetPtr())
                    s->StopSound(sound, Node_ZHdl(node->GetHandle()), -1.0f);
                break;
            }
            case MSG_HIDE: node->Hide(false); break;
            case MSG_UNHIDE: node->UnHide(false); break;
            case MSG_SHADOW_OBJECT_ON:
            case MSG_SHADOW_OBJECT_OFF: {
                Object_Z* o = node->GetObject();
                ObjectDatas_Z* data = node->GetObjectDatas();
                if (!o || o->GetType() != OBJ_LOD || !data) break;
                if (m.Number == MSG_SHADOW_OBJECT_OFF) data->EnableFlag(LODDATA_NO_SHADOW_OBJECT);
                else data->DisableFlag(LODDATA_NO_SHADOW_OBJECT);
                break;
            }
            default: AgentNodeMessage(Agent, m, atEnd); break;
        }
    }
}

void RtcPlayer_Z::RunGlobalRecords(s32 count, bool atEnd) {
    for (s32 i = 0; i < count; ++i) {
        RegMessage_Z& m = RangeTable[i];
        ClearRecord(m, nullptr);
        switch (m.Number) {
            case MSG_PLAY_SOUND:
                if (!atEnd) PlaySoundOf(m, nullptr);
                break;
            case MSG_PICTURE: Picture = Bitmap_ZHdl(HandleManager_Z::U32ToHandle(m.Param)); break;
            case MSG_NO_PICTURE: Picture = Bitmap_ZHdl(); break;
            case MSG_CAMERA_CUT: {
                const Rtc_Z* r = Rtc;
                // CameraIndex follows the cuts even when the game keeps its camera.
                CameraIndex = r ? r->GetCameraByName(m.Name) : -1;
                if (Flags & GAME_CAMERA) break;
                Node_Z* cam = NodeAt(CameraIndex);
                if (Viewport_Z* vp = GetViewportPtr(); vp && cam) vp->SetCamera(Node_ZHdl(cam->GetHandle()));
                break;
            }
            case MSG_BARS_IN: {
                s32 x = 0, y = 0, w = 0, h = 0;
                if (const Viewport_Z* vp = GetViewportPtr()) vp->GetPosAndSize(x, y, w, h);
                // A negative height would wrap into a huge 16-bit bar; without a viewport the
                // height is 0 and so are the bars.
                if (h < 0) h = 0;
                // Param packs the frame count in bits 16 to 23, then the top and bottom heights in
                // percent, one byte each. 0x1E0C0A on a viewport 480 high gives 30 frames, a top
                // bar of 57 pixels (57.6 truncated) and a bottom bar of 48.
                BarFrames = static_cast<u8>((m.Param >> 16) & 0xFF);
                BarFrame = 0;
                Flags |= BARS_OPEN;
                TopBar = static_cast<u16>(h * static_cast<s32>((m.Param >> 8) & 0xFF) / 100);
                BottomBar = static_cast<u16>(h * static_cast<s32>(m.Param & 0xFF) / 100);
                break;
            }
            case MSG_BARS_OUT:
                BarFrames = static_cast<u8>(m.Param & 0xFF);
                BarFrame = 0;
                Flags &= ~BARS_OPEN;
                break;
            case MSG_BAR_COLOR:
                // Alpha is not touched, because Draw sets it. 0xFF8000 gives red 1, green 128/255,
                // about 0.5, and blue 0.
                BarColor.r = static_cast<f32>((m.Param >> 16) & 0xFF) / 255.0f;
                BarColor.g = static_cast<f32>((m.Param >> 8) & 0xFF) / 255.0f;
                BarColor.b = static_cast<f32>(m.Param & 0xFF) / 255.0f;
                break;
            case MSG_OCCLUSION_ON: gGlobals.DebugFlags |= DEBUG_OCCLUSION; break;
            case MSG_OCCLUSION_OFF: gGlobals.DebugFlags &= ~DEBUG_OCCLUSION; break;
            default: AgentGlobalMessage(Agent, m, atEnd); break;
        }
    }
}

void RtcPlayer_Z::UpdateRange(bool atEnd) {
    Rtc_Z* r = Rtc;
    if (!r) return;
    const f32 t = CurTime;
    const f32 step = CurTime - PrevTime;
    for (s32 i = 0; i < r->CameraTracks.GetSize(); ++i) {
        Node_Z* n = NodeAt(r->CameraTracks[i].NodeIndex);
        Object_Z* o = n ? n->GetObject() : nullptr;
        if (o && o->GetType() == OBJ_CAMERA) r->CameraTracks[i].UpdateFrame(t, static_cast<Camera_Z*>(o));
    }
    for (s32 i = 0; i < Players.GetSize(); ++i)
        if (PlayAnim_Z* p = Players[i]) p->Update(step);
    for (s32 i = 0; i < r->OmniTracks.GetSize(); ++i) {
        Node_Z* n = NodeAt(r->OmniTracks[i].NodeIndex);
        Object_Z* o = n ? n->GetObject() : nullptr;
        if (o && o->GetType() == OBJ_OMNI) r->OmniTracks[i].UpdateFrame(t, static_cast<Omni_Z*>(o));
    }
    for (s32 i = 0; i < r->NodeTracks.GetSize(); ++i) {
        const RtcAnimationNode_Z& track = r->NodeTracks[i];
        Node_Z* n = NodeAt(track.NodeIndex);
        if (!n) continue;
        s32 count = 0;
        // With no output table and no room this call only poses the node. The messages are read
        // separately below, so that the number dropped can be reported.
        track.UpdateFrame(PrevTime, t, MaxTime, n, nullptr, count, 0);
        ReportDropped(track.Messages.GetValue(PrevTime, t, MaxTime, RangeTable, count, TableSize), "node track");
        RunNodeRecords(n, count, atEnd);
    }
    World_Z* w = World;
    // The tree is updated after the posing and before UpdateLod, which reads world translations.
    if (Node_Z* root = w ? static_cast<Node_Z*>(w->Root) : nullptr) root->Update();
    UpdateLod(step);
    if (r->Messages.GetNbKeys() > 0) {
        s32 count = 0;
        // The global track comes last, so a camera cut finds its camera already posed for this
        // time.
        ReportDropped(r->Messages.GetValue(PrevTime, t, MaxTime, RangeTable, count, TableSize), "global track");
        RunGlobalRecords(count, atEnd);
    }
}

// Uses the cutscene and agent passed in, because it may run before InitRtc has set the members.
// The window stops at the length: from 9.5 with step 1 and length 10 it ends at 10, and the next
// call returns false.
bool RtcPlayer_Z::LoadDlg(const Rtc_ZHdl& rtc, RtcAgent_ZHdl agent, f32 step, bool atEnd) {
    const Rtc_Z* r = rtc;
    // A cutscene's dialogue is preloaded before the player is first bound to it: the length is
    // then the resource's own.
    const f32 maxTime = MaxTime >= 0.0f ? MaxTime : (r ? r->Duration : -1.0f);
    if (!r || DlgTime >= maxTime) return false;
    const f32 end = DlgTime + step < maxTime ? DlgTime + step : maxTime;
    bool found = false;
    // Each track's keys are handed out before the next is read, so the table bounds one track.
    auto handOut = [&](const KeyframerMessage_Z& messages, bool global) {
        s32 count = 0;
        ReportDropped(messages.GetValue(DlgTime, end, maxTime, DlgTable, count, TableSize, MSG_DIALOG_KEY),
                      "dialogue keys");
        for (s32 i = 0; i < count; ++i) {
            RegMessage_Z& m = DlgTable[i];
            ClearRecord(m, nullptr);
            m.Number = MSG_DIALOG;
            found = true;
            if (global) AgentGlobalMessage(agent, m, atEnd);
            else AgentNodeMessage(agent, m, atEnd);
        }
    };
    handOut(r->Messages, true);
    for (s32 i = 0; i < r->NodeTracks.GetSize(); ++i) handOut(r->NodeTracks[i].Messages, false);
    // Moved only after the tracks have been read, since they share the same window.
    DlgTime = end;
    return found;
}

void RtcPlayer_Z::EndPlayRtc() {
    if (!Rtc.GetPtr()) return;
    PrevTime = CurTime;
    CurTime = MaxTime;
    // Runs the whole rest as one range without acting on repeat markers, so sections are not
    // replayed. A clock already at the end has nothing left to run.
    if (PrevTime < MaxTime) UpdateRange(true);
    MarkNodes(false);
    CameraIndex = -1;
}

void RtcPlayer_Z::UpdateLod(f32) {
    Rtc_Z* r = Rtc;
    World_Z* w = World;
    if (!r || !w) return;
    // The argument is ignored in favour of the clock's own step. At time 0 no time has passed, so
    // 0.2 is used instead.
    const f32 step = CurTime == 0.0f ? 0.2f : CurTime - PrevTime;
    for (s32 i = 0; i < r->NodeTracks.GetSize(); ++i) {
        Node_Z* n = NodeAt(r->NodeTracks[i].NodeIndex);
        Object_Z* o = n ? n->GetObject() : nullptr;
        Lod_Z* lod = o && o->GetType() == OBJ_LOD ? dynamic_cast<Lod_Z*>(o) : nullptr;
        if (!lod) continue;
        LodData_Z* data = dynamic_cast<LodData_Z*>(n->GetObjectDatas());
        // The probes must not meet the node itself.
        const bool collides = (n->GetFlag() & NODE_COLLIDES) != 0;
        // Switched back on at the bottom of the loop body; leaving the body early after this point
        // would leave the node without collision.
        n->DisableFlag(NODE_COLLIDES);
        const Vec3f p = n->GetWorldTranslation();
        ColLineResult_Z hit;
        // The probe starts 0.5 above the node, so that ground level with its origin or slightly
        // above is still met; it reaches 29.5 below the node.
        const bool ground =
            w->GetCollisionLines(Segment_Z(p + Vec3f(0.0f, 0.5f, 0.0f), VEC3F_DOWN, kProbeLength), hit, kProbeInclude,
                                 kProbeExclude) &&
            hit.Hit;
        n->DisableFlag(NODE_SHADOW_DATA);
        if (data) data->DisableFlag(LODDATA_REFLECT_FOLLOWS);
        if (ground && data && data->SetLightingData(n, hit.Node, step)) {
            if (hit.Node) n->SetHFog(hit.Node->GetUpperHFog());
            Sphere_Z sphere;
            if (lod->GetWorldShadowSphere(n, sphere)) {
                // A second probe starts from the shadow sphere, because its centre may lie over
                // other ground than the node's origin.
                const Vec3f centre = sphere.Center + Vec3f(0.0f, 0.1f, 0.0f);
                ColLineResult_Z under;
                if (w->GetCollisionLines(Segment_Z(centre, VEC3F_DOWN, kProbeLength), under, kProbeInclude,
                                         kProbeExclude) &&
                    under.Hit) {
                    data->SetShadowData(n, centre, under, sphere.Radius);
                    // Must follow SetShadowData so that this surface flag has the last word.
                    if (under.Flags & 0x200) n->DisableFlag(NODE_SHADOW_DATA);
                    if (under.Flags & 0x40) data->EnableFlag(LODDATA_REFLECT_FOLLOWS);
                }
            }
        }
        if (collides) n->EnableFlag(NODE_COLLIDES);
    }
}
