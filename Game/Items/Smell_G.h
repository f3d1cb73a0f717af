// Smell_G: the level's smell trail, which shows the hero the way to the current goal while it
// sniffs (SMELLOSEARCH). Begin turns the scene blue (light factor, renderer effect bit 0x80 with
// the "SonarMaterial"), fading in over 1.25 s; the first frame with a goal searches a path once on
// the world's path graph (A*, shortened where the straight way is free) into a spline, hands the
// hero a direction toward it, and every frame draws it as four glowing ribbons and a spinning
// square per sample, in camera space. End fades it out; DisableNow cuts it at once.
//
// One object for the whole program, made by the script manager. Update and the goal choice of
// Draw reach the players, missions and volumes: they are in Game/Framework/Smell_GFramework_G.cpp.
// Nothing is allocated per frame: the ribbons and the square are members; the search and its point
// array live only while a path is computed (once per Begin). Main thread only.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Render/Vertex3D.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Spline_Z.h"

class GraphLevel_Z;
class Material_Z;
class Renderer_Z;
class Viewport_Z;

// The renderer's full-screen effect bit of the special-vision pass.
constexpr u32 SMELL_EFFECT_FLAG = 0x80;
// The material render flag the trail's materials take.
constexpr u32 SMELL_MATERIAL_FLAG = 0x20000;

// The trail's colour (red, green, blue, alpha).
struct SmellColor_G {
    f32 r, g, b, a;
};
inline constexpr SmellColor_G COLOR_SMELLO{0.15f, 0.1f, 0.75f, 1.0f};

// Lowers the alpha of a camera-space triangle strip of faceCount faces: each face's corners by the
// square root of |cos| between its normal and the direction from the eye (edge-on faces vanish),
// then the first faceCount vertices by their depth from 0.25 (0) to 0.75 (kept).
void AlphaDownFacesTrancheCam(Vertex3D* vertices, int faceCount);

class Smell_G : public ManipulatorSceneDraw_Z {
public:
    static constexpr f32 FadeTime = 1.25f;
    static constexpr s32 MaxRibbonVertices = 512;
    static constexpr u32 SearchPool = 512;
    // The shortcut test's collision masks.
    static constexpr u64 ShortcutInclude = (0x7E3ull << 32) | 0x2ull;
    static constexpr u64 ShortcutExclude = 0;

    static BaseObject_Z* NewObject() { return new Smell_G; }
    Smell_G() = default;
    ~Smell_G() override;
    void Init() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Draw(const DrawInfo_Z& info) override;

    // The hero starts or stops sniffing.
    void Begin();
    void End() { Active = false; }
    // The trail goes at once: light factor (1, 1, 1), effect bit cleared, fade 0 (active and time kept).
    void DisableNow();
    void Activate() { Manipulator_Z::Activate(); }

    // The smell nodes (a line "SMELL") of the game's world.
    void SharedDataInit(const Game_ZHdl& game);
    void ParseHierarchy(const Node_ZHdl& root, bool remove);
    // Empties the smell nodes and releases their storage (the game is removed).
    void ForgetSmellNodes() { SmellNodes.Flush(); }

    // Rebuilds the spline from a graph path between the two points, in the world of the first
    // game's first player (nothing without player, world, graph or vertices).
    void ComputePathToPoint(const Vec3f& from, const Vec3f& to);
    // The same on a given world.
    void ComputePathInWorld(World_Z* world, const Vec3f& from, const Vec3f& to);
    // The point of the path one unit of length ahead of the point nearest to pos (pos itself on
    // an empty path).
    Vec3f GetTargetPathPoint(const Vec3f& pos) const;
    // The level's user weights become its arcs' lengths (both halves).
    static void UpdateWeights(GraphLevel_Z* level);
    // Draws the spline as the trail's ribbons with the renderer of the viewport of info (the
    // materials FrontMaterial and PathMaterial; none: the renderer's active material stays).
    void DrawSmelloSpline(const DrawInfo_Z& info, const Mat4x4& model, const Vec3f& heroPos, Spline_Z* spline);
    // The same with a view matrix and a renderer given.
    void DrawSmelloSplineWith(Renderer_Z* rdr, const Mat4x4& view, const Mat4x4& model, const Vec3f& heroPos,
                              Spline_Z* spline);

    // The renderer the trail tints (null: the main renderer).
    Renderer_Z* TintRenderer() const;

    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> SmellNodes;
    f32 Time = 0.0f;
    f32 Fade = 0.0f;
    f32 Intensity = 0.0f;
    bool Active = false;
    Spline_Z Spline;
    bool PathComputed = false;

    // The materials of the squares and the ribbons ("SMELLPATHFRONT", "SMELLPATH" of the overlay's
    // table), found by Draw; null: not set.
    Material_Z* FrontMaterial = nullptr;
    Material_Z* PathMaterial = nullptr;
    // The renderer the trail draws and tints when the drawing info has none (tests).
    Renderer_Z* Rdr = nullptr;
    // The strips drawn in the last DrawSmelloSpline (squares and ribbons).
    s32 LastStrips = 0;
    // The goal of the last Draw with the effect on (GoalFound false: none that frame).
    bool GoalFound = false;
    Vec3f Goal{0.0f, 0.0f, 0.0f};

private:
    Vertex3D Ribbons[4][MaxRibbonVertices] = {};
    Vertex3D Square[4] = {};
};
