// ObjectThrow_Z: the mover of an object that can be picked up and carried by another mover,
// thrown, dropped when its father node goes away, fall, bounce off the world and come to rest,
// turning its node smoothly upright while it flies and onto the surface it settles on.
//
// Carrying pairs: when A carries B, A's Carrying is B and B's Carrier is A (SetCarrying keeps
// both sides). While carried, the three bits 0x10, 0x20 and 0x40 stand for their stored copies
// 0x4000, 0x2000 and 0x10000. A throw (UnLinkThrow) takes its factors from the throw record,
// starts the live time and makes the thrower the collision partner until the two separate.
//
// In the move pass UpdateCollision sweeps the collision sphere from the old to the new position
// in at most seven moving-sphere queries of the pass's zone; each hit goes to the hit response
// (the second UpdateCollision), which reflects, scales, stops or settles the object, records the
// surface (UpdateCollisionLineFlag) and sends the collision messages (UpdateCollisionMsg).
//
// Code by concern: ObjectThrow_Z.cpp (life cycle, carrying, the throw, the rotation blend),
// ObjectThrowCollision_Z.cpp (the sweep, the hit response, the surface and the messages).
// Main thread only; handles are resolved each time they are used.
#pragma once

#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Agents/ObjectMoveData_Z.h"
#include "Engine/Scene/Skel_Z.h"

DECLARE_HDL_Z(ObjectThrow_Z, ObjectMove_ZHdl);

// Mover flags of the thrown object (64-bit; each named by its value).
constexpr u64 MOVE_FLAG_NO_RELINK = MOVE_FLAG_KEEP_4;        // comes to rest without a new father
constexpr u64 MOVE_FLAG_CARRIED_10 = 0x10ull;                // set while carried, from 0x4000
constexpr u64 MOVE_FLAG_CARRIED_20 = 0x20ull;                // set while carried, from 0x10000
constexpr u64 MOVE_FLAG_CARRIED_40 = 0x40ull;                // set while carried, from 0x2000
constexpr u64 MOVE_FLAG_SWEEP_400 = 0x400ull;                // sweeps, also against the classes 0x70000000000
constexpr u64 MOVE_FLAG_SWEEP_800 = 0x800ull;                // sweeps
constexpr u64 MOVE_FLAG_SWEEP_1000 = 0x1000ull;              // sweeps also against the class 0x200000000
constexpr u64 MOVE_FLAG_CARRY_COLLISION = 0x100000ull;       // EndUpdateCollision runs the carrying hook
constexpr u64 MOVE_FLAG_CARRY_STATE = 0x2000000000ull;       // cleared when taken, released or thrown
constexpr u64 MOVE_FLAG_CONTACT_80 = 0x80000000000ull;       // set with the ground contact
constexpr u64 MOVE_FLAG_CONTACT_CEILING = 0x100000000000ull;
constexpr u64 MOVE_FLAG_CONTACT_WALL = 0x200000000000ull;
constexpr u64 MOVE_FLAG_CONTACT_GROUND = 0x400000000000ull;
constexpr u64 MOVE_FLAG_SLIDING = 0x2000000000000ull;        // the last surface is steeper than the sliding slope
// The carried bits and their stored copies.
constexpr u64 MOVE_FLAGS_CARRIED = MOVE_FLAG_CARRIED_10 | MOVE_FLAG_CARRIED_20 | MOVE_FLAG_CARRIED_40;
constexpr u64 MOVE_FLAGS_CARRIED_STORE = MOVE_FLAG_VOLUMES | MOVE_FLAG_SHADOW | MOVE_FLAG_REFLECTION;
// What Init and Reset switch on besides the base's defaults.
constexpr u64 MOVE_FLAGS_THROW_DEFAULT = 0x800000ull | MOVE_FLAG_VOLUMES | MOVE_FLAG_SWEEP_1000 | MOVE_FLAG_SWEEP_800 |
                                         MOVE_FLAG_SWEEP_400;

// Surface flags the thrown object reacts to.
constexpr u64 THROW_SURFACE_SILENT = 0x8ull;                 // messages numbered 0, the normal not kept
constexpr u64 THROW_SURFACE_BOUNCY = 0x40000000000ull;       // always a bounce, never a new father

// Script messages the thrown object sends.
constexpr s32 THROW_MSG_RELEASED = 62;   // from the released object's agent to its carrier's
constexpr s32 THROW_MSG_TARGET_HIT = 67; // from the target's agent
constexpr s32 THROW_MSG_TARGET_MOVER = 68;
constexpr s32 THROW_MSG_THROWER_HIT = 72;
constexpr s32 THROW_MSG_TOUCHED = 74;

// The state of one sweep, handed to the hit response, which changes it.
struct ObjectMoveSphereColl_Z {
    Sphere_Z Sphere{Vec3f(0, 0, 0), 0.0f};  // centre as an offset from the object's position
    Vec3f Dir{0, 0, 0};                     // unit direction of the current segment
    f32 Length = 0.0f;                      // length still to travel
    Vec3f Start{0, 0, 0};                   // object position at the start of the segment
    Vec3f End{0, 0, 0};                     // object position at its end; the hit sets the contact
};

