// IT_SOUND: the emitter's set-up, requests and per-frame envelope, Doppler and motion (see the
// header).
#include "Game/Services/IT_SOUND.h"

#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"

namespace {
// The object flags an emitter's node object carries.
constexpr u32 EMITTER_OBJECT_FLAGS = 0x4 | 0x8;
// Below this squared length the listener direction is used as it is.
constexpr f32 EMITTER_MIN_DIR2 = 0.000001f;
// Compared with each axis of a move, unsquared: a smaller gap on all three axes leaves the node
// where it is.
constexpr f32 EMITTER_SAME_POS = 0.000001f;
}  // namespace

void IT_SOUND::InitClass() {
    Agent_Z::InitClass();
    IT_SOUND temporary;
    (void)temporary;
}

IT_SOUND::~IT_SOUND() { Sounds.Flush(); }

// Drawn in Init and Reset only, so all sounds of the emitter share the same two factors until the
// next reset.
void IT_SOUND::DrawVariations() {
    RandomPitch = 0.9f + 0.2f * Random();
    RandomVolume = 0.8f + 0.2f * Random();
}

void IT_SOUND::SetObjectFlags() {
    Node_Z* n = Node;
    if (Object_Z* o = n ? n->GetObject() : nullptr) o->EnableFlag(EMITTER_OBJECT_FLAGS);
}

void IT_SOUND::Init() {
    Agent_Z::Init();
    SetObjectFlags();
    Sounds.Flush();
    FollowedAgent = Agent_ZHdl();
    Following = false;
    Velocity = Vec3f(0, 0, 0);
    DopplerFactor = 1.0f;
    DrawVariations();
    MoveTime = 0.0f;
    NewPosition = false;
    HasPrevPosition = false;
    EnableScriptFlag(AGENT_FLAG_SOUND_CLASS);
}

void IT_SOUND::UseNode(Node_ZHdl& node) {
    Agent_Z::UseNode(node);
    SetObjectFlags();
}

void IT_SOUND::Reset() {
    Agent_Z::Reset();
    SetObjectFlags();
    // Without a previous position the next update takes no speed from the place held before the
    // reset.
    HasPrevPosition = false;
    NewPosition = false;
    Following = false;
    FollowedAgent = Agent_ZHdl();
    MoveTime = 0.0f;
    Velocity = Vec3f(0, 0, 0);
    DopplerFactor = 1.0f;
    DrawVariations();
}

void IT_SOUND::SetPortee(f32 range) {
    // Only the far distance changes; the node's near distance is read and given back as it was.
    if (Node_Z* n = Node) n->SetSoundDistances(n->GetSoundNear(), range);
    Range = range;
}

bool IT_SOUND::IsSoundWithAgent(Agent_Z* agent) const {
    // The handle alone is not enough: UpdateAgent sets FollowedAgent without setting Following,
    // which only PlaySoundWithAgent turns on.
    return Following && agent && FollowedAgent.GetPtr() == static_cast<BaseObject_Z*>(agent);
}

void IT_SOUND::UpdateAgent(Agent_Z* agent) {
    if (!agent) return;
    FollowedAgent = Agent_ZHdl(agent->GetHandle());
    // The first position taken since the last full update stands; UpdateDT clears the flag at its
    // end.
    if (NewPosition) return;
    if (Node_Z* n = agent->GetNode()) Position = n->GetWorldTranslation();
    NewPosition = true;
}

void IT_SOUND::MoveNode() {
    Node_Z* n = Node;
    if (!n) return;
    n->SetFromWorldTrans(Position);
    n->Update();
}

void IT_SOUND::PlaySoundWithAgent(const Agent_ZHdl& agent, s32 id, f32 volume, f32 pitch, bool fadeIn, bool restart, f32 range) {
    Agent_Z* a = agent;
    if (!a) return;
    // The motion history belongs to the former agent. Kept, the distance between the two agents
    // would read as a very fast move. The test has to come before FollowedAgent is overwritten.
    if (agent != FollowedAgent) {
        HasPrevPosition = false;
        Velocity = Vec3f(0, 0, 0);
        DopplerFactor = 1.0f;
    }
    FollowedAgent = agent;
    Following = true;
    if (Node_Z* n = a->GetNode()) Position = n->GetWorldTranslation();
    // The node is placed and its range set before StartSound, so that a new sound does not begin
    // at the emitter's former place.
    MoveNode();
    NewPosition = true;
    SetPortee(range);
    s32 at = -1;
    // An id has at most one entry; asking for it again refreshes that entry instead of adding a
    // second.
    for (s32 i = 0; i < Sounds.GetSize() && at < 0; ++i)
        if (Sounds[i].SoundId == id) at = i;
    if (at < 0) {
        SOUND_REF fresh;
        fresh.SoundId = id;
        at = Sounds.Add(fresh);
        if (at < 0) return;
        // A new entry has to be started whatever the caller passed. For a sound already listed,
        // fadeIn counts only together with restart.
        restart = true;
    }
    SOUND_REF& s = Sounds[at];
    if (restart) {
        if (IsSoundPlaying(id)) EndSound(id);
        StartSound(id);
        // A fade-in climbs from 0 by FadeSpeed per second, so it reaches full level after one
        // second.
        s.Fade = fadeIn ? 0.0f : 1.0f;
        s.FadeSpeed = 1.0f;
    }
    s.RequestVolume = volume;
    s.RequestPitch = pitch;
    // Back to age 0: repeated requests are what keep a sound alive, and without them UpdateDT
    // fades and ends it.
    s.Age = 0.0f;
    s.AppliedVolume = RandomVolume * (s.Fade * s.RequestVolume);
    s.AppliedPitch = RandomPitch * (DopplerFactor * s.RequestPitch);
    GiveVolume(id, s.AppliedVolume);
    GivePitch(id, s.AppliedPitch);
}

