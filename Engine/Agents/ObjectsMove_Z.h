// ObjectsMove_Z: one mover for many small objects at once. Every object has a record of its own
// (speed, acceleration, live time, factors, flags, node, partners, link and volume memory) kept in
// a hole array: freed slots are reused and a bit per slot marks the live ones. The base's
// per-object arrays (starting pose, father, collide data) always have as many entries as there
// are slots, so an object's index addresses them too. The move pass runs once per live object
// (NextMoveIndex), and every per-object operation takes the object's index.
//
// A plain object reports its first hit and is removed (with an object bank); the subclasses
// replace the hit response (ObjectsBounce_Z bounces, ObjectsBreak_Z moves the pieces of a broken
// object).
//
// Code by concern: ObjectsMove_Z.cpp (records, pose, ageing), ObjectsMoveCollision_Z.cpp (the
// sweep, the report, the link and the shadow). Main thread only.
#pragma once

#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/Includes/HoleArray_Z.h"

class BoneNode_Z;

// Node flag that says the node was drawn since it was last asked.
constexpr u32 MOVE_NODE_DRAWN = 0x2000000;
// The bits the many-object mover's Init switches on.
constexpr u64 MOVE_FLAGS_OBJECTS_DEFAULT = 0x1C01ull;

// The record of one object.
struct ObjectMove {
    RAW_MOVABLE_Z;
    Vec3f Speed{0, 0, 0};
    Vec3f Accel{0, 0, 0};
    f32 LiveTime = -1.0f;      // s; below 0 unlimited
    f32 FadeStart = 0.0f;      // s, when a piece begins to fade
    f32 FadeTime = 0.0f;       // s, how long it fades
    f32 GroundFactor = 0.0f;   // speed factor at a ground contact
    f32 GroundDist = -1.0f;    // m from the shadow probe's start to the last ground; -1 none yet
    f32 BounceFactor = 0.0f;   // speed factor at a bounce
    f32 RestSpeed = 0.0f;      // m/s below which a contact stops the object
    u64 Flags = 0;             // the object's own copy of the mover flags
    Node_ZHdl Node;
    BoneNode_Z* BoneNode = nullptr;  // the skeleton bone standing for the object (pieces)
    ObjectMove_ZHdl Owner;     // receives CollisionMsg; left out of the dynamic collision
    ObjectMove_ZHdl Ignored;   // left out of the queries while this object moves
    ObjectMove_ZHdl Target;    // receives 68 at each collision
    StaticArray_Z<Node_ZHdl, 8, 0, 1> VolumeMemory;
    Node_ZHdl LinkNode;        // the node the object is linked to by node collision
    Vec3f LinkPoint[3]{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // hit point, local hit, local offset

    ObjectMove() = default;
    // A copy starts with an empty volume memory: the nodes it remembers belong to the original.
    ObjectMove(const ObjectMove& o) { *this = o; }
    ObjectMove& operator=(const ObjectMove& o) {
        if (this == &o) return *this;
        Speed = o.Speed;
        Accel = o.Accel;
        LiveTime = o.LiveTime;
        FadeStart = o.FadeStart;
        FadeTime = o.FadeTime;
        GroundFactor = o.GroundFactor;
        GroundDist = o.GroundDist;
        BounceFactor = o.BounceFactor;
        RestSpeed = o.RestSpeed;
        Flags = o.Flags;
        Node = o.Node;
        BoneNode = o.BoneNode;
        Owner = o.Owner;
        Ignored = o.Ignored;
        Target = o.Target;
        VolumeMemory.Empty();
        LinkNode = o.LinkNode;
        for (int k = 0; k < 3; ++k) LinkPoint[k] = o.LinkPoint[k];
        return *this;
    }
};

class ObjectsMove_Z : public ObjectMove_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectsMove_Z; }

    ObjectsMove_Z() = default;
    ~ObjectsMove_Z() override;

    using ObjectMove_Z::SetCollideData;
    using ObjectMove_Z::Update;
    using ObjectMove_Z::UpdateCollision;

    void Init() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Update(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& frontPos, f32 dt, s32 index) override;
    // The zone's move commits object index (the base's commits object 0).
    void Update(SeadZone_Z& zone, const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& frontPos, f32 dt,
                s32 index) override;
    void ComputeNewPos(const Vec3f& curPos, Vec3f& newPos, Vec3f& front, f32 dt, s32 index) override;
    void ResetPosAndRot(const Vec3f& pos, const Quat& rot) override;
    void DisableCollision(World_Z* world, f32 dt, s32 index) override;
    void UpdateCollision(SeadZone_Z& zone, const Vec3f& pos, Vec3f& newPos, Vec3f& front, Vec3f& dir, f32 dt,
                         s32 index) override;
    void RestoreCollision(SeadZone_Z& zone, s32 index) override;
    void SetCollideData(const Node_ZHdl& node, const ObjectMoveCollData_Z& data) override;
    void UpdateShadow(SeadZone_Z& zone, f32 dt, s32 index) override;
    void UpdateCollisionMsg(Node_Z* node, const Vec3f& pos, u64 surfaceFlags, s32 index) override;
    const Name_Z& GetName() override { return Name; }
    Node_ZHdl GetNode(s32 index) override;
    Vec3f GetPos(s32 index) override;
    f32 GetScale(s32 index) override;
    Quat GetRot(s32 index) override;
    void SetPos(const Vec3f& pos, s32 index) override;
    void SetPosAndRot(const Vec3f& pos, const Quat& rot, s32 index) override;
    void SetPosAndScale(const Vec3f& pos, f32 scale, s32 index) override;
    void SetPosRotAndScale(const Vec3f& pos, const Quat& rot, f32 scale, s32 index) override;
    void SetScale(f32 scale, s32 index) override;
    const Vec3f& GetLastEffectiveSpeed(s32 index) override;
    const Vec3f& GetLastEffectiveAccel(s32 index) override;
    void FatherUnLinked(s32 index) override;
    void UpdateDynamic(SeadZone_Z& zone, const Vec3f& oldPos, const Vec3f& newPos, s32 index) override;
    void InitLinkCollisionNode(ColLineResult_Z& hit, const Vec3f& offset, s32 index) override;
    bool EndCollisionNode(bool, s32 index) override;
    Node_Z* GetLinkCollisionNode(Vec3f& hitPoint, Vec3f& localHit, Vec3f& localOffset, Vec3f& front,
                                 s32 index) override;
    StaticArray_Z<Node_ZHdl, 8, 0, 1>& GetVolumeMemory(s32 index) override;
    s32 NextMoveIndex(s32 after) override { return after < 0 ? Objects.FindFirst() : Objects.FindNext(after); }
    bool MovesManyObjects() const override { return true; }

    // ---- the appended operations ----
    // With a bank and a bank manager: every object removed, then the bank freed.
    virtual void Shut();
    // False without live objects; else clears the drawn flag of every live node and answers whether
    // any had it.
    virtual bool IsVisible();
    // Sizes the records and the base's per-object arrays to n slots.
    virtual void SetNodeObjectNb(s32 n);
    virtual BoneNode_Z* GetBoneNodeObject(s32 index);
    // True: the object moves this frame.
    virtual bool CheckObjectMove(s32, f32) { return true; }
    virtual void EndLiveTimeObject(s32 index) { RemoveObjectMove(index); }
    // Gives object index back to the bank (acts only with a bank).
    virtual void RemoveObjectMove(s32 index);
    // The hit response of object index; true ends its sweep.
    virtual bool UpdateCollision(const ColLineResult_Z& hit, ObjectMoveSphereColl_Z& sweep, f32 dt, s32 index);

    // ---- non-virtual ----
    // Adds a live object (the first free slot, else a new one); its index, or -1 out of memory.
    s32 AddObjectMove(const ObjectMove& record);
    // The live record, or null.
    ObjectMove* GetObjectMove(s32 index) { return Objects.IsLive(index) ? &Objects[index] : nullptr; }
    s32 GetNbObjectMove() const { return Objects.GetNbElements(); }
    s32 GetNbSlots() const { return Objects.GetEnd(); }
    // The lowest live object whose node is that node; -1 when none.
    s32 FindObjectMove(const Node_ZHdl& node) const;

    Name_Z Name;
    s32 BankId = -1;
    s32 CollisionMsg = 0;
    HoleArray_Z<ObjectMove, 1> Objects;

protected:
    // Frees a live slot without giving anything back to the bank.
    void ClearObjectMove(s32 index);
    // Gives every per-object array of the base at least n entries.
    bool GrowObjectArrays(s32 n);
};
