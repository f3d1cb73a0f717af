// The state tools of the creature's animations and ground effects: the starters and switchers
// (through a one-entry sequence on the agent), the mix layer, the queued animation, stop and speed,
// the durations, the note messages of the animation playing on layer 0 (hit and roll windows, the
// lock bone) and the ground particle effects re-evaluated eight times a second.
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/StateTools_G.h"

namespace {
// Starts a creature's animations, answers questions about the one playing and drives its ground
// effects. Every start by sequence goes through AnimToolStartAnim, which finds the animation on
// the agent, works out the start time and hands over a single entry. The public functions differ
// in blend, in start time and in whether CurrentAnim is recorded; the switchers compare against
// that id to avoid restarting what was already asked for. The message queries compare the playing
// animation's keys with its current time. The effects run apart from this, on a timer kept in the
// creature.
constexpr f32 AnimToolBlend = 0.2f;
constexpr f32 AnimToolEffectPeriod = 0.125f;
constexpr u32 AnimToolOnGroundBit = 0x100000;  // high word of the effect mask
constexpr s32 AnimToolMsgLock = 208;
constexpr s32 AnimToolMsgUnlock = 209;

// One ground effect: its name and its any, all and none masks.
struct AnimToolEffectRow {
    const char* Name;
    u32 Word;
    // Two 32-bit halves for each 64-bit mask. An effect plays when at least one Any bit, all the
    // All bits and none of the None bits are set.
    u32 AnyHigh, AnyLow, AllHigh, AllLow, NoneHigh, NoneLow;
};
const AnimToolEffectRow effects[] = {
    {"FX_RunGrass", 0, 0xC0000000, 0, 0x100000, 0xC0000, 0x8000000, 0},
    {"FX_Slide", 0, 0x20000, 0, 0x100000, 0x400000, 0xC9000000, 0},
    {"FX_RunEarth", 0, 0xC0000000, 0, 0x100000, 0, 0x9000000, 0},
    {"FX_RunEarthMouse", 0, 0x81000000, 0, 0x100000, 0x80000, 0x48000000, 0},
    {nullptr, 0, 0, 0, 0, 0, 0, 0},
};
// The cast comes before the shift, since shifting a 32-bit value by 32 is undefined.
constexpr u64 AnimToolMask(u32 high, u32 low) { return (static_cast<u64>(high) << 32) | low; }

// The agent when the creature has a skeleton, else null.
Creatures_G* AnimToolAgent(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    if (!c->FastAgent || !c->GetIsSkelFlag()) return nullptr;
    return c->FastAgent;
}

PlayAnim_Z* AnimToolPlayer(CreaturesMove_G* c) {
    Creatures_G* a = AnimToolAgent(c);
    return a ? static_cast<PlayAnim_Z*>(a->GetPlayAnim()) : nullptr;
}

// The animation playing on layer 0 and its current time; null when none plays.
const Animation_Z* AnimToolPlaying(CreaturesMove_G* c, f32& t) {
    // Cleared before anything can fail, so a caller that ignores the answer still reads a time of
    // 0.
    t = 0.0f;
    const PlayAnim_Z* p = AnimToolPlayer(c);
    if (!p) return nullptr;
    const Animation_Z* a = p->GetLayer(0).Anim;
    if (a) t = p->GetCurTime(0);
    return a;
}

// The one-entry sequence of the starters: start already chosen.
void AnimToolStart(Creatures_G* agent, const Animation_ZHdl& anim, f32 start, f32 blend, bool loop, bool second) {
    SeqAnim_Z entry;
    entry.Anim = anim;
    entry.EndMessage = 0;
    entry.EndMessageParam = 0.0f;
    entry.BlendFactor = blend;
    entry.TransSpeed = 1.0f;
    entry.StartTime = start;
    // The loop argument lands in Smooth and second in NoLoop, so passing loop as false does not by
    // itself set NoLoop.
    entry.Smooth = loop;
    entry.NoLoop = second;
    entry.Speed = 1.0f;
    agent->SetSeq(entry, 0);
}

// Starts anim with its start fraction or time; false when nothing could start.
bool AnimToolStartAnim(CreaturesMove_G* c, s32 anim, f32 start, bool fraction, f32 blend, bool loop, bool second) {
    if (anim == 0) return false;
    Creatures_G* agent = AnimToolAgent(c);
    if (!agent) return false;
    const Animation_ZHdl h = agent->GetAnimation(anim);
    const Animation_Z* a = h;
    if (!a) return false;
    const f32 length = a->Duration;
    f32 t = fraction ? start * length : start;
    // One length is taken off a start past the end, then a fraction is clamped. With a length of
    // 2, fraction 1.25 gives 2.5 and starts at 0.5; fraction 2.5 gives 5, then 3, and is clamped
    // to 2.
    if (t > length) t -= length;
    if (fraction && t > length) t = length;
    AnimToolStart(agent, h, t, blend, loop, second);
    return true;
}

// The walk of every message key of the animation, track by track (track's bone id given).
template <class F> void AnimToolEachKey(const Animation_Z* a, F&& f) {
    const KeyframerMessage_Z& msgs = a->NodeData.Messages;
    const s32 nbKeys = msgs.GetNbKeys();
    for (s32 i = 0; i < a->Nodes.GetSize(); ++i) {
        const AnimationConcatNode_Z& track = a->Nodes[i];
        const s32 first = track.MsgFirst;
        for (s32 k = 0; k < track.MsgCount; ++k) {
            const s32 key = first + k;
            // A key index out of range ends this track only; the walk goes on with the next one. A
            // false from the callback ends the whole walk.
            if (key < 0 || key >= nbKeys) break;
            if (!f(track, msgs.GetKey(key))) return;
        }
    }
}
}  // namespace

