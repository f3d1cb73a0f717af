// Node_Z: a node of the scene graph. Every placed thing of a level, a menu scene or a cutscene is
// one: a place in a first-son / next-brother tree (with a previous-brother link), a local
// translation, rotation and uniform scale relative to its parent, the world transform derived
// from them (the world matrix lives in the matrix pool, Mat4x4Buffer_Z), the shared object it
// shows and that object's per-instance data, an editor text, the light and fog that apply to it,
// a world id and the agent made for it.
//
// Transform changes are deferred: the setters store, Changed marks the node moved (0x10) and its
// ancestors (0x1), and Update recomputes exactly the marked branches once a frame, lets each
// object refresh itself for its node and re-enters moved nodes in their world's grids. Inverses
// are computed only on demand (flags 0x80 and 0x100).
//
// Ownership: tree links, object, instance data, user define, light and fog are plain pointers to
// objects kept alive by marking (a tree stays alive from its root down: a node marks its object,
// its instance data, its head son and its next brother, never its parent). The destructor gives
// the matrix id back; it unlinks nothing, so callers Remove a node before it goes. The record is
// read by LoadLinks/Load, its identifiers become pointers in EndLoad (NodeLoad_Z.cpp). Main thread.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Rect_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Object_Z.h"

class HFogData_Z;
class LightData_Z;
class UserDefine_Z;
class World_Z;
DECLARE_HDL_Z(HFogData_Z, ObjectDatas_ZHdl);

// Node flags.
constexpr u32 NODE_SON_CHANGED = 0x1;         // a node below has changed
constexpr u32 NODE_MOVED = 0x10;              // the world transform must be recomputed
constexpr u32 NODE_LIGHTING_CHANGED = 0x20;   // set on the root by LightingChanged
constexpr u32 NODE_OBJECT_CHANGED = 0x40;     // the object must be updated without a new transform
constexpr u32 NODE_INVERSE_STALE = 0x80;      // the inverse world matrix is stale
constexpr u32 NODE_INVROT_STALE = 0x100;      // the inverse world rotation is stale
constexpr u32 NODE_WORLD_ANIM = 0x200;        // the node carries a world animation
constexpr u32 NODE_NO_AGENT = 0x1000;
constexpr u32 NODE_LOD_AGENT = 0x2000;
constexpr u32 NODE_NO_COLLISION_GRID = 0x10000;
constexpr u32 NODE_NO_DISPLAY_GRID = 0x20000;
constexpr u32 NODE_HIDDEN = 0x40000;
constexpr u32 NODE_NO_INSTANCE_DATA = 0x1000000;
constexpr u32 NODE_COLLIDES = 0x4000000;      // takes part in the world's collision queries
constexpr u32 NODE_SHADOW_DATA = 0x8000000;
// The marks that make the update visit a node.
constexpr u32 NODE_UPDATE_MARKS = NODE_SON_CHANGED | NODE_MOVED | NODE_OBJECT_CHANGED;

class Node_Z : public ResourceObject_Z {
public:
    // Size of the data block of the record.
    static constexpr u32 DataSize = 386;

    Node_Z();
    ~Node_Z() override;
    static BaseObject_Z* NewObject() { return new Node_Z; }

    // ---- resource protocol (NodeLoad_Z.cpp) ----
    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    void AfterEndLoad() override { BuildNonShared(false, false); }
    bool MarkHandles() override;

