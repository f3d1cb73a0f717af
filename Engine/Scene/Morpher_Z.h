// Morpher_Z: the morph data every points object carries after its vertex arrays: the base morph
// values and the named morph targets, each with its own values. Each target's name is registered
// with the animation manager (GetMeshByName) when it is read, so animations address the target by
// that small id; the same name in two objects gets the same id.
//
// Block (big-endian): u32 V, V x 16 bytes of values; u32 T; per target: name id (4), u32 K,
// K x 16 bytes of values. Values are stored as read. The morpher owns every buffer. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class ReadCursor_Z;

// One morph value: 16 bytes, stored as read (big-endian).
struct MorphValue_Z {
    u8 Bytes[16];
};

struct MorphTargetDesc_Z {
    RAW_MOVABLE_Z;  // owns its value list only

    Name_Z Name;
    u16 MorphId = 0;  // index of the name in the animation manager's mesh-name table
    DynArray_Z<MorphValue_Z, 64, 1, 1, 4> Values;
};

class Morpher_Z {
public:
    Morpher_Z() = default;
    Morpher_Z(const Morpher_Z&) = delete;
    Morpher_Z& operator=(const Morpher_Z&) = delete;
    ~Morpher_Z() { Free(); }

    // Reads the block; the arrays are resized to the counts read (the value lists of dropped
    // targets are freed first). A count beyond the block is reported and fails the cursor, and
    // nothing is sized from it.
    void Load(ReadCursor_Z& cursor);
    // Frees each target's value list, then the target array, then the value array.
    void Free();

    const DynArray_Z<MorphValue_Z, 64, 1, 1, 4>& GetValues() const { return Values; }
    const DynArray_Z<MorphTargetDesc_Z, 64, 1, 1, 4>& GetTargets() const { return Targets; }

private:
    DynArray_Z<MorphValue_Z, 64, 1, 1, 4> Values;
    DynArray_Z<MorphTargetDesc_Z, 64, 1, 1, 4> Targets;
};