// Leaves CurrentAnim, AnimChanged and the speed fields alone, so a later switch still compares
// with the id recorded before this start.
void PST_TOOLS_SetAnimEx(CreaturesMove_G* c, s32 anim, f32 startFraction, f32 blendTime, bool loop, bool second) {
    AnimToolStartAnim(c, anim, startFraction, true, blendTime, loop, second);
}

void PST_TOOLS_SetAnimEx2(CreaturesMove_G* c, s32 anim, f32 startTime, f32 blendTime, bool loop, bool second) {
    AnimToolStartAnim(c, anim, startTime, false, blendTime, loop, second);
}

// Does not compare with CurrentAnim, so asking for the same id restarts it. When nothing starts,
// the recorded id and the pending speed factor stay as they were.
void PST_TOOLS_SetAnim(CreaturesMove_G* c, s32 anim) {
    if (!AnimToolStartAnim(c, anim, 0.0f, true, AnimToolBlend, true, false)) return;
    c->CurrentAnim = anim;
    // The sequence entry carries speed 1, so the factor is applied after the start; it then goes
    // back to 1 and serves one start only.
    PST_TOOLS_SetAnimSpeed(c, c->AnimSpeedFactor);
    c->AnimSpeedFactor = 1.0f;
    c->AnimChanged = false;
}

// Answers 1 when the recorded id changed, which does not prove that an animation started.
// Repeating the call with a missing animation tries once, then answers 0.
s32 PST_TOOLS_SwitchAnim(CreaturesMove_G* c, s32 anim) {
    if (anim == c->CurrentAnim) return 0;
    // The id is recorded even when the class lacks the animation.
    if (AnimToolStartAnim(c, anim, 0.0f, true, AnimToolBlend, true, false)) PST_TOOLS_SetAnimSpeed(c, 1.0f);
    c->CurrentAnim = anim;
    c->AnimChanged = false;
    return 1;
}