    // ---- accessors ----
    Node_Z* GetParent() const { return Parent; }
    Node_Z* GetHeadSon() const { return HeadSon; }
    Node_Z* GetNext() const { return NextBrother; }
    Node_Z* GetPrevious() const { return PrevBrother; }
    u32 GetFlag() const { return Flags; }
    s16 GetWorldId() const { return WorldId; }
    u16 GetMatrixId() const { return MatrixId; }
    ObjectDatas_Z* GetObjectDatas() const { return ObjectDatas; }
    UserDefine_Z* GetUserDefine() const { return UserDefine; }
    LightData_Z* GetLight() const { return Light; }
    HFogData_Z* GetHFog() const { return HFog; }
    // The node's light map (the lighting baked into a second texture), looked up again through its
    // handle: null when there is none or it was deleted.
    Bitmap_Z* GetLightMap() const;
    void SetLightMap(const Bitmap_ZHdl& bitmap) { LightMap = bitmap; }
    BaseObject_Z* GetLinkA() const { return LinkA; }
    BaseObject_Z* GetLinkB() const { return LinkB; }
    Agent_ZHdl& GetAgent() { return Agent; }
    const Agent_ZHdl& GetAgent() const { return Agent; }
    const Mat4x4& GetWorldMatrix() const { return *WorldMatrix; }
    Mat4x4* GetWorldMatrixPtr() const { return WorldMatrix; }
    const Mat3x3& GetMatRotInWorld() const { return MatRotInWorld; }
    const Quat& GetRotInWorld() const { return RotInWorld; }
    const Vec3f& GetTranslation() const { return Translation; }
    const Quat& GetRotation() const { return Rotation; }
    f32 GetScale() const { return Scale; }
    f32 GetWorldScale() const { return WorldScale; }
    f32 GetInvWorldScale() const { return InvWorldScale; }
    Vec3f GetWorldTranslation() const { return WorldMatrix->GetMatrixTrans(); }
    // The local z axis turned by the world rotation.
    Vec3f GetWorldForward() const { return RotInWorld * Vec3f(0, 0, 1); }
    const Color& GetDfltColor() const { return DfltColor; }
    void SetDfltColor(const Color& c) { DfltColor = c; }
    const Sphere_Z& GetWorldBSphere() const { return WorldBSphere; }
    // Asks the memory early for the fields a grid gathering reads (flags, world sphere, object
    // links and the object's handle, which the collection checks), so that the misses over many
    // nodes overlap; changes nothing.
    void PrefetchGridFields() const {
        __builtin_prefetch(&Flags);
        __builtin_prefetch(&WorldBSphere);
        __builtin_prefetch(&Object);
        __builtin_prefetch(&ObjectHdl);
    }
    // The same for what the draw reads of a listed node (world sphere, the world matrix's
    // address, light, fog, flags); the matrix itself once its address has come.
    void PrefetchDrawFields() const {
        __builtin_prefetch(&WorldBSphere);
        __builtin_prefetch(&WorldMatrix);
        __builtin_prefetch(&Light);
        __builtin_prefetch(&Flags);
    }
    void PrefetchWorldMatrix() const { __builtin_prefetch(WorldMatrix); }
    // What a classification reads of a node (flags, object) and what listing it reads (the
    // object's handle, the instance data): the four sit together from Flags to ObjectDatas. And
    // what a flush writes (flags).
    void PrefetchClassFields() const {
        __builtin_prefetch(&Flags);
        __builtin_prefetch(&ObjectDatas);
    }
    void PrefetchFlags() const { __builtin_prefetch(&Flags, 1); }
    void SetWorldBSphere(const Sphere_Z& s) { WorldBSphere = s; }
    f32 GetSoundNear() const { return SoundNear; }
    f32 GetSoundFar() const { return SoundFar; }
    void SetSoundDistances(f32 nearDist, f32 farDist) {
        SoundNear = nearDist;
        SoundFar = farDist;
    }
    // (OccluderZoneList, the node's list in its world's zone occluder, is declared below with the
    // fields the world draw reads.)
    // What the world's grids keep on the node: one entry and one rectangle per grid, and a word.
    s32& GetDisplayGridEntry() { return DisplayGridEntry; }
    s32& GetCollisionGridEntry() { return CollisionGridEntry; }
    Rect_Z& GetDisplayGridRect() { return DisplayGridRect; }
    Rect_Z& GetCollisionGridRect() { return CollisionGridRect; }
    u32& GetGridWord() { return GridWord; }
    // The node's filing changed: the next filing asks the grids again.
    void ForgetFiling() { FiledGrids = 0; }

