// The wandering network (the weights of a spline end's choices, the weighted draw, the records
// read from the spline nodes' lines) and the flee volume's list of agents inside.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/FleeCollisionVolumeAgent_G.h"
#include "Game/Characters/GroupWanderingZone_G.h"
#include "Game/Characters/WanderingPath_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/CreatureFixture.h"

namespace {

// A seed whose first draw after InitRandom lies in [lo, hi).
s32 WanderSeedFor(f32 lo, f32 hi) {
    // The search starts at 1 because 0 is kept as the answer for no seed found. The window is
    // half-open, so a draw equal to lo is accepted and one equal to hi is not.
    for (s32 seed = 1; seed < 200000; ++seed) {
        Ran1State_Z g(seed);
        g.Next();  // InitRandom's own draw
        const f32 r = g.Next();
        if (r >= lo && r < hi) return seed;
    }
    return 0;
}

// Builds a list from weights alone and leaves each entry's Spline as constructed, which is enough
// for tests that look at sizes and weights. A weight of -1 stands for a line that gave none.
WanderingNextList_G WanderList(std::initializer_list<f32> weights) {
    WanderingNextList_G list;
    for (f32 w : weights) {
        WanderingNextSpline_G e;
        e.Proba = w;
        list.Add(e);
    }
    return list;
}

// Gives each test an empty world with a root node and a fresh WanderingPath_G. A test first builds
// its nodes with Add, then calls SharedDataInit, which reads the nodes' lines into records, and
// then looks a record up with RecordOf or by index.
class WanderingPathTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        // Add creates its objects by class name, so both classes have to be registered before a
        // test adds its first node.
        gData.ClassMgr->RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        gData.ClassMgr->RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        World->Root = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("ROOT")));
        Paths = new WanderingPath_G;
    }
    void TearDown() override {
        delete Paths;
        // FindMission is static and outlives the fixture, so a lookup installed by one test would
        // still answer in the next if it were not cleared here.
        WanderingPath_G::FindMission = nullptr;
        CreatureTest::TearDown();
    }
    // A node named name under parent (the root when null), carrying a spline when spline is set
    // and the lines as its user-define text when there are any.
    Node_Z* Add(const char* name, const std::string& lines, Node_Z* parent = nullptr, bool spline = true) {
        Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        Node_Z* n = h;
        if (spline) n->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("Spline_Z")).GetPtr()));
        if (!lines.empty()) {
            UserDefine_Z* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z")).GetPtr());
            // The text is passed with its length, which does not count a terminating null.
            u->GetCmd().Set(lines.data(), static_cast<u32>(lines.size()));
            n->SetUserDefine(u);
        }
        (parent ? parent : static_cast<Node_Z*>(World->Root))->AddSon(h, false, true);
        return n;
    }
    // Matches by node address, not by name, and returns null when the node got no record. Tests
    // use that null to show that a node was passed over.
    const WanderingSpline_G* RecordOf(const Node_Z* n) {
        for (s32 i = 0; i < Paths->GetNbSplines(); ++i)
            if (Paths->GetSpline(i)->Spline.GetPtr() == n) return Paths->GetSpline(i);
        return nullptr;
    }
    WanderingPath_G* Paths = nullptr;
};

TEST(WanderingSpline, EntriesWithoutAWeightShareWhatTheOthersLeave) {
    struct Case {
        std::vector<f32> in, out;
    } cases[] = {
        {{0.2f, -1.0f, 0.3f, -1.0f}, {0.2f, 0.25f, 0.3f, 0.25f}},
        {{0.5f, -1.0f, -1.0f}, {0.5f, 0.25f, 0.25f}},
        {{0.0f, -1.0f}, {0.0f, 0.5f}},            // an explicit 0 keeps 0 and counts
        {{0.0f, -1.0f, -1.0f}, {0.0f, 1.0f / 3.0f, 1.0f / 3.0f}},
        {{0.5f, 0.7f, -1.0f}, {0.5f, 0.7f, -0.2f}},  // over-full: the rest goes negative
        {{0.4f, 0.6f}, {0.4f, 0.6f}},              // every weight given: unchanged
    };
    // The rest, 1 minus the given weights, is divided by the number of entries without a weight
    // plus the number of explicit zeros. In the first row 1 - 0.5 over two entries gives 0.25
    // each. With {0, -1, -1} the rest is 1 and the divisor 3, so the two open entries get 1/3 and
    // the zero stays 0.
    for (const Case& c : cases) {
        WanderingNextList_G list;
        for (f32 w : c.in) {
            WanderingNextSpline_G e;
            e.Proba = w;
            list.Add(e);
        }
        WanderingSpline_G::NormalizeProba(list);
        // The sizes must match before the loop runs, since it indexes the expected weights by the
        // list's own size.
        ASSERT_EQ(list.GetSize(), static_cast<int>(c.out.size()));
        for (int i = 0; i < list.GetSize(); ++i) EXPECT_NEAR(list[i].Proba, c.out[static_cast<size_t>(i)], 1e-6f) << i;
    }
}

