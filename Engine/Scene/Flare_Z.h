// Flare_Z: the lens-flare object, carried by a node that marks a light source. It holds the
// flare's elements, each a textured quad with its colour, size and place along the flare's line on
// screen and a material animation. The console flare class (built for the class name "Flare_Z")
// draws them; it asks this object where the flare stands in camera space and how strongly it shows
// (GetFlareParams) and where its far position lies (GetFarPos). The generic Draw does nothing.
//
// Geometry type 19. Data block (big-endian): u8 active, u32 N, then per element its 56 parameter
// bytes (14 f32: colour r, g, b, a; size; place; four (u, v)) and the u32 resource id of its
// material animation. A count that runs past the block is reported and fails the load. Main
// thread only.
#pragma once

#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/Scene/Object_Z.h"

DECLARE_HDL_Z(Flare_Z, Object_ZHdl);

struct FlareElement_Z {
    // Bytes of one element in the record.
    static constexpr u32 RecordSize = 60;

    Color Col{0.0f, 0.0f, 0.0f, 0.0f};
    // Half extent of the element's quad.
    f32 Size = 1.0f;
    // Place of the element along the line of the flare on screen.
    f32 Place = 0.5f;
    // One texture coordinate per corner of the quad.
    Vec2f UV[4] = {Vec2f(0, 0), Vec2f(0, 0), Vec2f(0, 0), Vec2f(0, 0)};
    // Taken from the animation after loading.
    Material_ZHdl Material;
    MaterialAnim_ZHdl Anim;
};

class Flare_Z : public Object_Z {
public:
    Flare_Z();
    ~Flare_Z() override;

    void Load(ReadCursor_Z& cursor) override;
    // The object's links, then each element's animation.
    void EndLoad() override;
    // Each element's material = its animation's.
    void AfterEndLoad() override;
    // Empties the elements (their storage is kept).
    void Clean() override;
    bool MarkHandles() override;
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {}

    // With u = v / |v| (camera space, +z forward): u x far / u.z, limited to |v|: on the plane
    // z = far when v reaches beyond it, v itself otherwise. A zero v, or one with z <= 0, answers v.
    static void GetFarPos(const Vec3f& v, f32 farDist, Vec3f& out);
    // 1 when the flare is drawn, with its camera-space position (w = 1), direction, strength,
    // scale and inverse depth; 0 when it is behind or within one unit of the eye, looks away from
    // the camera or has a negative scale. Reads the draw context's camera, view direction and node.
    virtual s32 GetFlareParams(DrawInfo_Z& info, Vec4f& position, Vec4f& direction, f32* strength, f32* scale,
                               f32* inverseDepth);

    u8 Active = 1;
    DynArray_Z<FlareElement_Z, 4, 1, 1, 4> Elements;
};