    void SetLight(LightData_Z* light) { Light = light; }
    void SetHFog(HFogData_Z* fog) { HFog = fog; }
    void SetAgent(const Agent_ZHdl& agent) { Agent = agent; }
    void SetObjectDatas(const ObjectDatas_ZHdl& data) { ObjectDatas = data; }
    void SetUserDefine(UserDefine_Z* u) { UserDefine = u; }
    void EnableFlag(u32 bits) {
        Flags |= bits;
        if (bits & NODE_UPDATE_MARKS) Marked();
    }
    void DisableFlag(u32 bits) { Flags &= ~bits; }
    // On this node and, recursive, on every node of its subtree (not its brothers).
    void EnableFlag(u32 bits, bool recursive);
    void DisableFlag(u32 bits, bool recursive);
    // Stores the object and marks the node moved.
    void SetObject(Object_Z* object) {
        Object = object;
        ObjectHdl = object ? Object_ZHdl(object->GetHandle()) : Object_ZHdl();
        Changed();
    }
    // The object; with recheck, looked up again through its own handle (null once deleted).
    // (Inline: the world draw's walk asks it of every node it meets.)
    Object_Z* GetObject(bool recheck = false) const {
        return recheck ? static_cast<Object_Z*>(ObjectHdl.GetPtr()) : Object;
    }

    // ---- the tree (Node_Z.cpp) ----
    Node_ZHdl GetRoot();
    // True when the node of h is a strict ancestor of this node.
    bool IsSon(const Node_ZHdl& h) const;
    // Attaches son as the new head son. keepWorld: its local transform is recomputed so that its
    // world transform stays. changed: Changed() on it. A son that has a parent (this one or
    // another) is first taken out of that parent's sons, keeping its subtree, and marked moved; a
    // son coming from another world leaves that world's grids. A handle that yields no node, this
    // node or one of its ancestors (the son's own subtree), and a node the collection is deleting,
    // are reported and change nothing. True when the son was attached.
    bool AddSon(const Node_ZHdl& son, bool keepWorld, bool changed);
    // Detaches the node from its parent (a root is left alone); its world transform becomes its
    // local one. withSons clear: its sons go to the former parent, in order, before its other sons,
    // keeping their world transforms. leaveWorld: also World_Z::UnRef. It leaves the grids either way.
    void Remove(bool withSons, bool leaveWorld);
    // The world id; recursive: also the whole subtree and the following brothers with theirs.
    void SetWorldId(s16 id, bool recursive);

    // Finders: depth first, the node, then its head son's subtree, then its next brother. With
    // withBrothers clear the walk covers the node and its subtree only.
    void GetByObjectType(DynArray_Z<Node_ZHdl, 32, 1, 1, 4>& out, s32 type, bool withBrothers);
    void GetNodesFromFlag(DynArray_Z<Node_ZHdl, 32, 1, 1, 4>& out, u32 any, u32 none, bool withBrothers);
    void GetAllSons(DynArray_Z<Node_ZHdl, 32, 1, 1, 4>& out, bool withBrothers) const;
    void GetAllNodes(DynArray_Z<Node_ZHdl, 32, 1, 1, 4>& out) const { GetAllSons(out, true); }
    void GetSonsCount(s32& count, bool withBrothers) const;
    // The first match in walk order goes into result; the walk stops once result designates a live
    // node, and result is left untouched when nothing matches.
    void GetByName(const Name_Z& name, Node_ZHdl& result, bool withBrothers);
    void GetByObjectName(const Name_Z& name, Node_ZHdl& result, bool withBrothers);
    // The node, its subtree and its following brothers; a null text is the name id 0.
    Node_ZHdl FindNodeByName(const Name_Z& name);
    Node_ZHdl FindNodeByName(const char* name);

    // ---- visibility and grid membership ----
    void Hide(bool recursive);
    void UnHide(bool recursive);
    void HideSons();
    // Enters the node in the world's grids, as its flags and the object's flags allow.
    void Ref(World_Z* world, Object_Z* object);
    // Takes the node out of its world's grids.
    void UnRef();

    // ---- lighting links ----
    void SetLighting(LightData_Z* light, HFogData_Z* fog, bool onlyIfEmpty);
    void LightingChanged();
    LightData_Z* GetUpperDLight();
    LightData_Z* GetFirstDLight();
    HFogData_Z* GetUpperHFog();
    HFogData_Z* GetFirstHFog();

    // ---- copies and instance data ----
    // A new parentless node with this one's transform, object and colour; ownData: its own
    // instance data, else this one's shared.
    void Clone(Node_ZHdl& result, bool ownData);
    // Gives the node its own instance data, a clone of its object's template.
    void BuildNonShared(bool recursive, bool withBrothers);

