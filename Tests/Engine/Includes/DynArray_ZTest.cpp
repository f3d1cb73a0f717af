/*
 * Pins down the growth, trimming and element lifetime rules of the dynamic arrays, using buffer
 * addresses and constructor counts as evidence. An array keeps a count and a spare, the slots
 * still usable without reallocating; Add consumes the spare and grows by the template's step once
 * no slot is left. Many checks therefore compare GetArrayPtr before and after a call. The pointer
 * array and the banked array follow at the end, the latter keeping element addresses fixed while
 * it grows.
 */
#include "Engine/Includes/DynArray_Z.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Includes/String_Z.h"

namespace {
// Counts constructions and destructions; raw-movable (no pointer into itself).
struct Tracked {
    // These counters are shared by all tests in the program, so a test sets the ones it needs
    // before reading them.
    static int Alive, Ctors, Dtors;
    int V;
    // The value -1 marks an element made by the default constructor.
    Tracked() : V(-1) { ++Alive; ++Ctors; }
    Tracked(int v) : V(v) { ++Alive; ++Ctors; }
    Tracked(const Tracked& o) : V(o.V) { ++Alive; ++Ctors; }
    Tracked& operator=(const Tracked& o) = default;
    ~Tracked() { --Alive; ++Dtors; }
    bool operator==(const Tracked& o) const { return V == o.V; }
    RAW_MOVABLE_Z;
};
int Tracked::Alive = 0, Tracked::Ctors = 0, Tracked::Dtors = 0;

using IntArr = DynArray_Z<int, 4, 0, 0, 4>;
using ObjArr = DynArray_Z<Tracked, 4, 1, 1, 4>;

// Its alignment of 64 exceeds the 4 passed to the array, which shows that the stricter of the two
// wins.
struct alignas(64) Wide {
    float F[16];
};
} // namespace

// Count and spare share one word, so together with the pointer an array takes the room of two
// pointers.
static_assert(sizeof(IntArr) == 2 * sizeof(void*), "size word and buffer");
static_assert(RawMovable_Z<String_Z<256>>::value);
static_assert(RawMovable_Z<DynArray_Z<short, 32, 0, 0, 4>>::value);
static_assert(RawMovable_Z<DynPtrArray_Z<int*, 8, 4>>::value);
// A std::string may point into its own small buffer, so moving it as raw bytes could leave that
// pointer aimed at the old place.
static_assert(!RawMovable_Z<std::string>::value);
static_assert(!RawMovable_Z<std::vector<int>>::value);

TEST(DynArray_Z, GrowsByItsStep) {
    struct Case { int adds; int spare; };
    // grow 4: 1 add -> 3 spare; 4 -> 0; 5 -> 3 (reallocated to 8); 9 -> 3.
    const Case cases[] = {{1, 3}, {4, 0}, {5, 3}, {8, 0}, {9, 3}};
    for (const Case& c : cases) {
        IntArr a;
        for (int i = 0; i < c.adds; ++i) EXPECT_EQ(a.Add(i * 10), i);
        EXPECT_EQ(a.GetSize(), c.adds);
        EXPECT_EQ(a.GetSpare(), c.spare) << c.adds;
        for (int i = 0; i < c.adds; ++i) EXPECT_EQ(a[i], i * 10);
    }
}

TEST(DynArray_Z, ConstructsAndDestroysPerFlags) {
    Tracked::Alive = 0;
    {
        ObjArr a;
        // The temporary is constructed and destroyed within the statement, so only the stored copy
        // stays in Alive.
        a.Add(Tracked(1));
        a.Add();
        EXPECT_EQ(a[1].V, -1);
        EXPECT_EQ(Tracked::Alive, 2);
        // Insert(0) opens a default-constructed slot and shifts the old elements up, making three
        // alive; Remove(0) then brings the count back to two.
        a.Insert(0);
        EXPECT_EQ(a[0].V, -1);
        EXPECT_EQ(a[1].V, 1);
        a.Remove(0);
        EXPECT_EQ(Tracked::Alive, 2);
        a.SetSize(5, true);
        EXPECT_EQ(Tracked::Alive, 5);
        a.SetSize(1, true);
        EXPECT_EQ(Tracked::Alive, 1);
    }
    EXPECT_EQ(Tracked::Alive, 0);
    // construct 0: no constructor runs for Add() / SetSize.
    Tracked::Ctors = 0;
    // With both flags 0 the slots stay raw memory, so V must not be read here.
    DynArray_Z<Tracked, 4, 0, 0, 4> raw;
    raw.Add();
    raw.SetSize(3, false);
    EXPECT_EQ(Tracked::Ctors, 0);
}

TEST(DynArray_Z, RemoveKeepsOrder) {
    IntArr a;
    for (int i = 0; i < 6; ++i) a.Add(i);
    a.Remove(5);
    a.Remove(0);
    ASSERT_EQ(a.GetSize(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], i + 1);
    // Six adds allocated 8 slots, and Remove returns its slots to the spare instead of shrinking
    // the buffer.
    EXPECT_EQ(a.GetSpare(), 4);
}