// Cuts over with a blend of 0 and Smooth off; the id is recorded here too when the start fails.
void PST_TOOLS_SwitchAnimNoSmooth(CreaturesMove_G* c, s32 anim) {
    if (anim == c->CurrentAnim) return;
    if (AnimToolStartAnim(c, anim, 0.0f, true, 0.0f, false, false)) PST_TOOLS_SetAnimSpeed(c, 1.0f);
    c->CurrentAnim = anim;
    c->AnimChanged = false;
}

s32 PST_TOOLS_SwitchAnimSmooth(CreaturesMove_G* c, s32 anim, f32 blendTime) {
    if (anim == c->CurrentAnim) return 0;
    if (AnimToolStartAnim(c, anim, 0.0f, true, blendTime, true, false)) PST_TOOLS_SetAnimSpeed(c, 1.0f);
    c->CurrentAnim = anim;
    c->AnimChanged = false;
    return 1;
}

// The one value serves as both start time and blend: 0.1 starts the animation at 0.1 with a blend
// of 0.1.
s32 PST_TOOLS_SwitchAnimSmoothNoLag(CreaturesMove_G* c, s32 anim, f32 time) {
    if (anim == c->CurrentAnim) return 0;
    if (AnimToolStartAnim(c, anim, time, false, time, true, false)) PST_TOOLS_SetAnimSpeed(c, 1.0f);
    c->CurrentAnim = anim;
    c->AnimChanged = false;
    return 1;
}

void PST_TOOLS_SetWalkAnim(CreaturesMove_G* c, s32 anim) {
    if (anim == c->CurrentAnim) return;
    f32 fraction = 0.0f;
    f32 t = 0.0f;
    const Animation_Z* playing = AnimToolPlaying(c, t);
    // The phase is carried over only if AnimChanged is set, which this function does and the other
    // switchers undo. Leaving a 1.2 long walk at 0.6 gives fraction 0.5, so a 0.8 long one starts
    // at 0.4. The duration test keeps the division from dividing by zero.
    if (c->AnimChanged && playing && playing->Duration > 0.0f) {
        fraction = t / playing->Duration;
        if (fraction > 1.0f) fraction = 0.0f;
    }
    // A failed start records nothing, so the next call tries again, unlike in
    // PST_TOOLS_SwitchAnim.
    if (!AnimToolStartAnim(c, anim, fraction, true, AnimToolBlend, true, false)) return;
    c->CurrentAnim = anim;
    c->AnimChanged = true;
}

// Carries over the time itself, not the fraction: 1.5 into the old animation becomes 0.5 in a new
// one of length 1. With nothing playing it starts at 0.
void PST_TOOLS_SetSameTimeAnim(CreaturesMove_G* c, s32 anim, f32 blendTime) {
    if (anim == c->CurrentAnim) return;
    f32 t = 0.0f;
    AnimToolPlaying(c, t);
    if (!AnimToolStartAnim(c, anim, t, false, blendTime, true, false)) return;
    c->CurrentAnim = anim;
    c->AnimChanged = false;
}

// Does without the skeleton test of AnimToolAgent and leaves CurrentAnim alone, so the switchers
// take no notice of it.
void PST_TOOLS_SetMixAnim(CreaturesMove_G* c, s32 anim) {
    if (anim == 0) return;
    c->UpdateFastPtrs();
    if (c->FastAgent) c->FastAgent->SetAnim(anim, 1);
}

void PST_TOOLS_AddAnim(CreaturesMove_G* c, s32 anim) {
    // The id also travels as a float, which is exact for whole numbers up to 16777216.
    if (Creatures_G* a = AnimToolAgent(c)) a->AddAnimAndMsg(anim, TOOL_MSG_ADDED_ANIM, 0, static_cast<f32>(anim));
}

void PST_TOOLS_StopAllAnims(CreaturesMove_G* c) {
    Creatures_G* a = AnimToolAgent(c);
    if (!a) return;
    a->ClearAllAnims(true);
    // No longer matches the stopped animation's id, so a switch to that same animation starts it
    // again instead of returning early.
    c->CurrentAnim = -1;
    c->AnimChanged = false;
}

