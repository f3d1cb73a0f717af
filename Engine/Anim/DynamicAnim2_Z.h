// DynamicAnim2_Z: the spring bones. After the skeletal player has posed a skeleton, each dynamic
// bone's tip is simulated as a point mass pulled by springs toward its rest and animated
// positions, pushed by gravity, a turning wind and the forces added this frame (spheres and
// cones), damped, optionally held above a ground plane; the bone is then turned to point at the
// simulated tip. The player (PlayAnim_Z) creates it by class name when its skeleton has dynamic
// bones, hands it the skeleton and the node, activates it with itself and forwards forces.
//
// Simulation space is the node's world space with its translation scaled by a quarter of the
// move ratio, so that a moving character drags its tails only partly. Steps are 0.05 s, or
// 0.012 s when a chain of 3 or more dynamic bones exists (explicit integration stays stable).
//
// Ownership: the descriptions (built once per skeleton by SetSkel; an update allocates
// nothing). The node and the skeleton are held by handle and resolved at each update: nothing
// happens while either does not resolve. The bone pointers of the descriptions point into the
// skeleton's bones and are read only after the skeleton resolved. Main thread only (group 17).
#pragma once

#include "Engine/Anim/DynamicAnim_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/Scene/Skel_Z.h"

class Node_Z;
class UserDefine_Z;

DECLARE_HDL_Z(DynamicAnim2_Z, Manipulator_ZHdl);

// One dynamic bone.
struct NodeDesc_Z {
    Vec4f RestVector;     // translation of the bone's first son (of the bone itself without son)
    Vec4f RestDirection;  // the rest vector normalised
    Vec4f ParentDirection;  // the rest direction in the parent's space (initial pose)
    Vec4f RestOffset;     // the rest vector turned by the bone's rotation at set-up
    Vec4f Position, Velocity;
    Vec4f PrevPosition, PrevVelocity;
    Vec4f Target;  // the animated tip, in simulation space
    Vec4f Anchor;  // the tip at rest on the parent as currently posed, in simulation space
    Mat4x4 Frame;  // node matrix, translation scaled by 0.25 x move ratio
    Quat RestRotation, Rotation;
    BoneNode_Z* Bone = nullptr;
    BoneNode_Z* ParentBone = nullptr;
    BoneNode_Z* OrgBone = nullptr;
    BoneNode_Z* OrgParent = nullptr;
    s32 ParentDesc = -1;  // index of the parent bone's description; -1 when the parent is not dynamic
    s32 StdId = -1;       // the bone's standard id
    f32 Length = 0.0f, InvLength = 0.0f;
    f32 Tension = 0.1f, ParentTension = 0.0f, MoveTension = 1.0f, MoveRatio = 1.0f, Viscosity = 0.5f;
    f32 XFilter = 1.0f, YFilter = 1.0f, ZFilter = 1.0f;
    f32 WindPower = 0.0f, ExtPower = 1.0f;
    f32 GroundOffset = 0.0f;
    bool StaticRotation = false, Initialised = false, GroundPlane = false;

    // Reads the bone's editor-text settings ("DYN_TENSION 35"...).
    void ReadSettings(UserDefine_Z* text);
};

class DynamicAnim2_Z : public DynamicAnim_Z {
public:
    static constexpr s32 MaxForces = 4;
    // Sub-steps of short and of long chains (3 dynamic bones or more).
    static constexpr f32 ShortStep = 0.05f;
    static constexpr f32 LongStep = 0.012f;
    // Above this node speed (units per second) the simulation restarts (a teleport).
    static constexpr f32 ResetSpeed = 20.0f;

    struct SphericForce_Z {
        f32 Centre[3];
        f32 Radius, Strength, RadiusFactor;
    };
    struct ConicForce_Z {
        Vec4f Origin, Direction;
        f32 Strength, InnerCos, OuterCos, NearDist, FarDist;
    };

    static BaseObject_Z* NewObject() { return new DynamicAnim2_Z; }
    ~DynamicAnim2_Z() override;

    void Reset() override;
    void Update(f32 dt) override;

    virtual void SetNode(Node_Z* node);
    // Builds the descriptions of the skeleton's dynamic bones (null: none).
    virtual void SetSkel(Skel_Z* skeleton);
    // Stored while active, at most 4 a frame of each kind.
    virtual void AddConicForce(const Vec3f& origin, const Vec3f& direction, f32 strength, f32 innerCos,
                               f32 outerCos, f32 nearDist, f32 farDist);
    virtual void AddSphericForce(const Sphere_Z& sphere, f32 strength, f32 k);
    virtual void SetVColGroundNormal(const Vec3f& n) { GroundNormal = n; }

    // Standard bone ids of the spring bones "DYN1" to "DYN16".
    static constexpr int FirstDynamicId = 38;
    static constexpr int LastDynamicId = 53;
    // True when the bone's editor text has a line beginning with "DYNAMICON", or when its
    // standard id is one of the spring bones; false for a null bone.
    static bool IsNodeDynamic(BoneNode_Z* bone, int index);
    // True when one of the skeleton's bones of the standard ids is dynamic.
    static bool IsSkelDynamic(Skel_Z* skeleton);

    // The sum of the forces added this frame at a world point.
    Vec4f CalcExternalForce(const Vec4f& p) const;

    // ---- state, for the player and tests ----
    s32 GetNbDesc() const { return Bones.GetSize(); }
    const NodeDesc_Z& GetDesc(s32 i) const { return Bones[i]; }
    NodeDesc_Z& GetDesc(s32 i) { return Bones[i]; }
    f32 GetSubStep() const { return SubStep; }
    s32 GetLastSubSteps() const { return LastSubSteps; }
    s32 GetNbConicForces() const { return NbConic; }
    s32 GetNbSphericForces() const { return NbSpheric; }
    bool IsStarted() const { return Started; }
    Node_Z* GetNode() const;
    Skel_Z* GetSkel() const;
    const Vec3f& GetGroundNormal() const { return GroundNormal; }
    const Vec4f& GetNodeVelocity() const { return NodeVelocity; }

private:
    void UpdateNode(s32 index, f32 step, bool);

    Vec4f NodePosition{0.0f, 0.0f, 0.0f, 1.0f};
    Vec4f NodeVelocity{0.0f, 0.0f, 0.0f, 1.0f};
    Vec4f Wind{0.0f, 0.0f, 0.0f, 1.0f};
    Mat3x3 NodeInvRot;
    Mat4x4 NodeMatrix;
    SphericForce_Z Spheric[MaxForces];
    s32 NbSpheric = 0;
    ConicForce_Z Conic[MaxForces];
    s32 NbConic = 0;
    s32 NbDynamic = 0;
    DynArray_Z<NodeDesc_Z, 4, 1, 1, 4> Bones;
    Node_ZHdl NodeHdl;
    Skel_ZHdl SkelHdl;
    f32 TimeLeft = 0.0f;
    f32 Time = 0.0f;
    f32 SubStep = ShortStep;
    bool Started = false;
    bool ResetRequested = false;
    Vec3f GroundNormal{0.0f, 0.0f, 0.0f};
    s32 LastSubSteps = 0;
};
