// AnimationMaterial_Z: reading the material keyframers and animating a material.
#include "Engine/Anim/AnimationMaterial_Z.h"

#include "Engine/Scene/Material_Z.h"

// Fills the five shared material keyframers from the cursor, then evaluates one track's slices of
// them into a material. The read order is the stored order and differs from the order of the
// members.
void AnimationMaterial_Z::Load(AnimationMtlData_Z& data, ReadCursor_Z& cursor) {
    data.U.Load(cursor);
    data.V.Load(cursor);
    data.Diffuse.Load(cursor);
    data.Emissive.Load(cursor);
    data.Rotation.Load(cursor);
}

void AnimationMaterial_Z::UpdateCct(f32 t, const AnimationMtlData_Z& d, const AnimationConcatMtl_Z& c,
                                    AnimationMaterialKeyId_Z& k, Material_Z* m) {
    f32 f;
    Vec3f v(0.0f, 0.0f, 0.0f);
    // A channel without keys leaves the material's value alone. The others start their search at
    // the index in k and store the returned one for the next call, so k must belong to this track
    // and player.
    if (c.UCount) {
        k.U = static_cast<s16>(d.U.GetCctValue(c.UFirst, c.UCount, t, f, k.U));
        m->TexTranslation.x = f;
    }
    if (c.VCount) {
        k.V = static_cast<s16>(d.V.GetCctValue(c.VFirst, c.VCount, t, f, k.V));
        m->TexTranslation.y = f;
    }
    if (c.DiffuseCount) {
        k.Diffuse = static_cast<s16>(d.Diffuse.GetCctValue(c.DiffuseFirst, c.DiffuseCount, t, v, k.Diffuse));
        m->SetDiffuse(v);
    }
    if (c.EmissiveCount) {
        k.Emissive =
            static_cast<s16>(d.Emissive.GetCctValue(c.EmissiveFirst, c.EmissiveCount, t, v, k.Emissive));
        m->SetEmissive(v);
    }
    if (c.RotCount) {
        k.Rotation = static_cast<s16>(d.Rotation.GetCctValue(c.RotFirst, c.RotCount, t, f, k.Rotation));
        m->TexRotation = f;
    }
    // Runs last so that the matrix is built from the offsets and rotation written above.
    m->UpdateTMatrix();
}
