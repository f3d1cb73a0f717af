// AnimFrame_Z: starting, stopping, the time step, applying the tracks, the path-follow and the
// start/stop keys.
#include <cmath>

#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Scene/HFog_Z.h"
#include "Engine/Scene/Light_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/Spline_Z.h"

namespace {

// Both bits are needed to advance or apply an animation, so tests compare the masked flags with
// the whole mask, not with 0.
constexpr u16 FRAME_LIVE = FRAME_RUNNING | FRAME_APPLIED;
// The message mode of SetAnimOnTime: no sounds, particle messages only to emitters of flag 1.
constexpr u32 MSGMODE_ON_TIME = ANIM_MSGMODE_NO_SOUND | ANIM_MSGMODE_EMITTER_PARTICLES;
// A wrap that needs more subtractions than this takes the float remainder.
constexpr int MAX_WRAPS = 1000;

// The spline a follow key's path node carries, with that node.
const Spline_Z* PathSpline(const KeyFollow_Z& key, Node_Z*& path) {
    // path is written even when the result is null, so a non-null path alone does not prove that
    // there is a spline.
    path = key.PathNode;
    if (!path) return nullptr;
    Object_Z* o = path->GetObject();
    // The world matrix is required here because GetValue reads it without testing again.
    if (!o || o->GetType() != OBJ_SPLINE || !path->GetWorldMatrixPtr()) return nullptr;
    return static_cast<const Spline_Z*>(o);
}

// Brings a ratio of a wrapping path into [0, 1].
f32 WrapRatio(f32 r) {
    if (!std::isfinite(r)) return 0.0f;
    // Large ratios take the floor at once, which keeps the loops below short. For the rest, -0.25
    // becomes 0.75 and 1.25 becomes 0.25, while exactly 1.0 stays 1.0, the end of the path.
    if (std::fabs(r) > static_cast<f32>(MAX_WRAPS)) return r - std::floor(r);
    while (r < 0.0f) r += 1.0f;
    while (r > 1.0f) r -= 1.0f;
    return r;
}

}  // namespace

// ---- follow keys ----

bool KeyframerFollow_Z::GetValue(f32 t, f32 length, Vec3f& position, Quat& rotation, bool forward) const {
    const s32 n = Keys.GetSize();
    if (n <= 0) return false;
    // The key used is the last one with a time before t, or the last of the list when there is
    // none. Loaded keys all have time 0, so the last key is used for any t.
    s32 k = n - 1;
    for (s32 i = n - 1; i >= 0; --i)
        if (Keys[i].Time < t) {
            k = i;
            break;
        }
    const KeyFollow_Z& key = Keys[k];
    Node_Z* path = nullptr;
    const Spline_Z* spline = PathSpline(key, path);
    // Here position is left untouched, whereas the false returned further down comes after
    // position was written. The result only tells whether rotation was set, which is why
    // ApplyTracks checks for the path itself.
    if (!spline) return false;
    // A path of no length is one point: the ratio is 0.
    const f32 invLength = length > 0.0f ? 1.0f / length : 0.0f;
    Vec3f local(0.0f, 0.0f, 0.0f);
    spline->GetValueOnTrack(length > 0.0f ? t / length : 0.0f, local);
    const Mat4x4& world = path->GetWorldMatrix();
    position = world * local;
    if (key.Orient == 0 || key.LookAhead <= 0.0f) return false;
    // The look-ahead is in the unit of t. With length 10, t 9.5 and a look-ahead of 1, the forward
    // target is at 10.5, ratio 1.05: a looping spline wraps it to 0.05, another one is asked for a
    // point beyond its end. Backward the target is at 8.5, ratio 0.85.
    const f32 t2 = forward ? t + key.LookAhead : t - key.LookAhead;
    f32 r = t2 * invLength;
    Vec3f target = local;
    if (r >= 0.0f && r < 1.0f) spline->GetValueOnTrack(r, target);
    else if (spline->GetFlags() & SPLINE_FLAG_LOOP) spline->GetValueOnTrack(WrapRatio(r), target);
    else spline->GetValueOutTrack(r, target);
    target = world * target;
    Vec3f dir = target - position;
    dir.CNormalize();
    if (key.LockX != 0.0f) dir.x = 0.0f;
    if (key.LockY != 0.0f) dir.y = 0.0f;
    if (key.ZFlag != 0.0f) dir.z = 1.0f;
    // The locks above change the vector's length, so it is normalised again before the rotation is
    // built.
    dir.CNormalize();
    BuildLookAtRotation(dir, Vec3f(0.0f, 1.0f, 0.0f), rotation);
    return true;
}