bool IT_SOUND::UpdateDT(f32 dt) {
    if (Sounds.GetSize() == 0) return true;
    for (s32 i = 0; i < Sounds.GetSize();) {
        SOUND_REF& s = Sounds[i];
        if (s.Age > SOUND_END) {
            EndSound(s.SoundId);
            // The index is not advanced after a removal, so the entry now at this place is handled
            // too.
            Sounds.Remove(i);
            continue;
        }
        // At age 0.5 the envelope is 1, at 1.0 it is 0.5 and at 1.5 it is 0. The fade-in is a
        // separate factor, so a sound can be under both.
        const f32 envelope = s.Age <= SOUND_HOLD ? 1.0f : std::fmax(0.0f, 1.0f - (s.Age - SOUND_HOLD));
        const f32 volume = RandomVolume * (envelope * s.Fade * s.RequestVolume);
        if (volume != s.AppliedVolume) {
            GiveVolume(s.SoundId, volume);
            s.AppliedVolume = volume;
        }
        // DopplerFactor is still the one of the previous update, as the new one is worked out
        // further down; the pitch follows the motion one update late.
        const f32 ratio = RandomPitch * (DopplerFactor * s.RequestPitch);
        if (ratio != s.AppliedPitch) {
            GivePitch(s.SoundId, ratio);
            s.AppliedPitch = ratio;
        }
        s.Age += dt;
        s.Fade = std::fmin(1.0f, s.Fade + dt * s.FadeSpeed);
        ++i;
    }
    if (Sounds.GetSize() == 0) {
        // With no sound left the emitter lets its agent go, so IsSoundWithAgent no longer matches
        // it and the next request starts with a fresh motion history.
        FollowedAgent = Agent_ZHdl();
        Following = false;
        HasPrevPosition = false;
        Velocity = Vec3f(0, 0, 0);
        MoveTime = 0.0f;
        return false;
    }
    MoveTime += dt;
    if (NewPosition && HasPrevPosition) {
        // A step of 0.5 units in 0.05 s gives 10 units a second. With no time passed the former
        // velocity stays, which avoids a division by zero.
        if (MoveTime > 0.0f) Velocity = (Position - PrevPosition) * (1.0f / MoveTime);
        // Above 100 units a second the move counts as a jump, and the factor goes straight to 1
        // instead of being smoothed.
        if (Velocity.GetNorm2() > SOUND_JUMP_SPEED * SOUND_JUMP_SPEED) {
            DopplerFactor = 1.0f;
        } else {
            f32 target = 1.0f;
            Vec3f listener(0, 0, 0), listenerSpeed(0, 0, 0);
            if (Listener && Listener(listener, listenerSpeed)) {
                Vec3f d = listener - Position;
                const f32 d2 = d.GetNorm2();
                if (d2 > EMITTER_MIN_DIR2) d = d * (1.0f / std::sqrt(d2));
                const Vec3f rel = Velocity - listenerSpeed;
                // The part of the relative speed that points at the listener: positive when the
                // two come closer.
                const f32 s = d.x * rel.x + d.y * rel.y + d.z * rel.z;
                // Closing at 30 gives 300 / 270, about 1.11; parting at 30 gives 300 / 330, about
                // 0.91. The test keeps the divisor above zero.
                if (std::fabs(s) < SOUND_DOPPLER_SPEED) target = SOUND_DOPPLER_SPEED / (SOUND_DOPPLER_SPEED - s);
            }
            FastSmooth(DopplerFactor, target, SOUND_DOPPLER_RATE, dt, DopplerFactor);
        }
    } else {
        // Without a fresh position the emitter glides on at its last velocity. On a first position
        // the velocity is zero, since whatever clears HasPrevPosition clears it too, so nothing is
        // added.
        Position = Position + Velocity * dt;
        DopplerFactor = 1.0f;
    }
    const Vec3f gap = Position - PrevPosition;
    // The first update after a start or reset moves the node even when the gap is tiny, because
    // PrevPosition means nothing yet.
    if (!HasPrevPosition || std::fabs(gap.x) >= EMITTER_SAME_POS || std::fabs(gap.y) >= EMITTER_SAME_POS ||
        std::fabs(gap.z) >= EMITTER_SAME_POS) {
        PrevPosition = Position;
        MoveNode();
    }
    if (NewPosition) MoveTime = 0.0f;
    // Opens the next cycle: UpdateAgent may take a position again.
    NewPosition = false;
    HasPrevPosition = true;
    return true;
}
