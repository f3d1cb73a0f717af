// The scene texts: the walk over a tree, the keywords, the colours, the texts never drawn, the
// layout and its faulty cases, scrolling and its wrap, streaming a tree twice, the line and number
// readers, a walk deeper than its stack, and the glyph quads drawn in the rectangle.
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Services/TextGameDraw_G.h"
#include "Tests/Engine/Render/FontFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {
// A Lod carrying the HUD spheres the test gives.
struct SignLod : Lod_Z {
    // Registered under the name "Lod_Z", so NewObject hands out a SignLod for that class and the
    // cast in Sign holds.
    static BaseObject_Z* New() { return new SignLod; }
    void Sphere(const char* name, const Vec3f& centre) {
        SphereCol_Z s;
        s.Name = Name_Z(name);
        s.Sphere.Center = centre;
        s.Sphere.Radius = 0.1f;
        Spheres.Add(s);
    }
};

// The drawer with its quads recorded.
struct RecordingTexts : TextGameDraw_G {
    struct Quad {
        Material_Z* Material;
        Vertex3D V[4];
    };
    std::vector<Quad> Quads;
    // Keeps a copy of the four vertices, since the array belongs to the caller, and does not call
    // the base drawer. Quads pile up over draws until a test clears them.
    void EmitQuad(Material_Z* material, Vertex3D (&quad)[4]) override {
        Quad q{material, {}};
        for (s32 i = 0; i < 4; ++i) q.V[i] = quad[i];
        Quads.push_back(q);
    }
};

// Fixture for the scene texts. SetUp prepares the classes, the font, a root node ahead of the
// camera and four strings; Sign hangs text nodes under the root. A test then lets Texts parse the
// tree, may advance it with Update, and draws it with the camera from View. It checks the parsed
// entries in Texts.Texts and the recorded quads in Texts.Quads.
class TextGameDrawTest : public FontTest {
protected:
    void SetUp() override {
        // The base fixture goes first: the class manager used below is reached through gData.
        FontTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        c.RegisterClass("Lod_Z", "Object_Z", SignLod::New);
        c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        rdr.SetSize(640, 480);
        Font = LoadStandard();
        ASSERT_NE(Font, nullptr);
        Sys().Fonts.Add(Fonts_ZHdl(Font->GetHandle()));
        // The level 5 ahead of the camera (at the origin, looking along +z), the signs' rectangles
        // centred on the view axis.
        Root = NodeAt("ROOT", nullptr);
        // A default sign of 2 x 1 under this root covers x from -1 to 1 and y from -0.5 to 0.5 at
        // depth 5: its top left (0, 1, 0) lands on (-1, 0.5, 5). A sign of width 1 covers only x
        // from -1 to 0.
        Root->SetTranslation(Vec3f(-1, -0.5f, 5));
        Root->Changed();
        Root->Update();
        Language_Z::LangLoaded = 0;
        // The tests pick these by number: 100 is the plain text of two glyphs, 101 holds a caret
        // and is not drawn, 102 is empty, and 103 has eight glyphs to overrun a narrow sign.
        AddString(100, Text("AB"));
        AddString(101, Text("A^B"));
        AddString(102, Text(""));
        AddString(103, Text("ABABABAB"));
    }
    void TearDown() override {
        FreeLanguage();
        FontTest::TearDown();
    }
    static char* Text(const char* s) {
        static std::vector<std::string> kept;
        kept.emplace_back(s);
        return kept.back().data();
    }
    // Without a parent the node is left unattached, as for the root. With one it is attached
    // before Changed and Update run, so these already see its place in the tree.
    Node_Z* NodeAt(const char* name, Node_Z* parent) {
        Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        Node_Z* n = h;
        if (parent) parent->AddSon(h, false, true);
        n->Changed();
        n->Update();
        return n;
    }
    UserDefine_Z* Define(const std::string& text) {
        auto* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z")).GetPtr());
        // The length leaves out the terminating zero.
        u->GetCmd().Set(text.data(), static_cast<u32>(text.size()));
        return u;
    }
    // A sign: a node under parent with the user define and a Lod spanning a rectangle of width w
    // and height h in the node's space (top left at (0, h, 0)).
    Node_Z* Sign(const char* name, Node_Z* parent, const std::string& text, f32 w = 2.0f, f32 h = 1.0f) {
        Node_Z* n = NodeAt(name, parent);
        auto* lod = static_cast<SignLod*>(gData.ClassMgr->NewObject(Name_Z("Lod_Z"), Name_Z(name)).GetPtr());
        // Three corners are enough: right is HUD_TR minus HUD_TL and down is HUD_BL minus HUD_TL.
        // For 2 x 1 that gives (2, 0, 0) and (0, -1, 0).
        lod->Sphere("HUD_TL", Vec3f(0, h, 0));
        lod->Sphere("HUD_TR", Vec3f(w, h, 0));
        lod->Sphere("HUD_BL", Vec3f(0, 0, 0));
        // The radius w + h covers the rectangle from its centre: for 2 x 1 it is 3, while the
        // corners are about 1.12 away.
        lod->SetBSphere(Sphere_Z(Vec3f(w * 0.5f, h * 0.5f, 0), w + h));
        n->SetObject(lod);
        n->SetUserDefine(Define(text));
        // Needed again, as NodeAt ran its update before the node had its Lod and its user define.
        n->Changed();
        n->Update();
        return n;
    }
    // Finds the entry by node handle; null means the walk did not take the node. The pointer goes
    // into the array of Texts, so fetch it again after a parse, a removal or a reset.
    const ObjTextDraw_G* Of(const Node_Z* n) {
        for (s32 i = 0; i < Texts.Texts.GetSize(); ++i)
            if (Texts.Texts[i].Node == Node_ZHdl(n->GetHandle())) return &Texts.Texts[i];
        return nullptr;
    }
    // A camera at the origin looking along +z.
    DrawInfo_Z& View() {
        Camera = static_cast<Camera_Z*>(gData.ClassMgr->NewObject(Name_Z("Camera_Z"), Name_Z("CAM")).GetPtr());
        Mat4x4 world;
        world.SetIdentity();
        // The signs at depth 5 lie well between the near plane at 0.1 and the far plane at 100.
        // The same distances are written to the fields below.
        Camera->Frustrum.Planes.BuildFrustrum(world, Vec3f(0, 0, 0), 1.0f, 1.0f, 0.1f, 100.0f);
        Camera->Frustrum.Near = 0.1f;
        Camera->Frustrum.Far = Camera->Frustrum.OccludedFar = 100.0f;
        Info.Cam = Camera;
        return Info;
    }
    DrawInfo_Z Info;