TEST_F(WanderingPathTest, OneDrawChoosesByTheRunningSumTheLastTakingTheRest) {
    struct Case {
        std::vector<f32> weights;
        f32 lo, hi;
        int chosen;
    } cases[] = {
        {{0.0f, 0.5f}, 0.01f, 0.02f, 1},        // an explicit 0 first: never chosen
        {{0.5f, 0.7f, -0.2f}, 0.3f, 0.32f, 0},  // over-full: below 0.5 the first,
        {{0.5f, 0.7f, -0.2f}, 0.98f, 0.99f, 1}, // every other draw the second, the third never
        {{9.0f}, 0.5f, 0.51f, 0},                // a single entry, whatever its weight
    };
    std::vector<Node_Z*> nodes;
    // These nodes carry neither spline nor text. They serve only as distinct addresses by which
    // the chosen entry is recognised.
    for (int i = 0; i < 3; ++i) nodes.push_back(Add(("E" + std::to_string(i)).c_str(), "", nullptr, false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lo);
        WanderingNextList_G list = WanderList({});
        for (size_t i = 0; i < c.weights.size(); ++i) {
            WanderingNextSpline_G e;
            // The weights go in as they stand, without NormalizeProba, so the draw itself is
            // tested on sums that are not 1.
            e.Proba = c.weights[i];
            e.Spline = Node_ZHdl(nodes[i]->GetHandle());
            list.Add(e);
        }
        const s32 seed = WanderSeedFor(c.lo, c.hi);
        ASSERT_NE(seed, 0);
        InitRandom(seed);
        EXPECT_EQ(WanderingSpline_G::GetNextSpline(list).GetPtr(), nodes[static_cast<size_t>(c.chosen)]);
        // Exactly one draw was taken from the engine's generator.
        Ran1State_Z after(seed);
        // The two skipped values are the one InitRandom takes and the one GetNextSpline takes. The
        // engine's next Random must then equal the third value of the same seed.
        after.Next();
        after.Next();
        EXPECT_FLOAT_EQ(Random(), after.Next());
    }
    WanderingNextList_G empty;
    EXPECT_FALSE(WanderingSpline_G::GetNextSpline(empty).IsValid());
}

TEST_F(WanderingPathTest, TheEndListReadFromTheLinesIsWeightedAndItsDrawsPickTheNodes) {
    Node_Z* a = Add("A", "", nullptr, false);
    Node_Z* b = Add("B", "", nullptr, false);
    Node_Z* c = Add("C", "", nullptr, false);
    Node_Z* d = Add("D", "", nullptr, false);
    // A SPLINE line belongs to the section opened last, so four entries go to the start and one to
    // the end. B and D give no weight and share 1 - 0.2 - 0.3, which is 0.25 each.
    Node_Z* s = Add("PATH", "WANDERING\nSTART\nSPLINE A 0.2\nSPLINE B\nSPLINE C 0.3\nSPLINE D\nEND\nSPLINE NOWHERE\n");
    Paths->SharedDataInit(Game);
    const WanderingSpline_G* rec = RecordOf(s);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->StartNext.GetSize(), 4);
    const f32 want[] = {0.2f, 0.25f, 0.3f, 0.25f};
    const Node_Z* nodes[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(rec->StartNext[i].Proba, want[i], 1e-6f);
        EXPECT_EQ(rec->StartNext[i].Spline.GetPtr(), nodes[i]);
    }
    // A name no node has: the entry is kept with a null node.
    ASSERT_EQ(rec->EndNext.GetSize(), 1);
    EXPECT_FALSE(rec->EndNext[0].Spline.IsValid());
    // The only entry of its list and without a weight, it receives the whole of 1 even though its
    // node was not found.
    EXPECT_NEAR(rec->EndNext[0].Proba, 1.0f, 1e-6f);
    // The running sums are 0.2, 0.45, 0.75 and 1. The windows around 0.74 and 0.76 lie on either
    // side of the step from C to D.
    struct Draw {
        f32 lo, hi;
        const Node_Z* picked;
    } draws[] = {{0.29f, 0.31f, b}, {0.735f, 0.745f, c}, {0.755f, 0.77f, d}, {0.1f, 0.15f, a}};
    // PATH is the only node marked WANDERING here, so its record is at index 0.
    WanderingSpline_G* w = Paths->GetSpline(0);
    for (const Draw& dr : draws) {
        InitRandom(WanderSeedFor(dr.lo, dr.hi));
        EXPECT_EQ(WanderingSpline_G::GetNextSpline(w->StartNext).GetPtr(), dr.picked) << dr.lo;
    }
}

