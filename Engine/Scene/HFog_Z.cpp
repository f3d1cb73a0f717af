// HFog_Z: defaults, the fog block, the update of every node's fog data and the fog plane of a draw.
#include "Engine/Scene/HFog_Z.h"

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/SceneRead_Z.h"
#include "Engine/Core/Globals_Z.h"

HFog_Z::HFog_Z() {
    Type = OBJ_HFOG;
    ObjFlags |= 0x5C;
    BoxMatrix.SetIdentity();
}

void HFog_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    // Read into locals: a block cut short changes none of the fields.
    const Mat4x4 box = ReadMat4x4(cursor);
    const Quat rotation = ReadQuat(cursor);
    const Vec3f colour = ReadVec3f(cursor);
    const Vec3f position = ReadVec3f(cursor);
    const Vec3f scale = ReadVec3f(cursor);
    const u8 mode = cursor.ReadU8();
    // Reported by the reader, which drops the resource.
    if (cursor.Failed()) return;
    BoxMatrix = box;
    Rotation = rotation;
    FogColor = colour;
    Position = position;
    Scale = scale;
    Mode = mode;
}

void HFog_Z::Clean() {
    Object_Z::Clean();
    Users.Empty();
}

void HFog_Z::UpdateObject(Node_Z* node, ObjectDatas_Z* datas) {
    if (!node || !datas) return;
    Mat4x4 t, r, s;
    t.SetIdentity();
    t.SetMatrixTrans(Position);
    Rotation.GetMatrix(r);
    s.SetIdentity();
    s.m[0][0] = Scale.x;
    s.m[1][1] = Scale.y;
    s.m[2][2] = Scale.z;
    BoxMatrix = t * r;
    BoxMatrix *= s;
    Object_Z::UpdateObject(node, datas);
    RefreshUserNodes<HFogData_Z>(Users, node, datas, [&](Node_Z& n, HFogData_Z& d) {
        d.FogColor = FogColor;
        d.Mode = Mode;
        d.WorldBox = n.GetWorldMatrix() * BoxMatrix;
    });
}

Vec4f HFog_Z::GetFogVec(const DrawInfo_Z& info, HFogData_Z* data) {
    const Vec4f off(0.0f, 0.0f, 0.0f, 255.0f);
    if (!data || data->Mode == 0) return off;
    const Mat4x4 m = info.ViewMatrix * data->WorldBox;
    const Vec3f a = m.GetRow(1);
    const Vec3f t = m.GetRow(3);
    const f32 a2 = a.GetNorm2();
    // A box without Y extent has no height to measure: the fog is off rather than infinite.
    if (!(a2 > 0.0f)) return off;
    const Vec3f xyz = a * (256.0f / a2);
    const f32 w = -(t * xyz);
    if (gGlobals.MainRdr) gGlobals.MainRdr->SetCurrentFogColor(data->FogColor);
    return Vec4f(xyz.x, xyz.y, xyz.z, w);
}