void PST_TOOLS_SetAnimSpeed(CreaturesMove_G* c, f32 speed) {
    PlayAnim_Z* p = AnimToolPlayer(c);
    if (!p) return;
    p->GetLayer(0).Speed = speed;
    // Recorded only when there is a player to take the speed, so that it follows layer 0.
    c->AnimSpeed = speed;
}

// The duration is not scaled by the playing speed; PST_TOOLS_GetAnimLength does that.
f32 PST_GETCURANIMDURATION(CreaturesMove_G* c) {
    f32 t;
    const Animation_Z* a = AnimToolPlaying(c, t);
    return a ? a->Duration : 0.0f;
}

f32 PST_GETANIMDURATION(CreaturesMove_G* c, s32 anim) {
    Creatures_G* agent = AnimToolAgent(c);
    const Animation_Z* a = agent ? static_cast<const Animation_Z*>(agent->GetAnimation(anim)) : nullptr;
    return a ? a->Duration : 0.0f;
}

f32 PST_TOOLS_GetAnimLength(CreaturesMove_G* c, s32 anim, f32 minimum) {
    Creatures_G* agent = AnimToolAgent(c);
    const Animation_Z* a = agent ? static_cast<const Animation_Z*>(agent->GetAnimation(anim)) : nullptr;
    if (!a) return 0.0f;
    const PlayAnim_Z* p = AnimToolPlayer(c);
    // Speed and minimum count only while this very animation is on layer 0. A duration of 2 at
    // speed 4 gives 0.5, raised to 0.8 by a minimum of 0.8. The speed test also guards the
    // division.
    if (p && p->GetLayer(0).Anim == a && p->GetLayer(0).Speed > 0.0f) {
        f32 length = a->Duration / p->GetLayer(0).Speed;
        if (minimum > 0.0f && length < minimum) length = minimum;
        return length;
    }
    return a->Duration;
}

// True once two matching messages have passed, a start no later than now and an end no earlier.
// With the start at 0.2 and the end at 0.5, time 0.3 is inside and 0.6 is not; both bounds count
// as inside. The first key that fails its test ends the walk with false.
bool PST_TOOLS_InsideMessagesInAnim(CreaturesMove_G* c, s32 startMessage, s32 endMessage) {
    f32 t;
    const Animation_Z* a = AnimToolPlaying(c, t);
    if (!a) return false;
    bool flag = false, answer = false;
    AnimToolEachKey(a, [&](const AnimationConcatNode_Z&, const KeyMessage_Z& key) {
        for (s32 m = 0; m < key.Messages.GetSize(); ++m) {
            const s32 n = key.Messages[m].Number;
            if (n != startMessage && n != endMessage) continue;
            if (n == startMessage && key.Time > t) return false;
            if (n == endMessage && key.Time < t) return false;
            flag = !flag;
            if (!flag) {
                answer = true;
                return false;
            }
        }
        return true;
    });
    return answer;
}

bool PST_TOOLS_CanHitFromAnim(CreaturesMove_G* c) { return PST_TOOLS_InsideMessagesInAnim(c, 213, 214); }

bool PST_TOOLS_IsRollingFromAnim(CreaturesMove_G* c) { return PST_TOOLS_InsideMessagesInAnim(c, 216, 217); }

// The first key found with the message decides, in track order. The exact moment of the key does
// not yet count as after, and a missing message answers false.
bool PST_TOOLS_IsAfterMsgInAnim(CreaturesMove_G* c, s32 message) {
    f32 t;
    const Animation_Z* a = AnimToolPlaying(c, t);
    if (!a) return false;
    bool answer = false;
    AnimToolEachKey(a, [&](const AnimationConcatNode_Z&, const KeyMessage_Z& key) {
        for (s32 m = 0; m < key.Messages.GetSize(); ++m)
            if (key.Messages[m].Number == message) {
                answer = t > key.Time;
                return false;
            }
        return true;
    });
    return answer;
}