TEST_F(WanderingPathTest, SectionsSetEachEndAndLinesBeforeThemAreIgnored) {
    // The values ahead of WANDERING must leave no trace: the start's wait is 2 and not 3, and X is
    // in no list. Keywords are read in either case, and the second START goes back to the start's
    // settings, adding BRIDGE while keeping animation 12 and wait 2.
    Node_Z* s = Add("PATH",
                    "ANIM 12\nWAIT 3\nSPLINE X\nWANDERING\nSTART\nANIM 12\nWAIT 2\nEND\nwait 3.5\nAnim 7\n"
                    "WAIT_M_WON #LEVEL2#GATE\nWAIT_M_OPEN NOSUCH\nSTART\nWAIT_M_WON BRIDGE\nUNKNOWN 4\n");
    Paths->SharedDataInit(Game);
    const WanderingSpline_G* rec = RecordOf(s);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->StartAnim, 12);
    EXPECT_FLOAT_EQ(rec->StartWait, 2.0f);
    EXPECT_EQ(rec->EndAnim, 7);
    EXPECT_FLOAT_EQ(rec->EndWait, 3.5f);
    EXPECT_EQ(rec->StartNext.GetSize(), 0);
    EXPECT_STREQ(rec->EndWaitWon, "#LEVEL2#GATE");
    EXPECT_STREQ(rec->StartWaitWon, "BRIDGE");
    // Missions are looked up at each use, by the name written.
    static std::vector<std::string> asked;
    // The lookup lambda captures nothing, so the list and the mission it uses are static. The list
    // therefore survives a repeated run of the test and has to be emptied first.
    asked.clear();
    static MissionDef_G gate;
    WanderingPath_G::FindMission = [](const char* name) -> MissionDef_G* {
        asked.push_back(name);
        return std::string(name) == "#LEVEL2#GATE" ? &gate : nullptr;
    };
    const WanderingSide_G* end = Paths->GetSide(0, true);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->Anim, 7);
    EXPECT_FLOAT_EQ(end->Wait, 3.5f);
    EXPECT_EQ(end->MissionWin, &gate);
    EXPECT_EQ(end->MissionOpen, nullptr);  // an unknown name: no condition
    // Fetching one side asks for its won mission and then its open mission. This is checked before
    // the start side is fetched, because that call would add BRIDGE to the list.
    EXPECT_EQ(asked, (std::vector<std::string>{"#LEVEL2#GATE", "NOSUCH"}));
    const WanderingSide_G* start = Paths->GetSide(0, false);
    EXPECT_EQ(start->Anim, 12);
    EXPECT_EQ(start->MissionWin, nullptr);
    // There is one record, so index 1 is past the end and yields null.
    EXPECT_EQ(Paths->GetSide(1, false), nullptr);
}

TEST_F(WanderingPathTest, OnlyMarkedSplinesAreFoundAtAnyDepthAndActivationsDoNotDouble) {
    Node_Z* parent = Add("P0", "", nullptr, false);
    for (int i = 1; i < 5; ++i) parent = Add(("P" + std::to_string(i)).c_str(), "", parent, false);
    Node_Z* deep = Add("DEEP", "WANDERING\n", parent);
    // This node has a spline and a section but no WANDERING line, while the next one has the line
    // but no spline. Each lacks one of the two things a record needs.
    Node_Z* unmarked = Add("PLAIN", "END\nSPLINE DEEP\n");
    Node_Z* notSpline = Add("NOTSPLINE", "WANDERING\n", nullptr, false);
    Node_Z* second = Add("SECOND", "wandering\n");
    Paths->SharedDataInit(Game);
    EXPECT_NE(RecordOf(deep), nullptr);
    EXPECT_NE(RecordOf(second), nullptr);
    EXPECT_EQ(RecordOf(unmarked), nullptr);
    EXPECT_EQ(RecordOf(notSpline), nullptr);
    EXPECT_EQ(Paths->GetNbSplines(), 2);
    // A chain of brothers is examined whole before the chain of sons pushed last: the root's own
    // son comes before the deep one (found in the order of the walk, the same on every run).
    EXPECT_EQ(Paths->GetSpline(0)->Spline.GetPtr(), second);
    EXPECT_EQ(Paths->GetSpline(1)->Spline.GetPtr(), deep);
    Paths->SharedDataInit(Game);
    EXPECT_EQ(Paths->GetNbSplines(), 2);
    // Taking a record out by its node.
    Paths->ParseHierarchy(World->Root, true);
    // The walk from the root with the flag set reaches both marked nodes, so both records go.
    EXPECT_EQ(Paths->GetNbSplines(), 0);
}

