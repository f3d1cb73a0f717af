// ObjectMove_Z: the manipulator that moves one scene node through the world, the base of every
// mover of a level (thrown objects, characters, vehicles, many-object movers and the game's own).
//
// Each frame the mover runs twice: in update group 6 its Update(float) sets this frame's speed,
// then the game's move container asks it for the new position (ComputeNewPos), lets it collide
// (DisableCollision .. UpdateCollision .. RestoreCollision), commits the move (the zone Update) and
// places its shadow (UpdateShadow). Besides plain integration it runs timed goto paths, keeps the
// node's starting pose and father for Reset, follows the node it stands on (the node link) and
// reports hits to its agent as script messages.
//
// Code by concern: ObjectMove_Z.cpp (life cycle, pose, links), ObjectMoveGoto_Z.cpp (integration
// and goto), ObjectMoveCollision_Z.cpp (spheres and the collision pass), ObjectMoveNode_Z.cpp (the
// node link), ObjectMoveShadow_Z.cpp (shadow placement). Main thread only; the shared line result
// is valid within one mover's move.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/StaticArray_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Runtime/Manipulator_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/ColSphereResult_Z.h"

class SeadZone_Z;
class World_Z;

// Mover flags (64-bit; each named by its value).
constexpr u64 MOVE_FLAG_FRAME_1 = 0x1ull;
constexpr u64 MOVE_FLAG_FRAME_2 = 0x2ull;
constexpr u64 MOVE_FLAG_KEEP_4 = 0x4ull;               // kept through Reset; for subclasses
constexpr u64 MOVE_FLAG_PLAYER = 0x8ull;               // player object, kept through Reset
constexpr u64 MOVE_FLAG_LINK_ROTATED = 0x80ull;        // the link rotation was computed this frame
constexpr u64 MOVE_FLAG_FRAME_100 = 0x100ull;
constexpr u64 MOVE_FLAG_FRAME_200 = 0x200ull;
constexpr u64 MOVE_FLAG_VOLUMES = 0x2000ull;           // triggers collision volumes
constexpr u64 MOVE_FLAG_SHADOW = 0x4000ull;            // keeps its cast shadow
constexpr u64 MOVE_FLAG_DYNAMIC = 0x8000ull;           // pushes the spring bones it touches
constexpr u64 MOVE_FLAG_REFLECTION = 0x10000ull;       // the ground sets the reflection kind
constexpr u64 MOVE_FLAG_LIGHTING = 0x20000ull;         // the ground sets the lighting
constexpr u64 MOVE_FLAG_DEPTH = 0x40000ull;            // depth probe
constexpr u64 MOVE_FLAG_COLLECT = 0x80000ull;          // picks collectables up
constexpr u64 MOVE_FLAG_ZONE_ANY = 0x7FFC00ull;        // the move pass gathers a zone for it
constexpr u64 MOVE_FLAG_GROUND = 0x1000000ull;         // the base collision keeps it on the ground
constexpr u64 MOVE_FLAG_GOTO = 0x40000000ull;          // goto active
constexpr u64 MOVE_FLAG_GOTO_DIR = 0x80000000ull;      // goto active, the direction follows the motion
constexpr u64 MOVE_FLAG_GOTO_100 = 0x100000000ull;     // goto active
constexpr u64 MOVE_FLAG_GOTO_OFFSET = 0x200000000ull;  // goto active, the path offset is subtracted
constexpr u64 MOVE_FLAG_GOTO_FADE = 0x400000000ull;    // goto active, the offset fades over one second
constexpr u64 MOVE_FLAG_GOTO_SEGMENT = 0x800000000ull; // goto active, the segment message was sent
constexpr u64 MOVE_FLAG_GOTO_ANY = 0xFC0000000ull;
constexpr u64 MOVE_FLAG_LINK_FROM_POS = 0x1000000000ull;  // link measured from the position, turns
constexpr u64 MOVE_FLAG_LIVE_TIME = 0x4000000000ull;      // a throw runs; Abort sends 66
constexpr u64 MOVE_FLAG_WAIT_FREE = 0x10000000000ull;     // wait for no contact, then send 73
constexpr u64 MOVE_FLAG_FRAME_RESULTS = 0xFFFFFC0000000000ull;  // results living one frame
constexpr u64 MOVE_FLAG_LINK_TURN = 0x800000000000ull;    // follows the link node's turn this frame
constexpr u64 MOVE_FLAG_FREEZE = 0x8000000000000ull;      // integrates with a zero step this frame
constexpr u64 MOVE_FLAG_DEPTH_FOUND = 0x40000000000000ull;  // a depth surface was found this frame
// What Init and Reset switch on: shadow, spring-bone push, reflection and lighting.
constexpr u64 MOVE_FLAGS_DEFAULT = MOVE_FLAG_SHADOW | MOVE_FLAG_DYNAMIC | MOVE_FLAG_REFLECTION | MOVE_FLAG_LIGHTING;