void PST_TOOLS_GetAnimLockNode(CreaturesMove_G* c, s32& bone) {
    bone = -1;
    f32 t;
    const Animation_Z* a = AnimToolPlaying(c, t);
    if (!a) return;
    // Below any time from 0 up, so a key at time 0 can still win.
    f32 best = -1.0f;
    AnimToolEachKey(a, [&](const AnimationConcatNode_Z& track, const KeyMessage_Z& key) {
        // The latest lock or unlock up to now wins, whatever its track, so all tracks are walked.
        // With bone 12 locked at 0.1 and unlocked at 0.4, time 0.3 gives 12 and time 0.5 gives -1.
        // Between keys of equal time the first one walked is kept.
        if (key.Time <= t && key.Time > best)
            for (s32 m = 0; m < key.Messages.GetSize(); ++m) {
                const s32 n = key.Messages[m].Number;
                if (n == AnimToolMsgLock) {
                    bone = track.BoneId;
                    best = key.Time;
                } else if (n == AnimToolMsgUnlock) {
                    bone = -1;
                    best = key.Time;
                }
            }
        return true;
    });
}

s32 PST_TOOLS_GetAnimLockNode(CreaturesMove_G* c) {
    s32 bone = -1;
    PST_TOOLS_GetAnimLockNode(c, bone);
    return bone;
}

void PST_TOOLS_ManageEffects(CreaturesMove_G* c, f32 dt, u64 mask) {
    const StateToolHooks_G& h = gStateToolHooks;
    if (!h.GetParticlesAgent || !h.FreeParticlesAgent) return;
    c->EffectsWork += dt;
    if (c->EffectsWork < AnimToolEffectPeriod) return;
    // The excess is dropped, not carried over: at 0.05 a frame the effects are evaluated every
    // third frame, at 0.15.
    c->EffectsWork = 0.0f;
    c->UpdateFastPtrs();
    Node_Z* node = c->FastNode;
    if (!node) return;
    mask |= c->GroundFlags;
    // Each row's AllHigh holds this bit, so no effect plays without it.
    if (c->GetFlagHigh() & TOOL_HIGH_GROUND_CONTACT) mask |= static_cast<u64>(AnimToolOnGroundBit) << 32;
    for (const AnimToolEffectRow* row = effects; row->Name; ++row) {
        const u64 any = AnimToolMask(row->AnyHigh, row->AnyLow);
        const u64 all = AnimToolMask(row->AllHigh, row->AllLow);
        const u64 none = AnimToolMask(row->NoneHigh, row->NoneLow);
        // A nonzero SpeedBytes[2] stops every effect. With high word 0x80100000 and low word 0,
        // only FX_RunEarth plays: FX_RunGrass and FX_RunEarthMouse lack their AllLow bits and
        // FX_Slide its Any bit.
        const bool plays = !c->SpeedBytes[2] && (mask & any) != 0 && (mask & all) == all && (mask & none) == 0;
        const Name_Z name(row->Name);
        if (!plays) {
            h.FreeParticlesAgent(name, node);
            continue;
        }
        Agent_Z* particles = h.GetParticlesAgent(name, node);
        // Particles that are already running are left alone; only paused ones are restarted below.
        if (!particles || !h.IsParticlesPaused || !h.IsParticlesPaused(particles)) continue;
        // The flag is down only for the Restore call and must be raised again right after it.
        particles->DisableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
        particles->Restore();
        particles->EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
        if (h.FollowParticles) h.FollowParticles(particles, node);
        if (h.ResumeParticles) h.ResumeParticles(particles);
    }
}

// Acts at once, without the timer; a later PST_TOOLS_ManageEffects may start the effects again.
void PST_TOOLS_RemoveAllEffects(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    if (c->FastNode && gStateToolHooks.FreeParticlesFrom) gStateToolHooks.FreeParticlesFrom(c->FastNode);
}
