/*
 * Exercises the handle table end to end: issuing and resolving handles, naming them, marking and
 * deleting unreachable objects at once or spread over frames, and building an object from a second
 * memory bank on first use. Most tests create objects through the fixture's NewCounted, list in
 * roots->Roots what a collection must keep, then read the CountedRes counters to see what was
 * really created or destroyed. The counters and gData are shared state, so a test that plugs its
 * own object into gData takes it out again before that object dies. In the time-sliced tests the
 * collection advances as Frame calls Update, which makes the exact number of frames part of what
 * is checked.
 */
#include "Engine/Core/HandleManager_Z.h"

#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/XRamManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Platform/OS/OS.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Engine/Core/ObjectFixtures.h"
#include "Tests/Support/ByteWriter.h"

namespace {

using HandleManager_ZTest = ObjectModelTest;

TEST_F(HandleManager_ZTest, HandleWordLayout) {
    // The key fills the top 8 bits and the index the low 24: 0xAB << 24 | 0x123456 gives
    // 0xAB123456.
    const BaseObject_ZHdl h = BaseObject_ZHdl::Make(0x123456, 0xAB);
    EXPECT_EQ(h.GetValue(), 0xAB123456u);
    EXPECT_EQ(h.RealId.Ref.ID, 0x123456u);
    EXPECT_EQ(h.RealId.Ref.Key, 0xABu);
    EXPECT_EQ(HandleManager_Z::HandleToU32(HandleManager_Z::U32ToHandle(0xAB123456u)), 0xAB123456u);
    // Live keys start at 1, so no issued handle has the value 0, and zero can stand for the null
    // handle.
    EXPECT_TRUE(BaseObject_ZHdl() == 0);
}

TEST_F(HandleManager_ZTest, FreshTableHandsOutIndicesUpwardWithKeyOne) {
    EXPECT_EQ(Reg().GetCapacity(), 16384u);
    EXPECT_EQ(Reg().GetNbFree(), 16384u);
    for (u32 i = 0; i < 3; ++i) {
        const BaseObject_ZHdl h = NewCounted();
        // Key 1 sits in the top byte, so the third handle is 0x01000002.
        EXPECT_EQ(h.GetValue(), 0x01000000u | i);
        ASSERT_NE(Obj(h), nullptr);
        EXPECT_EQ(Obj(h)->GetHandle(), h);
        EXPECT_EQ(Reg().GetRecord(i).Mark, HandleRec_Z::CREATED);
    }
    EXPECT_EQ(CountedRes::Inits, 3);
    EXPECT_EQ(Reg().GetNbFree(), 16381u);
}

TEST_F(HandleManager_ZTest, NullStaleAndOutOfTableHandlesGiveNoObject) {
    EXPECT_EQ(BaseObject_ZHdl().GetPtr(), nullptr);
    const BaseObject_ZHdl first = NewCounted();
    // This object keeps index 1 occupied, so a table that went on counting upward would hand out
    // index 2 next instead of the freed index 0.
    NewCounted();
    Reg().DeleteHandle(first);
    EXPECT_EQ(CountedRes::Deleted, 1);
    EXPECT_FALSE(first.IsValid());
    // The most recently freed index is reused first, with a new key.
    const BaseObject_ZHdl again = NewCounted();
    EXPECT_EQ(again.GetIndex(), first.GetIndex());
    // The first holder of the index had key 1. The raised key is what keeps the old handle invalid
    // although its index is in use again.
    EXPECT_EQ(again.GetKey(), 2u);
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(again.IsValid());
    // A garbage handle with bit 23 of the index set, and one just past the table.
    for (u32 raw : {0x01800000u, 0x01FFFFFFu, 0x01000000u | 16384u}) {
        // The raw values carry key 1, which live records have too, so the index has to give them
        // away: valid indices end at 16383, and 0x01800000 asks for 8388608. Every call below must
        // refuse or do nothing without reading past the table.
        const BaseObject_ZHdl bad = HandleManager_Z::U32ToHandle(raw);
        EXPECT_EQ(bad.GetPtr(), nullptr) << std::hex << raw;
        EXPECT_FALSE(Reg().MarkHandle(bad));
        Reg().MarkHandles(bad);
        Reg().DeleteHandle(bad);
        EXPECT_FALSE(Reg().ChangeHandleName(bad, Name_Z("x")));
        EXPECT_EQ(Reg().GetHandleName(bad), Name_Z());
    }
    // Three objects were created and one deleted on purpose, so the calls with bad handles
    // destroyed nothing.
    EXPECT_EQ(CountedRes::Alive, 2);
}

TEST_F(HandleManager_ZTest, KeysRunOneTo255AndWrapToOne) {
    std::vector<u32> keys;
    // Deleting at once makes index 0 the next one reused, so a single record goes through 256
    // keys. The 256th no longer fits in 8 bits and restarts at 1, not 0, which would make the
    // handle of index 0 equal to null.
    for (int i = 0; i < 256; ++i) {
        const BaseObject_ZHdl h = NewCounted();
        ASSERT_EQ(h.GetIndex(), 0u);
        keys.push_back(h.GetKey());
        Reg().DeleteHandle(h);
    }
    for (int i = 0; i < 255; ++i) EXPECT_EQ(keys[i], static_cast<u32>(i + 1));
    EXPECT_EQ(keys[255], 1u);
}

TEST_F(HandleManager_ZTest, The16385thLiveObjectGrowsTheTable) {
    for (u32 i = 0; i < 16384; ++i) NewCounted();
    EXPECT_EQ(Reg().GetNbFree(), 0u);
    const BaseObject_ZHdl h = NewCounted();
    // The capacity doubles to 32768, and with 16385 records in use 16383 stay free.
    EXPECT_EQ(Reg().GetCapacity(), 32768u);
    EXPECT_EQ(h.GetIndex(), 16384u);
    EXPECT_EQ(Reg().GetNbFree(), 16383u);
    EXPECT_EQ(NewCounted().GetIndex(), 16385u);
    // The handle of index 0 was issued before the growth and must still resolve after it, so
    // growing has to keep the existing records and their keys.
    EXPECT_TRUE(HandleManager_Z::U32ToHandle(0x01000000u).IsValid());
}

TEST_F(HandleManager_ZTest, NamesAndTheResourceIndex) {
    const BaseObject_ZHdl obj = NewCounted("Thing");
    EXPECT_EQ(Reg().GetHandleName(obj), Name_Z("Thing"));
    EXPECT_TRUE(Reg().ChangeHandleName(obj, Name_Z("Other")));
    EXPECT_EQ(Reg().GetHandleName(obj), Name_Z("Other"));
    // The record and the object each hold a name; renaming the handle leaves the object's own name
    // as it was.
    EXPECT_EQ(Obj(obj)->GetName(), Name_Z("Thing"));

    const BaseObject_ZHdl res = Reg().NewResource(Name_Z("CountedRes"), Name_Z(0x1234u));
    EXPECT_EQ(Reg().GetHandleFlag(res), HandleRec_Z::RSC);
    // The lookup answers with a record index, not a handle. Index 0 is valid, so -1 is what means
    // not found. "Thing" was made with NewObject and never entered this index.
    EXPECT_EQ(Reg().IsResourceRef(0x1234), static_cast<s32>(res.GetIndex()));
    EXPECT_EQ(Reg().IsResourceRef(static_cast<s32>(Name_Z("Thing").ID)), -1);
    // A resource keeps the name that keys the index.
    EXPECT_FALSE(Reg().ChangeHandleName(res, Name_Z("Renamed")));
    EXPECT_EQ(Reg().GetHandleName(res), Name_Z(0x1234u));

    // A duplicate (only while a resource is replaced) keeps the first entry, and deleting the
    // duplicate leaves it.
    gData.UpdatingResource = true;
    const BaseObject_ZHdl dup = Reg().NewResource(Name_Z("CountedRes"), Name_Z(0x1234u));
    gData.UpdatingResource = false;
    EXPECT_EQ(Reg().IsResourceRef(0x1234), static_cast<s32>(res.GetIndex()));
    // Both records carry the ID 0x1234, so removing an entry by name alone would drop the one that
    // belongs to the first resource.
    Reg().DeleteHandle(dup);
    EXPECT_EQ(Reg().IsResourceRef(0x1234), static_cast<s32>(res.GetIndex()));
    Reg().DeleteHandle(res);
    EXPECT_EQ(Reg().IsResourceRef(0x1234), -1);
}

TEST_F(HandleManager_ZTest, MarkingACycleTerminates) {
    const BaseObject_ZHdl a = NewCounted(), b = NewCounted(), c = NewCounted();
    // a and b point at each other while c hangs loose. Without stopping at records already marked,
    // the walk would go round between a and b forever.
    Link(a, b);
    Link(b, a);
    roots->Roots = {a};
    Reg().ClearMark();
    EXPECT_EQ(Reg().MarkHandles(-1), 0);
    EXPECT_EQ(Reg().IsMarked(a), HandleRec_Z::MARKED);
    EXPECT_EQ(Reg().IsMarked(b), HandleRec_Z::MARKED);
    EXPECT_EQ(Reg().IsMarked(c), HandleRec_Z::UNMARKED);
    // Marking once more visits nothing new: a marked record is a shortcut.
    EXPECT_FALSE(Reg().MarkHandle(a));
}

TEST_F(HandleManager_ZTest, MarkStagesAnswerTheNextStage) {
    // Stages 0 to 11 do a part of the marking and answer the stage to run next; 12 finds nothing
    // left and answers -1. The roots of this fixture are marked in stage 5. A negative stage marks
    // them as well and also answers stage + 1, so -1 gives 0.
    const struct {
        s32 stage, answer, rootsMarked;
    } cases[] = {{0, 1, 0}, {5, 6, 1}, {11, 12, 0}, {12, -1, 0}, {-1, 0, 1}, {-5, -4, 1}};
    for (const auto& c : cases) {
        roots->MarkCalls = 0;
        EXPECT_EQ(Reg().MarkHandles(c.stage), c.answer) << c.stage;
        EXPECT_EQ(roots->MarkCalls, c.rootsMarked) << c.stage;
    }
}

// An object whose destruction drops the root manager's reference to another object.
struct OwnerRes : CountedRes {
    // Static because the factory New takes no arguments; the test sets it before creating the
    // first object.
    static inline RootDatas* Roots = nullptr;
    BaseObject_ZHdl Owned;
    // Runs in the middle of a collection and changes what the roots reach, so Owned becomes
    // unreachable after the marking that still found it.
    ~OwnerRes() override {
        auto& r = Roots->Roots;
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i] == Owned) r.erase(r.begin() + static_cast<long>(i));
    }
    static BaseObject_Z* New() { return new OwnerRes; }
};

