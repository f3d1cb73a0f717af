// MaterialAnim_Z: loading, stepping, applying and copying a material animation.
#include "Engine/Scene/MaterialAnim_Z.h"

#include <cmath>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

// Plays a set of key tracks into one material. Loading reads the flags, duration, tracks and
// material link in a fixed order, EndLoad resolves the links, and AfterEndLoad hands the animation
// to the material manager. Update then moves Time forward and passes it to SetAnimTime, which
// samples the tracks that have keys and writes the results straight into the linked material.
// StateFlags decides whether time moves and what happens at the end of the duration, and DoStart
// and Reset rewrite it along with Time.
void MaterialAnim_Z::Load(ReadCursor_Z& cursor) {
    ResourceObject_Z::Load(cursor);
    StateFlags = cursor.ReadU8();
    Duration = cursor.ReadF32();
    TextureTrack.Load(cursor);
    TranslationTrack.Load(cursor);
    ScaleTrack.Load(cursor);
    RotationTrack.Load(cursor);
    ColorTrack.Load(cursor);
    CombinerTrack.Load(cursor);
    AlphaTrack.Load(cursor);
    Params1Track.Load(cursor);
    Params2Track.Load(cursor);
    CollisionTrack.Load(cursor);
    RdrFlagsTrack.Load(cursor);
    WordBTrack.Load(cursor);
    ClassManager_Z::LoadLink(Material, cursor);
    if (cursor.Failed()) {
        OSReport("MaterialAnim_Z: keys run past the block\n");
        // Copying the tracks of a default object leaves no half-read keys behind. The flags and
        // duration keep what was read, but with the link cleared as well SetAnimTime returns at
        // its null test.
        const MaterialAnim_Z empty;
        empty.CopyTracks(*this);
        Material = Material_ZHdl();
    }
}

void MaterialAnim_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    TextureTrack.UpdateLinks();
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(Material);
    else Material = Material_ZHdl();
}

// Must run after Load has set StateFlags, because the manager tests MATANIM_NOT_UPDATED once, at
// registration.
void MaterialAnim_Z::AfterEndLoad() {
    if (gGlobals.MaterialMgr) gGlobals.MaterialMgr->AddMaterialAnim(MaterialAnim_ZHdl(GetHandle()));
}

bool MaterialAnim_Z::MarkHandles() {
    if (!ResourceObject_Z::MarkHandles()) return false;
    TextureTrack.MarkHandles();
    if (BaseObject_Z* m = Material.GetPtr()) m->MarkHandles();
    return true;
}

void MaterialAnim_Z::SetAnimTime(f32 t) {
    Material_Z* m = Material;
    if (!m) return;
    if (TranslationTrack.HasKeys()) TranslationTrack.GetValue(t, m->TexTranslation);
    if (ScaleTrack.HasKeys()) ScaleTrack.GetValue(t, m->TexScale);
    if (RotationTrack.HasKeys()) RotationTrack.GetValue(t, m->TexRotation);
    // Sampled through a temporary because the track has three components: Diffuse.a belongs to
    // AlphaTrack and must not be touched here.
    if (ColorTrack.HasKeys()) {
        Vec3f c;
        ColorTrack.GetValue(t, c);
        m->Diffuse.r = c.x; m->Diffuse.g = c.y; m->Diffuse.b = c.z;
    }
    if (CombinerTrack.HasKeys()) {
        Vec3f c;
        CombinerTrack.GetValue(t, c);
        m->Combiner[0] = c.x; m->Combiner[1] = c.y; m->Combiner[2] = c.z;
    }
    if (Params1Track.HasKeys()) Params1Track.GetValue(t, m->UserParams1);
    if (Params2Track.HasKeys()) {
        Params2Track.GetValue(t, m->UserParams2);
        // The division stays inside the key test, right after the fresh sample: a key value of 250
        // gives 2.5. Run without a new sample, it would shrink x again on each call.
        m->UserParams2.x /= 100.0f;
    }
    if (CollisionTrack.HasKeys()) CollisionTrack.GetValue(t, m->CollisionFlags);
    if (WordBTrack.HasKeys()) WordBTrack.GetValue(t, m->WordB);
    if (TextureTrack.HasKeys()) {
        BaseObject_ZHdl h;
        TextureTrack.GetValue(t, h);
        m->Bitmaps[0] = Bitmap_ZHdl(h);
    }
    if (AlphaTrack.HasKeys()) AlphaTrack.GetValue(t, m->Diffuse.a);
    if (RdrFlagsTrack.HasKeys()) RdrFlagsTrack.GetValue(t, m->RdrFlags);
    // These three tracks write what Changed derives its bits from. RdrFlagsTrack replaces the
    // whole word, including the blended and cutout bits, so Changed has to come after all three.
    if (TextureTrack.HasKeys() || AlphaTrack.HasKeys() || RdrFlagsTrack.HasKeys()) m->Changed();
    m->UpdateTMatrix();
}

