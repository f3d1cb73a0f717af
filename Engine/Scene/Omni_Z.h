// Omni_Z: the point light of the engine: a light at its node's position with a colour, a start and
// an end distance (its range, also the radius of its bounding sphere) and, with the spot flag, a
// cone around its node's -Z axis along which it projects the material of its material animation.
//
// Three static routines prepare omni lights for drawing through the draw context: InFrustrum fills
// the record of an omni found visible in the viewport, SetOmnis computes the drawn object's records
// of the visible omnis and selects at most three for the lighting, SubOmnis narrows that selection
// to a part of the object.
//
// Registered as "Omni_Z". Data block (big-endian, 120 bytes, after the object's link block):
// projector (16 floats, recomputed by UpdateObject), colour (3), intensity, lit colour (3), a spare
// float, cone half-angle (radians), the shading pair (2), start, end, then the resource id of the
// material animation (resolved at EndLoad; its material at AfterEndLoad). A shorter block is
// reported and the omni keeps its fields. Callers that change colour or intensity call Changed.
// Main thread only.
#pragma once

#include "Engine/Core/Box_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/OmniFrust_Z.h"
#include "Engine/Scene/OmniStruct_Z.h"

// Omni object flags.
constexpr u32 OMNI_SHADOW = 0x00400000;      // lights for shadow volumes
constexpr u32 OMNI_PRIORITY_2 = 0x02000000;  // second priority class of the selection
constexpr u32 OMNI_SPOT = 0x08000000;        // has a cone and a direction
constexpr u32 OMNI_PRIORITY_1 = 0x10000000;  // first priority class of the selection

class Omni_Z : public Object_Z {
public:
    // Size of the data block (the omni block and the link of its material animation).
    static constexpr u32 BlockSize = 116 + 4;
    // The most records the draw context keeps, and the most omnis selected for one draw.
    static constexpr s32 MaxRecords = 64;
    static constexpr s32 MaxSelected = 3;

    // Geometry type 16, no group bits, the system data's default material animation.
    Omni_Z();
    static BaseObject_Z* NewObject() { return new Omni_Z; }

    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    // Resolves the material (SetMaterialAnim of the loaded animation).
    void AfterEndLoad() override;
    bool MarkHandles() override;
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {}
    // The world bounding sphere, then the projector of the spot cone from the node's world
    // position along its world -Z axis (up: its world Y axis): the transpose of B x (P x View),
    // with View the left-handed look-at, P the projection with 1 / tan(cone) and planes 1 and 100,
    // and B the bias into texture space. A cone of 0 or less gives a zero projector (reported once
    // for a spot).
    void UpdateObject(Node_Z* node, ObjectDatas_Z* datas) override;

    // Lit colour = colour with each component at most 1, times intensity.
    void Changed();
    // End distance and bounding-sphere radius.
    void SetEnd(f32 end);
    // The animation becomes anim when it yields one, else the system data's default; the material
    // becomes the animation's current material. When that yields none, the default animation and
    // its material are taken; when the default's material yields none either, the material is null.
    void SetMaterialAnim(const MaterialAnim_ZHdl& anim);

    // Fills record for the omni's node, the world sphere given and the caller's index.
    static void InFrustrum(DrawInfo_Z& info, const Sphere_Z& sphere, Node_Z* node, Omni_Z* omni, OmniFrust_Z& record,
                           u8 index);
    // Fills the draw context's OmniStruct_Z records for the drawn node (info.CurNode) from its frustum
    // records, skipping omnis whose flags meet exclude (with the drawn object's group bits added)
    // or miss include; the record count is the number filled. all: no selection is built (the
    // caller reads the records) and the answer is 0. Otherwise the selection is the records in
    // order when there are at most three, else those touching box (SphereVsBox) in three passes,
    // first priority, second priority, neither, cut to three. Answers the selected count. local
    // must be true (reported, and taken as true).
    static s32 SetOmnis(const Box_Z& box, DrawInfo_Z& info, bool local, bool all, u32 include, u32 exclude);
    // Narrows the selection to the records that meet include and not exclude and whose spheres
    // meet the sphere given and touch box; more than three are chosen again in the priority
    // passes and cut to three. No records: answers 0 and leaves the selection.
    static s32 SubOmnis(const Sphere_Z& sphere, const Box_Z& box, DrawInfo_Z& info, u32 include, u32 exclude);

    // Whether the cone half-angle gives a usable spot (above 0 and below a half turn); a spot with
    // an unusable cone is reported once.
    bool ConeUsable();

    const Mat4x4& GetProjector() const { return Projector; }
    const Vec3f& GetColor() const { return OmniColor; }
    void SetColor(const Vec3f& c) { OmniColor = c; }
    f32 GetIntensity() const { return Intensity; }
    void SetIntensity(f32 i) { Intensity = i; }
    const Vec3f& GetLitColor() const { return LitColor; }
    f32 GetConeAngle() const { return ConeAngle; }
    void SetConeAngle(f32 a) { ConeAngle = a; }
    const f32* GetShading() const { return Shading; }
    void SetShading(f32 a, f32 b) {
        Shading[0] = a;
        Shading[1] = b;
    }
    f32 GetStart() const { return Start; }
    void SetStart(f32 s) { Start = s; }
    f32 GetEnd() const { return End; }
    f32 GetSpare() const { return Spare; }
    const MaterialAnim_ZHdl& GetMaterialAnim() const { return MatAnim; }
    const Material_ZHdl& GetMaterial() const { return Material; }
    // Set once the console lighting has reported a cone it cannot shape (drawn without a cone).
    bool LightConeReported = false;

private:
    Mat4x4 Projector;
    Vec3f OmniColor{1.0f, 1.0f, 1.0f};
    f32 Intensity = 1.0f;
    Vec3f LitColor{1.0f, 1.0f, 1.0f};
    f32 Spare = 0.0f;
    f32 ConeAngle = 0.0f;
    f32 Shading[2] = {0.0f, 0.0f};
    f32 Start = 0.0f;
    f32 End = 1.0f;
    MaterialAnim_ZHdl MatAnim;
    Material_ZHdl Material;
    bool ConeReported = false;
};
