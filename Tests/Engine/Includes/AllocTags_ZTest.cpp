// The allocation tags of the containers, seen where they reach the heap: the test program is
// linked with Z_Alloc and Z_Realloc wrapped, and the wrappers record each call while a spy runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/BnkLinkArray_Z.h"
#include "Engine/Includes/Container_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/HashTable_Z.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
using Call = ZAllocCall;
using Spy = ZAllocSpy;
} // namespace

TEST(AllocTags_Z, DynArrays) {
    // The spy must exist before the first Add, or the initial allocation would go unrecorded.
    Spy spy;
    // Growing by 4, the first Add allocates 4 * 4 = 16 bytes and the fifth reallocates to 8 * 4 =
    // 32. The pointer array below does the same with a step of 8, at its first and ninth Add.
    DynArray_Z<u32, 4, 0, 0, 32> a;
    for (u32 i = 0; i < 5; ++i) a.Add(i);
    DynPtrArray_Z<int*, 8, 4> p;
    for (int i = 0; i < 9; ++i) p.Add(nullptr);
    // The leading flag is true for a reallocation, and those calls record 0 as their alignment.
    const std::vector<Call> expected = {
        {false, 16, "Anonymous Alloc", "DynArray_Z", 317, 32},
        {true, 32, "Anonymous Alloc", "DynArray_Z", 311, 0},
        {false, 8 * sizeof(int*), "Anonymous Alloc", "DynPtrArray_Z", 255, static_cast<u32>(alignof(int*))},  // at least the pointer's own
        {true, 16 * sizeof(int*), "Anonymous Alloc", "DynPtrArray_Z", 249, 0},
    };
    EXPECT_EQ(spy.Calls, expected);
}

TEST(AllocTags_Z, BanksPoolsAndTables) {
    struct Rec {
        Rec* Next;
    };
    Spy spy;
    BnkDynArray_Z<float, 16, 0, 1, 32> banks;
    long index;
    banks.AddRef(index);
    BnkLinkArray_Z<Rec, 256, 4> pool;
    pool.Get();
    HashTableBase_Z<S32Hash_Z> table;
    table.Insert(S32Hash_Z{1, 1});
    Container_Z<Rec> nodes;
    nodes.Init(3);
    // A fatal check, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(spy.Calls.size(), 7u);
    // Calls tagged "Anonymous New" are checked by name, file and line only, which leaves their
    // size open.
    EXPECT_EQ(spy.Calls[0].Name, "Anonymous New");
    EXPECT_EQ(spy.Calls[0].File, "BnkDynArray_Z");
    EXPECT_EQ(spy.Calls[0].Line, 110);
    EXPECT_EQ(spy.Calls[1], (Call{false, 16 * sizeof(float), "Anonymous Alloc", "DynArray_Z", 317, 32}));
    EXPECT_EQ(spy.Calls[2].Name, "Anonymous New");
    EXPECT_EQ(spy.Calls[2].File, "BnkLinkArray_Z");
    EXPECT_EQ(spy.Calls[2].Line, 85);
    EXPECT_EQ(spy.Calls[3].Name, "Anonymous New");
    EXPECT_EQ(spy.Calls[3].File, "HashTable_Z");
    EXPECT_EQ(spy.Calls[3].Line, 62);
    // The first insert into an empty table allocates 32 slots at once, followed by the occupancy
    // words.
    EXPECT_EQ(spy.Calls[4], (Call{false, 32 * sizeof(S32Hash_Z), "HashTable_Z::Resize", "HashTable_Z", 65, 4}));
    EXPECT_EQ(spy.Calls[5], (Call{false, 2 * sizeof(u32), "Anonymous Alloc", "DynArray_Z", 317, 4}));  // the occupancy words
    EXPECT_EQ(spy.Calls[6].Name, "Anonymous Alloc");
    EXPECT_EQ(spy.Calls[6].File, "Container_Z.h");
    // Exactly three records are requested, with no extra bytes for a header.
    EXPECT_EQ(spy.Calls[6].Size, 3 * sizeof(Rec));
}
