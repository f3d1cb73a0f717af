/*
 * Loads link blocks into counted test resources and follows the links through their two stages:
 * raw identifiers after LoadLinks, then handles after EndLoad. The same two stages are checked for
 * single handle slots and for pointer slots. Further tests cover marking across a cycle of links,
 * debug names that share one buffer, and messages sent to an agent, which need a script manager
 * installed in gData first.
 */
#include "Engine/Core/ResourceObject_Z.h"

#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Engine/Core/ObjectFixtures.h"
#include "Tests/Support/ByteWriter.h"

namespace {

using ResourceObject_ZTest = ObjectModelTest;

TEST_F(ResourceObject_ZTest, LinkBlockLandsInReverseOrder) {
    ByteWriter w;
    // The name, the count and three identifiers take 4 + 4 + 12 = 20 bytes; the final word shows
    // that loading stops there.
    w.U32(0xAAAA0001u).U32(3).U32(101).U32(102).U32(103).U32(0xEEEEEEEEu);
    ReadCursor_Z c(w.Data(), w.Size());
    const BaseObject_ZHdl h = NewCounted();
    Obj(h)->LoadLinks(c);
    EXPECT_FALSE(c.Failed());
    EXPECT_EQ(c.Offset(), 20u);
    EXPECT_EQ(Obj(h)->GetName(), Name_Z(0xAAAA0001u));
    const ResourceObjectLink_Z& links = Obj(h)->GetLinks();
    ASSERT_EQ(links.GetSize(), 3);
    EXPECT_EQ(links[0].GetValue(), 103u);
    EXPECT_EQ(links[1].GetValue(), 102u);
    EXPECT_EQ(links[2].GetValue(), 101u);
}

TEST_F(ResourceObject_ZTest, EmptyLinkBlockConsumesEightBytes) {
    ByteWriter w;
    w.U32(5).U32(0).U32(77);
    ReadCursor_Z c(w.Data(), w.Size());
    const BaseObject_ZHdl h = NewCounted();
    // This link exists before the load and must be gone afterwards: a count of 0 still replaces
    // the list.
    Obj(h)->GetLinks().Add(BaseObject_ZHdl(9));
    Obj(h)->LoadLinks(c);
    EXPECT_EQ(c.Offset(), 8u);
    EXPECT_EQ(Obj(h)->GetLinks().GetSize(), 0);
}

TEST_F(ResourceObject_ZTest, LinkCountBeyondTheBlockFails) {
    // Three identifiers need 12 bytes where 8 remain. 0x40000000 times 4 is 2^32, which wraps to 0
    // in 32 bits, so a check on a 32-bit product would let that count through.
    const u32 counts[] = {3, 0x40000000u, 262144u, 0xFFFFFFFFu};
    for (u32 n : counts) {
        ByteWriter w;
        w.U32(5).U32(n).U32(1).U32(2);  // room for two identifiers only
        ReadCursor_Z c(w.Data(), w.Size());
        const BaseObject_ZHdl h = NewCounted();
        Obj(h)->LoadLinks(c);
        EXPECT_TRUE(c.Failed()) << n;
        EXPECT_EQ(Obj(h)->GetLinks().GetSize(), 0) << n;
    }
    // The block ends halfway through the count, after two of its four bytes.
    ByteWriter trunc;
    trunc.U32(5).U16(0);
    ReadCursor_Z c(trunc.Data(), trunc.Size());
    Obj(NewCounted())->LoadLinks(c);
    EXPECT_TRUE(c.Failed());
}

TEST_F(ResourceObject_ZTest, EndLoadTurnsIdentifiersIntoHandles) {
    const BaseObject_ZHdl r1 = Reg().NewResource(Name_Z("CountedRes"), Name_Z(101u));
    const BaseObject_ZHdl r3 = Reg().NewResource(Name_Z("CountedRes"), Name_Z(103u));
    ByteWriter w;
    w.U32(1).U32(3).U32(101).U32(102).U32(103);
    ReadCursor_Z c(w.Data(), w.Size());
    const BaseObject_ZHdl h = NewCounted();
    Obj(h)->LoadLinks(c);
    // The list holds 103, 102, 101 at this point. No resource is named 102, so the middle entry
    // becomes 0.
    Obj(h)->EndLoad();
    const ResourceObjectLink_Z& links = Obj(h)->GetLinks();
    EXPECT_EQ(links[0], r3);
    EXPECT_EQ(links[1], 0);
    EXPECT_EQ(links[2], r1);

    BaseObject_ZHdl out(12345);
    links.UpdateLinkFromId(out, 103);
    EXPECT_EQ(out, r3);
    links.UpdateLinkFromId(out, 555);
    EXPECT_EQ(out, r3);  // no entry of that name: unchanged
}

TEST_F(ResourceObject_ZTest, LinkOfIdentifierZero) {
    BaseObject_ZHdl slot;
    EXPECT_FALSE(Reg().UpdateLink(slot));
    EXPECT_EQ(slot, 0);
    // Identifier 0 is looked up like any other: it fails while no resource bears that name and
    // resolves once one does.
    const BaseObject_ZHdl zero = Reg().NewResource(Name_Z("CountedRes"), Name_Z(0u));
    EXPECT_TRUE(Reg().UpdateLinkFromId(slot, 0));
    EXPECT_EQ(slot, zero);
}

TEST_F(ResourceObject_ZTest, PointerSlotsHoldTheIdentifierWhole) {
    const BaseObject_ZHdl r = Reg().NewResource(Name_Z("CountedRes"), Name_Z(0xF0000001u));
    ByteWriter w;
    w.U32(0xF0000001u).U32(0xF0000002u);
    ReadCursor_Z c(w.Data(), w.Size());
    CountedRes* found = nullptr;
    void* missing = nullptr;
    ClassManager_Z::LoadLinkId(found, c);
    ClassManager_Z::LoadLinkId(missing, c);
    // The identifier has its top bit set. Sign extension into a 64-bit pointer would fill the
    // upper half with ones, and the comparison would fail.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(found), 0xF0000001u);
    EXPECT_TRUE(Reg().UpdateLinkPtr(found));
    EXPECT_EQ(found, Obj(r));
    EXPECT_FALSE(Reg().UpdateLinkPtr(missing));
    EXPECT_EQ(missing, nullptr);
}

TEST_F(ResourceObject_ZTest, MarkingVisitsLinksOnce) {
    const BaseObject_ZHdl a = NewCounted(), b = NewCounted(), c = NewCounted();
    Link(a, b);
    Link(a, b);
    Link(b, c);
    Link(c, a);
    // The links form the cycle a, b, c, a, with b linked twice. MarkHandles returns true for a
    // newly marked object and false for one already marked, which ends the walk; old marks must be
    // cleared first.
    Reg().ClearMark();
    EXPECT_TRUE(Obj(a)->MarkHandles());
    EXPECT_EQ(Reg().IsMarked(b), HandleRec_Z::MARKED);
    EXPECT_EQ(Reg().IsMarked(c), HandleRec_Z::MARKED);
    EXPECT_FALSE(Obj(a)->MarkHandles());
    EXPECT_FALSE(Obj(c)->MarkHandles());
}

TEST_F(ResourceObject_ZTest, DebugNames) {
    const BaseObject_ZHdl h = Reg().NewResource(Name_Z("CountedRes"), Name_Z(0xF5D3E796u));
    // The name is printed as a signed decimal: 0xF5D3E796 is 2^32 - 170661994.
    EXPECT_STREQ(Obj(h)->GetDebugName(), "-170661994");
    EXPECT_STREQ(Obj(h)->GetDebugRscName(), "-170661994");
    const BaseObject_ZHdl other = NewCounted();
    Obj(other)->SetName(Name_Z(5u), false);
    const char* first = Obj(h)->GetDebugName();
    Obj(other)->GetDebugName();
    EXPECT_STREQ(first, "5");  // one shared buffer
}

}  // namespace

#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Agents/ABC_ScriptManager.h"

namespace {

TEST_F(ResourceObject_ZTest, MessagesCarryTheSender) {
    const BaseObject_ZHdl h = NewCounted();
    ABC_ScriptManager scripts;
    gData.ScriptMgr = &scripts;
    {
        // The inner scope destroys the agent while ScriptMgr still points at the manager.
        ABC_Agent agent;
        Obj(h)->Send(86, &agent, -1612.0f);
        const ABC_Message* m = agent.GetIncomingMessages();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Msg, 86);
        EXPECT_EQ(m->Sender, h);
        EXPECT_EQ(m->Param, -1612.0f);
        // Timed: the delay before the value; it waits at the manager, naming its target.
        Obj(h)->SendTimed(90, &agent, 2.5f, 1.0f);
        const ABC_Message* t = scripts.GetTimedMessages();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Msg, 90);
        EXPECT_EQ(t->Sender, agent.GetHandle());
        EXPECT_EQ(t->Time, 2.5f);
        EXPECT_EQ(t->Param, 1.0f);
    }
    gData.ScriptMgr = nullptr;
}

}  // namespace