// Notes how many objects were already deleted when the renderer was first asked to clean up, which
// shows whether that request came before the deletions.
struct CountingRenderer : Renderer_Z {
    s32 Cleans = 0;
    // -1 tells "never asked" apart from "asked before anything was deleted", which is 0.
    s32 DeletedAtClean = -1;
    void CleanAllDatas() override {
        if (Cleans++ == 0) DeletedAtClean = CountedRes::Deleted;
    }
};

TEST_F(HandleManager_ZTest, CheckHandlesDeletesCascadedOrphansInOneCall) {
    Reg().RegisterClass("OwnerRes", "CountedRes", OwnerRes::New);
    OwnerRes::Roots = roots;
    CountingRenderer rdr;
    gData.MainRdr = &rdr;
    const BaseObject_ZHdl kept = NewCounted(), linked = NewCounted(), orphan = NewCounted();
    const BaseObject_ZHdl owner = Reg().NewObject("OwnerRes");
    static_cast<OwnerRes*>(owner.GetPtr())->Owned = orphan;
    Link(kept, linked);
    // The first marking reaches kept, linked and orphan, so just the owner goes. Its destructor
    // takes orphan off the roots, and a second round is needed to find it; a single round would
    // return 1.
    roots->Roots = {kept, orphan};

    EXPECT_EQ(Reg().CheckHandles(), 2);  // the owner, then the orphan it released
    EXPECT_TRUE(kept.IsValid());
    EXPECT_TRUE(linked.IsValid());
    EXPECT_FALSE(owner.IsValid());
    EXPECT_FALSE(orphan.IsValid());
    EXPECT_EQ(rdr.Cleans, 1);
    EXPECT_EQ(rdr.DeletedAtClean, 0);
    EXPECT_TRUE(Reg().GetCollectionFlag());
    EXPECT_EQ(Reg().GetLastCollectFrame(), 0);

    // Nothing to delete: the renderer is not asked again, the flag is raised all the same.
    Reg().ClearCollectionFlag();
    EXPECT_EQ(Reg().CheckHandles(), 0);
    EXPECT_EQ(rdr.Cleans, 1);
    EXPECT_TRUE(Reg().GetCollectionFlag());
    // The renderer lives on this test's stack, so the global pointer must not outlast it.
    gData.MainRdr = nullptr;
}