// ---- start/stop keys ----

bool KeyframerStartStop_Z::GetValue(f32 from, f32& to, f32 length, AnimFrame_Z* self) const {
    // An end before the start means that the time wrapped. With length 10, a step from 9 to 1 runs
    // the keys of 9 to 10, then those of 0 to 1. If the animation stops itself in the first part,
    // the second is skipped and to receives the stopping time.
    if (to < from) {
        f32 end = length;
        if (!RunKeys(from, end, self)) {
            to = end;
            return false;
        }
        return RunKeys(0.0f, to, self);
    }
    return RunKeys(from, to, self);
}

bool KeyframerStartStop_Z::RunKeys(f32 from, f32& to, AnimFrame_Z* self) const {
    for (int k = 0; k < Keys.GetSize(); ++k) {
        const KeyStartStop_Z& key = Keys[k];
        // Keys must be sorted by time, since the first one past the end stops the search. Both
        // ends of the range are included.
        if (key.Time < from) continue;
        if (key.Time > to) break;
        for (int e = 0; e < key.Entries.GetSize(); ++e) {
            AnimFrame_Z* target = key.Entries[e].Target;
            if (!target) continue;
            switch (key.Entries[e].Action) {
            case STARTSTOP_START:
                // This break leaves only the switch; the key's next entries still run.
                if (!target->MayStart()) break;
                target->Flags = static_cast<u16>((target->Flags | FRAME_LIVE | FRAME_STARTSTOP) & ~FRAME_ENDED);
                // A paused target goes on from the time it had. Any other starts again from 0 and
                // is advanced by what is left of the step: with a key at 2.0 and a step ending at
                // 2.5, it is already 0.5 in. FRAME_ADVANCED is cleared first, or UpdateMessage
                // would return at once.
                if (target->Flags & FRAME_PAUSED) {
                    target->Flags &= static_cast<u16>(~FRAME_PAUSED);
                } else {
                    target->Flags &= static_cast<u16>(~FRAME_ADVANCED);
                    target->Delay = 0.0f;
                    target->Time = 0.0f;
                    target->UpdateMessage(to - key.Time);
                }
                break;
            case STARTSTOP_STOP:
            case STARTSTOP_PAUSE: {
                const bool pause = key.Entries[e].Action == STARTSTOP_PAUSE;
                const u16 mark = pause ? FRAME_PAUSED : FRAME_ENDED;
                if (target == self) {
                    // to is the caller's own time, cut back to just past the key. A key at 2.0
                    // leaves 2.001, so after a pause the next step starts behind the key and does
                    // not meet it again. The remaining entries and keys are not run.
                    to = key.Time + 0.001f;
                    self->Flags = static_cast<u16>((self->Flags | mark) & ~FRAME_RUNNING);
                    return false;
                }
                if (!(target->Flags & FRAME_RUNNING)) break;
                // The target is first brought to the key's moment and its pose applied: a step
                // from 1.0 and a key at 1.25 give it 0.25. This must come before FRAME_RUNNING is
                // cleared, as both calls do nothing without it.
                target->UpdateMessage(pause ? key.Time - from + 0.000001f : key.Time - from);
                target->Update();
                target->Flags = static_cast<u16>((target->Flags | mark) & ~(FRAME_RUNNING | FRAME_STARTSTOP));
                break;
            }
            default: break;
            }
        }
    }
    return true;
}

// ---- playback ----

bool AnimFrame_Z::MayStart() const {
    // A stopped or paused animation may start, a running one may not. A play-once animation that
    // has ended may start again unless it has FRAME_ONE_SHOT; then it refuses until FRAME_ENDED is
    // cleared, as ResetAnim does.
    const bool endedOnce = (Flags & FRAME_ONCE) && (Flags & FRAME_ENDED);
    if (!(Flags & FRAME_RUNNING) && !endedOnce) return true;
    return (Flags & (FRAME_ONCE | FRAME_ONE_SHOT | FRAME_ENDED)) == (FRAME_ONCE | FRAME_ENDED);
}

