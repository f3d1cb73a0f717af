// InGameDatas_Z: the HUD data description (items, keywords, button words, limits, cut texts) and
// the per-viewport activation.
#include "Engine/Render/InGameDatas_Z.h"

#include <string>

#include "Tests/Engine/Render/DescFixture.h"

namespace {

// Counts the layout calls.
struct CountingDatas : InGameDatas_Z {
    s32 Recalcs = 0;
    // The base layout is not called, so positions are not computed in these tests; only the number
    // of requests is observed.
    void RecalcPositions() override { ++Recalcs; }
};

class InGameDatas_ZTest : public DescTest {
protected:
    // Loads the description into a fresh object.
    CountingDatas& Load(const std::string& text, const std::string& name = "HUD") {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return a reference. The member datas is reused, so a second Load within one test adds to
        // the first.
        EXPECT_NE(Text(name, text), nullptr);
        EXPECT_TRUE(datas.LoadDataDesc(name.c_str()));
        return datas;
    }
    CountingDatas datas;
};

TEST_F(InGameDatas_ZTest, TheExampleItem) {
    Load("ITEM { NAME { Press ITEM_CROSS to jump } ALIGN HCENTER ALIGN BOTTOM START_COLOR 255 255 255 "
         "END_COLOR 128 128 128 CENTER 50 90 }");
    ASSERT_EQ(datas.GetNbItems(), 1);
    const ItemData& it = datas.GetItem(0);
    EXPECT_STREQ(it.Text, "Press \x80 to jump");
    // 0x6C is 0x0C for HCENTER, the same bits as LEFT with RIGHT, plus 0x20 for BOTTOM and 0x40,
    // which the CENTER item without ALIGN in a later test also carries.
    EXPECT_EQ(it.Flags, 0x6C);
    EXPECT_EQ(it.CentreX, 50);
    EXPECT_EQ(it.CentreY, 90);
    EXPECT_FLOAT_EQ(it.StartColor.x, 1.0f);
    EXPECT_FLOAT_EQ(it.EndColor.y, 128.0f / 255.0f);
    EXPECT_EQ(it.Keyword, Name_Z("NO_DATAS"));
    EXPECT_EQ(datas.GetViewport(), 6);
    EXPECT_EQ(datas.Recalcs, 1);
}

TEST_F(InGameDatas_ZTest, ASecondLoadAddsNothingAndAnotherResourceAppends) {
    // Words between two items are skipped and do not disturb the count.
    Load("ITEM { NAME { one } } heading text ITEM { NAME { two } }");
    ASSERT_EQ(datas.GetNbItems(), 2);
    // Loading the same resource again still succeeds, unlike the missing one below, which returns
    // false.
    EXPECT_TRUE(datas.LoadDataDesc("HUD"));
    EXPECT_EQ(datas.GetNbItems(), 2);
    Load("ITEM { NAME { three } }", "HUD2");
    ASSERT_EQ(datas.GetNbItems(), 3);
    EXPECT_STREQ(datas.GetItem(2).Text, "three");
    EXPECT_FALSE(datas.LoadDataDesc("MISSING"));
    EXPECT_EQ(datas.GetNbItems(), 3);
}

TEST_F(InGameDatas_ZTest, KeywordsAndTheirEdgeCases) {
    // Alignment words accumulate: TOP and BOTTOM together give the same bits as VCENTER. An
    // unknown value sets nothing.
    const struct {
        const char* text;
        u8 flags;
    } flagCases[] = {{"ALIGN LEFT ALIGN RIGHT", 0x0C}, {"ALIGN TOP ALIGN BOTTOM", 0x30}, {"ALIGN VCENTER", 0x30},
                     {"ALIGN NOWHERE", 0x00},          {"HIDE FALSE GREY MAYBE", 0x00},  {"HIDE TRUE GREY TRUE", 0x03}};
    for (const auto& c : flagCases) {
        SCOPED_TRACE(c.text);
        // Loads append, so each case needs its own object, and a resource name of its own built
        // from the text.
        CountingDatas d;
        ASSERT_NE(Text(std::string("F") + c.text, std::string("ITEM { ") + c.text + " }"), nullptr);
        ASSERT_TRUE(d.LoadDataDesc((std::string("F") + c.text).c_str()));
        ASSERT_EQ(d.GetNbItems(), 1);
        EXPECT_EQ(d.GetItem(0).Flags, c.flags);
    }
    // The font must exist before the description is loaded, because the third item refers to it by
    // name.
    ASSERT_GE(LineFont("SMALLFONT", 12), 0);
    Load("ITEM { } "
         "ITEM { START_COLOR 510 0 -255 CENTER 300 20 FONT { UNKNOWN } SCALE 2.5 } "
         "ITEM { NAME { ITEM_L2 ITEM_R2 word } KEYWORD { SCORE } PARAM { A B } FONT { SMALLFONT } } "
         "ITEM { NAME { } }");
    ASSERT_EQ(datas.GetNbItems(), 4);
    // An item without keywords shows the defaults.
    const ItemData& none = datas.GetItem(0);
    EXPECT_STREQ(none.Text, "NO_DATAS");
    EXPECT_EQ(none.Keyword, Name_Z("NO_DATAS"));
    EXPECT_EQ(none.CentreX, 255);
    EXPECT_FLOAT_EQ(none.EndColor.z, 0.5f);
    EXPECT_FLOAT_EQ(none.Scale, 1.0f);
    const ItemData& col = datas.GetItem(1);
    // Colours are divided by 255 without clamping: 510 gives 2 and -255 gives -1.
    EXPECT_FLOAT_EQ(col.StartColor.x, 2.0f);
    EXPECT_FLOAT_EQ(col.StartColor.y, 0.0f);
    EXPECT_FLOAT_EQ(col.StartColor.z, -1.0f);
    // The centre is stored in 8 bits, so 300 becomes 300 - 256 = 44.
    EXPECT_EQ(col.CentreX, 44);
    EXPECT_EQ(col.CentreY, 20);
    EXPECT_EQ(col.Flags, 0x40);
    // 255 marks a font name that was not found.
    EXPECT_EQ(col.Font, 255);
    EXPECT_FLOAT_EQ(col.Scale, 2.5f);
    const ItemData& words = datas.GetItem(2);
    EXPECT_STREQ(words.Text, "\x89 \x8A word");
    EXPECT_EQ(words.Keyword, Name_Z("SCORE"));
    ASSERT_EQ(words.NbParams, 2);
    EXPECT_EQ(words.Params[1], Name_Z("B"));
    EXPECT_EQ(words.Font, 0);
    // An empty NAME gives an empty text; NO_DATAS appears only when NAME is absent.
    EXPECT_STREQ(datas.GetItem(3).Text, "");
    EXPECT_EQ(HudButtonCode("ITEM_DIRPAD"), 134);
    // A word without a button code yields 0.
    EXPECT_EQ(HudButtonCode("ITEM_VALID"), 0);
}

TEST_F(InGameDatas_ZTest, ActivationKeepsTheViewportOfAnActiveObject) {
    datas.Init();
    datas.ActivateDatas(2);
    EXPECT_TRUE(datas.IsActive());
    EXPECT_EQ(datas.GetViewport(), 2);
    EXPECT_EQ(datas.Recalcs, 1);
    datas.ActivateDatas(3);
    // Activating an active object is ignored: neither the viewport nor the layout count changes.
    // Moving it takes SetViewport, which does lay out again.
    EXPECT_EQ(datas.GetViewport(), 2);
    EXPECT_EQ(datas.Recalcs, 1);
    datas.SetViewport(4);
    EXPECT_EQ(datas.Recalcs, 2);
    datas.DeactivateDatas();
    EXPECT_FALSE(datas.IsActive());
    // A repeated deactivation must leave the object inactive and without a valid agent.
    datas.DeactivateDatas();
    EXPECT_FALSE(datas.GetAgent().IsValid());
}

// Cut and hostile descriptions: each is reported with its line, nothing is written past a limit,
// and what was read before an unfinished item stays.
TEST_F(InGameDatas_ZTest, BadTextsAreReportedWithTheirLine) {
    const std::string longToken(10000, 'x');
    std::string params = "ITEM {\nPARAM {";
    for (int i = 0; i < 20; ++i) params += " P" + std::to_string(i);
    params += " }\n}";
    std::string longText = "ITEM {\nNAME {";
    // The forty words with their spaces come to 269 characters, well over 127.
    for (int i = 0; i < 40; ++i) longText += " word" + std::to_string(i);
    longText += " } }";
    const struct {
        std::string text;
        s32 items;
        std::string report;
    } cases[] = {
        {"ITEM { NAME { a } }\nITEM { NAME { cut", 1, "HUDBAD line 2: the text ends inside an item"},
        {"ITEM { NAME { a } }\n\nITEM { HIDE TRUE ", 1, "HUDBAD line 3: the text ends inside an item"},
        {"ITEM { KEYWORD ", 0, "HUDBAD line 1: the text ends inside an item"},
        {"ITEM\n", 0, "HUDBAD line 1: the text ends inside an item"},
        {"ITEM { START_COLOR 1 2", 0, "HUDBAD line 1: the text ends inside an item"},
        {"\nITEM { NAME { " + longToken + " } }", 1, "HUDBAD line 2: token cut at 255 characters"},
        {params, 1, "HUDBAD line 2: list cut at 4 names"},
        {longText, 1, "HUDBAD line 2: text cut at 127 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        CountingDatas d;
        ASSERT_NE(Text("HUDBAD", c.text), nullptr);
        ReportCapture report;
        // A damaged text still counts as loaded; the problem shows only in the report.
        ASSERT_TRUE(d.LoadDataDesc("HUDBAD"));
        EXPECT_EQ(d.GetNbItems(), c.items);
        EXPECT_NE(report.Text().find(c.report), std::string::npos) << report.Text();
        const size_t first = report.Text().find(c.report);
        // Searches again from just past the first match, so a repeated report fails.
        EXPECT_EQ(report.Text().find(c.report, first + 1), std::string::npos) << "reported once";
        for (s32 i = 0; i < d.GetNbItems(); ++i) {
            EXPECT_LE(std::string(d.GetItem(i).Text).size(), 127u);
            EXPECT_LE(d.GetItem(i).NbParams, 4);
        }
        // Every case uses the name HUDBAD, so the resource is removed before the next text is
        // registered under it.
        gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetResourceObject("HUDBAD"));
    }
}

}  // namespace
