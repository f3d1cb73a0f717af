// Menu2D_Z and the menu description shared with Menu3D_Z: frames, layout, colours, display texts
// with agent values, the 3D menu's differences, and cut or hostile descriptions.
#include "Engine/Render/Menu2D_Z.h"

#include <string>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Render/Menu3D_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Tests/Engine/Render/DescFixture.h"

namespace {

// Answers a value per parameter name and records the keyword asked with.
struct ValueAgent : Agent_Z {
    static BaseObject_Z* New() { return new ValueAgent; }
    Name_Z LastKeyword;
    s32 Asked = 0;
    // The three values differ in width and sign, so a wrong order or a lost minus shows in the
    // formatted text; an unexpected name gives 7. Asked counts the calls, which lets a test check
    // that each parameter is asked for once.
    s32 GetDisplayValue(const Name_Z& keyword, const Name_Z& param) override {
        LastKeyword = keyword;
        ++Asked;
        if (param == Name_Z("A")) return 1;
        if (param == Name_Z("B")) return 22;
        if (param == Name_Z("C")) return -3;
        return 7;
    }
};

class Menu2D_ZTest : public DescTest {
protected:
    void SetUp() override {
        DescTest::SetUp();
        // The expected frames are worked out from this screen size.
        rdr.SetSize(640, 480);
        gData.ClassMgr->RegisterClass("ValueAgent", "ResourceObject_Z", ValueAgent::New);
    }
    void TearDown() override {
        // A test may set the static Language_Z::LangLoaded, which would otherwise carry over into
        // the next one.
        Language_Z::ResetForTests();
        DescTest::TearDown();
    }
    // Loads a description into the menu (a new resource name each time).
    template <class M> void Load(M& m, const std::string& text) {
        // The name has to be new each time because loading a name into the same menu again does
        // not add its items. Count keeps the last number, from which the tests of reports rebuild
        // the name.
        const std::string name = "MENU" + std::to_string(++Count);
        ASSERT_NE(Text(name, text), nullptr);
        ASSERT_TRUE(m.LoadMenuDesc(name.c_str(), 0));
    }
    // The frame bitmap 64 x 32 behind material "FRAMEMAT" and material animation "FRAME".
    void LoadFrame() {
        BitmapBlock b;
        b.Width = 64;
        b.Height = 32;
        // Four bytes for each of the 64 x 32 pixels.
        b.Pixels.assign(64 * 32 * 4, 0xFF);
        ResourceRecord bmp("Bitmap_Z", "FRAMEBMP");
        bmp.ResourceLinks();
        b.Write(bmp.Data());
        MaterialAnimBlock anim;
        anim.Material = RscId("FRAMEMAT");
        ResourceRecord a("MaterialAnim_Z", "FRAME");
        a.ResourceLinks();
        anim.Write(a.Data());
        // The bitmap comes first, then the material that names it, then the animation that names
        // the material, so each record follows the one it refers to.
        ASSERT_EQ(LoadRecords({bmp, PageMaterial("FRAMEMAT", "FRAMEBMP"), a}).size(), 3u);
    }
    // X1 and Y1 are the far corner, not a size.
    static void ExpectFrame(const Menu_Z& m, f32 x0, f32 y0, f32 x1, f32 y1) {
        EXPECT_FLOAT_EQ(m.X0, x0);
        EXPECT_FLOAT_EQ(m.Y0, y0);
        EXPECT_FLOAT_EQ(m.X1, x1);
        EXPECT_FLOAT_EQ(m.Y1, y1);
    }
    // The menu's handle refers to the agent; the returned pointer only lets the test read what the
    // agent was asked.
    ValueAgent* NewAgent(Menu_Z& m) {
        m.Agent = Agent_ZHdl(gData.ClassMgr->NewObject("ValueAgent"));
        return static_cast<ValueAgent*>(m.Agent.GetPtr());
    }
    int Count = 0;
};

TEST_F(Menu2D_ZTest, DefaultsOfANewMenu) {
    Menu2D_Z m;
    EXPECT_EQ(m.GetViewport(), 6);
    EXPECT_FLOAT_EQ(m.TextDepth, 1.05f);
    EXPECT_EQ(m.MenuType, 0);
    EXPECT_STREQ(m.ObjectName, "-------");
    EXPECT_STREQ(m.BitmapName, "");
    Menu3D_Z m3;
    EXPECT_FLOAT_EQ(m3.TextDepth, 1.1f);
    // A name with no text behind it returns false and leaves the menu without items.
    EXPECT_FALSE(m.LoadMenuDesc("NO_SUCH_MENU", 0));
    EXPECT_EQ(m.GetNbItems(), 0);
}

TEST_F(Menu2D_ZTest, MarginAndBitmapFrames) {
    Menu2D_Z m;
    Load(m, "ITEM { NAME { A } }");
    // Without a bitmap the frame is the viewport less a margin of 32 at the sides and 16 above and
    // below: 640 - 32 = 608 and 480 - 16 = 464.
    ExpectFrame(m, 32, 16, 608, 464);
    rdr.GetViewport(1)->SetPosAndSize(100, 50, 300, 200);
    // Activation works the frame out again from the given viewport, position included: 100 + 32 =
    // 132, 50 + 16 = 66, 100 + 300 - 32 = 368 and 50 + 200 - 16 = 234.
    m.ActivateMenu(1);
    ExpectFrame(m, 132, 66, 368, 234);
    m.DeactivateMenu();

    LoadFrame();
    Menu2D_Z framed;
    Load(framed, "BITMAP \"FRAME\" ITEM { NAME { A } }");
    ASSERT_NE(framed.GetFrameMaterial(), nullptr);
    // With a bitmap the frame is centred on the screen and reaches one whole bitmap to each side:
    // 320 - 64 = 256, 320 + 64 = 384, 240 - 32 = 208 and 240 + 32 = 272.
    ExpectFrame(framed, 256, 208, 384, 272);
    // The 3D menu reads a material of the BITMAP name for its frame.
    Menu3D_Z framed3;
    Load(framed3, "BITMAP \"FRAME\"");
    ExpectFrame(framed3, 256, 208, 384, 272);
    EXPECT_FALSE(framed3.FrameObject.IsValid());
}

TEST_F(Menu2D_ZTest, GroupsAroundCentrePointsAndLines) {
    // The line height of 20 is the unit of every y below.
    ASSERT_EQ(LineFont("LINE20", 20), 0);
    const char* desc = "START_LINE 2 "
                       "ITEM { CENTER 50 50 } ITEM { CENTER 50 50 } "
                       "ITEM { ALIGN LEFT } ITEM { ALIGN RIGHT LINE_UP 1 } ITEM { LINE_UP 3 } "
                       "ITEM { HIDE TRUE ALIGN CENTER }";
    Menu2D_Z m;
    Load(m, desc);
    // The frame is set by hand to the whole screen, so that no margin enters the numbers, and the
    // layout is then run again.
    m.X0 = 0, m.Y0 = 0, m.X1 = 640, m.Y1 = 480;
    m.UpdateItems(false, false);
    // The two items at 50 50 form one group, 40 high and centred on y 240, so they lie at 220 and
    // 240. The lines go on below it: 260 for item 2. Item 3 would be at 280, less one line is 260.
    // Item 4 would be at 280, less three lines is 220, and it keeps the x of 640 because it has no
    // alignment.
    const struct {
        f32 x, y;
    } want2[] = {{320, 220}, {320, 240}, {0, 260}, {640, 260}, {640, 220}};
    for (s32 i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(m.GetItem(i)->Position.x, want2[i].x);
        EXPECT_FLOAT_EQ(m.GetItem(i)->Position.y, want2[i].y);
    }
    EXPECT_FLOAT_EQ(m.GetItem(5)->Position.y, 0.0f) << "hidden: not placed";

    // The 3D menu restarts its lines at the start line: T + 2 h, then one line down.
    Menu3D_Z m3;
    Load(m3, desc);
    m3.X0 = 0, m3.Y0 = 0, m3.X1 = 640, m3.Y1 = 480;
    m3.UpdateItems(false, false);
    EXPECT_FLOAT_EQ(m3.GetItem(1)->Position.y, 240.0f);
    // The start is 0 + 2 * 20 = 40 and the first line lies one step below it, at 60. The next
    // would be at 80, and LINE_UP 1 takes it back to 60.
    EXPECT_FLOAT_EQ(m3.GetItem(2)->Position.y, 60.0f);
    EXPECT_FLOAT_EQ(m3.GetItem(3)->Position.y, 60.0f);

    // Without groups the 2D lines start at the start line too.
    Menu2D_Z lines;
    Load(lines, "START_LINE 2 ITEM { ALIGN CENTER } ITEM { }");
    lines.X0 = 0, lines.Y0 = 0, lines.X1 = 640, lines.Y1 = 480;
    lines.UpdateItems(false, false);
    EXPECT_FLOAT_EQ(lines.GetItem(0)->Position.x, 320.0f);
    EXPECT_FLOAT_EQ(lines.GetItem(0)->Position.y, 60.0f);
    EXPECT_FLOAT_EQ(lines.GetItem(1)->Position.x, 320.0f) << "no alignment: the cursor's x";
    EXPECT_FLOAT_EQ(lines.GetItem(1)->Position.y, 80.0f);
}

// The load runs InitMenu once, so 255 becomes 1.0 and then 0.5. InitMenu halves the stored values
// in place, so every further call darkens the menu again: 0.5 becomes 0.25.
TEST_F(Menu2D_ZTest, ColoursHalveAtEachInitMenu) {
    Menu2D_Z m;
    Load(m, "START_COLOR 255 0 0 GREY_COLOR 255 255 0 255");
    EXPECT_FLOAT_EQ(m.NormalTop.x, 0.5f);
    EXPECT_FLOAT_EQ(m.NormalTop.y, 0.0f);
    EXPECT_FLOAT_EQ(m.Background.r, 0.5f);
    EXPECT_FLOAT_EQ(m.Background.a, 1.0f) << "the backdrop's alpha stays";
    m.InitMenu(0);
    EXPECT_FLOAT_EQ(m.NormalTop.x, 0.25f);
    EXPECT_FLOAT_EQ(m.SelectedTop.x, 0.25f);
}

// START_COLOR also sets the grey top to half its value, and the load then halves both: 100 / 255 *
// 0.5 * 0.5 gives the factor 0.25. The grey bottom keeps its default of 0.25, halved to 0.125.
TEST_F(Menu2D_ZTest, GreyColoursFollowUnlessGivenFirst) {
    Menu2D_Z m;
    Load(m, "START_COLOR 200 100 50");
    EXPECT_FLOAT_EQ(m.NormalTop.x, 200.0f / 255.0f * 0.5f);
    EXPECT_FLOAT_EQ(m.GreyTop.y, 100.0f / 255.0f * 0.25f);
    EXPECT_FLOAT_EQ(m.GreyBottom.x, 0.125f) << "END_COLOR not given: the default halved once";
    Menu2D_Z g;
    Load(g, "START_COLOR_GREY 10 10 10 START_COLOR 200 100 50 END_COLOR 20 20 20");
    // The grey given first is not overwritten by the later START_COLOR, so only the load's halving
    // applies to it.
    EXPECT_FLOAT_EQ(g.GreyTop.x, 10.0f / 255.0f * 0.5f);
    // START_COLOR_GREY also stops the bottom from following: END_COLOR 20 would have given 20 /
    // 255 * 0.25, about 0.02, but the halved default of 0.125 stays.
    EXPECT_FLOAT_EQ(g.GreyBottom.x, 0.125f);
}

TEST_F(Menu2D_ZTest, ItemAndMenuKeywords) {
    // Fonts are numbered in the order they are loaded, and the menu turns a font name into that
    // number. Swapping these two lines would swap the expected Font and ExtraFont.
    ASSERT_EQ(LineFont("ITEMFONT", 10), 0);
    ASSERT_EQ(LineFont("EXTRA", 12), 1);
    Menu2D_Z m;
    Load(m, "MENU_TYPE SCROLL_FIXE MENU_TYPE SCROLL_ANIM NB_ELEM 3 OBJECT \"my frame node\" WORLD \"W 1\" "
            "FONT { EXTRA } EXTRA_FONT { ITEMFONT } EFFECT MENU_LOOP TRUE "
            "ITEM { ALIGN CENTER NAME { ITEM_VALID ITEM_R1 go } IT_NEXT { NEXT } IT_PREC { PREC } KEYWORD { KEY } } "
            "ITEM { CENTER 10 20 ACCESS TRUE } ITEM { NAME { } } ITEM { }");
    EXPECT_EQ(m.MenuType, 0x13);
    EXPECT_EQ(m.Lines, 3);
    EXPECT_STREQ(m.ObjectName, "my frame node");
    EXPECT_STREQ(m.WorldName, "W 1");
    EXPECT_EQ(m.Font, 1);
    EXPECT_EQ(m.ExtraFont, 0);
    ASSERT_EQ(m.GetNbItems(), 4);
    const MenuItem& a = *m.GetItem(0);
    EXPECT_EQ(a.Flags, 0x18);
    // Button words become single characters and the words of a name are joined by one space; a
    // word that is no button name, such as "go", stays as written.
    EXPECT_STREQ(a.Text, "\x80 \x88 go");
    EXPECT_EQ(a.Next, Name_Z("NEXT"));
    EXPECT_EQ(a.Previous, Name_Z("PREC"));
    EXPECT_EQ(a.Keyword, Name_Z("KEY"));
    // The 0x18 of item 0, which has ALIGN CENTER, plus 0x21 from the centre point and ACCESS TRUE.
    EXPECT_EQ(m.GetItem(1)->Flags, 0x39);
    EXPECT_EQ(m.GetItem(1)->CentreY, 20);
    // An empty NAME clears the text, while an item with no NAME at all keeps the default, as item
    // 3 shows.
    EXPECT_STREQ(m.GetItem(2)->Text, "");
    EXPECT_STREQ(m.GetItem(3)->Text, "ITEM_NAME");
    // Item 1 is the only one with ACCESS TRUE, so the first selection skips item 0.
    EXPECT_EQ(m.Current, 1);

    Menu2D_Z normal;
    Load(normal, "MENU_TYPE NORMAL FONT { NO_FONT }");
    EXPECT_EQ(normal.MenuType, 0);
    EXPECT_EQ(normal.Font, 255);

    // The 3D menu's differences: its font choice, no EXTRA_FONT, no ITEM_VALID.
    Menu3D_Z m3;
    Load(m3, "EXTRA_FONT { ITEMFONT } ITEM { NAME { ITEM_VALID ITEM_CROSS } }");
    EXPECT_EQ(m3.Font, 0);
    EXPECT_EQ(m3.ExtraFont, 0xFF);
    // Here ITEM_VALID stays as plain text, and ITEM_CROSS gives the character that ITEM_VALID
    // gives in the 2D menu.
    EXPECT_STREQ(m3.GetItem(0)->Text, "ITEM_VALID \x80");
    Menu3D_Z big;
    Load(big, "FONT { FONT_BIG }");
    EXPECT_EQ(big.Font, 1);
}

// The second load of a name does not apply the description again: the item count stays at 2 and
// START_COLOR does not bring the colour back to 0.5. Only the initialisation runs, which moves the
// selection from 1 back to 0 and halves the colour to 0.25.
TEST_F(Menu2D_ZTest, ASecondLoadReinitialisesWithoutAdding) {
    Menu2D_Z m;
    ASSERT_NE(Text("SAME", "START_COLOR 255 255 255 ITEM { ACCESS TRUE } ITEM { ACCESS TRUE }"), nullptr);
    ASSERT_TRUE(m.LoadMenuDesc("SAME", 0));
    m.Current = 1;
    ASSERT_TRUE(m.LoadMenuDesc("SAME", 0));
    EXPECT_EQ(m.GetNbItems(), 2);
    EXPECT_EQ(m.Current, 0);
    EXPECT_FLOAT_EQ(m.NormalTop.x, 0.25f);
}

TEST_F(Menu2D_ZTest, SelectionSkipsHiddenGreyAndClosedItems) {
    ASSERT_EQ(LineFont("F", 10), 0);
    Menu2D_Z m;
    Load(m, "ITEM { ACCESS TRUE HIDE TRUE } ITEM { ACCESS TRUE GREY TRUE } ITEM { } ITEM { ACCESS TRUE }");
    EXPECT_EQ(m.Current, 3);
    Menu2D_Z none;
    Load(none, "ITEM { NAME { A } ACCESS TRUE GREY TRUE } ITEM { NAME { A } }");
    // With nothing to select, Current is the item count, one past the last index. Code that uses
    // Current as an index has to check for this.
    EXPECT_EQ(none.Current, 2);
    rdr.Calls.clear();
    none.Draw(rdr.GetViewport(6));
    const auto quads = rdr.Of("Quad2D");
    // One quad for each letter, so both items are drawn, the greyed one included. A font has to be
    // loaded for this.
    ASSERT_EQ(quads.size(), 2u);
    for (const DrawCall& q : quads) EXPECT_NE(q.Top.g, none.SelectedTop.y) << "nothing drawn as selected";
}

TEST_F(Menu2D_ZTest, TextsTakeAgentValuesAndTextIds) {
    Language_Z::LangLoaded = 1;
    std::string score = "Score %d of %d";
    AddString(123, score.data());
    Menu2D_Z m;
    Load(m, "ITEM { NAME { %d-%d-%d } PARAM { A B C } KEYWORD { LIVES } } ITEM { NAME { TT(123 } PARAM { B A } } "
            "ITEM { NAME { plain } } ITEM { NAME { %s } PARAM { A } }");
    // The agent is attached after the load; its values are asked for when a string is made, not
    // when the description is read.
    ValueAgent* agent = NewAgent(m);
    char out[MENU_STRING_SIZE];
    m.MakeString(0, out, sizeof out);
    EXPECT_STREQ(out, "1-22--3");
    EXPECT_EQ(agent->Asked, 3);
    EXPECT_EQ(agent->LastKeyword, Name_Z("LIVES"));
    // "TT(" followed by a number stands for the language text with that id, here without a closing
    // bracket. The parameters fill the format in their written order, B before A, hence 22 before
    // 1.
    m.MakeString(1, out, sizeof out);
    EXPECT_STREQ(out, "Score 22 of 1");
    m.MakeString(2, out, sizeof out);
    EXPECT_STREQ(out, "plain");
    {
        ReportCapture report;
        // Agent values are integers, and %s would read one as a pointer to text, so the format is
        // refused and the result is empty. The second call checks that the report is not repeated
        // each time the string is made.
        m.MakeString(3, out, sizeof out);
        EXPECT_STREQ(out, "");
        m.MakeString(3, out, sizeof out);
        const std::string& t = report.Text();
        const std::string want = "line 1: the item's format is refused";
        const size_t first = t.find(want);
        EXPECT_NE(first, std::string::npos) << t;
        EXPECT_EQ(t.find(want, first + 1), std::string::npos) << "reported once";
    }
    // The 3D menu keeps "TT(" literal.
    Menu3D_Z m3;
    Load(m3, "ITEM { NAME { TT(123 } }");
    m3.MakeString(0, out, sizeof out);
    EXPECT_STREQ(out, "TT(123");
}

TEST_F(Menu2D_ZTest, FortyItemsKeepValidReferences) {
    Menu2D_Z m;
    // All forty items are added before the first is read back, so a text lost or mixed up while
    // the array grows would show.
    for (s32 i = 0; i < 40; ++i) {
        MenuItem it;
        StrCopyBounded_Z(it.Text, sizeof it.Text, ("item" + std::to_string(i)).c_str());
        ASSERT_EQ(m.AddItem(it), i);
    }
    for (s32 i = 0; i < 40; ++i) EXPECT_EQ(std::string(m.GetItem(i)->Text), "item" + std::to_string(i));
}

// Cut and hostile descriptions: each gives one report with its line, nothing past a limit, and the
// items read before an unfinished one stay.
TEST_F(Menu2D_ZTest, BadTextsAreReportedWithTheirLine) {
    ASSERT_EQ(LineFont("F", 10), 0);
    std::string params = "ITEM {\nPARAM {";
    for (int i = 0; i < 20; ++i) params += " P" + std::to_string(i);
    params += " } }";
    std::string groups;
    for (int i = 0; i < 200; ++i) groups += "ITEM { CENTER " + std::to_string(i) + " 1 }\n";
    // Each case gives the text, the number of items that must remain, and the report. An item the
    // text ends in is dropped, whereas an over-long name, parameter list or layout is cut and its
    // item kept.
    const struct {
        std::string text;
        s32 items;
        std::string report;
    } cases[] = {
        {"ITEM { }\nITEM { NAME { cut", 1, "line 2: the text ends inside an item"},
        {"ITEM { }\nITEM { ALIGN", 1, "line 2: the text ends inside an item"},
        {"\n\nITEM { KEYWORD ", 0, "line 3: the text ends inside an item"},
        {"ITEM", 0, "line 1: the text ends inside an item"},
        {"ITEM { }\nSTART_COLOR 1 2", 1, "line 2: the text ends inside the arguments of \"START_COLOR\""},
        {"OBJECT \"open quote", 0, "line 1: the text ends inside the arguments of \"OBJECT\""},
        {"\nITEM { NAME { " + std::string(10000, 'x') + " } }", 1, "line 2: token cut at 255 characters"},
        {params, 1, "line 2: list cut at 8 names"},
        {groups, 200, "line 9: layout cut at 8 centre groups of 4 items"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        Menu2D_Z m;
        // Reports are written while the description loads, so the capture has to be in place
        // before Load.
        ReportCapture report;
        Load(m, c.text);
        EXPECT_EQ(m.GetNbItems(), c.items);
        // Load has already raised Count, so this is the name of the description just read.
        const std::string want = "MENU" + std::to_string(Count) + " " + c.report;
        const size_t first = report.Text().find(want);
        EXPECT_NE(first, std::string::npos) << report.Text();
        EXPECT_EQ(report.Text().find(want, first + 1), std::string::npos) << "reported once";
        for (s32 i = 0; i < m.GetNbItems(); ++i) {
            // A token may hold 255 characters but an item's text only 127, so a long name is cut a
            // second time when it is stored.
            EXPECT_LE(std::string(m.GetItem(i)->Text).size(), 127u);
            EXPECT_LE(m.GetItem(i)->NbParams, 8);
        }
        // The load has already laid the items out once and reported the cut, so this second layout
        // must stay silent.
        m.UpdateItems(false, false);
        EXPECT_EQ(report.Text().find(want, first + 1), std::string::npos) << "the layout's cut is reported once";
    }
}

}  // namespace
