// ProGroundMgr_G: the procedural ground objects. Small decorations stand on the ground around the
// camera of the game's first viewport: the ground's collision flags carry a two-bit procedural kind
// (0x0C000000), and for each kind the manager keeps a pool of 128 clones of a system-data object
// ("PROCEDURAL_1" to "PROCEDURAL_3"). Every frame it takes back the objects that left the
// neighbourhood (4.5 from the camera) or the view, and places free ones on a jittered grid of 1.5
// wherever the ground is of their kind and flat enough, each turned onto the ground's normal with a
// turn about the vertical, lit by its light volume and faded towards the edge. A grid point's
// placement depends only on its coordinates, so an object placed again returns at the same spot.
//
// Ground queries are cached per grid sample in an 8 x 8 cell cache: a sample is ray-tested only
// when it first comes into the neighbourhood. The pool (384 objects) is made once per game in
// SetGame; nothing is allocated per frame. The query zone lives on the stack of the sampling.
//
// One per game, made by class name when the game's agents are set ("ProGroundMgr_G", group 10).
// Code by concern: ProGroundMgr_G.cpp (pool, ground sampling), ProGroundMgrUpdate_G.cpp (the frame
// step), Game/Framework/ProGroundMgrFramework_G.cpp (the light volumes, the trace line). Main
// thread only.
#pragma once

#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class Viewport_Z;
class World_Z;

// The ground under one grid sample.
struct GROUNDINFO {
    Vec3f Pos{-100000.0f, 0.0f, -100000.0f};  // x and z of the sample; y the ground once found
    Vec3f Normal{0, 1, 0};
    Node_ZHdl GroundNode;
    u32 Kind = 0;       // the hit's flags masked with the kind bits (0: no procedural kind)
    u8 Occupied = 0;    // an object stands on the sample
    u8 Invalid = 0;     // the ground here takes no object
};

// One pooled object: its agent and node, the kind of ground it belongs to, the system object's
// name, where it stands and whether it is placed.
struct ProGroundObject_G {
    Agent_ZHdl Agent;
    Node_ZHdl Node;
    u32 Kind = 0;
    Name_Z Name;
    Vec3f Pos{0, 0, 0};
    u8 Placed = 0;
};

// A row of the kinds table.
struct ProGroundKind_G {
    const char* Name;
    u32 Kind;
    u32 Mask;
    s32 Instances;
};

class ProGroundMgr_G : public ObjectGame_Z {
public:
    static constexpr u32 kKindMask = 0x0C000000;
    static constexpr f32 kStep = 1.5f;
    static constexpr f32 kRadius = 4.5f;
    static constexpr f32 kRadius2 = 20.25f;
    static constexpr f32 kFadeStart = 3.375f;
    static constexpr s32 kCacheSide = 8;
    // The kinds, ended by a row without a name.
    static const ProGroundKind_G procedural[4];

    static BaseObject_Z* NewObject() { return new ProGroundMgr_G; }
    ~ProGroundMgr_G() override;
    // The object-game's init (group 10), then every cache cell at a point no query matches.
    void Init() override;
    void Reset() override {}
    // The frame: nothing with an empty pool or without the game's viewport, camera node or world;
    // otherwise Step.
    void Update(f32 dt) override;
    // Stores the game, then makes the pool: each row's instances in order (384 objects).
    void SetGame(const Game_ZHdl& game) override;

    // Makes one pooled object of the system object; nothing when its agent cannot be made.
    void AddLinkedObjectStack(const Name_Z& name, s32 kind);
    // The ground sample at pos (its y overwritten when the world is queried) and its cache cell;
    // true when no object may stand there.
    bool GetAltAndFlags(Vec3f& pos, GROUNDINFO** info);
    // The take-back and the placement from Viewport, CameraPos and World as they are.
    void Step();
    // With the frame trace on, the frame's line: how many objects stand and the farthest one's
    // distance from the camera, "FRAME GROUND PLACED FARTHEST" (Game/Framework/ProGroundMgrFramework_G.cpp).
    void TraceStep() const;

    // The cache cell of a point.
    static s32 CellRow(f32 x);
    GROUNDINFO& CellOf(const Vec3f& p) { return GroundCache[CellRow(p.x)][CellRow(p.z)]; }
    // The placement hash of a grid point, in wrapping 32-bit arithmetic.
    static u32 Hash(f32 x, f32 z);
    // The jittered sample point of the grid point (x, z) (y 0).
    static Vec3f SamplePoint(f32 x, f32 z);
    // The alpha of an object at that distance from the camera.
    static f32 Fade(f32 distance);
    // The turn about the vertical of a grid point's object, in radians.
    static f32 Turn(u32 hash) { return static_cast<f32>((hash >> 8) & 15) * 0.41866669f; }

    DynArray_Z<ProGroundObject_G, 8, 1, 1, 4> LinkedObjects;
    Viewport_Z* Viewport = nullptr;
    Vec3f CameraPos{0, 0, 0};
    World_Z* World = nullptr;
    GROUNDINFO GroundCache[kCacheSide][kCacheSide];
    // Ray queries made (each sample costs five), for the tests and the benchmark.
    s32 Rays = 0;

private:
    // True while the point stands within the neighbourhood and the view's side planes.
    bool InView(const Vec3f& d) const;
    void TakeBack(ProGroundObject_G& o);
    // Shows the object at p on the cell's ground, turned by the hash.
    void Place(ProGroundObject_G& o, const Vec3f& p, GROUNDINFO& cell, u32 hash);
    static void SetAlpha(ProGroundObject_G& o, f32 alpha);
    // The light volume around p lights the object (Game/Framework/ProGroundMgrFramework_G.cpp).
    void LightObject(ProGroundObject_G& o, const Vec3f& p);
};
