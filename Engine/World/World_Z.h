// World_Z: the resource that holds one level's scene: its root node and the tree under it, the
// display and collision grids over the XZ plane, the scene animations, path graphs, camera zones,
// zone objects, sub-level records, the nodes exempt from frustum or occluder culling, the scene-draw
// manipulators that live and die with it, and a few single objects (warp, two extra objects drawn
// whole, a game-object library). A world registers with the world manager when its load is done
// (LoadDone: its id is stamped on the whole tree) and is then bound to a game, which updates it,
// activates it and draws it in its viewports. SubWorld_Z is a sub-level's content streamed into it.
//
// Stored form (after the link block; big-endian 32-bit words; an id is a resource id that EndLoad
// turns into a handle): u32 n and n node ids (named nodes); the root id; the display grid and the
// collision grid (SeadHandle_Z's form); u32 n and n ids for, in turn, the animations, the camera
// zones (8 kept), the graphs, the zone objects (8 kept), the extra resources (8 kept); u32 n and n
// sub-level records (SubWorldData_Z's form); four ids: warp, game-object library, extra object 1,
// extra object 2. A file that does not hold together is reported once with the world's name and
// leaves the world empty (no nodes filed, queries answer nothing).
//
// The collision queries (WorldCollision_Z.cpp) gather candidates through a SeadZone_Z over the
// collision grid and ask each collidable node's object through its GetCollision* slots. The world's
// own temporary zones keep 1,024 entries and the sphere merge 256 contacts on the caller's stack.
// Main thread only. The destructor does not unregister the world (WorldManager_Z::RemoveWorld).
#pragma once

#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/CameraZone_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/ClingLineResult_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/ColSphereResult_Z.h"
#include "Engine/World/SeadHandle_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/SubWorldData_Z.h"
#include "Engine/World/SubWorld_Z.h"

#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Scene/Warp_Z.h"
#include "Engine/World/Graph_Z.h"
class DrawInfo_Z;

// Node flags of the world's culling exceptions and of its collision.
constexpr u32 NODE_NO_OCCLUSION = 0x800;
constexpr u32 NODE_HIDDEN_VP1 = 0x100000;  // left out while the world is shown in 1 viewport; << (n - 1) for n
// The zone flag of the world's temporary query zones: distinct from the draw's zones (flag 2), so a
// query run while the draw holds its zones still finds the nodes the draw collected.
constexpr u32 WORLD_QUERY_ZONE_FLAG = 0x4;
// Capacity of a temporary query zone.
constexpr s32 WORLD_QUERY_ZONE_SIZE = 1024;
// Bits of the include mask read by the world itself.
constexpr u64 COL_STOP_AT_FIRST = 0x0001000000000000ull;
constexpr u64 COL_MERGE_SPHERE = 0x0000800000000000ull;
// The collision mask of wall surfaces (the characters' wall and ceiling queries).
constexpr u64 WALLCOLFLAGS = 0x000007E200000002ull;
// Most entries kept of each fixed set (camera zones, zone objects, extra resources).
constexpr s32 WORLD_MAX_FIXED = 8;
// The level-of-detail probes of UpdateLodData: the masks of their segment queries, and the node
// flag that holds a probed node's collidable flag meanwhile (so that the probe misses the node).
constexpr u64 WORLD_PROBE_INCLUDE = 0x0000036000000002ull;
constexpr u64 WORLD_PROBE_EXCLUDE = 0x0000000200000008ull;
constexpr u32 NODE_COLLIDES_PARKED = 0x8000;