// Node flags the mover reads.
constexpr u32 MOVE_NODE_CARRIER = 0x200;        // carries what stands on it (the node link)
constexpr u32 MOVE_NODE_PATCH = 0x4000;         // its object is a patch surface
constexpr u32 MOVE_NODE_COLLIDE_KEPT = 0x8000;  // holds the collision bit while suspended
constexpr u32 MOVE_NODE_LINK_LOCKED = 0x80000;  // ChangeLink leaves it where it is

class Node_Z;
// Takes a node out of the collision queries for a mover's pass, keeping its bit in
// MOVE_NODE_COLLIDE_KEPT; the restore gives it back. Both accept null.
void SuspendNodeCollision(Node_Z* node);
void RestoreNodeCollision(Node_Z* node);

// Script messages the mover sends.
constexpr s32 MOVE_MSG_GOTO_STEP = 52;     // value: the path length
constexpr s32 MOVE_MSG_GOTO_SEGMENT = 53;
constexpr s32 MOVE_MSG_GOTO_END = 54;
constexpr s32 MOVE_MSG_LIVE_END = 66;
constexpr s32 MOVE_MSG_HIT = 70;
constexpr s32 MOVE_MSG_FREE = 73;
// The value of a message that carries none.
constexpr f32 MOVE_MSG_NO_VALUE = -1612.0f;

// Sphere kinds of GetSphere.
constexpr u16 MOVE_SPHERE_DURL = 0;
constexpr u16 MOVE_SPHERE_DUR_ADD = 1;
constexpr u16 MOVE_SPHERE_COLLECT = 2;
constexpr u16 MOVE_SPHERE_SHADOW = 3;
constexpr u16 MOVE_SPHERE_STRENGTH = 4;

// Per moved node: data the subclasses read (the base only carries it).
struct ObjectMoveCollData_Z {
    Vec3f Vec{0.0f, 0.0f, 0.0f};
    u32 Word0 = 0;
    u32 Word1 = 0;
    f32 F0 = 0.0f;
    f32 F1 = 0.0f;
    f32 F2 = 0.0f;
};

// The node the object stands on and where it touched it.
struct ObjectMoveNodeLink_Z {
    Node_ZHdl Node;                   // null: no link
    Vec3f HitPoint{0, 0, 0};          // world point touched when the link was made
    Vec3f LandingPoint{0, 0, 0};      // a point in the node's space for the edge clinging
    Vec3f LocalHit{0, 0, 0};          // the hit point in the node's space
    Vec3f LocalOffset{0, 0, 0};       // hit point + offset in the node's space
    Vec3f Front{0, 0, 1};             // the node's world front when the link was made
    u32 PatchId = 0;
    Vec2f UV{0, 0};
    u64 SurfaceFlags = 0;
    f32 HitValue = 0.0f;
    Object_Z* SurfaceObject = nullptr;         // read only while Node resolves and still shows it
    ObjectDatas_Z* SurfaceObjectData = nullptr;
    f32 Last = 0.0f;
};

// The timed path of the goto movement; the user fills it and sets a goto bit.
struct ObjectMoveGoto_Z {
    Vec3f A3{0, 0, 0}, A2{0, 0, 0}, A1{0, 0, 0}, A0{0, 0, 0};  // cubic ((a3 t + a2) t + a1) t + a0
    f32 InvSinTheta = 0.0f;
    f32 Theta = 0.0f;
    Quat Q0{1, 0, 0, 0};
    Quat Q1{1, 0, 0, 0};
    Node_ZHdl SplineNode;  // when set, the path is the spline this node carries
    Vec3f Offset{0, 0, 0};
    Node_ZHdl GoalNode;
    f32 Duration = 0.0f;
    f32 Elapsed = 0.0f;    // -1 once the end of the path is reached
};

// Movers of one class that are mostly idle (placed pick-ups far from the camera) keep, side by
// side, one byte each saying the move pass may pass them over this frame: the pass then reads
// that byte instead of the mover, its handles and its node. Prepare fills the bytes once a frame
// (the pass calls it before the first such mover it meets); a mover's byte is its slot, fixed for
// its life. The bytes are the class's own fixed storage (Count of them), never the heap's. A class
// sets a byte only when the mover's whole step would change nothing.
struct MoveSkipTable_Z {
    void (*Prepare)() = nullptr;
    const u8* Skip = nullptr;
    s32 Count = 0;
    u32 PreparedPass = 0;
    bool Skips(s32 slot) const { return slot >= 0 && slot < Count && Skip[slot] != 0; }
};

