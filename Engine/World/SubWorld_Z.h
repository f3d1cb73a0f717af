// SubWorld_Z: the content of one sub-level, streamed in and out of a main world while the player
// moves: its leaves (SubWorldLeaf_Z, each a node tree to hang under a given node of the main world)
// and the scene animations that go with them. UnHide makes a loaded sub-world live in a game's world
// (nodes hung and shown, animations added and reset, lighting taken from the new place, agents
// made, the script manager told per leaf); Remove takes it out again (agents released; in packed
// read mode the nodes leave the tree and the leaf handles become null, otherwise the nodes stay,
// marked 0x1000).
//
// Stored form (after the link block; big-endian 32-bit words; an id is a resource id that EndLoad
// turns into a handle): a 20-byte header of five words; u32 n and n leaves, each: parent id, node
// id, u32 k and k node ids, a stored word, a range (SubWorldRange_Z's form); u32 m and m animation
// ids. Every count is checked against the bytes left; a file that does not hold together is
// reported once with the sub-world's name and leaves the sub-world empty (no leaves, no
// animations: UnHide and Remove do nothing). Main thread only.
#pragma once

#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/World/SubWorldData_Z.h"

// Node flag of the nodes of a sub-world that was taken out (the game makes no agent for them).
constexpr u32 NODE_SUBWORLD_REMOVED = 0x1000;

struct SubWorldLeaf_Z {
    RAW_MOVABLE_Z;
    SubWorldRange_Z Range;  // read, not used
    Node_ZHdl Node;         // root of the leaf's tree
    Node_ZHdl Parent;       // the main world's node it hangs under
    u32 Word = 0;           // stored, not interpreted
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> Nodes;
    // Set once the leaf's unresolved parent was reported.
    bool ParentReported = false;

    // Reads the stored form; false (the cursor failed, why set) when it does not hold together.
    bool Load(ReadCursor_Z& cursor, const char*& why);
    // The ids become handles (a resource that is no node becomes null).
    void EndLoad();
    // Marks the parent and the node, each when it resolves.
    void MarkHandles();
};

class SubWorld_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new SubWorld_Z; }
    SubWorld_Z() = default;
    ~SubWorld_Z() override = default;

    // ---- resource protocol (SubWorldLoad_Z.cpp) ----
    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    bool MarkHandles() override;
    // True after a load that was refused: the sub-world stays empty.
    bool IsLoadFailed() const { return LoadFailed; }

    // ---- streaming (SubWorld_Z.cpp) ----
    // Makes the sub-world live in the game's world. Nothing without a game and its world.
    virtual void UnHide(const Game_ZHdl& game);
    // Takes the sub-world out of the game's world.
    virtual void Remove(const Game_ZHdl& game);

    // The sub-world map of the world draw (debug flag 0x20000): its scale in pixels per unit, the
    // selected record (clamped to the records by the draw) and whether the selected record's ranges
    // and its neighbours' are outlined.
    static f32 SubWorldDisplayScale;
    static s32 SubWorldDisplayID;
    static bool SubWorldDisplaySelection;

    // ---- fields ----
    u32 Header[5] = {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    DynArray_Z<AnimFrame_ZHdl, 32, 1, 1, 4> Animations;
    DynArray_Z<SubWorldLeaf_Z, 8, 1, 1, 4> Leaves;
    s32 Unused = -1;

private:
    bool ReadSubWorld(ReadCursor_Z& cursor, const char*& why);
    void EmptyAll();
    bool LinksPending = false;
    bool LoadFailed = false;
};