void AnimFrame_Z::DoStart(f32 delay, f32 time, f32 previousTime) {
    if (!MayStart()) return;
    Flags = static_cast<u16>((Flags | FRAME_APPLIED | FRAME_STARTSTOP) & ~FRAME_ENDED);
    // Resuming from a pause ignores all three arguments and goes on with the stored time and
    // delay.
    if (Flags & FRAME_PAUSED) {
        Flags = static_cast<u16>((Flags & ~FRAME_PAUSED) | FRAME_RUNNING);
        return;
    }
    // A negative previousTime means that PrevTime is kept.
    if (previousTime >= 0.0f) PrevTime = previousTime;
    Time = time;
    Delay = delay;
    // With a delay the clock runs too: the time step counts the delay before the start.
    Flags |= FRAME_RUNNING;
}

void AnimFrame_Z::Stop(f32 frameTime) {
    if (!(Flags & FRAME_RUNNING)) return;
    // The last advance and pose come before the flags change, because both calls need
    // FRAME_RUNNING.
    UpdateMessage(frameTime);
    Update();
    Flags = static_cast<u16>((Flags | FRAME_ENDED) & ~(FRAME_RUNNING | FRAME_STARTSTOP));
}

void AnimFrame_Z::SetAnimOnTime(f32 t) {
    AnimationManager_Z* mgr = gGlobals.AnimationMgr;
    if (mgr) mgr->SetMsgMode(MSGMODE_ON_TIME);
    Time = t;
    Flags |= FRAME_LIVE;
    // The pose at t is applied first. The time then goes back to 0 and one step of t runs, so that
    // the note track is passed over from the start in the quiet message mode.
    Update();
    // Update drops this bit when the animation had ended, and UpdateMessage needs it.
    Flags |= FRAME_APPLIED;
    Flags &= static_cast<u16>(~(FRAME_STARTSTOP | FRAME_ENDED | FRAME_ADVANCED | FRAME_PAUSED));
    PrevTime = 0.0f;
    Time = 0.0f;
    UpdateMessage(t);
    // Without this, the frame's regular step would be refused as already done.
    Flags &= static_cast<u16>(~FRAME_ADVANCED);
    if (mgr) mgr->SetMsgMode(0);
}

void AnimFrame_Z::ResetAnim() {
    Node_Z* n = Node;
    if (!n) return;
    Delay = 0.0f;
    PrevTime = 0.0f;
    // The start pose is taken a hair after 0. The true passed below makes a path without progress
    // keys use this time as its progress, so the node stands at the path's start and not at its
    // end.
    Time = 0.000001f;
    ApplyTracks(n, true);
    n->EnableFlag(NODE_WORLD_ANIM, true);
    n->DisableFlag(NODE_ANIM_SUSPENDED);
    InitNoteTrack(n);
    Time = 0.0f;
    PrevTime = 0.0f;
    n->Update();
    Flags &= static_cast<u16>(
        ~(FRAME_RUNNING | FRAME_APPLIED | FRAME_STARTSTOP | FRAME_ENDED | FRAME_ADVANCED | FRAME_PAUSED));
    // An auto-start animation is left ready to run from 0 at the next step; any other stays still
    // until it is started.
    if (Flags & FRAME_AUTO_START) Flags |= FRAME_LIVE | FRAME_STARTSTOP;
}

void AnimFrame_Z::UpdateMessage(f32 frameTime) {
    // FRAME_ADVANCED allows one advance between two calls of Update, so an animation already moved
    // by a start/stop key is not moved twice.
    if (Flags & (FRAME_ADVANCED | FRAME_PAUSED)) return;
    if ((Flags & FRAME_LIVE) != FRAME_LIVE) return;
    Node_Z* n = Node;
    if (!n || (n->GetFlag() & NODE_ANIM_SUSPENDED)) return;
    // A start/stop key of this chain that names this animation again does not advance it.
    if (InStep) return;
    InStep = true;
    Step(frameTime, n);
    InStep = false;
}

