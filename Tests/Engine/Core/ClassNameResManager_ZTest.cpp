/*
 * Checks the dictionaries that map a name to a resource, one dictionary for each ordered pair of
 * names. Load reads a block of resource identifiers from a cursor, UpdateLinks then resolves them
 * to handles, and GetObjectInClass answers from those handles by slot number. The slot numbers
 * come from GetClassID and can be reused after a removal. The last test goes through the animation
 * manager, which offers the same calls and marks the resources during a collection.
 */
#include "Engine/Core/ClassNameResManager_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Engine/Core/ObjectFixtures.h"
#include "Tests/Support/ByteWriter.h"

namespace {

class ClassNameResManager_ZTest : public ObjectModelTest {
protected:
    // A dictionary block: count, then (name, resource identifier) pairs.
    static ByteWriter Block(std::initializer_list<std::pair<u32, u32>> entries) {
        ByteWriter w;
        w.S32(static_cast<s32>(entries.size()));
        for (const auto& e : entries) w.U32(e.first).U32(e.second);
        return w;
    }
    ClassNameResManager_Z dicts;
    const Name_Z ownerA{"OwnerA"}, ownerB{"OwnerB"}, lod{"Lod"};
};

// The last argument asks for a missing pair to be created. The result says whether the pair
// existed beforehand, so a creation returns false and still gives a usable slot; without creation
// the slot number is -1.
TEST_F(ClassNameResManager_ZTest, OneSlotPerPairOfNames) {
    s32 id = 99;
    EXPECT_FALSE(dicts.GetClassID(ownerA, lod, id, false));
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(dicts.GetClassID(ownerA, lod, id, true));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(dicts.GetClassID(ownerA, lod, id, true));
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(dicts.GetClassID(lod, ownerA, id, true));  // the order of the pair counts
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(dicts.GetClassID(ownerB, lod, id, true));
    EXPECT_EQ(id, 2);
    // A removed slot goes to the next new pair.
    dicts.RemoveClassId(ownerA, lod);
    EXPECT_FALSE(dicts.GetClassID(ownerA, lod, id, false));
    EXPECT_FALSE(dicts.GetClassID(Name_Z("Third"), lod, id, true));
    EXPECT_EQ(id, 0);
    // Removing an unknown pair changes nothing. Third took over slot 0, so the count stays at 3.
    dicts.RemoveClassId(Name_Z("Missing"), lod);
    EXPECT_EQ(dicts.GetNbClasses(), 3);
}

// The resources exist before UpdateLinks runs, because that call looks them up by identifier. An
// identifier with no resource, like that of jump, leaves a null handle in its entry.
TEST_F(ClassNameResManager_ZTest, LoadThenLinkGivesHandles) {
    const BaseObject_ZHdl walk = Reg().NewResource(Name_Z("CountedRes"), Name_Z(0x1001u));
    const BaseObject_ZHdl run = Reg().NewResource(Name_Z("CountedRes"), Name_Z(0x1002u));
    const ByteWriter w = Block({{Name_Z("walk").ID, 0x1001u}, {Name_Z("run").ID, 0x1002u},
                                {Name_Z("walk").ID, 0x1002u}, {Name_Z("jump").ID, 0x1003u}});
    ReadCursor_Z c(w.Data(), w.Size());
    dicts.Load(ownerA, lod, c);
    EXPECT_FALSE(c.Failed());
    // The count takes 4 bytes and each of the four pairs 8, so 36 bytes are consumed, the repeated
    // pair included.
    EXPECT_EQ(c.Offset(), 4u + 8u * 4u);
    s32 id;
    ASSERT_TRUE(dicts.GetClassID(ownerA, lod, id, false));
    EXPECT_EQ(dicts.GetNbEntries(id), 3);  // the repeated name keeps its first resource
    dicts.UpdateLinks(ownerA, lod);
    EXPECT_EQ(dicts.GetObjectInClass(id, static_cast<s32>(Name_Z("walk").ID)), walk);
    EXPECT_EQ(dicts.GetObjectInClass(id, static_cast<s32>(Name_Z("run").ID)), run);
    EXPECT_EQ(dicts.GetObjectInClass(id, static_cast<s32>(Name_Z("jump").ID)), 0);  // not loaded
    EXPECT_EQ(dicts.GetObjectInClass(id, static_cast<s32>(Name_Z("swim").ID)), 0);
}

// An empty block still creates its dictionary, with no entries.
TEST_F(ClassNameResManager_ZTest, EmptyAndBadBlocks) {
    const ByteWriter empty = Block({});
    ReadCursor_Z c(empty.Data(), empty.Size());
    dicts.Load(ownerA, lod, c);
    EXPECT_EQ(c.Offset(), 4u);
    s32 id;
    EXPECT_TRUE(dicts.GetClassID(ownerA, lod, id, false));
    EXPECT_EQ(dicts.GetObjectInClass(id, 5), 0);

    ByteWriter negative;
    negative.S32(-3);
    ReadCursor_Z cn(negative.Data(), negative.Size());
    // A negative count is taken as no entries: only the count itself is consumed and the cursor
    // does not fail.
    dicts.Load(ownerB, lod, cn);
    EXPECT_FALSE(cn.Failed());
    EXPECT_EQ(cn.Offset(), 4u);

    // Each count asks for more than the 12 bytes that follow it; 2 entries already need 16. The
    // middle one times 8 is 2 to the power 32, which becomes 0 in 32 bits, so a size check done in
    // that width would let it through.
    for (s32 n : {2, 0x20000000, 0x7FFFFFFF}) {
        ByteWriter big;
        big.S32(n).U32(1).U32(2).U32(3);  // room for one entry and a half
        ReadCursor_Z cb(big.Data(), big.Size());
        dicts.Load(Name_Z("Big"), lod, cb);
        EXPECT_TRUE(cb.Failed()) << n;
        ASSERT_TRUE(dicts.GetClassID(Name_Z("Big"), lod, id, false));
        // A block that is too short adds nothing, not even its complete first pair.
        EXPECT_EQ(dicts.GetNbEntries(id), 0) << n;
    }
}

// A caller may hold a slot number longer than the dictionary lives. A removed slot, one looked up
// after Minimize and one out of range on either side must all answer the null handle.
TEST_F(ClassNameResManager_ZTest, StaleOrRemovedClassIdAnswersNull) {
    const BaseObject_ZHdl r = Reg().NewResource(Name_Z("CountedRes"), Name_Z(0x2001u));
    const ByteWriter w = Block({{7u, 0x2001u}});
    ReadCursor_Z c(w.Data(), w.Size());
    dicts.Load(ownerA, lod, c);
    dicts.UpdateLinks(ownerA, lod);
    EXPECT_EQ(dicts.GetObjectInClass(0, 7), r);
    dicts.RemoveClassId(ownerA, lod);
    EXPECT_EQ(dicts.GetObjectInClass(0, 7), 0);
    dicts.Minimize();
    EXPECT_EQ(dicts.GetObjectInClass(0, 7), 0);
    EXPECT_EQ(dicts.GetObjectInClass(-1, 7), 0);
    EXPECT_EQ(dicts.GetObjectInClass(40, 7), 0);
}

TEST_F(ClassNameResManager_ZTest, DictionariesKeepTheirResourcesThroughACollection) {
    // The animation manager is marking stage 0.
    AnimationManager_Z* anims = new AnimationManager_Z;
    gData.AnimationMgr = anims;
    const BaseObject_ZHdl named = Reg().NewResource(Name_Z("CountedRes"), Name_Z(0x3001u));
    const BaseObject_ZHdl other = Reg().NewResource(Name_Z("CountedRes"), Name_Z(0x3002u));
    const ByteWriter w = Block({{1u, 0x3001u}});
    ReadCursor_Z c(w.Data(), w.Size());
    anims->Load(ownerA, lod, c);
    anims->UpdateLinks(ownerA, lod);
    // The manager's dictionary holds named but not other, so one object is freed.
    EXPECT_EQ(Reg().CheckHandles(), 1);
    EXPECT_TRUE(named.IsValid());
    EXPECT_FALSE(other.IsValid());

    // Marks left by the collection would hide what the next calls do.
    Reg().ClearMark();
    anims->MarkHandlesFromClass(ownerB, lod);  // no such dictionary: none is created
    s32 id;
    EXPECT_FALSE(anims->GetClassID(ownerB, lod, id, false));
    anims->MarkHandlesFromClass(ownerA, lod);
    EXPECT_EQ(Reg().IsMarked(named), HandleRec_Z::MARKED);

    // After Shut the dictionaries are empty and mark nothing.
    anims->Shut();
    EXPECT_EQ(anims->GetObjectInClass(0, 1), 0);
    Reg().ClearMark();
    anims->MarkHandles();
    EXPECT_EQ(Reg().IsMarked(named), HandleRec_Z::UNMARKED);
    EXPECT_EQ(Reg().CheckHandles(), 1);
    EXPECT_FALSE(named.IsValid());
    // The global is cleared before the delete so that no later collection marks through a freed
    // manager.
    gData.AnimationMgr = nullptr;
    delete anims;
}

}  // namespace