TEST(DynArray_Z, SetSizeRules) {
    IntArr a;
    for (int i = 0; i < 3; ++i) a.Add(i);  // count 3, spare 1
    int* buf = a.GetArrayPtr();
    // An equal count returns early, so even false leaves the spare alone, although it trims the
    // spare when the count really changes.
    a.SetSize(3, false);  // same count: nothing changes
    EXPECT_EQ(a.GetSpare(), 1);
    EXPECT_EQ(a.GetArrayPtr(), buf);
    a.SetSize(4, true);  // within the spare
    EXPECT_EQ(a.GetSpare(), 0);
    EXPECT_EQ(a.GetArrayPtr(), buf);
    a.SetSize(10, true);  // beyond the spare: exactly 10
    EXPECT_EQ(a.GetSize(), 10);
    EXPECT_EQ(a.GetSpare(), 0);
    EXPECT_EQ(a[2], 2);
    // Shrinking with true turns the four dropped slots into spare; the later call with false cuts
    // the spare to 0.
    a.SetSize(6, true);
    EXPECT_EQ(a.GetSpare(), 4);
    a.SetSize(2, false);
    EXPECT_EQ(a.GetSpare(), 0);
    a.SetSize(0, false);
    EXPECT_EQ(a.GetArrayPtr(), nullptr);
}

TEST(DynArray_Z, EmptyKeepsFlushFrees) {
    IntArr a;
    for (int i = 0; i < 4; ++i) a.Add(i);
    int* buf = a.GetArrayPtr();
    a.Empty();
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetSpare(), 4);
    a.Add(7);
    EXPECT_EQ(a.GetArrayPtr(), buf);  // no new allocation
    a.Flush();
    EXPECT_EQ(a.GetArrayPtr(), nullptr);
    EXPECT_EQ(a.GetSpare(), 0);
    // Minimize must cope with an array that has no buffer.
    a.Minimize();
    EXPECT_EQ(a.GetArrayPtr(), nullptr);
}

TEST(DynArray_Z, SetReserveLimits) {
    ObjArr a;
    for (int i = 0; i < 5; ++i) a.Add(Tracked(i));
    // The request for 20,000 spare slots is cut to 16,383, the largest value that fits in 14 bits.
    a.SetReserve(5 + 20000);
    EXPECT_EQ(a.GetSpare(), 16383);
    EXPECT_EQ(a.GetSize(), 5);
    // Alive still carries counts from other tests, so it is set to the five elements held here
    // before the cut to two.
    Tracked::Alive = 5;
    a.SetReserve(2);
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.GetSpare(), 0);
    EXPECT_EQ(Tracked::Alive, 2);
    a.Minimize();
    EXPECT_EQ(a.GetSpare(), 0);
}

TEST(DynArray_Z, SpareNeverPassesItsFourteenBits) {
    DynArray_Z<u8, 16384, 0, 0, 4> a;
    a.Add(1);
    EXPECT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a.GetSpare(), 16382);  // 16,384 allocated, 16,383 recorded
    // This needs 16,383 more slots, one beyond the recorded spare of 16,382.
    a.SetSize(16384, true);
    a.Empty();
    EXPECT_EQ(a.GetSpare(), 16383);
    a.SetSize(16383, true);
    EXPECT_EQ(a.GetSpare(), 0);
}

// A refill past the recorded spare of a large emptied array uses the slots its buffer still holds,
// at whichever count the capped spare runs out; a plain full array of fewer than 16,383 elements
// grows by its step.
TEST(DynArray_Z, RefillOfALargeEmptiedArrayKeepsItsBuffer) {
    DynArray_Z<int, 32, 0, 0, 4> a;
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(a.Add(i), i);
    const int* buf = a.GetArrayPtr();
    const int held = a.GetSize() + a.GetSpare();
    // Rounds 20,000 up to a multiple of 32. Here (20000 - 1) % 32 is 31, so the array is exactly
    // full with 20,000 slots.
    EXPECT_EQ(held, 20000 + 31 - (20000 - 1) % 32);
    a.Empty();
    EXPECT_EQ(a.GetSpare(), 16383);
    // The recorded spare runs out after 16,383 adds while the buffer still has 3,617 slots, and
    // those must be used before any reallocation.
    for (int i = 0; i < held; ++i) ASSERT_EQ(a.Add(3 * i), i);
    EXPECT_EQ(a.GetArrayPtr(), buf);
    EXPECT_EQ(a.GetSpare(), 0);
    EXPECT_EQ(a[16383], 3 * 16383);
    a.Add(-1);  // now it grows
    EXPECT_EQ(a.GetSpare(), 31);
    EXPECT_EQ(a[held], -1);
    EXPECT_EQ(a[held - 1], 3 * (held - 1));

    DynArray_Z<int, 32, 0, 0, 4> b;
    for (int i = 0; i < 1000; ++i) b.Add(i);
    EXPECT_EQ(b.GetSize() + b.GetSpare(), 1024);
}