void AnimFrame_Z::Step(f32 frameTime, Node_Z* node) {
    // While a delay is counted the time runs past the length: it is not put back to 0.
    if (Delay == 0.0f && Time > Length) Time = 0.0f;
    PrevTime = Time;
    Time += frameTime;
    if (Delay != 0.0f) {
        // Returning here leaves FRAME_ADVANCED clear and runs no keys or notes. With a delay of
        // 2.0, a time of 1.9 and a step of 0.3, the time reaches 2.2 and the animation starts
        // about 0.2 in.
        if (Time <= Delay) return;
        // The delay is over: start from 0 and run on with the excess.
        const f32 excess = Time - Delay;
        PrevTime = Delay = Time = 0.0f;
        Flags = static_cast<u16>((Flags | FRAME_LIVE | FRAME_STARTSTOP) & ~(FRAME_ENDED | FRAME_ADVANCED));
        Time = excess;
    }
    // The wrap must come before the keys: a Time below PrevTime is how their GetValue recognises
    // it.
    EndOfCycle();
    if ((Flags & FRAME_STARTSTOP) && StartStop.HasKeys()) {
        if (!StartStop.GetValue(PrevTime, Time, Length, this)) {
            // Stopped or paused by its own key: the values there are applied once.
            const u16 saved = Flags;
            // The key has just cleared FRAME_RUNNING, so Update would refuse. The bits are lent
            // for this one call, and the saved flags then bring back the stopped state.
            Flags |= FRAME_LIVE;
            Update();
            Flags = saved;
        }
    }
    Flags |= FRAME_ADVANCED;
    // Notes come last, when a stop by the animation's own key has already cut Time back.
    UpdateNoteTrack(node);
}

void AnimFrame_Z::EndOfCycle() {
    if (!std::isfinite(Time)) Time = 0.0f;
    if (Length <= 0.0f) {
        // One pose: the time stays 0 and a play-once animation ends at once.
        Time = 0.0f;
        if (Flags & FRAME_ONCE) Flags |= FRAME_ENDED;
        return;
    }
    // A time equal to Length is not wrapped, so the last pose can be shown.
    if (Time <= Length) return;
    if (Flags & FRAME_ONCE) {
        Flags |= FRAME_ENDED;
        Time = Length;
        return;
    }
    for (int i = 0; Time > Length; ++i) {
        const f32 next = Time - Length;
        // When Length is too small to change Time in float precision, subtracting would loop
        // forever, so the remainder is taken. Normally 25 with length 10 goes to 15, then 5.
        if (next == Time || i >= MAX_WRAPS) {
            Time = std::fmod(Time, Length);
            break;
        }
        Time = next;
    }
}

void AnimFrame_Z::Update() {
    // This comes before the early returns, so a frozen or delayed animation can also advance again
    // next time.
    Flags &= static_cast<u16>(~FRAME_ADVANCED);
    if ((Flags & FRAME_LIVE) != FRAME_LIVE) return;
    // An ended animation still gets its final pose in this call; with FRAME_APPLIED gone, the next
    // call returns at the test above.
    if (Flags & FRAME_ENDED) Flags &= static_cast<u16>(~FRAME_APPLIED);
    if (Flags & FRAME_FROZEN) return;
    // Still counting its start delay: the start pose is not due yet.
    if (Delay != 0.0f) return;
    Node_Z* n = Node;
    if (!n || (n->GetFlag() & NODE_ANIM_SUSPENDED)) return;
    ApplyTracks(n, false);
}

// At most one of the three pointers is set. The result is the object's type, or -1 when there is
// no node or object.
s32 AnimFrame_Z::GetAnimatedObjects(Node_Z* node, Light_Z** light, HFog_Z** fog, Omni_Z** omni) {
    *light = nullptr;
    *fog = nullptr;
    *omni = nullptr;
    Object_Z* o = node ? node->GetObject() : nullptr;
    if (!o) return -1;
    const u16 type = o->GetType();
    if (type == OBJ_LIGHT) *light = static_cast<Light_Z*>(o);
    else if (type == OBJ_HFOG) *fog = static_cast<HFog_Z*>(o);
    else if (type == OBJ_OMNI) *omni = static_cast<Omni_Z*>(o);
    return type;
}

