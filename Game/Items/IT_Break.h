// IT_Break: the breakable objects of a level. (Least form: the class-wide calls the level flow and
// the landings make, counted, with the last saved array handed over; the breakables' list in
// creation order with their recorded tests; the breakables themselves come with the items.) Main
// thread only.
#pragma once

#include "Engine/Core/Segment_Z.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Items/UserDefineInfo_G.h"

class CreaturesMove_G;
class UserDefine_Z;
struct Sphere_Z;

// The break flag of a stick's swing (breakables with the keyword "BATON").
constexpr u32 BREAK_FLAG_STICK = 0x20;

class IT_Break {
public:
    // ---- the items' shared vocabulary (IT_BreakUserDefine.cpp) ----
    // Every line of the text in order onto info: flags accumulate, later values override. A null
    // text changes nothing.
    static void InterPretUserDefine(UserDefine_Z* text, UserDefineInfo_G& info);
    // The text of the object the node carries (a Lod's), then the node's own; the action flags.
    // The caller fills the defaults first.
    static u32 GetActionFlags(Node_Z* node, UserDefineInfo_G& info);
    // The sphere within which the item reacts: the Lod's first sphere "ACTION" (or, with the
    // fallback, "DURL"), a mesh's first named sphere "ACTION", else the node's world bounding
    // sphere. A named sphere's centre goes through the node's world matrix; its radius is kept.
    static void ComputeActionSphere(Node_Z* node, Sphere_Z& sphere, bool allowFallbackName);
    // The reaction lines of the node when its item is broken or collected: the object's text
    // ("PLAYFX", "PLAYSOUND", "HIDE", "STARTANIM", "TT"), then the node's ("PLAYRTC"). The restore
    // form (fromSave) only hides and puts the started animations at their end.
    static void InterUserDef(Node_Z* node, bool fromSave);
    // The text of the object a node carries (a Lod's user-define), null without one.
    static UserDefine_Z* ObjectText(const Node_Z* node);

    // A breakable is listed from its construction to its destruction, in creation order.
    IT_Break() { Instances.Add(this); }
    virtual ~IT_Break() {
        const int n = static_cast<int>(Instances.GetSize());
        for (int i = 0; i < n; ++i)
            if (Instances[i] == this) {
                for (int j = i + 1; j < n; ++j) Instances[j - 1] = Instances[j];
                Instances.SetSize(n - 1, false);
                break;
            }
    }
    IT_Break(const IT_Break&) = delete;
    IT_Break& operator=(const IT_Break&) = delete;

    // The level's breakables in creation order.
    static u32 GetAgentCount() { return static_cast<u32>(Instances.GetSize()); }
    static IT_Break* GetIndAgent(u32 i) { return i < GetAgentCount() ? Instances[static_cast<int>(i)] : nullptr; }
    // Program exit: the list's buffer goes back.
    static void FreeInstances() { Instances.Flush(); }

    // The breakable meets the segment with the hit kind and breaks when it accepts that kind.
    // (Least form: each test counted with its segment, the answer AcceptKinds gives.)
    virtual bool TestBreak(u32 kind, const Segment_Z& seg, CreaturesMove_G* by) {
        (void)by;
        ++Tests;
        LastTestKind = kind;
        LastSegment = seg;
        return (AcceptKinds & kind) != 0;
    }
    // Every breakable tests the segment (the stick's swing, the paddle's strike).
    static void TestBreakAll(u32 kind, const Segment_Z& seg, CreaturesMove_G* by) {
        for (u32 i = 0; i < GetAgentCount(); ++i)
            if (IT_Break* b = GetIndAgent(i)) b->TestBreak(kind, seg, by);
    }
    // Breaks (least form: counted).
    virtual void Break(bool silent) {
        (void)silent;
        ++Breaks;
    }
    // Every shown breakable whose node lies within the radius of pos and that accepts one of the
    // kinds breaks (a hiding enemy's explosion).
    static void BreakWithin(const Vec3f& pos, f32 radius, u32 kinds) {
        for (u32 i = 0; i < GetAgentCount(); ++i) {
            IT_Break* b = GetIndAgent(i);
            Node_Z* n = b ? static_cast<Node_Z*>(b->Node) : nullptr;
            if (!n || (n->GetFlag() & NODE_HIDDEN) || !(b->AcceptKinds & kinds)) continue;
            const Vec3f d = n->GetWorldTranslation() - pos;
            if (d * d < radius * radius) b->Break(false);
        }
    }

    // The level's objects already broken, one bit each, as the save has them.
    static void SetBreakFromSave(const BitArray_Z& broken) { Broken = &broken; }
    // A retry: every breakable whole again.
    static void ResetAll() { ++Resets; }
    // Lets every breakable test a one-unit segment from 0.25 above the player's position along dir
    // with the hit kind (the landings pass 8 and straight down). Counted with its last arguments.
    static void CollisionWithPlayer(u32 kind, const Vec3f& dir) {
        ++PlayerCollisions;
        LastKind = kind;
        LastDir = dir;
    }

    // The index of the breakable on the node in the level's list (its saved bit), -1 when none is.
    static s32 GetIdFromBreak(const Node_Z* node) {
        for (u32 i = 0; node && i < GetAgentCount(); ++i)
            if (Instances[static_cast<int>(i)]->Node.GetPtr() == node) return static_cast<s32>(i);
        return -1;
    }

    Node_ZHdl Node;
    bool Saved = false;  // its broken state goes into the level's save
    u32 AcceptKinds = 0;
    s32 Tests = 0;
    s32 Breaks = 0;
    u32 LastTestKind = 0;
    Segment_Z LastSegment{Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.0f};
    static inline DynPtrArray_Z<IT_Break*, 8, 4> Instances;
    static inline const BitArray_Z* Broken = nullptr;
    static inline s32 Resets = 0;
    static inline s32 PlayerCollisions = 0;
    static inline u32 LastKind = 0;
    static inline Vec3f LastDir{0.0f, 0.0f, 0.0f};
};