    // ---- transforms (NodeTransform_Z.cpp) ----
    // Store only: the caller calls Changed afterwards.
    void SetTranslation(const Vec3f& t) { Translation = t; }
    void SetRotation(const Quat& q) { Rotation = q; }
    void SetScale(f32 s) { Scale = s; }
    void Changed() { Changed(NODE_MOVED); }
    void Changed(u32 bits);
    // Set the local transform so that the world one becomes the given one, then Changed.
    void SetFromWorldTrans(const Vec3f& p);
    void SetFromWorldRot(const Quat& q);
    void SetFromWorldScale(f32 s);
    void SetFromWorldTransRot(const Vec3f& p, const Quat& q);
    void SetFromWorldTransScale(const Vec3f& p, f32 s);
    void SetFromWorldTransRotScale(const Vec3f& p, const Quat& q, const f32& s);
    // The world rotation and scale become q and s about the node's own origin (its world position
    // stays), and the node is brought up to date at once: the same local and world transforms,
    // object update and grid entries as SetFromWorldTransRotScale(its world position, q, s)
    // followed by Update(), without marking its ancestors for the next walk (nothing is left
    // for it to do). A node with sons or with a mark already set takes that full path. For an
    // object that turns in place every frame (a spinning pick-up).
    void TurnAndScaleInPlace(const Quat& q, f32 s);
    // Updates the node's branch in its own world.
    void Update();
    void Update(World_Z* world, Node_Z* parent);
    // Computes the world transforms of the node, its subtree and (withBrothers) its following
    // brothers unconditionally; enters nothing in the grids.
    void InitNode(bool withBrothers);
    void UpdateTM(Node_Z* parent);
    void UpdateRootTM();
    // Writes m as the world matrix (the pool's current buffer, taking the entry when the node has
    // none there) with its rotation, both inverses stale: for an object that frames its node
    // itself (a camera). The local transform is left as it is.
    void SetWorldMatrixFrom(const Mat4x4& m);
    const Mat4x4& GetInverseWorldMatrix();
    const Mat3x3& GetInverseMatRotInWorld();
    // A world-space query volume in the node's space.
    void GetLocal(const Sphere_Z& world, Sphere_Z& local);
    void GetLocal(const Segment_Z& world, Segment_Z& local);
    void GetLocal(const Capsule_Z& world, Capsule_Z& local);

    // How many times an inverse was computed (the caches' cost, for tests and statistics).
    static u32 InverseCount;
    // Counts the node's world transform recomputations and writes: whatever was built from the
    // world matrix with an older count is stale.
    u32 GetTransformCount() const { return TransformCount; }
    // A byte the node sets to 0 the next time its world transform is recomputed or written, or the
    // node goes; the watch is then dropped. For a class that keeps a copy of the node's world
    // position side by side with others' for as long as the node does not move: the byte must live
    // as long as the program (fixed storage). A node keeps one watch: false (nothing watched) when
    // it watches another byte already.
    bool WatchMoves(u8* byte) {
        if (MovedWatch && MovedWatch != byte) return false;
        MovedWatch = byte;
        return true;
    }
    // Drops the watch of that byte (another byte's watch stays).
    void UnwatchMoves(const u8* byte) {
        if (MovedWatch == byte) MovedWatch = nullptr;
    }
    const u8* GetMovesWatch() const { return MovedWatch; }

private:
    Mat4x4& PoolMatrix();
    void TakeWorldMatrix();
    void EnterGrids(World_Z* world, Object_Z* object);
    bool GridCellsUnchanged(const World_Z& world, bool display, bool collision) const;
    // The filing kept so that an update whose sphere covers the same cells by construction asks
    // no grid: for the centre (FiledX, FiledZ) every radius in [FiledRMin, FiledRMax] was seen
    // to give the node's present cells in each grid of FiledGrids (1 display, 2 collision), and
    // since then no grid was laid out again (FiledLayout) nor was the node's filing changed (a
    // grid's Ref or UnRef forgets it). The cells of a box only grow with its radius, so a radius
    // between two that gave the same cells gives them too.
    bool FilingHolds(u32 grids) const;
    // The present sphere gives the present cells in those grids: the kept radii grow to it (same
    // centre, extend), or start from it.
    void KeepFiling(u32 grids, bool extend);
    // Whether filing the node in its world's grids would change nothing at all: no sphere to file
    // it by, and no kept rectangle to file it by again (a node attached again).
    bool NothingToFile() const {
        return !(WorldBSphere.Radius > 0.0f) && !(DisplayGridEntry == -1 && DisplayGridRect.X0 >= 0) &&
               !(CollisionGridEntry == -1 && CollisionGridRect.X0 >= 0);
    }
    void LeaveGrids(World_Z* world);
    void SetFromWorldTransPart(const Vec3f& p);
    // The world transform changes: the count moves and the watch, if any, is told.
    void TransformChanged() {
        ++TransformCount;
        if (MovedWatch) {
            *MovedWatch = 0;
            MovedWatch = nullptr;
        }
    }
    void MarkOwn();
    // The update's list of marked sons (see UpdateSons in NodeTransform_Z.cpp).
    void Marked();
    void UpdateSons(World_Z* world);
    void UnlistFromParent();
    // Takes the node out of its parent's sons (it must have a parent); its subtree stays with it.
    void Unlink();
    void RelistSons(bool complete);