void AnimFrame_Z::ApplyTracks(Node_Z* node, bool progressOnStart) {
    Light_Z* light;
    HFog_Z* fog;
    Omni_Z* omni;
    GetAnimatedObjects(node, &light, &fog, &omni);
    u32 changed = 0;
    const bool lightOrFog = light || fog;
    // Lights and fogs take the values in the object itself, so the node reports a changed object
    // and not a move.
    const u32 mark = lightOrFog ? NODE_OBJECT_CHANGED : NODE_MOVED;
    Vec3f translation(0.0f, 0.0f, 0.0f);
    Quat rotation = QUAT_NULL;
    if (Translation.HasKeys()) {
        Translation.GetValue(Time, translation, 1);
        if (light) light->SetPosition(translation);
        else if (fog) fog->Position = translation;
        else node->SetTranslation(translation);
        changed = mark;
    }
    if (Rotation.HasKeys()) {
        Rotation.GetValue(Time, rotation, 1);
        if (light) light->SetRotation(rotation);
        else if (fog) fog->Rotation = rotation;
        else node->SetRotation(rotation);
        changed = mark;
    }
    // Lights have no scale. A plain node is scaled evenly by the x value alone, while a fog takes
    // all three.
    if (Scale.HasKeys() && (fog || !lightOrFog)) {
        Vec3f s;
        Scale.GetValue(Time, s, 1);
        if (fog) fog->Scale = s;
        else node->SetScale(s.x);
        changed = mark;
    }
    if (Follow.HasKeys()) {
        // Without progress keys the path is read at its end, except when ResetAnim asks for the
        // start.
        f32 progress = 1.0f;
        bool forward = true;
        if (FollowProgress.HasKeys()) {
            FollowProgress.GetValue(Time, progress, forward, 1);
            progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
        } else if (progressOnStart) {
            progress = Time;
        }
        Vec3f world(0.0f, 0.0f, 0.0f);
        Quat pathRotation = QUAT_NULL;
        const s32 before = Follow.GetNbKeys();
        Node_Z* probe = nullptr;
        // The key used is the last one (all start at 0): without its spline nothing follows.
        const bool hasPath = before > 0 && PathSpline(Follow.Keys[before - 1], probe) != nullptr;
        if (hasPath) {
            // Progress is a share of the path: 0.25 with length 8 asks for 2, which GetValue
            // divides by 8 again.
            const bool turned = Follow.GetValue(progress * Length, Length, world, pathRotation, forward);
            Node_Z* parent = node->GetParent();
            // The path gives world positions, but a node stores its own relative to its parent. A
            // translation track then acts as an offset from the path.
            Vec3f local = parent ? parent->GetInverseWorldMatrix() * world : world;
            if (Translation.HasKeys()) local = translation + local;
            if (light) light->SetPosition(local);
            else if (fog) fog->Position = local;
            else node->SetTranslation(local);
            if (turned) {
                // The order matters, as quaternion products do not commute: the parent's negated
                // rotation, then the path's, then the rotation track.
                Quat q = parent ? -parent->GetRotInWorld() : QUAT_NULL;
                q *= pathRotation;
                if (Rotation.HasKeys()) q *= rotation;
                if (light) light->SetRotation(q);
                else if (fog) fog->Rotation = q;
                else node->SetRotation(q);
            }
            changed = mark;
        }
    }
    if (Color.HasKeys()) {
        Vec3f c;
        Color.GetValue(Time, c, 1);
        if (light) light->SetColor(c);
        if (fog) fog->FogColor = c;
        if (omni) {
            omni->SetColor(c);
            omni->Changed();
        }
        changed |= NODE_OBJECT_CHANGED;
    }
    if (Ambient.HasKeys()) {
        Vec3f a;
        Ambient.GetValue(Time, a, 1);
        if (light) light->SetAmbiant(a);
        changed |= NODE_OBJECT_CHANGED;
    }
    // The node is told once, after all tracks are written, with the marks gathered on the way.
    if (changed) node->Changed(changed);
}
