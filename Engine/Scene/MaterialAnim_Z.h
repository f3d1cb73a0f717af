// MaterialAnim_Z: one material animated over time (flip-books, scrolling, colour and opacity,
// render flags, the material user's parameters). Registers itself with the material manager once
// loaded; the manager advances it each frame unless paused.
#pragma once

#include "Engine/Anim/Keyframer_Z.h"
#include "Engine/Scene/Material_Z.h"

// MaterialAnim_Z::StateFlags bits.
constexpr u8 MATANIM_RUNNING = 0x01;
constexpr u8 MATANIM_FINISHED = 0x02;
constexpr u8 MATANIM_ONCE = 0x04;
constexpr u8 MATANIM_NO_RESTART = 0x08;
constexpr u8 MATANIM_RESTART_ON_RESET = 0x10;
constexpr u8 MATANIM_NOT_UPDATED = 0x20;

class MaterialAnim_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new MaterialAnim_Z; }

    // Flags, duration, the twelve tracks and the material link. A key count past the block fails
    // the cursor (reported); the tracks read so far are emptied.
    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    // Registers with the material manager.
    void AfterEndLoad() override;
    bool MarkHandles() override;

    // Advances while running and applies; a looping animation of duration 0 or less stays at 0.
    void Update(f32 dt);
    void SetAnimTime(f32 t);
    void DoStart();
    void Stop() { StateFlags &= u8(~MATANIM_RUNNING); }
    void Reset();
    Material_ZHdl* GetMaterial() { return &Material; }
    void SetMaterial(const Material_ZHdl& m) { Material = m; }
    // A copy animating a copy of the material; not registered.
    virtual void Clone(MaterialAnim_ZHdl& out);

    u8 StateFlags = 0;
    KeyframerHdl_Z TextureTrack;
    KeyframerVec2fLinear_Z TranslationTrack;
    KeyframerVec2fLinear_Z ScaleTrack;
    KeyframerFloatLinearComp_Z RotationTrack;
    KeyframerVec3fLinear_Z ColorTrack;
    KeyframerVec3fLinear_Z CombinerTrack;
    KeyframerFloatLinearComp_Z AlphaTrack;
    KeyframerVec4fLinear_Z Params1Track;
    KeyframerVec4fLinear_Z Params2Track;
    KeyframerFlag_Z CollisionTrack;
    KeyframerFlag_Z RdrFlagsTrack;
    KeyframerFlag_Z WordBTrack;
    f32 Time = 0.0f;
    f32 Duration = 0.0f;
    Material_ZHdl Material;

private:
    void CopyTracks(MaterialAnim_Z& to) const;
};