class World_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new World_Z; }
    World_Z();
    ~World_Z() override;

    // ---- resource protocol (WorldLoad_Z.cpp) ----
    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    void AfterEndLoad() override {}
    void LoadDone() override;
    bool MarkHandles() override;
    // True after a load that was refused: the world stays empty.
    bool IsLoadFailed() const { return LoadFailed; }

    // ---- the frame (World_Z.cpp) ----
    virtual void Update(f32 dt);
    void Assume() {}
    virtual void Reset();
    void ActionOnActivate();
    void ActionOnDeactivate();

    // ---- scene animations (WorldAnim_Z.cpp) ----
    // Appends the animation unless it is listed already (a handle that does not resolve is not listed).
    void AddAnimation(const AnimFrame_ZHdl& anim);
    // Stops the sounds on the animation's node and takes it off the list; false when it is not listed.
    virtual bool RemoveAnimation(const AnimFrame_ZHdl& anim);
    // The first listed animation that drives node, else null (the flag has no effect).
    AnimFrame_ZHdl GetAnimationOnNode(const Node_ZHdl& node, bool unused = false) const;
    // Starts (0, 0, -1) the first listed animation of node; false when there is none.
    virtual bool StartAnimationOnNode(const Node_ZHdl& node);
    // The note-track messages of every animation, then every animation's tracks, then the warp's.
    virtual void UpdateAnims(f32 dt);
    // Every animation back to its start, then the warp's.
    virtual void ResetAnimFrames();

    // ---- lighting (WorldLighting_Z.cpp) ----
    // While the root carries 0x20: its light (initial: the default light) and fog (initial: none)
    // spread down the tree, then 0x20 is cleared.
    virtual void UpdateLighting(bool initial);
    // Once at load: every actor Lod takes the lighting and fog of the ground below it and the
    // shadow data of the ground below its shadow sphere, probed with segments straight down.
    virtual void UpdateLodData();

    // ---- lookups ----
    // Under the root (depth first), else the first of the named nodes with that name; null when none.
    virtual Node_ZHdl GetNodeByName(const Name_Z& name) const;
    // The node carrying an object of that name under the root (depth first), null when none.
    virtual Node_ZHdl GetNodeByObjectName(const Name_Z& name) const;
    // out emptied, then the nodes of that object type under the root; answers the count.
    s32 GetNodesByObjectType(DynArray_Z<Node_ZHdl, 32, 1, 1, 4>& out, s32 type) const;
    // Appends the distinct objects of the nodes of that type under the root; answers how many.
    s32 GetObjectByType(DynArray_Z<Object_ZHdl, 32, 1, 1, 4>& out, s32 type) const;

    // ---- culling exceptions ----
    // Unclipped nodes are drawn without a frustum test and are in neither grid; unoccluded nodes are
    // drawn without the occluder test and are in the collision grid only. add false on a listed node
    // takes it off the list (its flags stay); otherwise the flags and the grids are applied again and
    // the node is listed once.
    void NoFrustrumClipping(const Node_ZHdl& node, bool add);
    void NoOccluderClipping(const Node_ZHdl& node, bool add);
    // Flares under top without the frustum test, nodes flagged 0x800 under top without the occluder test.
    void NoClippingRoot(const Node_ZHdl& top, bool add);
    // The node leaves the world: its world animation and its places on the two lists.
    virtual void UnRef(const Node_ZHdl& node);

    // ---- camera zones (WorldCameraZone_Z.cpp) ----
    // From the last zone to the first (only zone index when index >= 0); the first that holds pos
    // answers true with its handle stored in data. An index past the zones answers false.
    virtual bool GetCameraZone(const Vec3f& pos, CameraZoneData_Z& data, s32 index);
    // The last zone's handle and its object's bounding sphere; the null handle (out untouched) when none.
    virtual CameraZone_ZHdl GetCameraZoneSphere(Sphere_Z& out);
    // The blended placement for a node's position and an offset to look at, from the last zone that
    // holds the node; false when none does.
    bool GetCameraFromNode(const Node_ZHdl& node, const Vec3f& offset, CameraZoneInterpolData_Z& out);

    // ---- collision queries (WorldCollision_Z.cpp) ----
    // The hidden mask: 0x40000, with 0x100000 << (n - 1) while the world is shown in n = 1..4 viewports.
    u32 GetHiddenMask() const;
    // Sets the zone's rectangle (extra object 1 first) and gathers the collision grid's nodes with
    // the node flags include and none of exclude or the hidden mask; answers the zone's count.
    s32 GetCollisionZone(SeadZone_Z& zone, const Vec2f& min, const Vec2f& max, u32 include, u32 exclude);
    // The nearest hit of every collidable gathered object (with COL_STOP_AT_FIRST, the first object's).
    bool GetCollisionLines(SeadZone_Z& zone, const Segment_Z& seg, ColLineResult_Z& res, u64 include, u64 exclude);
    virtual bool GetCollisionLines(const Segment_Z& seg, ColLineResult_Z& res, u64 include, u64 exclude);
    // The same answer asked of the nodes the zone already holds, without gathering again: for a
    // caller that casts several segments over one area (gathered once with GetCollisionZone over a
    // rectangle holding every segment's XZ box). False, with no hit, for a segment whose XZ box is
    // not inside the zone's rectangle or when the zone is full (covered is then false: the caller
    // asks it alone).
    bool GetCollisionLinesGathered(const SeadZone_Z& zone, const Segment_Z& seg, ColLineResult_Z& res, u64 include,
                                   u64 exclude, bool& covered);
    // Every contact of the sphere, in zone order (with COL_MERGE_SPHERE, merged by FilterSphereResult).
    bool GetCollisionSphere(SeadZone_Z& zone, const Sphere_Z& sphere, ColSphereResultArray_Z& out, u64 include, u64 exclude);
    bool GetCollisionSphere(const Sphere_Z& sphere, ColSphereResultArray_Z& out, u64 include, u64 exclude);
    // The first hit of a sphere swept along the capsule's segment.
    bool GetCollisionMovingSphere(SeadZone_Z& zone, const Capsule_Z& cap, ColLineResult_Z& res, u64 include, u64 exclude);
    bool GetCollisionMovingSphere(const Capsule_Z& cap, ColLineResult_Z& res, u64 include, u64 exclude);
    // The nearest cling edge to the segment among the gathered collidable objects.
    bool GetClingLines(SeadZone_Z& zone, const Segment_Z& seg, ClingLineResult_Z& res);
    // The swept-sphere contacts along dir x dist, at most max records from out on; answers how many.
    s32 GetCollisions(SeadZone_Z& zone, const Sphere_Z& sphere, const Vec3f& dir, f32 dist, ColLineResult_Z* out, s32 max,
                      u64 include, u64 exclude);
    s32 GetCollisions(const Sphere_Z& sphere, const Vec3f& dir, f32 dist, ColLineResult_Z* out, s32 max, u64 include,
                      u64 exclude);
    // Merges a sphere's contacts into at most ten, one per main push direction (in's distances are
    // rewritten).
    static void FilterSphereResult(const Sphere_Z& sphere, ColSphereResultArray_Z& in, ColSphereResultArray_Z& out);

    // ---- extra objects ----
    // Sets extra object 1 and makes the node record through which every zone receives it first.
    void SetExtraObject1(const Object_ZHdl& object);
    // The node record of extra object 1 while that object resolves, else null.
    Node_Z* GetExtraNode1() const;

    // ---- drawing (WorldDraw_Z.cpp) ----
    // The world in the draw context's viewport: the warp, the two extra objects, then the nodes
    // the camera sees (DrawObjects), and the debug overlays.
    virtual void Draw(DrawInfo_Z& di);
    // The culled drawing of the display grid and of the two exception lists.
    void DrawObjects(DrawInfo_Z& di);
    // Empties the four per-frame debug lists (storage kept).
    virtual void EndDraw();
    // The sub-world streaming map over the viewport (debug flag 0x20000; WorldSubWorldMap_Z.cpp):
    // the records of kind 1 around the eye, turned so that the view points up, their labels
    // queued in the 2D debug texts. Nothing without records or camera.
    void DrawSubWorldMap(DrawInfo_Z& di);
    // Appends a scene-draw manipulator unless it is listed already.
    void AddManipulatorSceneDraw(const ManipulatorSceneDraw_ZHdl& manip);

    // ---- fields ----
    u32 WorldFlags = 0;  // bit 0: the world is not drawn
    s32 NbVp = 0;
    s32 FirstVp = -1;
    Warp_ZHdl Warp;
    Object_ZHdl ExtraObject1;
    Object_ZHdl ExtraObject2;
    GameObj_ZHdl GameObjLib;
    Node_ZHdl Root;
    Object_ZHdl FogOverride;
    OccludedSeadHandle_Z DisplayGrid;
    SeadHandle_Z CollisionGrid;
    DynArray_Z<AnimFrame_ZHdl, 32, 1, 1, 4> Animations;
    DynArray_Z<Graph_ZHdl, 8, 1, 1, 4> Graphs;
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> NamedNodes;
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> UnclippedNodes;
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> UnoccludedNodes;
    DynArray_Z<SubWorldData_Z, 8, 1, 1, 4> SubWorlds;
    DynArray_Z<ManipulatorSceneDraw_ZHdl, 16, 1, 1, 4> SceneDraws;
    // The camera zones (at most 8 from a file).
    DynArray_Z<CameraZone_ZHdl, 8, 1, 1, 4> CameraZones;
    // The spline-zone objects; the first one goes to each viewport given the world.
    static constexpr s32 MaxZoneObjects = WORLD_MAX_FIXED;
    BaseObject_ZHdl ZoneObjects[MaxZoneObjects];
    s32 NbZoneObjects = 0;
    // Resources kept resolved and alive, otherwise unused.
    BaseObject_ZHdl ExtraResources[WORLD_MAX_FIXED];
    s32 NbExtraResources = 0;
    // The per-viewport draw state, used by the world draw only.
    DynArray_Z<SeadZoneData_Z, 32, 0, 0, 4> VpZoneData[4];
    BitArray_Z VpCells[4];
    // The zone occluder and whether the world has occluders (the camera occluder manipulator reads
    // both each frame).
    Occluder_ZHdl ZoneOccluder;
    bool HasOccluders = false;

    // ---- the draw's debug primitives and its "Lock View" copies ----
    struct DebugLine_Z {
        Vec3f A, B;
        Color C;
    };
    struct DebugTriangle_Z {
        Vec3f P[3];
        Color C;
    };
    struct DebugText3D_Z {
        Vec3f Pos;
        Color C;
        char Text[64];
    };
    struct PosName2D_Z {
        Vec2f Pos;
        Color C;
        char Text[64];
    };
    DynArray_Z<DebugLine_Z, 32, 0, 0, 4> DebugLines;
    DynArray_Z<DebugTriangle_Z, 32, 0, 0, 4> DebugTriangles;
    DynArray_Z<DebugText3D_Z, 32, 0, 0, 4> DebugTexts3D;
    DynArray_Z<PosName2D_Z, 32, 0, 0, 4> DebugTexts2D;
    // The camera each viewport's "Lock View" list was saved with (made at the first save).
    Camera_Z* LockCameras[4] = {};
    // The draw's two lists and the frame's omni lights, allocated at the first draw and reused (a
    // frame allocates nothing), and the line crossings of the occluded trace.
    struct DrawScratch_Z;
    DrawScratch_Z* Scratch = nullptr;
    DynArray_Z<f32, 32, 0, 0, 4> Crossings;

private:
    // Frees the draw's scratch and its "Lock View" cameras.
    void FreeDrawState();
    void EmptyAll();
    bool ReadWorld(ReadCursor_Z& cursor, const char*& why);
    // The node record of extra object 1 (made by SetExtraObject1 or EndLoad).
    Node_ZHdl ExtraNode1;
    bool LinksPending = false;
    bool LoadFailed = false;
};