TEST_F(HandleManager_ZTest, ForbiddenCollectionRunsOnceWhenAllowed) {
    const BaseObject_ZHdl h = NewCounted();
    Reg().ForbidCheckHandles(true);
    // The refused collection returns 0 but is remembered, and lifting the ban below carries it
    // out.
    EXPECT_EQ(Reg().CheckHandles(), 0);
    EXPECT_TRUE(h.IsValid());
    EXPECT_FALSE(Reg().GetCollectionFlag());
    Reg().ForbidCheckHandles(true);  // already forbidden: the request stays
    // One lift is enough after two bans: the ban is a switch, not a counter.
    Reg().ForbidCheckHandles(false);
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(CountedRes::Deleted, 1);

    // Forbidding anew forgets a remembered request.
    NewCounted();
    Reg().ForbidCheckHandles(true);
    Reg().CheckHandles();
    Reg().ForbidCheckHandles(false);
    EXPECT_EQ(CountedRes::Deleted, 2);
    const BaseObject_ZHdl later = NewCounted();
    // No collection is asked for during this ban, so lifting it runs none and the unreachable
    // object stays.
    Reg().ForbidCheckHandles(true);
    Reg().ForbidCheckHandles(false);
    EXPECT_TRUE(later.IsValid());
}

// Drives the collection that is spread over frames. It uses console flag 32 as a lock, so these
// tests need a console in gData.
class AsynchCheckHandlesTest : public ObjectModelTest {
protected:
    void SetUp() override {
        ObjectModelTest::SetUp();
        gData.Cons = &console;
    }
    void TearDown() override {
        gData.Cons = nullptr;
        ObjectModelTest::TearDown();
    }
    void Frame(f32 dt = 1.0f / 60.0f) {
        // The counter rises before the update, so the first call runs as frame 1; the frame
        // numbers expected below rest on this.
        ++gData.FrameCount;
        Reg().Update(dt);
    }
    Console_Z console;
};

