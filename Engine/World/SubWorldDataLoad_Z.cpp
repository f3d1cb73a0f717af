// SubWorldData_Z and SubWorldRange_Z: reading the sub-level records of a world, and the region test.
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Engine/World/SubWorldData_Z.h"
#include "Platform/OS/OS.h"

namespace {
// Reads a count, then that many s32 values into out. Each why is set before the step it describes,
// so a false return leaves the matching reason; after a true return it still holds the memory text
// and means nothing.
bool ReadList(ReadCursor_Z& c, DynArray_Z<s32, 32, 0, 0, 4>& out, const char*& why) {
    const u32 n = c.ReadU32();
    why = "a sub-level index list runs past the block";
    // Widened to 64 bits before the product: a count of 0x40000000 times 4 would wrap to 0 in 32
    // bits and pass the check.
    if (c.Failed() || static_cast<u64>(n) * 4u > c.Remaining()) return false;
    why = "not enough memory for a sub-level record";
    if (!out.SetSize(static_cast<s32>(n), false)) return false;
    for (u32 i = 0; i < n; ++i) out[static_cast<s32>(i)] = c.ReadS32();
    return true;
}
}  // namespace

bool SubWorldRange_Z::Inside(const Vec2f& xz) const {
    return Bounds.Inside(xz) && IsPointInNPoly(xz, Outline.GetArrayPtr(), Outline.GetSize()) != 0;
}

bool SubWorldRange_Z::Load(ReadCursor_Z& c, const char*& why) {
    Bounds.Lower.x = c.ReadF32();
    Bounds.Lower.y = c.ReadF32();
    Bounds.Upper.x = c.ReadF32();
    Bounds.Upper.y = c.ReadF32();
    Words[0] = c.ReadU32();
    Words[1] = c.ReadU32();
    const u32 n = c.ReadU32();
    why = "a sub-level outline runs past the block";
    if (c.Failed() || static_cast<u64>(n) * 8u > c.Remaining()) return false;
    why = "not enough memory for a sub-level outline";
    if (!Outline.SetSize(static_cast<s32>(n), false)) return false;
    for (u32 i = 0; i < n; ++i) {
        Outline[static_cast<s32>(i)].x = c.ReadF32();
        Outline[static_cast<s32>(i)].y = c.ReadF32();
    }
    const u32 m = c.ReadU32();
    why = "sub-level boxes run past the block";
    if (c.Failed() || static_cast<u64>(m) * SUBWORLD_BOX_SIZE > c.Remaining()) return false;
    // The cursor still has to pass the boxes, because the record's next field follows them
    // directly: 2 boxes move it 128 bytes.
    c.Skip(static_cast<size_t>(m) * SUBWORLD_BOX_SIZE);
    why = "a sub-level range is cut short";
    return !c.Failed();
}

bool SubWorldData_Z::Load(ReadCursor_Z& c, const char*& why) {
    Kind = c.ReadS32();
    Word2 = c.ReadS32();
    Id = c.ReadS32();
    c.ReadBytes(Reserved, sizeof Reserved);
    why = "a sub-level record is cut short";
    if (c.Failed()) return false;
    if (!Range.Load(c, why)) return false;
    const u32 size = c.ReadU32();
    why = "a sub-level stored block runs past the block";
    if (c.Failed() || size > c.Remaining()) return false;
    // A stored size of 300 keeps 256 bytes and leaves 44 to skip below; a size of 100 sets
    // BlockSize to 100 and the rest of Block is not written.
    BlockSize = size < SUBWORLD_BLOCK_SIZE ? size : SUBWORLD_BLOCK_SIZE;
    c.ReadBytes(Block, BlockSize);
    if (size > SUBWORLD_BLOCK_SIZE) {
        OSReport("World_Z: sub-level %d: stored block of %u bytes, the first %u kept\n", static_cast<int>(Id),
                 static_cast<unsigned>(size), static_cast<unsigned>(SUBWORLD_BLOCK_SIZE));
        c.Skip(size - SUBWORLD_BLOCK_SIZE);
    }
    // The calls follow the stored order, which is not the order of the fields. The first list to
    // fail ends the chain with its own why; the last term catches a cursor that failed while
    // values were being read.
    return ReadList(c, Neighbours, why) && ReadList(c, NeededWith, why) && ReadList(c, ExcludedBy, why) &&
           (!c.Failed() || ((why = "a sub-level record is cut short"), false));
}
