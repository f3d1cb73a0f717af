// LodMove_Z: the character mover. It walks a character on the ground along its down vector,
// slides it along walls, climbs slopes and steps, keeps it on moving nodes, lets it ride another
// mover (its vehicle) and turns it to face its motion. Everything a thrown object does (being
// carried, thrown, bouncing) it inherits from ObjectThrow_Z.
//
// Each frame its collision pass picks one way of colliding, in this order: as a plain object (node
// flag 0x2000 without 0x10000000, or mover flag 0x1000000), as a thrown object (live time), carried
// (stays where it was), without collision (flag 0x800 clear), hanging (the cling hook), walking.
// A walking character's motion is cut into sub-steps of at most half its body radius (at most 20),
// and each runs the moving-sphere step: ground following along DownVec, push-out of the body
// spheres against walls, ceilings and objects, contact flags, the ground snap.
//
// Riding: while Vehicule resolves, GetPos answers the vehicle's position, SetPos moves the vehicle
// and puts the character on the vehicle skeleton's seat bone (14). A vehicle chain is followed at
// most MaxVehiculeChain links; a loop, a longer chain or a skeleton without the seat counts as no
// vehicle (reported once per vehicle).
//
// Names used for the same fields elsewhere (the same fields, no second copies): DownDirection is
// DownVec; PlatformRotation is LinkRotation; ClingBoneA/B are ClingBone1/2; MoveSpeed is Speed;
// LinkedNodeHdl is IgnoredNode; LinkCollisionNodeHdl and LinkCollisionLocalPos are NodeLink.Node
// and NodeLink.LocalOffset.
//
// Code by concern: LodMove_Z.cpp (life cycle, commit, riding, ground placement),
// LodMoveCollision_Z.cpp (the pass, the ground reaction), LodMoveSphere_Z.cpp (the moving-sphere
// step), LodMoveCling_Z.cpp (edge clinging and the ledge climb), LodMoveCarry_Z.cpp (the grab
// search, the placing on the carry bone, the throw, Slerp), LodMoveShadow_Z.cpp (the shadow of a
// carried object and of a rider). Zones the mover opens itself (the climb, the carried object's
// volumes, the throw's corrections) use WORLD_QUERY_ZONE_FLAG and are only opened while a zone
// is free (LodMoveZone_Z.h): never a third live zone. Main thread only; the shared line result
// serves one mover's pass at a time.
#pragma once

#include "Engine/Agents/ObjectThrow_Z.h"

class World_Z;

// Mover flags of the character (64-bit; each named by its value). The creature layer may reuse
// bits in its own words.
constexpr u64 LOD_FLAG_CHARACTER = 0x4ull;               // a character mover (set by Init/Reset)
constexpr u64 LOD_FLAG_MASK_400 = 0x400ull;              // ground rays and spheres also meet 0x70000000000
constexpr u64 LOD_FLAG_COLLIDE = 0x800ull;               // character collision on
constexpr u64 LOD_FLAG_MASK_1000 = 0x1000ull;            // spheres also meet 0x200000000
constexpr u64 LOD_FLAG_CLING_ALLOWED = 0x200000ull;      // the edge search may run
constexpr u64 LOD_FLAG_CLING_CLIMB = 0x400000ull;        // a cling checks the climb (set by Init/Reset)
constexpr u64 LOD_FLAG_PLAIN = 0x1000000ull;             // the base's plain object collision is used
constexpr u64 LOD_FLAG_DUR_ADD = 0x10000000ull;          // the second body sphere collides (Init/Reset)
constexpr u64 LOD_FLAG_CARRIED_SPHERE = 0x20000000ull;   // a carried object's sphere collides (Init/Reset)
constexpr u64 LOD_FLAG_HANGING = 0x1000000000ull;        // hangs on a cling edge
constexpr u64 LOD_FLAG_GROUND_FOLLOW = 0x8000000000ull;  // the ground search reaches Object_Ray_Add_Down lower
constexpr u64 LOD_FLAG_NO_GROUND_LINK = 0x20000000000ull;  // the ground does not carry the character
constexpr u64 LOD_FLAG_GROUND_FOLLOWED = 0x40000000000ull; // ground found while following it
constexpr u64 LOD_FLAG_GROUND_80 = 0x80000000000ull;       // ground contact accepted
constexpr u64 LOD_FLAG_CEILING = 0x100000000000ull;        // ceiling contact
constexpr u64 LOD_FLAG_REFLEX = 0x200000000000ull;         // pushed back against the motion
constexpr u64 LOD_FLAG_GROUND_400 = 0x400000000000ull;     // ground contact accepted
constexpr u64 LOD_FLAG_NO_ACROSS = 0x800000000000ull;      // the frame's motion had no part across DownVec
constexpr u64 LOD_FLAG_WALL = 0x1000000000000ull;          // wall contact
constexpr u64 LOD_FLAG_PUSH_LIMIT = 0x20000000000000ull;   // the push-out stopped at its pass limit
constexpr u64 LOD_FLAG_ON_SURFACE_8 = 0x80000000000000ull; // stands on a surface of flag 0x8
constexpr u64 LOD_FLAGS_GOTO = 0xFC0000000ull;             // a scripted goto runs
constexpr u64 LOD_FLAG_ADD_SPEED = 0x200000000000000ull;   // the game adds AddSpeed (x and z) to its speed
// What Init and Reset switch on.
constexpr u64 LOD_FLAGS_DEFAULT = 0x30400004ull;