    Fonts_Z* Font = nullptr;
    Node_Z* Root = nullptr;
    Camera_Z* Camera = nullptr;
    RecordingTexts Texts;
};

// Only the keywords after the first line are read in any case. TEXT_DRAW itself must be in
// capitals and on the first line, though more words may follow it there: LOWER fails on its case,
// PLAIN because the word comes second. DEEP also shows that the walk goes below the root's own
// sons.
TEST_F(TextGameDrawTest, TheWalkFindsTheTextNodesAndReadsTheirKeywordsInAnyCase) {
    Node_Z* a = NodeAt("A", Root);
    Node_Z* deep = Sign("DEEP", a, "TEXT_DRAW;color 128 64 32;tTx 100");
    Node_Z* beside = Sign("BESIDE", Root, "TEXT_DRAW extra words;TT 101");
    Node_Z* lower = Sign("LOWER", Root, "text_draw;TT 100");
    Node_Z* plain = Sign("PLAIN", a, "OTHER;TEXT_DRAW");
    Texts.ParseHierarchy(Node_ZHdl(Root->GetHandle()), false);
    ASSERT_EQ(Texts.Texts.GetSize(), 2);
    const ObjTextDraw_G* d = Of(deep);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->NodeName, Name_Z("DEEP"));
    EXPECT_EQ(d->HasText, 1);
    EXPECT_EQ(d->TextId, 100);
    // Components are divided by 256: 128 gives 0.5, 64 gives 0.25 and 32 gives 0.125. Alpha stays
    // 1.
    EXPECT_FLOAT_EQ(d->TextColor.r, 0.5f);
    EXPECT_FLOAT_EQ(d->TextColor.g, 0.25f);
    EXPECT_FLOAT_EQ(d->TextColor.b, 0.125f);
    EXPECT_FLOAT_EQ(d->TextColor.a, 1.0f);
    EXPECT_TRUE(d->HasCorners);
    EXPECT_EQ(d->Right, Vec3f(2, 0, 0));
    EXPECT_EQ(d->Down, Vec3f(0, -1, 0));
    const ObjTextDraw_G* b = Of(beside);
    ASSERT_NE(b, nullptr);
    // Text 101 holds a caret: the entry is kept but marked to be skipped. With no COLOR line it
    // has the default red.
    EXPECT_EQ(b->SkipDraw, 1);
    EXPECT_EQ(b->TextColor.r, COLOR_RED.r);
    EXPECT_EQ(b->TextColor.g, COLOR_RED.g);
    EXPECT_EQ(Of(lower), nullptr);
    EXPECT_EQ(Of(plain), nullptr);
}

