// GameObj_Z: a game-object library: the root nodes of ready-made objects (characters, props,
// interface scenery) shared by every level. Loaded with its packed resource file (".VGAMEOBJ")
// and listed by the system data, which searches the libraries by name for everyone else.
//
// Data block (big-endian): the count n, then n node resource identifiers. A count beyond the
// block is reported and fails the cursor (the library is then not loaded). Once loaded, every
// listed node carries the system data's default light.
#pragma once

#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class GameObj_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new GameObj_Z; }
    ~GameObj_Z() override;

    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    bool MarkHandles() override;

    // The first listed node of that name whose object has geometry type `type` (0: any); null
    // when none.
    Node_ZHdl GetObjectByName(const Name_Z& name, s16 type) const;

    DynArray_Z<Node_ZHdl, 8, 0, 1, 4> Nodes;
};