TEST_F(AsynchCheckHandlesTest, RefusedWhileConsoleFlag32IsRaised) {
    console.EnableFlag(32);
    // Whoever raised the flag, a start is refused while it is up. A successful start raises it
    // itself, which is why the second start fails too.
    EXPECT_FALSE(Reg().AsynchCheckHandles());
    EXPECT_FALSE(Reg().IsAsynchRunning());
    console.DisableFlag(32);
    EXPECT_TRUE(Reg().AsynchCheckHandles());
    EXPECT_TRUE(console.IsFlagEnable(32));
    EXPECT_FALSE(Reg().AsynchCheckHandles());
}

TEST_F(AsynchCheckHandlesTest, MarksOneStagePerFrameThenSweeps) {
    const BaseObject_ZHdl kept = NewCounted(), dropped1 = NewCounted(), dropped2 = NewCounted();
    roots->Roots = {kept};
    ASSERT_TRUE(Reg().AsynchCheckHandles());
    const BaseObject_ZHdl created = NewCounted();  // created meanwhile: survives this collection
    EXPECT_EQ(Reg().CheckHandles(), 0);            // no full collection while one runs

    // Frame 1 starts, frames 2..13 mark the twelve stages (the system data is stage 5), frame 14
    // ends the marking.
    for (int f = 1; f <= 14; ++f) Frame();
    EXPECT_EQ(roots->MarkCalls, 1);
    // Stage 0 runs in frame 2, so stage n runs in frame n + 2 and the root stage 5 in frame 7.
    EXPECT_EQ(roots->LastMarkFrame, 7u);
    EXPECT_EQ(CountedRes::Deleted, 0);
    Frame();  // finds the last unmarked record: the sweep begins next frame
    EXPECT_EQ(CountedRes::Deleted, 0);
    Frame();
    EXPECT_EQ(CountedRes::Deleted, 2);
    EXPECT_FALSE(dropped1.IsValid());
    EXPECT_FALSE(dropped2.IsValid());
    EXPECT_TRUE(kept.IsValid());
    // Nothing refers to this object; it is spared because it was created after the start, whose
    // marking could not have known it.
    EXPECT_TRUE(created.IsValid());
    EXPECT_TRUE(Reg().IsAsynchRunning());
    EXPECT_TRUE(console.IsFlagEnable(32));
    Frame();  // nothing left: the collection ends
    EXPECT_FALSE(Reg().IsAsynchRunning());
    EXPECT_FALSE(console.IsFlagEnable(32));
    EXPECT_FALSE(Reg().GetCollectionFlag());
    EXPECT_EQ(roots->MarkCalls, 1);
}

// Moves the virtual clock at chosen deletions.
struct ClockRes : CountedRes {
    static inline s32 Count = 0;
    ~ClockRes() override {
        ++Count;
        if (Count == 6) OSHostSetTick(0);  // the 32-bit tick count wraps
        if (Count == 12) OSHostSetTick(OS_TIMER_CLOCK);  // one second later
    }
    static BaseObject_Z* New() { return new ClockRes; }
};