    // What the world draw reads of every node it meets, first and together, so that a node costs
    // the walk one memory line (two for some placements of the node) instead of four: the flags,
    // the object and its handle, the instance data (the walk and the listing), the world matrix's
    // address, the light and the fog (the draw of a listed node), the occluder zone list; then
    // the tree links, which every tree walk reads with the flags.
    u32 Flags = NODE_COLLIDES;
    // The object's own handle, to look it up again (GetObject(true)) without reading a deleted object.
    Object_ZHdl ObjectHdl;
    Object_Z* Object = nullptr;
    ObjectDatas_Z* ObjectDatas = nullptr;
    Mat4x4* WorldMatrix = nullptr;
    LightData_Z* Light = nullptr;
    HFogData_Z* HFog = nullptr;

public:
    // The node's list in its world's zone occluder (an index into the occluder's zone-list table,
    // 0 for none): a node whose zones are all hidden is not drawn by the world draw.
    u32 OccluderZoneList = 0;

private:
    Node_Z* Parent = nullptr;
    Node_Z* HeadSon = nullptr;
    Node_Z* PrevBrother = nullptr;
    Node_Z* NextBrother = nullptr;
    // The update walks only the sons that may carry a mark (NODE_UPDATE_MARKS), in brother order,
    // instead of every son: DirtySons lists them (in no order, through DirtyNext) while
    // SonsListed holds, and BrotherRank orders them while RanksValid holds. Without either the
    // walk visits every son, as it did before, and lists them again.
    Node_Z* DirtySons = nullptr;
    Node_Z* DirtyNext = nullptr;
    s32 BrotherRank = 0;
    u16 DirtyCount = 0;
    bool InParentList = false;
    bool SonsListed = false;
    bool RanksValid = false;
    Agent_ZHdl Agent;
    Mat4x4 InvWorldMatrix;
    Mat3x3 MatRotInWorld;
    s32 CollisionGridEntry = -1;
    s32 DisplayGridEntry = -1;
    Mat3x3 InvMatRotInWorld;
    f32 SoundNear = 0.0f;
    f32 SoundFar = 0.0f;
    s16 WorldId = -1;
    u16 MatrixId = 0;
    Quat RotInWorld{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3f Translation{0.0f, 0.0f, 0.0f};
    Quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    f32 Scale = 1.0f;
    f32 WorldScale = 1.0f;
    f32 InvWorldScale = 1.0f;
    u32 GridWord = 0;
    Color DfltColor{1.0f, 1.0f, 1.0f, 1.0f};
    Sphere_Z WorldBSphere{Vec3f(0, 0, 0), -1.0f};
    Rect_Z DisplayGridRect;
    Rect_Z CollisionGridRect;
    f32 FiledX = 0.0f, FiledZ = 0.0f, FiledRMin = 0.0f, FiledRMax = 0.0f;
    u32 FiledLayout = 0;
    u8 FiledGrids = 0;
    UserDefine_Z* UserDefine = nullptr;
    BaseObject_Z* LinkA = nullptr;
    BaseObject_Z* LinkB = nullptr;
    // Set by Load until EndLoad: the pointer links still hold resource identifiers.
    bool LinksPending = false;
    Bitmap_ZHdl LightMap;
    u32 TransformCount = 0;
    u8* MovedWatch = nullptr;
    // Counts the marks set through Changed and EnableFlag: a walk that sees it move knows that
    // an update marked a node meanwhile, and goes on brother by brother.
    static u32 MarkCount;
};