// Node flags the commit reads: 0x2000 without 0x10000000 moves the node as a plain object.
constexpr u32 LOD_NODE_PLAIN = 0x2000;
constexpr u32 LOD_NODE_PLAIN_OFF = 0x10000000;

// Surfaces the ground reaction knows.
constexpr u64 LOD_SURFACE_UPRIGHT = 0x8ull;            // stands upright; the agent is told (message 77)
constexpr u64 LOD_SURFACE_ANIMATE = 0x20ull;           // starts the hit node's animation
constexpr u64 LOD_SURFACE_NO_LINK = 0x40000000000ull;  // does not carry a character standing on it
constexpr s32 LOD_MSG_UPRIGHT_GROUND = 77;

// The bone of a vehicle's skeleton the rider sits on.
constexpr s32 LOD_SEAT_BONE = 14;

// Messages of the carrying (from and to the agents named in the code).
constexpr s32 LOD_MSG_PICKED = 61;      // from the carried object's agent to the carrier's, first placing
constexpr s32 LOD_MSG_PICK_START = 63;  // from the carrier's agent to the object's, just after 61
constexpr s32 LOD_MSG_PICK_HELD = 64;   // from the carrier's agent to the object's, once held
constexpr s32 LOD_MSG_THROWN = 65;      // from the carrier mover to the thrown object's agent

// Mover flags of a carried object read by the placing.
constexpr u64 LOD_FLAG_CARRY_BONE_ROT = 0x800000ull;  // takes the carry bone's rotation, not its own yaw

// Spherical interpolation from a (t = 0, exactly) to b (t = 1, exactly) the shorter way, with the
// table functions; not renormalised except where the two are equal or opposite.
Quat Slerp(const Quat& a, const Quat& b, f32 t);

class LodMove_Z : public ObjectThrow_Z {
public:
    static BaseObject_Z* NewObject() { return new LodMove_Z; }
    static constexpr s32 MaxSubSteps = 20;
    static constexpr s32 MaxPushPasses = 21;
    static constexpr s32 MaxVehiculeChain = 4;
    // Levels of a chain of carried characters that one placing follows.
    static constexpr s32 MaxCarryChain = 4;
    // Seconds of the hanging ease-in and of the pick-up blend.
    static constexpr f32 HangEaseIn = 0.2f;
    static constexpr f32 PickUpTime = 0.2f;

    LodMove_Z() = default;
    ~LodMove_Z() override;

    using ObjectThrow_Z::Update;
    using ObjectThrow_Z::UpdateCollision;

