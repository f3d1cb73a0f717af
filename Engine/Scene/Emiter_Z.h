// Emiter_Z: an emission zone in the space of its node: a vertical cylinder about the node's Y axis
// (height b centred on the node, radius c), limited to the sector of 2 pi - d about +Z (the angle d
// is cut away behind the node, about -Z), whose front can be widened along X by a width a. Its one
// behaviour is GetCollision: whether a sphere's centre lies in the zone, and how far out from the
// axis it lies (as a fraction of the radius). Draws nothing. Geometry type 15.
//
// Data block (big-endian, after the Object_Z part, which reads nothing): a, b, c, d (f32). A
// shorter block fails the cursor (the resource is not loaded); a radius of 0 or less is reported
// and kept, and such an emitter contains nothing. Main thread only.
#pragma once

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Scene/Object_Z.h"

class Emiter_Z : public Object_Z {
public:
    static constexpr u32 BlockSize = 16;
    // The distance written when the zone has no radius.
    static constexpr f32 NoContactDist = 1e10f;

    Emiter_Z() { Type = OBJ_EMITER; }
    static BaseObject_Z* NewObject() { return new Emiter_Z; }

    void Load(ReadCursor_Z& cursor) override;
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {}
    // True when the centre of s lies in the zone (sides and top included); res->Dist receives the
    // distance from the axis over the radius, whatever the outcome (nothing else of res is
    // written). The sphere's radius, move, time and max are not used.
    virtual bool GetCollision(Node_Z* node, const Sphere_Z& s, const Vec3f& move, f32 time, ColLineResult_Z* res, s32 max);

    f32 GetWidth() const { return Width; }
    f32 GetHeight() const { return Height; }
    f32 GetRadius() const { return Radius; }
    f32 GetAngle() const { return Angle; }
    void Set(f32 a, f32 b, f32 c, f32 d) {
        Width = a;
        Height = b;
        Radius = c;
        Angle = d;
    }

protected:
    f32 Width = 0.0f;
    f32 Height = 1.0f;
    f32 Radius = 1.0f;
    f32 Angle = 40.0f;
};