class ObjectMove_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectMove_Z; }
    // The line result every mover shares within its move (the character's ground hit, reused by
    // the shadow placement).
    static ColLineResult_Z ColLineResult;

    ObjectMove_Z() = default;
    ~ObjectMove_Z() override;
    void Init() override;
    void Reset() override;
    // The base clears the speed; subclasses compute the frame's speed here.
    void Update(f32 dt) override;

    // ---- the move ----
    virtual void Update(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& frontPos, f32 dt, s32 index);
    virtual void Update(SeadZone_Z& zone, const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& frontPos, f32 dt,
                        s32 index);
    // ---- the new position ----
    virtual void ComputeNewPos(const Vec3f& curPos, Vec3f& newPos, Vec3f& dir, f32 dt, s32 index);
    virtual void ResetPosAndRot(const Vec3f& pos, const Quat& rot);
    // ---- collision ----
    virtual void DisableCollision(World_Z* world, f32 dt, s32 index);
    virtual void BeforeUpdateCollision(SeadZone_Z& zone, const Vec3f& curPos);
    virtual void UpdateCollision(SeadZone_Z& zone, const Vec3f& curPos, Vec3f& newPos, Vec3f& frontPos, Vec3f& dir,
                                 f32 dt, s32 index);
    virtual void EndUpdateCollision(SeadZone_Z& zone, const Vec3f& oldPos, const Vec3f& oldPos2, const Vec3f& newPos,
                                    f32 dt, s32 index);
    virtual void RestoreCollision(SeadZone_Z& zone, s32 index);
    virtual void UpdateCollisionCollectable(SeadZone_Z& zone, const Vec3f& pos);
    virtual void UpdateSphereCollisionCollectable(SeadZone_Z&, const Sphere_Z&) {}
    virtual void SetCollideData(const Node_ZHdl& node, const ObjectMoveCollData_Z& data);
    virtual void UpdateShadow(SeadZone_Z& zone, f32 dt, s32 index);
    // ---- collision outside the move pass, collision reports ----
    virtual void UpdateCollisionShadow(World_Z* world, f32 dt);
    virtual bool UpdateCollisionLineFlag(const ColLineResult_Z& hit, const Vec3f& pos, s32 index);
    virtual bool UpdateCollisionSphereFlag(const ColSphereResult_Z& contact, const Vec3f& pos);
    virtual void UpdateCollisionMsg(Node_Z* node, const Vec3f& pos, u64 surfaceFlags, s32 index);
    // ---- depth ----
    virtual void UpdateDepth(SeadZone_Z& zone, const Vec3f& pos);
    virtual f32 GetDepthAdd() { return 4.0f; }
    virtual f32 GetDepthOrigin() { return 0.000001f; }
    virtual void SetDepthValue(f32) {}
    virtual void SetDepthOrigin(f32) {}
    virtual void SetNoDepthFound() {}
    // The mover's name for its depth hooks: the object's own name in the base.
    virtual const Name_Z& GetName() { return BaseObject_Z::GetName(); }
    // ---- node binding ----
    // Binds the node and its agent, and stores its starting pose.
    virtual void SetNodeObject(const Node_ZHdl& node, s32 index);
    virtual bool GetSphere(Sphere_Z& out, u16 kind, s32 index);
    virtual Node_ZHdl GetNode(s32) { return Node; }
    // The class's table of skippable movers and this mover's byte in it; none in the base.
    virtual MoveSkipTable_Z* GetSkipTable(s32& slot) {
        slot = -1;
        return nullptr;
    }
    virtual u32 IsNodeFlag(u32 flag, s32 index);
    virtual void SetNodeFlag(u32 flag, s32 index);
    virtual void EnableNodeFlag(u32 flag, s32 index);
    virtual void DisableNodeFlag(u32 flag, s32 index);
    // ---- position, rotation and scale (world values; the node's matrices are not updated) ----
    virtual Vec3f GetPos(s32 index);
    virtual f32 GetScale(s32 index);
    virtual Quat GetRot(s32 index);
    virtual void SetPos(const Vec3f& pos, s32 index);
    virtual void SetPosAndRot(const Vec3f& pos, const Quat& rot, s32 index);
    virtual void SetPosAndScale(const Vec3f& pos, f32 scale, s32 index);
    virtual void SetPosRotAndScale(const Vec3f& pos, const Quat& rot, f32 scale, s32 index);
    virtual void SetScale(f32 scale, s32 index);
    // ---- links and starting pose ----
    virtual bool ParentLink(s32 index);
    virtual void RestoreStartingPos(s32 index);
    virtual void StoreStartingPos(s32 index);
    // Moves node under newFather; false (nothing changed) for a locked node, a missing node or
    // father, or a father that is the node or one of its descendants.
    virtual bool ChangeLink(const Node_ZHdl& node, Node_Z* newFather, bool update, s32 index);
    // ---- motion state ----
    virtual const Vec3f& GetLastEffectiveSpeed(s32) { return Speed; }
    virtual const Vec3f& GetLastEffectiveAccel(s32) { return LastAccel; }
    virtual void FatherUnLinked(s32 index);
    virtual void Abort();
    // ---- dynamic collision and volumes ----
    virtual void UpdateDynamic(SeadZone_Z& zone, const Vec3f& oldPos, const Vec3f& newPos, s32 index);
    virtual void UpdateVolume(SeadZone_Z& zone, bool first);
    virtual void UpdateCollisionVolume(World_Z* world, bool first);
    // ---- node links ----
    virtual Vec3f UpdateCollisionNode(SeadZone_Z& zone, const Vec3f& pos, const Sphere_Z& probe, Vec3f& offset,
                                      Vec3f& offsetWorld, s32 index, bool keep);
    virtual Vec3f GetCollisionNodeDepl(const Vec3f& pos, Vec3f& offset, Vec3f& offsetWorld);
    virtual void InitLinkCollisionNode(ColLineResult_Z& hit, const Vec3f& offset, s32 index);
    virtual bool EndCollisionNode(bool, s32 index);
    virtual Node_Z* GetLinkCollisionNode(Vec3f& hitPoint, Vec3f& localHit, Vec3f& localOffset, Vec3f& front,
                                         s32 index);
    // The move pass runs once per index this answers, starting from -1, until it answers -1:
    // index 0 once for a mover of one node.
    virtual s32 NextMoveIndex(s32 after) { return after < 0 ? 0 : -1; }
    // A mover of many objects, each with its own node and flags: the move container lists it
    // without a node of its own and whatever its own first-frame flags (0x1, 0x2) say, since its
    // ComputeNewPos clears the objects' flags, never its own.
    virtual bool MovesManyObjects() const { return false; }
    // ---- accessors ----
    virtual const Vec3f& GetSpeed() const { return Speed; }
    virtual const Vec3f& GetAcceleration() const;
    virtual StaticArray_Z<Node_ZHdl, 8, 0, 1>& GetVolumeMemory(s32) { return VolumeMemory; }

    // The kept collision flags of the character mover's queries.
    u64 GetNoCollisionFlag() const { return NoCollisionFlags; }
    bool HasFlag(u64 bits, s32 = 0) const { return (Flags & bits) != 0; }
    void EnableFlag(u64 bits, s32 = 0) { Flags |= bits; }
    void DisableFlag(u64 bits, s32 = 0) { Flags &= ~bits; }
    u64 GetFlag(s32 = 0) const { return Flags; }
    u32 GetFlagLow() const { return static_cast<u32>(Flags); }
    u32 GetFlagHigh() const { return static_cast<u32>(Flags >> 32); }
    Agent_ZHdl* GetAgent() { return &Agent; }
    void SetCollideData(const ObjectMoveCollData_Z& data, s32 index);
    void ComputeGotoPos(const Vec3f& curPos, Vec3f& newPos, Vec3f& dir, f32 dt);
    bool UpdateRestoreNodeCollide(Node_ZHdl& partnerNode, const Vec3f& oldPos, const Vec3f& newPos, Vec3f& speed);

    // The camera agent that follows this mover.
    virtual void SetCameraAgent(Agent_ZHdl& agent) { CameraAgent = agent; }

    Node_ZHdl Node;
    Agent_ZHdl Agent;
    // A mover whose node collision is suspended against this one until the two separate.
    ObjectMove_ZHdl CollisionPartner;
    StaticArray_Z<Node_ZHdl, 8, 0, 1> VolumeMemory;
    u64 Flags = 0;
    Quat LinkRotation{1, 0, 0, 0};
    DynArray_Z<Vec3f, 1, 0, 0, 4> StartPos;
    DynArray_Z<Quat, 1, 0, 0, 4> StartRot;
    DynArray_Z<f32, 1, 0, 0, 4> StartScale;
    DynArray_Z<Node_ZHdl, 1, 1, 1, 4> StartFather;
    DynArray_Z<ObjectMoveCollData_Z, 1, 0, 0, 4> CollideData;
    u64 NoCollisionFlags = 0;
    // A second node suspended during the move (the rope, bumper or jump point a creature holds).
    Node_ZHdl IgnoredNode;
    ObjectMoveNodeLink_Z NodeLink;
    f32 ShadowDistance = -1.0f;
    ObjectMoveGoto_Z Goto;
    Vec3f Speed{0.0f, 0.0f, 0.0f};
    Vec3f LastAccel{0.0f, 0.0f, 0.0f};
    Agent_ZHdl CameraAgent;

protected:
    // The node's agent while both resolve.
    Agent_Z* GetAgentPtr();
    void SendToAgent(s32 message, f32 value);
};
