// IT_Break: the breakable objects of a level. (Least form: the class-wide calls the level flow and
// the landings make, counted, with the last saved array handed over; the live breakables, each on
// its node with the hit kinds it accepts, its breaks counted, and the break of every one near a
// point; the breakables themselves come with the items.) Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"

class IT_Break {
public:
    // Every breakable is listed from its construction to its destruction.
    IT_Break() {
        Next = First;
        First = this;
    }
    virtual ~IT_Break() {
        for (IT_Break** p = &First; *p; p = &(*p)->Next)
            if (*p == this) {
                *p = Next;
                break;
            }
    }
    IT_Break(const IT_Break&) = delete;
    IT_Break& operator=(const IT_Break&) = delete;

    // The breakable breaks (silent: without its effects). Counted.
    virtual void Break(bool silent) {
        (void)silent;
        ++Breaks;
    }
    // Every breakable whose node is shown and lies strictly within radius of pos, and which accepts
    // one of the hit kinds, breaks (not silently). A breakable without a live node is left alone.
    static void BreakWithin(const Vec3f& pos, f32 radius, u32 kinds) {
        for (IT_Break* b = First; b; b = b->Next) {
            Node_Z* n = b->Node;
            if (!n || (n->GetFlag() & NODE_HIDDEN) || !(b->AcceptedKinds & kinds)) continue;
            const Vec3f d = n->GetWorldTranslation() - pos;
            if (d * d < radius * radius) b->Break(false);
        }
    }
    Node_ZHdl Node;
    u32 AcceptedKinds = 0;
    s32 Breaks = 0;
    static inline IT_Break* First = nullptr;
    IT_Break* Next = nullptr;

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

    static inline const BitArray_Z* Broken = nullptr;
    static inline s32 Resets = 0;
    static inline s32 PlayerCollisions = 0;
    static inline u32 LastKind = 0;
    static inline Vec3f LastDir{0.0f, 0.0f, 0.0f};
};