TEST_F(WanderingPathTest, AChainThreeThousandNodesDeepIsWalkedWhole) {
    Node_Z* parent = nullptr;
    // Nodes 999, 1999 and 2999 carry the marker and a spline. The last is the bottom of the chain,
    // so a count of 3 requires the walk to reach the very end.
    for (int i = 0; i < 3000; ++i) parent = Add(("N" + std::to_string(i)).c_str(), i % 1000 == 999 ? "WANDERING\n" : "", parent, i % 1000 == 999);
    Paths->SharedDataInit(Game);
    EXPECT_EQ(Paths->GetNbSplines(), 3);
}

TEST_F(WanderingPathTest, ChoicesPastSixteenAreLeftOutWithOneReport) {
    std::string lines = "WANDERING\nEND\n";
    // No node has these names, but an entry with an unknown name is still kept, so all 18 lines
    // count towards the limit.
    for (int i = 0; i < 18; ++i) lines += "SPLINE S" + std::to_string(i) + "\n";
    Add("MANY", lines);
    // The capture has to exist before SharedDataInit, during which the report is raised.
    AssertCapture capture;
    Paths->SharedDataInit(Game);
    ASSERT_EQ(Paths->GetNbSplines(), 1);
    EXPECT_EQ(Paths->GetSpline(0)->EndNext.GetSize(), WanderingPath_G::MaxChoices);
    EXPECT_GE(static_cast<int>(capture.records.size()), 1);
}

TEST_F(WanderingPathTest, ACopiedRecordOwnsListsOfItsOwn) {
    WanderingSpline_G a;
    a.StartNext = WanderList({0.5f, -1.0f});
    a.EndAnim = 4;
    WanderingSpline_G b(a);
    // Emptying the source after the copy shows the lists are separate: with shared storage the
    // copy would lose its two entries as well.
    a.StartNext.Flush();
    EXPECT_EQ(b.StartNext.GetSize(), 2);
    EXPECT_EQ(b.EndAnim, 4);
}

TEST_F(WanderingPathTest, AFleeVolumeListsOnlyPlayersAndMarkedAgentsOneEntryPerEntry) {
    FleeCollisionVolumeAgent_G flee;
    EXPECT_TRUE(flee.HasFlag(AGENT_KIND_FLEE_VOLUME));
    Creatures_G* player = NewCreature<Creatures_G>();
    player->EnableKindFlag(0x8);
    Creatures_G* plain = NewCreature<Creatures_G>("Creatures_G", false, "OTHER", false);
    // Both bits are cleared so that this agent is neither a player nor marked, and Inside must not
    // list it.
    plain->DisableKindFlag(0x8 | 0x1000000);
    const Agent_ZHdl p(player->GetHandle()), o(plain->GetHandle());
    flee.Entering(p);
    flee.Entering(p);
    flee.Inside(o);
    // Both entries are the player's, since entering twice lists him twice. Each exit then takes
    // out one of them, and the exit of an agent that was not listed removes nothing.
    EXPECT_EQ(flee.AgentsInside.GetSize(), 2);
    flee.Exiting(p);
    EXPECT_EQ(flee.AgentsInside.GetSize(), 1);
    flee.Exiting(o);
    EXPECT_EQ(flee.AgentsInside.GetSize(), 1);
    // At most 64 entries, one report.
    AssertCapture capture;
    // One entry is left from before, so 63 of these calls fill the list to 64. The other 7 add
    // nothing and together raise a single report.
    for (int i = 0; i < 70; ++i) flee.Inside(p);
    EXPECT_EQ(flee.AgentsInside.GetSize(), 64);
    EXPECT_EQ(static_cast<int>(capture.records.size()), 1);
    flee.Reset();
    EXPECT_EQ(flee.AgentsInside.GetSize(), 0);
    GroupWanderingZone_G zone;
    EXPECT_EQ(zone.Agents.GetSize(), 0);
}

}  // namespace
