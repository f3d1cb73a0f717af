// Node_Z: the node record (the 386-byte data block), its end of load and its links.
//
// Data block, big-endian: eight resource ids (parent, head son, previous brother, next brother,
// object, user define, link A, link B); the 272-byte image of the fields from the inverse world
// matrix to the collision-grid rectangle; the world matrix (64 bytes, into the node's pool entry);
// the collision- and display-grid entries (i32), the world id (i16), the sound near and far
// distances (f32). The image's spare words (grid entries, matrix pointer, sound distances, world id,
// matrix id) are skipped: those fields come from the later bytes or stay as constructed.
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {

void ReadRow3(ReadCursor_Z& c, Mat3x3& m, int row) {
    for (int i = 0; i < 3; ++i) m.m[row][i] = c.ReadF32();
}
void ReadQuat(ReadCursor_Z& c, Quat& q) {
    q.x = c.ReadF32();
    q.y = c.ReadF32();
    q.z = c.ReadF32();
    q.w = c.ReadF32();
}
void ReadVec3(ReadCursor_Z& c, Vec3f& v) {
    v.x = c.ReadF32();
    v.y = c.ReadF32();
    v.z = c.ReadF32();
}
void ReadMat4(ReadCursor_Z& c, Mat4x4& m) {
    for (auto& row : m.m)
        for (float& f : row) f = c.ReadF32();
}
void ReadRect(ReadCursor_Z& c, Rect_Z& r) {
    r.X0 = c.ReadS16();
    r.Z0 = c.ReadS16();
    r.X1 = c.ReadS16();
    r.Z1 = c.ReadS16();
}

// The pointer slot's identifier turned into the loaded resource's object, kept only when it is of
// the class the slot holds (a record naming something else gets a null link).
template <class T> void ResolveLink(T*& slot) {
    void* p = reinterpret_cast<void*>(slot);
    slot = nullptr;
    if (gGlobals.ClassMgr && gGlobals.ClassMgr->UpdateLinkPtr(p)) slot = dynamic_cast<T*>(static_cast<BaseObject_Z*>(p));
}

}  // namespace

void Node_Z::Load(ReadCursor_Z& c) {
    // Everything is read into a copy first: a block cut short changes nothing.
    struct Record_Z {
        Node_Z* Parent;
        Node_Z* HeadSon;
        Node_Z* PrevBrother;
        Node_Z* NextBrother;
        Object_Z* Object;
        UserDefine_Z* UserDefine;
        BaseObject_Z* LinkA;
        BaseObject_Z* LinkB;
        Mat4x4 InvWorldMatrix, WorldMatrix;
        Mat3x3 MatRotInWorld, InvMatRotInWorld;
        Quat RotInWorld, Rotation;
        Vec3f Translation;
        u32 Flags, GridWord;
        f32 Scale, WorldScale, InvWorldScale, SoundNear, SoundFar;
        Color DfltColor;
        Sphere_Z WorldBSphere;
        Rect_Z DisplayGridRect, CollisionGridRect;
        s32 CollisionGridEntry, DisplayGridEntry;
        s16 WorldId;
    } r;
    r.MatRotInWorld = MatRotInWorld;
    r.InvMatRotInWorld = InvMatRotInWorld;
    ClassManager_Z::LoadLinkId(r.Parent, c);
    ClassManager_Z::LoadLinkId(r.HeadSon, c);
    ClassManager_Z::LoadLinkId(r.PrevBrother, c);
    ClassManager_Z::LoadLinkId(r.NextBrother, c);
    ClassManager_Z::LoadLinkId(r.Object, c);
    ClassManager_Z::LoadLinkId(r.UserDefine, c);
    ClassManager_Z::LoadLinkId(r.LinkA, c);
    ClassManager_Z::LoadLinkId(r.LinkB, c);

    ReadMat4(c, r.InvWorldMatrix);
    for (int row = 0; row < 3; ++row) {
        ReadRow3(c, r.MatRotInWorld, row);
        c.Skip(4);  // collision-grid entry, matrix pointer, display-grid entry
    }
    for (int row = 0; row < 3; ++row) {
        ReadRow3(c, r.InvMatRotInWorld, row);
        c.Skip(row < 2 ? 4 : 2 + 2);  // sound near, sound far; world id and matrix id
    }
    ReadQuat(c, r.RotInWorld);
    ReadVec3(c, r.Translation);
    r.Flags = c.ReadU32();
    ReadQuat(c, r.Rotation);
    r.Scale = c.ReadF32();
    r.WorldScale = c.ReadF32();
    r.InvWorldScale = c.ReadF32();
    r.GridWord = c.ReadU32();
    r.DfltColor.r = c.ReadF32();
    r.DfltColor.g = c.ReadF32();
    r.DfltColor.b = c.ReadF32();
    r.DfltColor.a = c.ReadF32();
    ReadVec3(c, r.WorldBSphere.Center);
    r.WorldBSphere.Radius = c.ReadF32();
    ReadRect(c, r.DisplayGridRect);
    ReadRect(c, r.CollisionGridRect);

    ReadMat4(c, r.WorldMatrix);
    r.CollisionGridEntry = c.ReadS32();
    r.DisplayGridEntry = c.ReadS32();
    r.WorldId = c.ReadS16();
    r.SoundNear = c.ReadF32();
    r.SoundFar = c.ReadF32();
    if (c.Failed()) return;

    Parent = r.Parent;
    HeadSon = r.HeadSon;
    PrevBrother = r.PrevBrother;
    NextBrother = r.NextBrother;
    Object = r.Object;
    UserDefine = r.UserDefine;
    LinkA = r.LinkA;
    LinkB = r.LinkB;
    LinksPending = true;
    InvWorldMatrix = r.InvWorldMatrix;
    MatRotInWorld = r.MatRotInWorld;
    InvMatRotInWorld = r.InvMatRotInWorld;
    RotInWorld = r.RotInWorld;
    Translation = r.Translation;
    Flags = r.Flags;
    Rotation = r.Rotation;
    Scale = r.Scale;
    WorldScale = r.WorldScale;
    InvWorldScale = r.InvWorldScale;
    GridWord = r.GridWord;
    DfltColor = r.DfltColor;
    WorldBSphere = r.WorldBSphere;
    DisplayGridRect = r.DisplayGridRect;
    CollisionGridRect = r.CollisionGridRect;
    TakeWorldMatrix();
    *WorldMatrix = r.WorldMatrix;
    CollisionGridEntry = r.CollisionGridEntry;
    DisplayGridEntry = r.DisplayGridEntry;
    ForgetFiling();
    WorldId = r.WorldId;
    SoundNear = r.SoundNear;
    SoundFar = r.SoundFar;
}

void Node_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    if (!LinksPending) return;
    ResolveLink(Parent);
    ResolveLink(HeadSon);
    ResolveLink(PrevBrother);
    ResolveLink(NextBrother);
    ResolveLink(Object);
    ResolveLink(UserDefine);
    ResolveLink(LinkA);
    ResolveLink(LinkB);
    ObjectHdl = Object ? Object_ZHdl(Object->GetHandle()) : Object_ZHdl();
    LinksPending = false;
}