    void Init() override;
    void Reset() override;
    void Update(f32 dt) override;
    // The commit of the pass: position and the yaw towards front.
    void Update(const Vec3f& pos, const Vec3f& newPos, const Vec3f& front, f32 dt, s32 index) override;
    void DisableCollision(World_Z* world, f32 dt, s32 index) override;
    void UpdateCollision(SeadZone_Z& zone, const Vec3f& pos, Vec3f& newPos, Vec3f& front, Vec3f& dir, f32 dt,
                         s32 index) override;
    void RestoreCollision(SeadZone_Z& zone, s32 index) override;
    bool UpdateCollisionLineFlag(const ColLineResult_Z& hit, const Vec3f& pos, s32 index) override;
    Vec3f GetPos(s32 index) override;
    void SetPos(const Vec3f& pos, s32 index) override;
    void SetPosAndRot(const Vec3f& pos, const Quat& rot, s32 index) override;
    // True ends the node link (and the hang); false is the ledge climb: a hanging character is put
    // on top of the ledge when there is room, linked to the ledge's node as standing (true), or
    // left hanging as it was (false; also when it does not hang).
    bool EndCollisionNode(bool clear, s32 index) override;
    // The grab search after the pass (flag 0x100000): the nearest graspable object in reach of the
    // "COLLECT" sphere is taken (SetCarrying) when both agents agree and it is free to take.
    void UpdateCollisionCarrying(SeadZone_Z& zone, const Vec3f& pos, const Vec3f& newPos) override;
    // The carried object's shadow while held; a rider takes its vehicle's shadow pass and lighting
    // and casts none of its own.
    void UpdateShadow(SeadZone_Z& zone, f32 dt, s32 index) override;
    void UpdateCollisionCollectable(SeadZone_Z& zone, const Vec3f& pos) override;

    // ---- the appended operations ----
    virtual s32 GetCameraId() { return -1; }
    virtual void SetCameraDirFromZone(Vec3f&) {}
    virtual void SetCameraPos(Vec3f&) {}
    virtual Vec3f GetCameraDirFromZone() { return Vec3f(0.0f, 0.0f, 0.0f); }
    virtual Vec3f GetCameraPos() { return Vec3f(0.0f, 0.0f, 0.0f); }
    virtual const Node_ZHdl& GetCameraNodeDisable() { return CameraNodeDisable; }
    virtual void SetCameraNodeDisable(Node_ZHdl& node) { CameraNodeDisable = node; }
    // One sub-step: ground following, push-out, flags, the ground snap; p receives the new feet.
    virtual void UpdateCollisionMovingSphere(SeadZone_Z& zone, const Vec3f& s, const Vec3f& m, f32 r,
                                             StaticArray_Z<Sphere_Z, 10, 0, 1>& spheres, const Sphere_Z& main,
                                             Vec3f& p);
    // The edge clinging (zone, old position, motion M in and out, facing dir, front point, dt):
    // true while the character hangs, M then being the motion that keeps the hands on the grip
    // (eased in over HangEaseIn seconds); otherwise, with flag 0x200000, the grab of a cling edge
    // in front of the hands (true, M zero, on the frame of the grab).
    virtual bool UpdateCollisionCling(SeadZone_Z& zone, const Vec3f& pos, Vec3f& m, Vec3f& dir, Vec3f& front, f32 dt);
    virtual f32 ClingEdgeBack() { return 0.2f; }
    virtual f32 ClingEdgeAddY() { return -0.05f; }
    virtual f32 ClingEdgeRayAdd() { return 0.25f; }
    virtual f32 ClingEdgeLenMin() { return 0.2f; }
    virtual f32 ClingEdgeLandDist() { return 0.2f; }