class ObjectThrow_Z : public ObjectMove_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectThrow_Z; }
    // Length of a segment of the rotation blend, and the speed a throw or a hit may reach.
    static constexpr f32 RotBlendDuration = 0.2f;
    static constexpr f32 MaxSpeed = 100.0f;
    // Links followed when SetCarrying looks for a cycle in the chain of carriers.
    static constexpr s32 MaxCarrierChain = 4;

    ObjectThrow_Z() = default;
    ~ObjectThrow_Z() override;

    using ObjectMove_Z::Update;
    using ObjectMove_Z::UpdateCollision;

    void Init() override;
    void Reset() override;
    // The live time, then speed += acceleration x dt (the base's clearing of the speed is not run).
    void Update(f32 dt) override;
    // Commits the position and runs one step of the rotation blend.
    void Update(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& frontPos, f32 dt, s32 index) override;
    void DisableCollision(World_Z* world, f32 dt, s32 index) override;
    // The sweep; may change newPos.
    void UpdateCollision(SeadZone_Z& zone, const Vec3f& pos, Vec3f& newPos, Vec3f& front, Vec3f& dir, f32 dt,
                         s32 index) override;
    void EndUpdateCollision(SeadZone_Z& zone, const Vec3f& pos, const Vec3f& start, const Vec3f& newPos, f32 dt,
                            s32 index) override;
    void RestoreCollision(SeadZone_Z& zone, s32 index) override;
    bool UpdateCollisionLineFlag(const ColLineResult_Z& hit, const Vec3f& pos, s32 index) override;
    void UpdateCollisionMsg(Node_Z* node, const Vec3f& pos, u64 surfaceFlags, s32 index) override;
    void SetNodeObject(const Node_ZHdl& node, s32 index) override;
    void FatherUnLinked(s32 index) override;
    void Abort() override;

    // ---- the appended operations ----
    // Cosines of limit angles.
    virtual f32 GetSLidingSlopeAngle() { return 0.707f; }
    virtual f32 GetSLidingMaxSlopeAngle() { return 0.173f; }
    virtual f32 GetReflexLimitAngle() { return 0.707f; }
    virtual f32 GetHCollMinAngle() { return 1.0f; }
    // Releases the object from its carrier and throws it with the record's values; a null record
    // is refused with a report.
    virtual void UnLinkThrow(ObjectMoveData_Z* data);
    // Called once when the live time runs out during a flight.
    virtual void EndLiveTimeObject() {}
    // False ends the sweep at a hit without stopping the object.
    virtual bool Bounce(const ColLineResult_Z&) { return true; }
    // The hit response; true ends the sweep.
    virtual bool UpdateCollision(const ColLineResult_Z& hit, ObjectMoveSphereColl_Z& sweep, f32 dt, s32 index);
    // The carried object's collision (the character mover fills it).
    virtual void UpdateCollisionCarrying(SeadZone_Z&, const Vec3f&, const Vec3f&) {}
    // Receives the node-collision displacement of each sweep.
    virtual void SetNodeDepl(const Vec3f&, f32) {}

    // ---- non-virtual ----
    Object_ZHdl& GetLodObject() { return LodObject; }
    Skel_ZHdl& GetSkelObject() { return SkelObject; }
    ObjectThrow_ZHdl& GetCarrying() { return Carrying; }
    void SetCurRot(const Quat& q) { CurRot = q; }
    // Sets the rotation to blend towards without starting a blend.
    void SetLastRot(const Quat& q) {
        LastRot = q;
        RotBlendTime = RotBlendDuration;
    }
    void UnHideMesh(const Name_Z& name);
    // Makes this mover carry the object, or carry nothing for a null handle. The object itself, or
    // one found in this mover's chain of carriers, would make a cycle: refused with a report.
    void SetCarrying(ObjectThrow_ZHdl object);

    Object_ZHdl LodObject;
    Skel_ZHdl SkelObject;
    f32 GroundFactor = 0.0f;
    f32 LiveTime = -1.0f;   // the throw record's default until a throw or a fall sets it
    f32 BounceFactor = 0.0f;
    f32 RestSpeed = 2.0f;   // the throw record's default until a throw or a fall sets it
    u32 GroundBounceCount = 0;
    ObjectMove_ZHdl Target;
    ObjectMove_ZHdl Thrower;
    Quat CurRot{1, 0, 0, 0};
    Quat LastRot{1, 0, 0, 0};
    f32 RotBlendTime = RotBlendDuration;
    ObjectThrow_ZHdl Carrying;
    ObjectThrow_ZHdl Carrier;
    f32 CarryTime = 0.0f;
    Vec3f LastNormal{0, 1, 0};
    Vec3f GroundNormal{0, 1, 0};
    Vec3f LastMoveDir{0, 0, 1};

protected:
    // The blend's goal that turns the node's up axis onto dir, in its father's frame; starts the
    // blend from the node's local rotation.
    void StartRotBlendTowards(const Vec3f& dir);
    // Releases this object from the carrier that holds it, if any.
    void LeaveCarrier();
    // The agent of a mover handle, null when either does not resolve.
    static Agent_Z* AgentOf(const ObjectMove_ZHdl& mover);
};
