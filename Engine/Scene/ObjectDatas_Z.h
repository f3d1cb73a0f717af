// ObjectDatas_Z: the base of every per-instance data of a scene object (light data, fog data,
// level-of-detail instances, skeletons, mesh data...): a flag word and a default colour.
//
// Registered as "ObjectData_Z" (abstract). A node clones its object's template into its own
// instance (Node_Z::BuildNonShared): each subclass creates an object of its own class named like
// this one and then runs the base step, Clone, before copying its own fields.
//
// Record (big-endian): the link block of ResourceObject_Z; the data block starts with the 20
// bytes Load reads: flags (u32), then the default colour (r, g, b, a floats). Main thread only.
#pragma once

#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/Vec3f.h"

class DrawInfo_Z;
class Node_Z;
class Object_Z;
struct ColLineResult_Z;
DECLARE_HDL_Z(Object_Z, ResourceObject_ZHdl);

// Instance flags.
constexpr u32 ODATA_HIDDEN = 0x6;  // both bits, set and cleared together
constexpr u32 ODATA_CLONE = 0x8;   // a clone made for one node

class ObjectDatas_Z : public ResourceObject_Z {
public:
    // Size of the block Load reads.
    static constexpr u32 BlockSize = 20;

    ObjectDatas_Z() = default;

    void Load(ReadCursor_Z& cursor) override;

    // Takes pointers into its object (subclasses).
    virtual void UpdatePointers(Object_Z*, s32) {}
    // The base step of a clone: result designates the new object of this class (made here, by
    // this object's registered class, when it designates none); it gets this one's colour, its
    // flags with ODATA_CLONE and its name. A result that cannot be made is reported and left null.
    virtual void Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object);
    virtual void Draw(DrawInfo_Z&) {}
    virtual void HideObject(s32) { Flags |= ODATA_HIDDEN; }
    virtual void UnHideObject(s32) { Flags &= ~ODATA_HIDDEN; }
    virtual void SetShadowData(Node_Z*, const Vec3f&, const ColLineResult_Z&, f32) {}
    virtual void UpdateShadowData(Node_Z*, const Vec3f&, f32) {}
    virtual void UpdateReflectData(Node_Z*, const Vec3f&) {}
    virtual void SetDfltColor(const Color& c) { DfltColor = c; }
    virtual void SetDfltColorNoAlpha(const Color& c) {
        DfltColor.r = c.r;
        DfltColor.g = c.g;
        DfltColor.b = c.b;
    }
    virtual void SetDfltColorAlpha(f32 a) { DfltColor.a = a; }
    virtual void FreeLightCacheEntry(u16) {}

    u32 GetFlags() const { return Flags; }
    void EnableFlag(u32 bits) { Flags |= bits; }
    void DisableFlag(u32 bits) { Flags &= ~bits; }
    const Color& GetDfltColor() const { return DfltColor; }

protected:
    // The first step of a subclass's clone: result becomes a new object of that class named like
    // this one, and the base step runs on it. Answers the new object, null when it could not be
    // made (reported by the base step).
    ObjectDatas_Z* CloneOfClass(const Name_Z& className, ObjectDatas_ZHdl& result, Object_ZHdl& object);

    u32 Flags = 0;
    Color DfltColor{1.0f, 1.0f, 1.0f, 1.0f};
};
