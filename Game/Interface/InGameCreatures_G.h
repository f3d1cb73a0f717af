// InGameCreatures_G: the motion trail of one creature's swung weapon or limb, a ribbon between
// the recent paths of two of its bones, smoothed into uniform cubic B-spline curves and fading
// toward its old end, drawn in camera space with the material "FX_TRAINEE".
//
// Made by class name ("InGameCreatures_G", under "InGameDatas") the first time the creature's
// weapon-blur behaviour needs it (Game/Framework/InGameCreaturesFramework_G.cpp), activated on
// viewport 0; the creature's animation messages 182 to 185 set and clear its bones:
//   182 Bone1 = the message's bone, Active when Bone2 is set; 183 Active off, Bone1 null;
//   184 Bone2 = the message's bone, Active when Bone1 is set; 185 Active off, Bone2 null.
// While both bones are set, each update appends their world positions and the running time;
// samples older than 0.4 x Fade / 0.2 s go. Fade rises with the time while Active, falls
// otherwise, within 0 to 0.2.
//
// The creature is held by handle; its bones are checked through its node's skeleton at each
// update and draw: a deleted creature, or a bone that is no longer its own, empties the trail.
// The paths grow by 32 samples and keep their memory; the two curves are scratch arrays the
// object keeps, so nothing is allocated per frame once they have grown. Main thread only.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Render/Vertex3D.h"
#include "Engine/Render/InGameDatas_Z.h"

class BoneNode_Z;
class Node_Z;
class Renderer_Z;

// The material flag the trail's material takes.
constexpr u32 TRAIL_MATERIAL_FLAG = 0x20000;
// The longest fade (seconds) and the trail's length at it.
constexpr f32 TRAIL_FADE_MAX = 0.2f;
constexpr f32 TRAIL_LENGTH_MAX = 0.4f;

class InGameCreatures_G : public InGameDatas_Z {
public:
    static BaseObject_Z* NewObject() { return new InGameCreatures_G; }
    InGameCreatures_G() = default;
    ~InGameCreatures_G() override;

    // Looks up "FX_TRAINEE" once; found, its current material takes flag 0x20000.
    void InitTextures();
    // No bones, the three arrays emptied and freed, fade 0.
    void Reset() override;
    // A trail message of the creature (182 to 185) with its bone; false for another number.
    bool OnMessage(s32 message, BoneNode_Z* bone);
    void Update(f32 dt) override;
    using InGameDatas_Z::Draw;
    void Draw(const Viewport_Z* vp) override;
    // The trail's draw with a renderer and a view matrix (world to camera) given.
    void DrawWith(Renderer_Z* rdr, const Mat4x4& view);
    // Builds the two camera-space curves from the paths (the draw's first step); their length.
    s32 BuildCurves(const Mat4x4& view);

    // The creature's node when the creature and its node still exist, else null.
    Node_Z* CreatureNode() const;
    // The bone still belongs to the creature's skeleton.
    bool OwnsBone(const BoneNode_Z* bone) const;

    BaseObject_ZHdl CreatureHdl;
    BoneNode_Z* Bone1 = nullptr;
    BoneNode_Z* Bone2 = nullptr;
    DynArray_Z<Vec3f, 32, 0, 0, 4> Path1;
    DynArray_Z<Vec3f, 32, 0, 0, 4> Path2;
    s32 Active = 0;
    DynArray_Z<f32, 32, 0, 0, 4> Times;
    f32 Fade = 0.0f;
    MaterialAnim_ZHdl TrailMat;
    // The curves of the last draw, camera space (kept from draw to draw).
    DynArray_Z<Vec3f, 32, 0, 0, 4> Curve1;
    DynArray_Z<Vec3f, 32, 0, 0, 4> Curve2;
    // The renderer the trail draws with when the viewport has none (tests).
    Renderer_Z* Rdr = nullptr;
    // The triangles handed to the renderer by the last draw.
    s32 LastFaces = 0;

private:
    // The creature went, or a bone is no longer its own: no bone, the samples gone, fade 0.
    void Clear();
    Vertex3D Face[4] = {};
};

DECLARE_HDL_Z(InGameCreatures_G, BaseObject_ZHdl);
