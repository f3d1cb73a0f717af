// SubWorld_Z and SubWorldLeaf_Z: reading the sub-world resource, resolving it and marking what it holds.
#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/TypedLink_Z.h"
#include "Engine/World/SubWorld_Z.h"

namespace {
// The smallest stored leaf: parent, node, node count, word and a range without points or boxes.
constexpr u64 LEAF_MIN_SIZE = 4u * 4u + SUBWORLD_RANGE_MIN_SIZE;

// A handle that gives no object is skipped, so callers can pass null links without a check of
// their own.
void Mark(const BaseObject_ZHdl& h) {
    if (BaseObject_Z* o = h.GetPtr()) o->MarkHandles();
}
}  // namespace

// ---- leaves ----

bool SubWorldLeaf_Z::Load(ReadCursor_Z& c, const char*& why) {
    ClassManager_Z::LoadLink(Parent, c);
    ClassManager_Z::LoadLink(Node, c);
    const u32 n = c.ReadU32();
    why = "a leaf's node ids run past the block";
    if (c.Failed() || static_cast<u64>(n) * 4u > c.Remaining()) return false;
    why = "not enough memory for a leaf";
    if (!Nodes.SetSize(static_cast<s32>(n), false)) return false;
    for (u32 i = 0; i < n; ++i) ClassManager_Z::LoadLink(Nodes[static_cast<s32>(i)], c);
    Word = c.ReadU32();
    why = "a leaf is cut short";
    if (c.Failed()) return false;
    return Range.Load(c, why);
}

void SubWorldLeaf_Z::EndLoad() {
    UpdateTypedLink<Node_Z>(Parent);
    UpdateTypedLink<Node_Z>(Node);
    for (s32 i = 0; i < Nodes.GetSize(); ++i) UpdateTypedLink<Node_Z>(Nodes[i]);
}

void SubWorldLeaf_Z::MarkHandles() {
    Mark(Parent);
    Mark(Node);
}

// ---- the sub-world ----

void SubWorld_Z::EmptyAll() {
    Leaves.Flush();
    Animations.Flush();
}

bool SubWorld_Z::ReadSubWorld(ReadCursor_Z& c, const char*& why) {
    for (u32& w : Header) w = c.ReadU32();
    const u32 nbLeaves = c.ReadU32();
    why = "leaves run past the block";
    // A leaf takes at least 16 + 32 = 48 bytes, so 10 leaves need 480 bytes left. Testing this
    // before SetSize keeps a corrupt count from asking for a huge array; what a leaf holds beyond
    // the minimum is checked by its own Load.
    if (c.Failed() || static_cast<u64>(nbLeaves) * LEAF_MIN_SIZE > c.Remaining()) return false;
    why = "not enough memory for the sub-world";
    if (!Leaves.SetSize(static_cast<s32>(nbLeaves), false)) return false;
    for (u32 i = 0; i < nbLeaves; ++i)
        if (!Leaves[static_cast<s32>(i)].Load(c, why)) return false;
    const u32 nbAnims = c.ReadU32();
    why = "animation ids run past the block";
    if (c.Failed() || static_cast<u64>(nbAnims) * 4u > c.Remaining()) return false;
    why = "not enough memory for the sub-world";
    if (!Animations.SetSize(static_cast<s32>(nbAnims), false)) return false;
    for (u32 i = 0; i < nbAnims; ++i) ClassManager_Z::LoadLink(Animations[static_cast<s32>(i)], c);
    why = "the animation ids are cut short";
    return !c.Failed();
}

void SubWorld_Z::Load(ReadCursor_Z& cursor) {
    ResourceObject_Z::Load(cursor);
    EmptyAll();
    LoadFailed = false;
    // Set before any id is read: from here until EndLoad the handle slots can hold ids, which
    // MarkHandles must not follow.
    LinksPending = true;
    const char* why = "";
    // A cursor that already failed in the base load takes the same way out as a refused read.
    if (!cursor.Failed() && ReadSubWorld(cursor, why)) return;
    char message[160];
    std::snprintf(message, sizeof message, "SubWorld %s: %s", GetDebugName(), why);
    ExceptionFonc_Z("SubWorldFileValid", "SubWorld_Z", __LINE__, message);
    cursor.Fail();
    // A failure in the third leaf also drops the two already read, so no partial content with
    // unresolved ids stays behind.
    EmptyAll();
    LoadFailed = true;
    // Nothing is left to resolve, so a later EndLoad does the base's part and returns.
    LinksPending = false;
}

void SubWorld_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    // The links are resolved once per load: a second pass would take the handles now in the slots
    // for ids.
    if (!LinksPending) return;
    LinksPending = false;
    for (s32 i = 0; i < Leaves.GetSize(); ++i) Leaves[i].EndLoad();
    for (s32 i = 0; i < Animations.GetSize(); ++i) UpdateTypedLink<AnimFrame_Z>(Animations[i]);
}

bool SubWorld_Z::MarkHandles() {
    // A false from the base is passed on before any leaf or animation is marked.
    if (!ResourceObject_Z::MarkHandles()) return false;
    // Until EndLoad the handle slots hold resource ids: nothing to mark yet.
    if (LinksPending) return true;
    for (s32 i = 0; i < Leaves.GetSize(); ++i) Leaves[i].MarkHandles();
    for (s32 i = 0; i < Animations.GetSize(); ++i) Mark(Animations[i]);
    return true;
}