TEST_F(AsynchCheckHandlesTest, SweepBudgetIgnoresATickWrap) {
    Reg().RegisterClass("ClockRes", "CountedRes", ClockRes::New);
    ClockRes::Count = 0;
    for (int i = 0; i < 18; ++i) Reg().NewObject("ClockRes");
    // Starts 256 ticks before the 32-bit count wraps, so the jump to 0 at the sixth deletion is a
    // small step forward if the difference is taken unsigned.
    OSHostSetTick(0xFFFFFF00u);
    ASSERT_TRUE(Reg().AsynchCheckHandles());
    // Fourteen frames of marking and one that finds the last unmarked record; the next frame is
    // the first to delete.
    for (int f = 0; f < 15; ++f) Frame();
    EXPECT_EQ(CountedRes::Deleted, 0);
    Frame(0.01f);
    // The wrap costs nothing; the second reading finds a whole second spent and ends the frame.
    EXPECT_EQ(CountedRes::Deleted, 12);
    // The jump of a second at the twelfth deletion ended the previous frame, leaving 6 of the 18
    // objects for this one.
    Frame(0.01f);
    EXPECT_EQ(CountedRes::Deleted, 18);
}

// Bank with a single block that counts the calls it gets. Empty Data makes Get return null, as
// when the bank has no copy to give.
struct FakeBank : XRamManager_Z {
    std::vector<u8> Data;
    s32 Gets = 0, Locks = 0, EndGets = 0, Frees = 0;
    void* Get(s32, s32) override {
        ++Gets;
        return Data.empty() ? nullptr : Data.data();
    }
    u32 GetBlockSize(s32) override { return static_cast<u32>(Data.size()); }
    void LockBlockAt(s32, s32) override { ++Locks; }
    void EndGet(void*) override { ++EndGets; }
    void FreeBlock(s32) override { ++Frees; }
};

// Logs its building steps as numbers: 1 Load, 2 EndLoadLinks, 3 AfterEndLoad, 4 Clean, so a
// comparison of Calls checks their order.
struct BankRes : CountedRes {
    static inline std::vector<int> Calls;
    u32 Value = 0;
    void Load(ReadCursor_Z& c) override {
        Calls.push_back(1);
        Value = c.ReadU32();
    }
    void EndLoadLinks() override { Calls.push_back(2); }
    void AfterEndLoad() override { Calls.push_back(3); }
    void Clean() override { Calls.push_back(4); }
    static BaseObject_Z* New() { return new BankRes; }
};

TEST_F(HandleManager_ZTest, SecondBankResourceIsBuiltOnFirstUse) {
    FakeBank bank;
    gData.XRamMgr = &bank;
    Reg().RegisterClass("BankRes", "CountedRes", BankRes::New);
    BankRes::Calls.clear();
    const BaseObject_ZHdl h = Reg().NewObject("BankRes");
    Reg().SetXRamBlock(h, 3);

    EXPECT_EQ(h.GetPtr(), nullptr);  // the bank gives no copy: no object this time
    ByteWriter w;
    w.U32(0xCAFEF00Du);
    bank.Data = w.Vector();
    BankRes* obj = static_cast<BankRes*>(h.GetPtr());
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->Value, 0xCAFEF00Du);
    EXPECT_EQ(BankRes::Calls, (std::vector<int>{1, 2, 3}));
    // Two Get calls but one EndGet: the call that gave null has nothing to hand back.
    EXPECT_EQ(bank.EndGets, 1);
    EXPECT_EQ(Reg().GetHandleFlag(h), HandleRec_Z::XRAM | HandleRec_Z::XRAM_LOADED);
    EXPECT_EQ(h.GetPtr(), obj);  // built: the block is only kept alive
    EXPECT_EQ(bank.Locks, 1);
    EXPECT_EQ(bank.Gets, 2);

    EXPECT_TRUE(Reg().RemovedXRamResource(h, HandleRec_Z::XRAM_LOADED));
    EXPECT_EQ(BankRes::Calls.back(), 4);
    // The loaded flag went with the first removal, so a second one finds nothing to remove and
    // says so.
    EXPECT_FALSE(Reg().RemovedXRamResource(h, HandleRec_Z::XRAM_LOADED));
    Reg().DeleteHandle(h);
    EXPECT_EQ(bank.Frees, 1);
    gData.XRamMgr = nullptr;
}

}  // namespace