// The divisor is 256 and not 255, so 255 stays just below 1 (255 / 256 = 0.99609375) and only 256
// reaches it.
TEST_F(TextGameDrawTest, ColourLines) {
    const struct {
        const char* line;
        Color want;
    } cases[] = {
        {"COLOR 128 64 32", Color(0.5f, 0.25f, 0.125f, 1.0f)},
        {"COLOR 255 255 255", Color(0.99609375f, 0.99609375f, 0.99609375f, 1.0f)},
        {"color 0 0 256", Color(0.0f, 0.0f, 1.0f, 1.0f)},
        // Without numbers the current components are divided as they are.
        {"COLOR", Color(0.5f / 256.0f, 0.0f, 0.0f, 1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The reset here and the removal of the node at the end leave each case with its own sign
        // alone.
        Texts.Reset();
        Node_Z* n = Sign("S", Root, std::string("TEXT_DRAW;") + c.line);
        Texts.ParseHierarchy(Node_ZHdl(Root->GetHandle()), false);
        const ObjTextDraw_G* t = Of(n);
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->TextColor.r, c.want.r);
        EXPECT_FLOAT_EQ(t->TextColor.g, c.want.g);
        EXPECT_FLOAT_EQ(t->TextColor.b, c.want.b);
        EXPECT_FLOAT_EQ(t->TextColor.a, c.want.a);
        n->Remove(true, false);
    }
}

TEST_F(TextGameDrawTest, TheLayoutFillsTheRectangleAndAFittingScrollStops) {
    Node_Z* fixed = Sign("FIXED", Root, "TEXT_DRAW;TT 100");
    Node_Z* fits = Sign("FITS", Root, "TEXT_DRAW;TT 100;SCROLL 50 4");
    Node_Z* scrolls = Sign("SCROLLS", Root, "TEXT_DRAW;TT 100;SCROLL 50 4", 1.0f);
    Node_Z* untold = Sign("UNTOLD", Root, "TEXT_DRAW");
    Texts.ParseHierarchy(Node_ZHdl(Root->GetHandle()), false);
    // "AB": 15 pixels wide, from 10 above the pen line to 2 below; the rectangle 2 x 1 on a 4:3 screen.
    const ObjTextDraw_G* f = Of(fixed);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Drawable);
    // The 15 pixels of "AB" measure 1.25, so a scale of 0.8 makes them fill the width. The
    // baseline is the share of the height above the pen line: 10 of 12 pixels.
    EXPECT_FLOAT_EQ(f->ScaleX, 1.0f / 1.25f);
    EXPECT_FLOAT_EQ(f->ScaleY, 1.0f / (2.0f * 0.8f));
    EXPECT_FLOAT_EQ(f->Baseline, 10.0f / 12.0f);
    const ObjTextDraw_G* fit = Of(fits);
    // At width 2 the whole text fits, so the scroll asked for is switched off and Visible is 1.
    EXPECT_EQ(fit->Scroll, 0);
    EXPECT_EQ(fit->Visible, 1.0f);
    const ObjTextDraw_G* s = Of(scrolls);
    EXPECT_EQ(s->Scroll, 1);
    // At width 1 there is room for 0.75 of the 1.25, which is 0.6 of the text. ScaleX then
    // stretches that visible part, not the whole text, over the width: 1 / (1.25 * 0.6) = 1.333.
    EXPECT_FLOAT_EQ(s->Visible, 0.75f / 1.25f);
    EXPECT_FLOAT_EQ(s->ScrollTime, 0.5f);
    EXPECT_FLOAT_EQ(s->ScaleX, 1.0f / (1.25f * 0.6f));
    // Without a "TT" line the layout measures "00:00" (which the standard font cannot show).
    EXPECT_EQ(TextGameDraw_G::StringOf(*Of(untold)), std::string("00:00"));
    EXPECT_FALSE(Of(untold)->Drawable);
}

