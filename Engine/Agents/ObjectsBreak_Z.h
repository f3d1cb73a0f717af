// ObjectsBreak_Z: the mover of the pieces of a broken object. The intact object is a thrown-object
// mover whose node carries a skeleton; each piece is one of the skeleton's break bones (54 to 69),
// shown as the skeleton's sub-object of the same name ("HIDE_", "HIDE_01" ..). While the object is
// intact the pieces are hidden and the "SHOW_" series is shown. A live piece moves, bounces, spins
// and shrinks, and is hidden again and put back at its bone's place when it is removed.
//
// The bones live with the intact object's skeleton: every use of a piece's bone goes through
// BreakObject first, and without the skeleton the pieces are only removed. Pieces are placed in
// the frame of the intact object's node; they take no part in the world sweep and send no
// collision messages.
#pragma once

#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/Agents/ObjectsBounce_Z.h"

// Piece flags of a record.
constexpr u64 BREAK_FLAG_SPIN = 0x2000000ull;
constexpr u64 BREAK_FLAG_FADE = 0x4000000ull;
// The bits Init switches on.
constexpr u64 MOVE_FLAGS_BREAK_DEFAULT = 0x6004002ull;
// The break bones: piece k is standard bone 54 + k, at most 16 of them.
constexpr s32 BREAK_FIRST_BONE = 54;
constexpr s32 BREAK_MAX_PIECES = 16;

class ObjectsBreak_Z : public ObjectsBounce_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectsBreak_Z; }
    // Spin of a moving piece: 100 degrees per second.
    static constexpr f32 SpinSpeed = 1.7453293f;
    // A fading piece below this scale factor is removed.
    static constexpr f32 MinFadeScale = 0.001f;

    ObjectsBreak_Z() = default;
    ~ObjectsBreak_Z() override;

    using ObjectsBounce_Z::Update;
    using ObjectsBounce_Z::UpdateCollision;

    void Init() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Update(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& frontPos, f32 dt, s32 index) override;
    void DisableCollision(World_Z*, f32, s32) override {}
    void EndUpdateCollision(SeadZone_Z&, const Vec3f&, const Vec3f&, const Vec3f&, f32, s32) override {}
    void RestoreCollision(SeadZone_Z&, s32) override {}
    void UpdateShadow(SeadZone_Z& zone, f32 dt, s32 index) override;
    void UpdateCollisionMsg(Node_Z*, const Vec3f&, u64, s32) override {}
    bool GetSphere(Sphere_Z&, u16, s32) override { return false; }
    Vec3f GetPos(s32 index) override;
    f32 GetScale(s32 index) override;
    Quat GetRot(s32 index) override;
    void SetPos(const Vec3f& pos, s32 index) override;
    void SetPosAndRot(const Vec3f& pos, const Quat& rot, s32 index) override;
    void SetPosAndScale(const Vec3f& pos, f32 scale, s32 index) override;
    void SetPosRotAndScale(const Vec3f& pos, const Quat& rot, f32 scale, s32 index) override;
    void SetScale(f32 scale, s32 index) override;
    bool ParentLink(s32) override { return true; }
    void RestoreStartingPos(s32 index) override;
    void StoreStartingPos(s32 index) override;
    bool ChangeLink(const Node_ZHdl&, Node_Z*, bool, s32) override { return false; }
    Vec3f UpdateCollisionNode(SeadZone_Z&, const Vec3f&, const Sphere_Z&, Vec3f&, Vec3f&, s32, bool) override {
        return Vec3f(0.0f, 0.0f, 0.0f);
    }
    // True when any piece is live.
    bool IsVisible() override { return GetNbObjectMove() > 0; }
    void SetNodeObjectNb(s32 n) override;
    // The spin and the fade of the piece; false when the fade removed it.
    bool CheckObjectMove(s32 index, f32 dt) override;
    void EndLiveTimeObject(s32 index) override { RemoveObjectMove(index); }
    void RemoveObjectMove(s32 index) override;
    bool UpdateCollision(const ColLineResult_Z& hit, ObjectMoveSphereColl_Z& sweep, f32 dt, s32 index) override;

    // Prepares the pieces of the intact object's skeleton: all hidden, inactive, their places stored.
    void InitObjectBreak(const ObjectThrow_ZHdl& object);
    // The intact object's skeleton handle (a null handle without the intact object).
    Skel_ZHdl& GetSkelObject();

    ObjectThrow_ZHdl BreakObject;
    DynArray_Z<Vec3f, 1, 0, 0, 4> StartScale;
    DynArray_Z<f32, 1, 0, 0, 4> FadeScale;
    DynArray_Z<s16, 1, 0, 0, 4> LinkIndex;
    DynArray_Z<Quat, 1, 0, 0, 4> SpinRot;
    DynArray_Z<f32, 1, 0, 0, 4> FadeFactor;
    f32 ElapsedTime = 0.0f;

private:
    Skel_Z* GetSkel();
    Node_Z* GetBreakNode();
    // The live piece's bone while the skeleton is there; else null.
    BoneNode_Z* PieceBone(s32 index);
    bool HasPieceEntry(s32 index) const { return index >= 0 && index < SpinRot.GetSize(); }
};
