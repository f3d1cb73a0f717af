// Tree_Z: the tree resource: the description of a tree as branch records (each with its
// level-of-detail stages and its leaf and impostor settings) and links to the resources it uses.
// Trees are loaded, kept and collected like every scene object; nothing draws them (no console
// class is bound to the name), so a tree adds nothing to the picture.
//
// Registered as "Tree_Z" (parent "Object_Z"), geometry type 21. Data block (big-endian): u32 L,
// L resource ids, the u32 header, 20 parameter bytes, u32 B, then B branch records of 796 bytes.
// A branch is kept as its stored bytes (big-endian values), except the two reserved words (the
// first word of the leaf part and of the impostor part), which hold 0 in memory. A link or branch
// count running past the block is reported and fails the load. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Object_Z.h"

DECLARE_HDL_Z(Tree_Z, Object_ZHdl);

// One level-of-detail stage of a branch (20 bytes in the record).
struct Tree_LodInfo {
    static constexpr s32 RecordSize = 20;
    u8 Enabled;
    u8 Second;
    f32 A, B;
    // Visibility of the leaf crossed quads, rotating quads and stage, then the impostor's.
    u8 LeafCross, LeafRot, LeafStage, ImpostorCross, ImpostorRot, ImpostorStage;
};

struct Tree_Branch {
    static constexpr s32 RecordSize = 796;
    static constexpr s32 NbStages = 5;
    // Offsets in the record.
    static constexpr s32 NameOffset = 16;
    static constexpr s32 StagesOffset = 32;
    static constexpr s32 LeafOffset = 632;
    static constexpr s32 ImpostorOffset = 788;

    // The defaults of a new record: three -1 values, the name "Branch", every stage on.
    Tree_Branch();
    // Stage i (0 to 4) decoded from the bytes.
    Tree_LodInfo GetStage(s32 i) const;
    // The name (at most 15 characters).
    const char* GetName() const { return reinterpret_cast<const char*>(Bytes + NameOffset); }

    u8 Bytes[RecordSize];
};

// The leaf and impostor parts answer, for stage i of a stage table, whether their crossed quads,
// their rotating quads and the whole stage are visible.
struct Tree_Leaf {
    static bool IsCrossVisible(const Tree_LodInfo* stages, s32 i) { return stages[i].LeafCross != 0; }
    static bool IsRotVisible(const Tree_LodInfo* stages, s32 i) { return stages[i].LeafRot != 0; }
    static bool IsStageVisible(const Tree_LodInfo* stages, s32 i) { return stages[i].LeafStage != 0; }
};
struct Tree_Impostor {
    static bool IsCrossVisible(const Tree_LodInfo* stages, s32 i) { return stages[i].ImpostorCross != 0; }
    static bool IsRotVisible(const Tree_LodInfo* stages, s32 i) { return stages[i].ImpostorRot != 0; }
    static bool IsStageVisible(const Tree_LodInfo* stages, s32 i) { return stages[i].ImpostorStage != 0; }
};

class Tree_Z : public Object_Z {
public:
    static constexpr u32 ParamSize = 20;

    Tree_Z() { Type = OBJ_TREE; }
    ~Tree_Z() override;
    static BaseObject_Z* NewObject() { return new Tree_Z; }

    void Load(ReadCursor_Z& cursor) override;
    // The object's links and template, then the tree's links.
    void EndLoad() override;
    void AfterEndLoad() override {}
    bool MarkHandles() override;

    // The resources the tree uses.
    DynArray_Z<BaseObject_ZHdl, 4, 0, 0, 4> TreeLinks;
    u32 Header = 0;
    u8 Params[ParamSize] = {};
    DynArray_Z<Tree_Branch, 4, 1, 1, 4> Branches;
};
