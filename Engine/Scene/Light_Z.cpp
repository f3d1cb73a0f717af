// Light_Z: defaults, the data block, the ambient setter and the update of every node's light data.
#include "Engine/Scene/Light_Z.h"

#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/SceneRead_Z.h"

namespace {
Vec3f AtMostOne(const Vec3f& c) {
    return Vec3f(c.x < 1.0f ? c.x : 1.0f, c.y < 1.0f ? c.y : 1.0f, c.z < 1.0f ? c.z : 1.0f);
}
}  // namespace

Light_Z::Light_Z() {
    Type = OBJ_LIGHT;
    ObjFlags |= LIGHT_LIGHTS_SONS | 0x5C;
    BSphere = Sphere_Z(Vec3f(0.0f, 0.0f, 0.0f), 1.0f);
}

void Light_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    // Read into locals: a block cut short changes none of the fields.
    const Quat rotation = ReadQuat(cursor);
    const Vec3f direction = ReadVec3f(cursor);
    const Vec3f colour = ReadVec3f(cursor);
    const f32 intensity = cursor.ReadF32();
    const Vec3f ambient = ReadVec3f(cursor);
    const Vec3f position = ReadVec3f(cursor);
    // Reported by the reader, which drops the resource.
    if (cursor.Failed()) return;
    Rotation = rotation;
    Direction = direction;
    LightColor = colour;
    Intensity = intensity;
    Ambient = ambient;
    Position = position;
}

void Light_Z::Clean() {
    Object_Z::Clean();
    Users.Empty();
}

void Light_Z::SetAmbiant(const Vec3f& colour) { Ambient = AtMostOne(colour); }

void Light_Z::UpdateObject(Node_Z* node, ObjectDatas_Z* datas) {
    if (!node || !datas) return;
    BSphere = Sphere_Z(Position, 1.0f);
    Object_Z::UpdateObject(node, datas);
    Direction = Rotation * VEC3F_FRONT;
    const Vec3f colour = AtMostOne(LightColor * Intensity);
    RefreshUserNodes<LightData_Z>(Users, node, datas, [&](Node_Z& n, LightData_Z& d) {
        d.Dir = n.GetMatRotInWorld() * Direction;
        d.Pos = n.GetWorldMatrix() * Position;
        d.LightColor = colour;
        d.Ambiant = Ambient;
        d.LightFlags = ObjFlags;
    });
}
