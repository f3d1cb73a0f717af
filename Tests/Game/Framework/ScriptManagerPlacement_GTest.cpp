// The script manager's lists of what a level holds: the trace's lines of the agents given their
// game and of the objects an activated game read, and the check that a removed game leaves no
// item or trigger volume in the class-wide lists (the stale ones reported in one line and dropped,
// the live game's kept).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Framework/Trace_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ItemsFixture.h"

namespace {

std::vector<std::string>* gPlacementLines = nullptr;
void PlacementSink(const char* line) {
    if (gPlacementLines) gPlacementLines->push_back(line);
}

class PlacementTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        gPlacementLines = &Lines;
        gFrameTraceSink = PlacementSink;
    }
    void TearDown() override {
        gFrameTraceSink = nullptr;
        gPlacementLines = nullptr;
        ItemsTest::TearDown();
    }
    bool Has(const std::string& tail) const {
        for (const std::string& l : Lines)
            if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) return true;
        return false;
    }
    std::vector<std::string> Lines;
};

TEST_F(PlacementTest, AnAgentGivenItsGameIsTracedWithItsClassAndNode) {
    IT_COLLECT_G* c = Collectable("GEM", Vec3f(1, 0, 0));
    ASSERT_NE(c, nullptr);
    // The trace names a class or node whose text the run does not keep by its name's id.
    char cls[16], node[16];
    std::snprintf(cls, sizeof cls, "#%08X", static_cast<unsigned>(Name_Z("IT_COLLECT_G").ID));
    std::snprintf(node, sizeof node, "#%08X", static_cast<unsigned>(Name_Z("GEM").ID));
    const bool named = Has(" AGENT IT_COLLECT_G GEM") || Has(std::string(" AGENT ") + cls + " " + node);
    EXPECT_TRUE(named) << (Lines.empty() ? "no line" : Lines.back());
    gFrameTraceSink = nullptr;
    const size_t before = Lines.size();
    Collectable("GEM2", Vec3f(2, 0, 0));
    EXPECT_EQ(Lines.size(), before);  // no sink, no line
}

TEST_F(PlacementTest, AnActivatedGameListsWhatItReadByKind) {
    Scripts->TracePlacement(Game_ZHdl(Game->GetHandle()));
    for (const char* kind : {"PATHGRAPHS", "ROPE", "CLIMB", "POLE", "JUMPPOINTNODE", "JUMPPOINTBONE"}) {
        bool found = false;
        for (const std::string& l : Lines) found |= l.find(std::string(" PLACED ") + kind + " ") != std::string::npos;
        EXPECT_TRUE(found) << kind;
    }
}

TEST_F(PlacementTest, ARemovedGamesItemsAreReportedOnceAndDroppedALiveGamesKept) {
    IT_COLLECT_G* kept = Collectable("KEPT", Vec3f(1, 0, 0));
    IT_COLLECT_G* gone = Collectable("GONE", Vec3f(2, 0, 0));
    ASSERT_TRUE(kept && gone);
    ASSERT_EQ(IT_COLLECT_G::STC_Instances().GetSize(), 2u);
    AssertCapture reports;
    // The live game's items stay listed, in their order, and nothing is reported.
    Scripts->CheckLevelObjectListsAfterRemoval();
    EXPECT_TRUE(reports.records.empty());
    EXPECT_EQ(IT_COLLECT_G::STC_Instances().GetSize(), 2u);
    // The game leaves the game manager as a removed game does, its agents still listed.
    Games.Games.Flush();
    Scripts->CheckLevelObjectListsAfterRemoval();
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_NE(reports.records[0].message.find("IT_COLLECT_G 2"), std::string::npos) << reports.records[0].message;
    EXPECT_EQ(IT_COLLECT_G::STC_Instances().GetSize(), 0u);
    // Checked again: nothing more to say.
    Scripts->CheckLevelObjectListsAfterRemoval();
    EXPECT_EQ(reports.records.size(), 1u);
    Games.Games.Add(Game);
    kept->UnRegisterFromGame(Game);
    gone->UnRegisterFromGame(Game);
}

}  // namespace