TEST(DynArray_Z, AssignmentAndContains) {
    IntArr a, b;
    for (int i = 0; i < 10; ++i) b.Add(i % 3);
    a.Add(99);
    a = b;
    EXPECT_EQ(a.GetSize(), 10);
    // Assignment allocates for the count alone, so none of the source's spare is carried over.
    EXPECT_EQ(a.GetSpare(), 0);
    EXPECT_EQ(a[9], 0);
    // Contains returns the index of the first match, or -1 when there is none; the 2s sit at 2, 5
    // and 8.
    EXPECT_EQ(a.Contains(2), 2);
    EXPECT_EQ(a.Contains(5), -1);
    IntArr empty;
    EXPECT_EQ(empty.Contains(0), -1);
    a = empty;
    EXPECT_EQ(a.GetArrayPtr(), nullptr);
    IntArr c(b);
    EXPECT_EQ(c.GetSize(), 10);
    EXPECT_EQ(c[4], 1);
}

TEST(DynArray_Z, AddOwnElementWhileBufferMoves) {
    DynArray_Z<Tracked, 1, 1, 1, 4> a;
    a.Add(Tracked(42));
    ASSERT_EQ(a.GetSpare(), 0);
    // The argument refers into the buffer that this Add has to grow, so its value must survive the
    // move.
    a.Add(a[0]);
    EXPECT_EQ(a[1].V, 42);
    DynArray_Z<String_Z<256>, 1, 1, 1, 4> s;
    s.Add(String_Z<256>("hello"));
    s.Add(s[0]);
    EXPECT_STREQ(s[1].Get(), "hello");
}

TEST(DynArray_Z, NestedArraysMoveAsBytes) {
    DynArray_Z<DynArray_Z<short, 32, 0, 0, 4>, 2, 1, 1, 4> outer;
    // The outer array grows by 2 and reallocates several times while the inner arrays already own
    // buffers. Moving them as bytes must carry each buffer over without freeing or copying it.
    for (int i = 0; i < 9; ++i) {
        const int k = outer.Add();
        for (int j = 0; j <= i; ++j) outer[k].Add(static_cast<short>(i * 100 + j));
    }
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(outer[i].GetSize(), i + 1);
        EXPECT_EQ(outer[i][i], i * 100 + i);
    }
}

TEST(DynArray_Z, OverAlignedElementsGetTheirAlignment) {
    DynArray_Z<Wide, 2, 0, 0, 4> a;
    a.Add();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.GetArrayPtr()) % 64, 0u);
    DynArray_Z<u8, 8, 0, 0, 32> b;
    b.Add(1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.GetArrayPtr()) % 32, 0u);
    // The array now holds 41 bytes and has outgrown its first 8, so the buffer was reallocated.
    for (int i = 0; i < 40; ++i) b.Add(static_cast<u8>(i));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.GetArrayPtr()) % 32, 0u);  // kept on reallocation
}

TEST(DynPtrArray_Z, PointersAreNotOwned) {
    int x = 1, y = 2;
    DynPtrArray_Z<int*, 8, 4> a;
    EXPECT_EQ(a.Add(&x), 0u);
    EXPECT_EQ(a.Add(&y), 1u);
    EXPECT_EQ(a.GetSpare(), 6);
    DynPtrArray_Z<int*, 8, 4> b;
    b = a;
    EXPECT_EQ(b.GetSize(), 2u);
    EXPECT_EQ(b.GetSpare(), 0);
    EXPECT_EQ(b[1], &y);
    // Null clears the stored pointers but leaves the count and the pointed-to objects alone.
    a.Null();
    EXPECT_EQ(a.GetSize(), 2u);
    EXPECT_EQ(a[0], nullptr);
    EXPECT_EQ(a[1], nullptr);
    EXPECT_EQ(y, 2);
    a.SetSize(5u, true);
    EXPECT_EQ(a.GetSize(), 5u);
    a.Empty();
    EXPECT_EQ(a.GetSpare(), 8);
}

TEST(BnkDynArray_Z, BanksNeverMove) {
    BnkDynArray_Z<float, 16, 0, 1, 32> banks;
    std::vector<float*> addresses;
    long index = -1;
    // A bank holds 16 slots, so the 17th AddRef opens a second bank. The first bank stays put,
    // which keeps the earlier addresses valid.
    for (int i = 0; i < 17; ++i) {
        float* f = banks.AddRef(index);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(index, i);
        *f = static_cast<float>(i);
        addresses.push_back(f);
    }
    EXPECT_EQ(index, 16);
    EXPECT_EQ(banks.GetNbBanks(), 2);
    EXPECT_EQ(banks.GetSize(), 17);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(&banks[i], addresses[i]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(addresses[0]) % 32, 0u);
    banks.Empty();
    EXPECT_EQ(banks.GetSize(), 0);
    EXPECT_EQ(banks.Add(), addresses[0]);  // the first slot of the first bank, no allocation
    EXPECT_EQ(banks.GetNbBanks(), 2);
}
