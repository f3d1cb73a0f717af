// Tree_Z: the branch defaults, the record, the links and their marking.
#include "Engine/Scene/Tree_Z.h"

#include <bit>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/Globals_Z.h"

// Holds a tree's branches as raw big-endian records and decodes a stage only when asked. The
// constructor writes defaults in the same layout that Load copies from the data block, so GetStage
// reads both alike. Load checks each count against the bytes left before it sizes an array, and
// stores links as ids; EndLoad must then resolve them before MarkHandles can pass them on.
Tree_Branch::Tree_Branch() {
    std::memset(Bytes, 0, sizeof Bytes);
    for (s32 i = 0; i < 3; ++i) StoreBE32(Bytes + 4 * i, 0xFFFFFFFFu);
    std::memcpy(Bytes + NameOffset, "Branch", 7);
    for (s32 s = 0; s < NbStages; ++s) {
        // Stage s starts at 32 + 20 * s, so the five stages fill bytes 32 to 131.
        u8* p = Bytes + StagesOffset + s * Tree_LodInfo::RecordSize;
        p[0] = 1;
        p[1] = 1;
        StoreBEF32(p + 4, 1.0f);
        StoreBEF32(p + 8, 1.0f);
        // Sets the six visibility bytes, 12 to 17; bytes 18 and 19 of the stage stay 0.
        std::memset(p + 12, 1, 6);
    }
}

// The index is not checked here: the caller keeps it within 0 to 4.
Tree_LodInfo Tree_Branch::GetStage(s32 i) const {
    const u8* p = Bytes + StagesOffset + i * Tree_LodInfo::RecordSize;
    Tree_LodInfo s;
    s.Enabled = p[0];
    s.Second = p[1];
    s.A = std::bit_cast<f32>(LoadBE32(p + 4));
    s.B = std::bit_cast<f32>(LoadBE32(p + 8));
    s.LeafCross = p[12];
    s.LeafRot = p[13];
    s.LeafStage = p[14];
    s.ImpostorCross = p[15];
    s.ImpostorRot = p[16];
    s.ImpostorStage = p[17];
    return s;
}

Tree_Z::~Tree_Z() {
    TreeLinks.Flush();
    Branches.Flush();
}

void Tree_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    const u32 nLinks = cursor.ReadU32();
    // The product is taken in 64 bits because a 32-bit one could wrap: 0x40000001 * 4 would give 4
    // and pass. The MAX_COUNT test also keeps the cast to int in range.
    if (cursor.Failed() || static_cast<u64>(nLinks) * 4u > cursor.Remaining() || nLinks > DynArrayDetail_Z::MAX_COUNT) {
        ExceptionFonc_Z("NbLink*4<=RscDataSize", __FILE__, __LINE__, "Tree_Z: link count runs past the block", nLinks);
        cursor.Fail();
        return;
    }
    if (!TreeLinks.SetSize(static_cast<int>(nLinks), false)) {
        cursor.Fail();
        return;
    }
    for (u32 i = 0; i < nLinks; ++i) {
        TreeLinks[static_cast<int>(i)] = BaseObject_ZHdl();
        ClassManager_Z::LoadLink(TreeLinks[static_cast<int>(i)], cursor);
    }
    // Header and parameters go into locals first and reach the members only once the branch count
    // is accepted and the array sized.
    const u32 header = cursor.ReadU32();
    u8 params[ParamSize];
    cursor.ReadBytes(params, ParamSize);
    const u32 nBranches = cursor.ReadU32();
    // With 1592 bytes left, 2 branches pass (2 * 796) and 3 are refused.
    if (cursor.Failed() || static_cast<u64>(nBranches) * Tree_Branch::RecordSize > cursor.Remaining() ||
        nBranches > DynArrayDetail_Z::MAX_COUNT) {
        ExceptionFonc_Z("NbBranch*796<=RscDataSize", __FILE__, __LINE__, "Tree_Z: branch count runs past the block",
                        nBranches);
        cursor.Fail();
        return;
    }
    if (!Branches.SetSize(static_cast<int>(nBranches), false)) {
        cursor.Fail();
        return;
    }
    Header = header;
    std::memcpy(Params, params, ParamSize);
    for (u32 i = 0; i < nBranches; ++i) {
        Tree_Branch& b = Branches[static_cast<int>(i)];
        cursor.ReadBytes(b.Bytes, Tree_Branch::RecordSize);
        // The reserved words hold addresses of the tool that wrote the file: nothing in memory.
        std::memset(b.Bytes + Tree_Branch::LeafOffset, 0, 4);
        std::memset(b.Bytes + Tree_Branch::ImpostorOffset, 0, 4);
    }
}

void Tree_Z::EndLoad() {
    // The object's own links first: left unresolved they would be marked as handles.
    Object_Z::EndLoad();
    for (s32 i = 0; i < TreeLinks.GetSize(); ++i) {
        // Without a class manager an id cannot be resolved, so the link becomes null instead of
        // staying an id that looks like a handle.
        if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(TreeLinks[i]);
        else TreeLinks[i] = BaseObject_ZHdl();
    }
}

bool Tree_Z::MarkHandles() {
    if (!Object_Z::MarkHandles()) return false;
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!registry) return true;
    // The size is read again at each step and the link is copied out, so a list that shrinks
    // during marking is not read past its end: if 5 links drop to 2, the steps for 4 and 3 are
    // skipped.
    for (s32 i = TreeLinks.GetSize(); i > 0; --i) {
        if (i > TreeLinks.GetSize()) continue;
        const BaseObject_ZHdl link = TreeLinks[i - 1];
        if (link.IsValid()) registry->MarkHandles(link);
    }
    return true;
}