// Four signs have nothing to lay out: an empty string, a rectangle without height, one without any
// size, and a node with no Lod and so no corners. They keep their entries, and their numbers must
// stay finite where a division by a zero size would give infinity or NaN.
TEST_F(TextGameDrawTest, FaultyLayoutsAreKeptAndNeverDrawn) {
    Node_Z* empty = Sign("EMPTY", Root, "TEXT_DRAW;TT 102");
    Node_Z* flat = Sign("FLAT", Root, "TEXT_DRAW;TT 100", 2.0f, 0.0f);
    Node_Z* point = Sign("POINT", Root, "TEXT_DRAW;TT 100", 0.0f, 0.0f);
    Node_Z* still = Sign("STILL", Root, "TEXT_DRAW;TT 103;SCROLL 10 0", 0.5f);
    Node_Z* back = Sign("BACK", Root, "TEXT_DRAW;TT 103;SCROLL 10 -3", 0.5f);
    Node_Z* bare = NodeAt("BARE", Root);
    bare->SetUserDefine(Define("TEXT_DRAW;TT 100"));
    Texts.ParseHierarchy(Node_ZHdl(Root->GetHandle()), false);
    ASSERT_EQ(Texts.Texts.GetSize(), 6);
    for (const Node_Z* n : {empty, flat, point, bare}) {
        const ObjTextDraw_G* t = Of(n);
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->Drawable) << n->GetName().ID;
        for (f32 v : {t->ScaleX, t->ScaleY, t->Baseline, t->Visible, t->ScrollPos}) EXPECT_TRUE(std::isfinite(v));
    }
    // A speed of 0 or less does not scroll; the text is laid out whole.
    for (const Node_Z* n : {still, back}) {
        const ObjTextDraw_G* t = Of(n);
        EXPECT_EQ(t->Scroll, 0);
        for (f32 v : {t->ScaleX, t->ScaleY, t->Baseline, t->Visible, t->ScrollTime}) EXPECT_TRUE(std::isfinite(v));
    }
    // Time passes before the draw, so a bad scroll speed would show up in the vertices.
    Texts.Update(0.5f);
    DrawInfo_Z& info = View();
    Texts.Draw(info);
    for (const auto& q : Texts.Quads)
        for (const Vertex3D& v : q.V) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    // Only the two still texts are drawn.
    EXPECT_EQ(Texts.Quads.size(), 2u * 8u);
}

TEST_F(TextGameDrawTest, ScrollingWrapsOnlyPastOnePlusVisible) {
    Node_Z* n = Sign("SCROLLS", Root, "TEXT_DRAW;TT 100;SCROLL 50 4", 1.0f);
    Texts.ParseHierarchy(Node_ZHdl(Root->GetHandle()), false);
    ObjTextDraw_G* t = &Texts.Texts[0];
    ASSERT_EQ(t->Node, Node_ZHdl(n->GetHandle()));
    ASSERT_EQ(t->Scroll, 1);
    // With a ScrollTime of 1 the position grows by the seconds passed, and with Visible at 0.5 the
    // limit is 1.5. These steps are exact in binary, so plain equality can be tested: 1.25, then
    // 1.5, which is not past the limit, then 1.625, which is and goes back to 0.
    t->ScrollTime = 1.0f;
    t->Visible = 0.5f;
    Texts.Update(1.25f);
    EXPECT_EQ(t->ScrollPos, 1.25f);
    Texts.Update(0.25f);
    EXPECT_EQ(t->ScrollPos, 1.5f);  // exactly 1 + Visible: one more frame
    Texts.Update(0.125f);
    EXPECT_EQ(t->ScrollPos, 0.0f);
}