void MaterialAnim_Z::Update(f32 dt) {
    if (!(StateFlags & MATANIM_RUNNING)) return;
    Time += dt;
    // A one-shot animation is clamped, so its end pose is still applied below on this last step.
    // With Duration 2, Time 1.9 and dt 0.2, 2.1 becomes 2.0, and the next Update returns at once.
    if (Time > Duration && (StateFlags & MATANIM_ONCE)) {
        Time = Duration;
        StateFlags = u8((StateFlags | MATANIM_FINISHED) & ~MATANIM_RUNNING);
    } else if (Duration <= 0.0f) {
        // A loop of no length cannot bring the time back into range: it rests at 0.
        Time = 0.0f;
    } else if (Time > Duration) {
        // The remainder carries the overshoot into the next loop: 2.1 with Duration 2 continues at
        // about 0.1. A time exactly equal to Duration is not wrapped.
        Time = std::fmod(Time, Duration);
    }
    SetAnimTime(Time);
    // The user runs after the tracks, so it sees the parameters of this step.
    if (Material_Z* m = Material)
        if (m->User) m->User->Update(m);
}

void MaterialAnim_Z::DoStart() {
    const bool running = StateFlags & MATANIM_RUNNING;
    const bool finishedOnce = (StateFlags & (MATANIM_FINISHED | MATANIM_ONCE)) == (MATANIM_FINISHED | MATANIM_ONCE);
    // A running animation is left alone, and a stopped one starts again from 0 rather than
    // resuming. The mask 0x0E picks finished, once and no-restart: flags 0x06 restart and become
    // 0x05, while 0x0E stays finished.
    if ((!running && !finishedOnce) || (StateFlags & 0x0E) == 0x06) {
        Time = 0.0f;
        StateFlags = u8((StateFlags | MATANIM_RUNNING) & ~MATANIM_FINISHED);
    }
}

void MaterialAnim_Z::Reset() {
    SetAnimTime(0.0f);
    Time = 0.0f;
    const bool restart = StateFlags & MATANIM_RESTART_ON_RESET;
    // Running and finished are dropped along with the other bits outside this mask. Flags 0x17
    // become 0x14, then 0x15 if the duration is not 0.
    StateFlags &= MATANIM_ONCE | MATANIM_NO_RESTART | MATANIM_RESTART_ON_RESET;
    if (restart && Duration != 0.0f) StateFlags |= MATANIM_RUNNING;
}

// Serves both Clone and the failure path of Load, so a new track has to be added here too. Time,
// flags, duration and the material link are left to the caller.
void MaterialAnim_Z::CopyTracks(MaterialAnim_Z& to) const {
    to.TextureTrack = TextureTrack;
    to.TranslationTrack = TranslationTrack;
    to.ScaleTrack = ScaleTrack;
    to.RotationTrack = RotationTrack;
    to.ColorTrack = ColorTrack;
    to.CombinerTrack = CombinerTrack;
    to.AlphaTrack = AlphaTrack;
    to.Params1Track = Params1Track;
    to.Params2Track = Params2Track;
    to.CollisionTrack = CollisionTrack;
    to.RdrFlagsTrack = RdrFlagsTrack;
    to.WordBTrack = WordBTrack;
}

void MaterialAnim_Z::Clone(MaterialAnim_ZHdl& out) {
    if (!gGlobals.ClassMgr) return;
    out = gGlobals.ClassMgr->NewObject(Name_Z("MaterialAnim_Z"), GetName());
    MaterialAnim_Z* a = out;
    if (!a) return;
    a->SetName(GetName(), false);
    // The copy gets its own material, so playing it does not write into the one animated here.
    if (Material_Z* m = Material) m->Clone(a->Material);
    CopyTracks(*a);
    a->StateFlags = StateFlags;
    a->Time = Time;
    a->Duration = Duration;
}
