// Omni_Z: the omni block, the link of its material animation and its resolution.
#include "Engine/Scene/Omni_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/SceneRead_Z.h"
#include "Engine/Core/Globals_Z.h"

void Omni_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    // Read into locals: a block cut short changes none of the fields.
    const Mat4x4 projector = ReadMat4x4(cursor);
    const Vec3f colour = ReadVec3f(cursor);
    const f32 intensity = cursor.ReadF32();
    const Vec3f lit = ReadVec3f(cursor);
    const f32 spare = cursor.ReadF32();
    const f32 cone = cursor.ReadF32();
    const f32 shading0 = cursor.ReadF32();
    const f32 shading1 = cursor.ReadF32();
    const f32 start = cursor.ReadF32();
    const f32 end = cursor.ReadF32();
    BaseObject_ZHdl anim;
    ClassManager_Z::LoadLink(anim, cursor);
    // Reported by the reader, which drops the resource.
    if (cursor.Failed()) return;
    Projector = projector;
    OmniColor = colour;
    Intensity = intensity;
    LitColor = lit;
    Spare = spare;
    ConeAngle = cone;
    Shading[0] = shading0;
    Shading[1] = shading1;
    Start = start;
    End = end;
    // The identifier until EndLoad.
    MatAnim = MaterialAnim_ZHdl(anim);
    Material = Material_ZHdl();
}

void Omni_Z::EndLoad() {
    Object_Z::EndLoad();
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(MatAnim);
    else MatAnim = MaterialAnim_ZHdl();
}

void Omni_Z::AfterEndLoad() { SetMaterialAnim(MaterialAnim_ZHdl(MatAnim)); }