// LEVEL gives one text and SUB two, as SUBB hangs below the text node SUBA and is still found. The
// second StreamDone for SUB must find both already there, so the count is 3.
TEST_F(TextGameDrawTest, ATreeStreamedTwiceAddsOnceAndRemovingTakesOnlyItsTexts) {
    Node_Z* level = NodeAt("LEVEL", Root);
    Sign("MAIN", level, "TEXT_DRAW;TT 100");
    Node_Z* sub = NodeAt("SUB", Root);
    Node_Z* a = Sign("SUBA", sub, "TEXT_DRAW;TT 100");
    Sign("SUBB", a, "TEXT_DRAW;TT 100");
    Node_Z* other = NodeAt("OTHER", Root);
    Sign("NEVER", other, "TEXT_DRAW;TT 100");
    Game_ZHdl none;
    Texts.StreamDone(none, Node_ZHdl(level->GetHandle()));
    Texts.StreamDone(none, Node_ZHdl(sub->GetHandle()));
    Texts.StreamDone(none, Node_ZHdl(sub->GetHandle()));
    EXPECT_EQ(Texts.Texts.GetSize(), 3);
    // OTHER was never streamed in, so taking it out must not touch the three entries. Removing SUB
    // then takes its two and leaves MAIN.
    Texts.StreamRemoving(none, Node_ZHdl(other->GetHandle()));
    EXPECT_EQ(Texts.Texts.GetSize(), 3);
    Texts.StreamRemoving(none, Node_ZHdl(sub->GetHandle()));
    ASSERT_EQ(Texts.Texts.GetSize(), 1);
    EXPECT_EQ(Texts.Texts[0].NodeName, Name_Z("MAIN"));
    // Minimize must keep the entries still in use; only Reset empties the list.
    EXPECT_TRUE(Texts.Minimize());
    EXPECT_EQ(Texts.Texts.GetSize(), 1);
    Texts.Reset();
    EXPECT_EQ(Texts.Texts.GetSize(), 0);
}

// Lines are counted from 1 and end at a semicolon or a line feed. Asking for a line past the last
// returns false.
TEST_F(TextGameDrawTest, LinesAndNumbers) {
    char out[32];
    const char* text = "FIRST;SECOND 1\nTHIRD";
    auto* u = Define(text);
    const char* t = u->GetCmd().GetText();
    EXPECT_TRUE(TextGameDraw_G::GetUserDefineCmd(out, sizeof out, t, 1));
    EXPECT_STREQ(out, "FIRST");
    EXPECT_TRUE(TextGameDraw_G::GetUserDefineCmd(out, sizeof out, t, 2));
    EXPECT_STREQ(out, "SECOND 1");
    EXPECT_TRUE(TextGameDraw_G::GetUserDefineCmd(out, sizeof out, t, 3));
    EXPECT_STREQ(out, "THIRD");
    EXPECT_FALSE(TextGameDraw_G::GetUserDefineCmd(out, sizeof out, t, 4));
    {
        AssertCapture reports;
        // A line too long for the buffer still counts as found: it is cut to 31 characters plus
        // the terminating zero, with one report.
        const std::string longLine(100, 'x');
        EXPECT_TRUE(TextGameDraw_G::GetUserDefineCmd(out, sizeof out, longLine.c_str(), 1));
        EXPECT_EQ(std::string(out), std::string(31, 'x'));
        EXPECT_EQ(reports.records.size(), 1u);
    }
    const struct {
        std::string line;
        // The count is of all words after the keyword, even beyond three. In "SCROLL 5 6 7 8" it
        // is 4, and the last number lands in the third value, so the 7 is lost. "x12" counts as a
        // number but reads as 0; doubled or trailing spaces add nothing.
        s32 count;
        f32 first, second, third;
    } cases[] = {{"COLOR 1 2 3", 3, 1, 2, 3},   {"COLOR  7", 1, 7, -1, -1}, {"SCROLL 5 6 7 8", 4, 5, 6, 8},
                 {"TT", 0, -1, -1, -1},         {"TT x12 ", 1, 0, -1, -1},   {"TT " + std::string(600, '9'), 1, 2147483647.0f, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 20));
        AssertCapture reports;
        // Starting from -1 shows which values were left untouched: "COLOR 7" with one number
        // changes only the first.
        f32 a = -1, b = -1, d = -1;
        EXPECT_EQ(TextGameDraw_G::GetParam(c.line.c_str(), a, b, d), c.count);
        if (c.line.size() < 100) { EXPECT_EQ(a, c.first); }
        EXPECT_EQ(b, c.second);
        EXPECT_EQ(d, c.third);
        // The line of 600 digits is 603 characters long, past the 512 at which a report is made;
        // the number is still counted.
        EXPECT_EQ(reports.records.size(), c.line.size() > 512 ? 1u : 0u);
    }
}

