// IT_SOUND: one sound emitter of the level's pool (Game_SoundMgr). It plays, on its own hidden
// node, the sounds of an agent that has no sound source of its own: it follows that agent's
// position, holds each sound at full level for 0.5 s after the last request for it, fades it out
// over the next second, stops it at 1.5 s, and bends its pitch by a Doppler factor from its own
// motion against the first player. Volume and pitch go to the sound manager only when they change.
// Owned by its game; main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"

DECLARE_HDL_Z(IT_SOUND, Agent_ZHdl);

// One sound on an emitter. Applied values are -1 until given.
struct SOUND_REF {
    s32 SoundId = 0;
    f32 RequestVolume = 1.0f;
    f32 RequestPitch = 1.0f;
    f32 Age = 0.0f;
    f32 AppliedVolume = -1.0f;
    f32 AppliedPitch = -1.0f;
    f32 Fade = 1.0f;
    f32 FadeSpeed = 1.0f;
};

// The envelope: full level up to SOUND_HOLD s after the last request, then down by one per
// second, stopped past SOUND_END s.
constexpr f32 SOUND_HOLD = 0.5f;
constexpr f32 SOUND_END = 1.5f;
// Sound distance of an emitter and of the physics bodies' requests.
constexpr f32 SOUND_EMITTER_RANGE = 100.0f;
// Doppler: the speed of sound in units a second, the speed beyond which a move is a jump, and the
// smoothing rate.
constexpr f32 SOUND_DOPPLER_SPEED = 300.0f;
constexpr f32 SOUND_JUMP_SPEED = 100.0f;
constexpr f32 SOUND_DOPPLER_RATE = 1.5f;
// SetSound's flags for an emitter's sounds.
constexpr u32 SOUND_EMITTER_PLAY_FLAGS = 0xf;

class IT_SOUND : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(IT_SOUND, Agent_Z)
    static BaseObject_Z* NewObject() { return new IT_SOUND; }
    static void InitClass();
    ~IT_SOUND() override;

    void Init() override;
    // The agent's binding; the node's object then gets the emitter's object flags (Init runs
    // before the node is bound).
    void UseNode(Node_ZHdl& node) override;
    // The agent's reset; the emitter lets its agent go (its sounds stay); new random variations.
    void Reset() override;

    // The node's far sound distance and Range.
    void SetPortee(f32 range);
    bool IsSoundWithAgent(Agent_Z* agent) const;
    // The followed agent's position refreshed (once per update).
    void UpdateAgent(Agent_Z* agent);
    void PlaySoundWithAgent(const Agent_ZHdl& agent, s32 id, f32 volume, f32 pitch, bool fadeIn, bool restart, f32 range);
    // The envelopes, the Doppler and the motion; false exactly when the last sound ended now.
    bool UpdateDT(f32 dt);

    // The listener the Doppler is computed against: position and velocity; false without one.
    // The player services install the first player's mover; null: no listener (factor 1).
    using ListenerFn = bool (*)(Vec3f& pos, Vec3f& velocity);
    static inline ListenerFn Listener = nullptr;

    DynArray_Z<SOUND_REF, 8, 1, 1, 4> Sounds;
    Agent_ZHdl FollowedAgent;
    bool Following = false;
    f32 Range = 0.0f;
    Vec3f Position{0, 0, 0};
    Vec3f PrevPosition{0, 0, 0};
    Vec3f Velocity{0, 0, 0};
    f32 DopplerFactor = 1.0f;
    f32 RandomPitch = 1.0f;
    f32 RandomVolume = 1.0f;
    f32 MoveTime = 0.0f;
    bool NewPosition = false;
    bool HasPrevPosition = false;

protected:
    // The sound operations of the emitter's node (the agent's own; tests record them).
    virtual s32 StartSound(s32 id) { return SetSound(id, SOUND_EMITTER_PLAY_FLAGS); }
    virtual void EndSound(s32 id) { StopSound(id); }
    virtual bool IsSoundPlaying(s32 id) { return GetSoundIsPlaying(id); }
    virtual void GiveVolume(s32 id, f32 factor) { SetSoundVolumeFactor(id, factor); }
    virtual void GivePitch(s32 id, f32 ratio) { SetSoundPitchRatio(id, ratio); }

private:
    void DrawVariations();
    void SetObjectFlags();
    void MoveNode();
};