    // ---- non-virtual ----
    Vec3f& GetDownVec() { return DownVec; }
    f32 GetObject_Ray_Add_Down() const { return Object_Ray_Add_Down; }
    bool IsFixCameraEnable() const { return FixCameraEnable != 0; }
    bool IsFocusCameraEnable() const { return FocusCameraEnable != 0; }
    void SetFixCameraEnable(bool on) { FixCameraEnable = on ? 1 : 0; }
    void SetFocusCameraEnable(bool on) { FocusCameraEnable = on ? 1 : 0; }
    const Vec3f& GetVehiculeDelta() const { return VehiculeDelta; }
    const Vec3f& GetCameraDelta() const { return CameraDelta; }
    void SetCameraDelta(const Vec3f& delta) { CameraDelta = delta; }
    const Vec3f& GetCameraFocus() const { return CameraFocus; }
    const Vec3f& GetCameraDistance() const { return CameraDistance; }
    // Puts the character on the ground below pos (a ray from up above it, of the given length);
    // returns the ground's surface flags, 0 without ground or without a world.
    u64 SetAtGroundAndRot(const World_ZHdl& world, const Vec3f& pos, const Quat& rot, f32 up, f32 length);
    u64 SetAtGroundAndRot(SeadZone_Z& zone, const Vec3f& pos, const Quat& rot, f32 up, f32 length);
    // Places the carried object on the carry bone for a carrier at pos turned by rot: the pick-up
    // path over the first PickUpTime seconds (messages 61 and 63 at the first placing, 64 once
    // held), then the bone; a carried character places what it carries in turn (at most
    // MaxCarryChain levels). Without the carry bone the pair is dissolved (reported).
    void LinkCarrying(const Vec3f& pos, const Quat& rot);
    // Throws the carried object with the record (its Speed and Thrower are written here): the
    // object is first kept off walls, floors and ceilings between it and the carrier, then
    // released (message 65 to its agent). A message other than -1 is not used: the object is
    // thrown from where it is. A null record is refused with a report.
    void ThrowCarrying(ObjectMoveData_Z* data, s32 message);
    // The ridden mover, null when it does not resolve or cannot be ridden.
    ObjectMove_Z* GetVehicule();
    // Motion dropped by the sub-step bound (metres, summed over the frames).
    f32 GetDroppedMotion() const { return DroppedMotion; }

    ObjectMove_ZHdl Vehicule;
    Vec3f ExtraDepl{0.0f, 0.0f, 0.0f};
    // The additional speed a carrier or a stream gives the character; the game's creature frame adds
    // it while LOD_FLAG_ADD_SPEED is set (the engine mover only keeps it).
    Vec3f AddSpeed{0.0f, 0.0f, 0.0f};
    Vec3f CameraFocus{0.0f, 0.0f, 0.0f};
    Vec3f VehiculeDelta{0.0f, 0.0f, 0.0f};
    Vec3f CameraDistance{0.0f, 0.0f, 0.0f};
    Vec3f CameraDelta{0.0f, 0.0f, 0.0f};
    Vec3f DownVec{0.0f, -1.0f, 0.0f};
    u8 FocusCameraEnable = 1;
    u8 FixCameraEnable = 1;
    Node_ZHdl CameraNodeDisable;
    f32 Object_Ray_Add_Down = 0.1f;
    s32 CarryBone = 17;
    s32 ClingBone1 = 5;
    s32 ClingBone2 = 6;
    Quat PickRot{1, 0, 0, 0};
    Quat PickYaw{1, 0, 0, 0};
    Vec3f PickBonePos{0.0f, 0.0f, 0.0f};
    Vec3f PickPos{0.0f, 0.0f, 0.0f};
    Vec3f CarryCurve[4]{};
    ColLineResult_Z GrabCandidate;

protected:
    // The placing of one level of a carry chain (level 0 is this carrier's own object).
    void LinkCarryingLevel(const Vec3f& pos, const Quat& rot, s32 level);
    // True when o is this mover or lies in its chain of carriers and vehicles (a few links).
    bool InCarrierChain(const ObjectMove_Z* o) const;
    // The sub-step count of a motion of length len with pass radius r (r <= 0: one).
    static s32 SubStepCount(f32 len, f32 r);
    // The seat of a vehicle: false when its skeleton has no seat bone.
    static bool GetSeat(ObjectMove_Z* vehicule, Vec3f& pos, Quat& rot);
    f32 DroppedMotion = 0.0f;
    // The vehicle that was reported as unusable (reported once).
    ObjectMove_Z* ReportedVehicule = nullptr;
    // Set once the foot offset was taken off the shared ground hit in this pass.
    bool HitConverted = false;
};