TEST_F(TextGameDrawTest, AWalkDeeperThanItsStackStopsWithAReport) {
    // 1,030 brothers each with a son: their son lists fill the stack.
    for (s32 i = 0; i < 1030; ++i) NodeAt("LEAF", NodeAt("BROTHER", Root));
    Sign("LAST", Root, "TEXT_DRAW;TT 100");
    AssertCapture reports;
    Texts.ParseHierarchy(Node_ZHdl(Root->GetHandle()), false);
    // One report for the whole walk, not one for each son list that no longer fits.
    EXPECT_EQ(Texts.Reports, 1);
    EXPECT_EQ(reports.records.size(), 1u);
}

TEST_F(TextGameDrawTest, TheGlyphsAreDrawnInsideTheRectangleInTheTextsColour) {
    // Three signs share one rectangle, but the hidden one and the one with the caret must add no
    // quads, which leaves the two glyphs of the first.
    Sign("FIXED", Root, "TEXT_DRAW;TT 100;COLOR 0 128 0");
    Node_Z* hidden = Sign("HIDDEN", Root, "TEXT_DRAW;TT 100");
    Sign("CARET", Root, "TEXT_DRAW;TT 101");
    hidden->EnableFlag(NODE_HIDDEN);
    Texts.ParseHierarchy(Node_ZHdl(Root->GetHandle()), false);
    DrawInfo_Z& info = View();
    Texts.Draw(info);
    // "A" and "B" of the first sign, on page 0, in the rectangle from (-1, 0.5, 5) to (1, -0.5, 5).
    ASSERT_EQ(Texts.Quads.size(), 2u);
    for (const auto& q : Texts.Quads) {
        EXPECT_EQ(q.Material, Page[0]);
        for (const Vertex3D& v : q.V) {
            EXPECT_GE(v.x, -1.0f - 1e-5f);
            EXPECT_LE(v.x, 1.0f + 1e-5f);
            EXPECT_GE(v.y, -0.5f - 1e-5f);
            EXPECT_LE(v.y, 0.5f + 1e-5f);
            EXPECT_NEAR(v.z, 5.0f, 1e-5f);
            // The 128 of the COLOR line over 256, carried into each vertex.
            EXPECT_FLOAT_EQ(v.g, 0.5f);
            EXPECT_FLOAT_EQ(v.r, 0.0f);
        }
    }
    // The text spans the rectangle: from its left edge to its right edge ("B" ends half a pixel
    // past the measured width and is clipped there), its top 10 pixels above the pen line at the
    // top edge, its bottom 2 below at the bottom edge.
    EXPECT_NEAR(Texts.Quads[0].V[0].x, -1.0f, 1e-5f);
    // "A" takes 8 of the 15 pixels: -1 + 2 * 8 / 15 = 0.067. In a quad V[0] is the top left, V[1]
    // is at the bottom, and V[2] and V[3] are on the right.
    EXPECT_NEAR(Texts.Quads[0].V[2].x, -1.0f + 2.0f * 8.0f / 15.0f, 1e-5f);
    EXPECT_NEAR(Texts.Quads[1].V[3].x, 1.0f, 1e-5f);
    EXPECT_NEAR(Texts.Quads[0].V[0].y, 0.5f, 1e-5f);
    EXPECT_NEAR(Texts.Quads[0].V[1].y, -0.5f, 1e-5f);
    // "B" starts 2 of the 12 pixels below the top edge: 0.5 - 2 / 12 = 0.333.
    EXPECT_NEAR(Texts.Quads[1].V[0].y, 0.5f - 2.0f / 12.0f, 1e-5f);
}

TEST_F(TextGameDrawTest, AScrollingTextIsClippedToTheRectangle) {
    Sign("SCROLLS", Root, "TEXT_DRAW;TT 103;SCROLL 50 4", 1.0f);
    Texts.ParseHierarchy(Node_ZHdl(Root->GetHandle()), false);
    ASSERT_EQ(Texts.Texts[0].Scroll, 1);
    DrawInfo_Z& info = View();
    // Forty steps of 0.1 are 4 seconds of scrolling, checked at each step so that glyphs cut at
    // either edge are seen at many positions.
    for (s32 f = 0; f < 40; ++f) {
        // The recorder only adds, so the quads of the last step must go first.
        Texts.Quads.clear();
        Texts.Update(0.1f);
        Texts.Draw(info);
        for (const auto& q : Texts.Quads)
            for (const Vertex3D& v : q.V) {
                // The sign is 1 wide, so its rectangle ends at x = 0, not at 1.
                EXPECT_GE(v.x, -1.0f - 1e-5f);
                EXPECT_LE(v.x, 0.0f + 1e-5f);
            }
    }
}
}  // namespace
