// The menu script's style commands: colour and box words, the per-state word orders, the ways a
// style takes its slot, the case rules of the state words and the results for a missing style.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Game/Menus/MenuScriptRig.h"

// Feeds the menu script's style lines to Run and checks the records they leave in Menus. The first
// two suites call the word parsers directly; the fixture tests find a style by name and read its
// States array, where index 1 is SELECTED, 2 PUSHED, 3 pushed-and-selected, 4 not available and 5
// not owned. Run's answer alone proves little, since several lines answer true while changing
// nothing, so a check of the record follows. Record pointers taken after the first line are read
// again after later ones, which relies on a record staying in its slot.
class MenuStyleCommandsTest : public MenuScriptRig {
protected:
    void SetUp() override {
        MenuScriptRig::SetUp();
        Open();
    }
};

// Red, green and blue are divided by 512 but alpha by 255: r64 gives 64 / 512 = 0.125 and a51
// gives 51 / 255 = 0.2. A missing colour letter gives exactly 0.5 and a missing alpha 1.0, so r255
// (about 0.498) is not quite the default.
TEST(MenuStyleWords, ColourWordsFollowTheirLettersAndAMissingLetterKeepsTheWhite) {
    const struct {
        const char* word;
        f32 r, g, b, a;
    } rows[] = {
        {"r64g128b255a51", 0.125f, 0.25f, 255.0f / 512.0f, 0.2f},
        {"r255g255b255a255", 255.0f / 512.0f, 255.0f / 512.0f, 255.0f / 512.0f, 1.0f},
        {"r128g0b0a128", 0.25f, 0.0f, 0.0f, 128.0f / 255.0f},
        {"a255b0g0r128", 0.25f, 0.0f, 0.0f, 1.0f},  // the letters in any order
        {"r10g20", 10.0f / 512.0f, 20.0f / 512.0f, 0.5f, 1.0f},
        {"", 0.5f, 0.5f, 0.5f, 1.0f},
        {"rgba", 0.0f, 0.0f, 0.0f, 0.0f},  // a letter without a number reads 0
    };
    for (const auto& row : rows) {
        // Starting from 9 exposes a channel the parser leaves unwritten, because no row expects
        // that value.
        Color c(9.0f, 9.0f, 9.0f, 9.0f);
        GetColorFromText(c, row.word);
        EXPECT_NEAR(c.r, row.r, 1e-6f) << row.word;
        EXPECT_NEAR(c.g, row.g, 1e-6f) << row.word;
        EXPECT_NEAR(c.b, row.b, 1e-6f) << row.word;
        EXPECT_NEAR(c.a, row.a, 1e-6f) << row.word;
    }
    Color c;
    // A null word gives the same red as the empty word.
    GetColorFromText(c, nullptr);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
}

// Kind 0 is the answer for NONE, for an empty or null word and also for MENU05, so a 0 does not
// tell whether a word was given.
TEST(MenuStyleWords, BoxWordsNameTheOverlaysKindsInAnyCase) {
    const struct {
        const char* word;
        s32 kind;
    } rows[] = {{"OPAQUE", 30}, {"MENU_GRIS", 8}, {"menu03", 6}, {"MENU05", 0}, {"NONE", 0},
                {"OPAQUEPUSHED", 33}, {"", 0}};
    for (const auto& row : rows) EXPECT_EQ(GetBoxFromtText(row.word), row.kind) << row.word;
    EXPECT_EQ(GetBoxFromtText(nullptr), 0);
}

TEST_F(MenuStyleCommandsTest, TextStylesTakeTheirColoursInScriptOrderAndAreDefinedOnce) {
    // Words 8 to 13 carry different reds, so each state's red tells which word it came from. Word
    // 11 (r8) has to land in state 4 and word 12 (r16) in state 3, which is why the expected row
    // reads 16 before 8.
    ASSERT_TRUE(Run("MENUStyleText tx 0.8 SMALL true false TRUE r1 r0 r2 r4 r8 r16 r32"));
    // Defined as tx and found as TX: style names are looked up without regard to case.
    const styleText* t = Menus->GetStyleTextByName("TX");
    ASSERT_NE(t, nullptr);
    // Size, font and second colour reach state 0 alone, while the text colours and the forced case
    // are set on all six states.
    EXPECT_FLOAT_EQ(t->States[0].Size, 0.8f);
    EXPECT_EQ(t->States[0].SmallFont, 1);
    EXPECT_EQ(t->States[0].HasSecondColor, 1);
    EXPECT_FLOAT_EQ(t->States[0].SecondColor.r, 1.0f / 512.0f);
    // The eleventh word colours the not-available state, the twelfth the pushed-and-selected one.
    const f32 expected[NB_BUTTON_STATES] = {0, 2, 4, 16, 8, 32};
    for (s32 s = 0; s < NB_BUTTON_STATES; ++s) {
        EXPECT_FLOAT_EQ(t->States[s].TextColor.r * 512.0f, expected[s]) << s;
        EXPECT_EQ(t->States[s].ForceMaj, 1);
        EXPECT_EQ(t->States[s].ForceMin, 0);
    }
    // States 1 to 5 of a fresh slot keep the size 1.0 and the big font.
    for (s32 s = 1; s < NB_BUTTON_STATES; ++s) {
        EXPECT_FLOAT_EQ(t->States[s].Size, 1.0f);
        EXPECT_EQ(t->States[s].SmallFont, 0);
        EXPECT_EQ(t->States[s].HasSecondColor, 0);
    }
    // Defined once: a second line of that name changes nothing.
    ASSERT_TRUE(Run("MENUStyleText TX 2 BIG FALSE TRUE FALSE r0 r100 r100 r100 r100 r100 r100"));
    EXPECT_FLOAT_EQ(t->States[0].Size, 0.8f);
    EXPECT_EQ(t->States[0].ForceMin, 0);
    // Had the second line been taken, this would read 100 instead of 2.
    EXPECT_FLOAT_EQ(t->States[1].TextColor.r * 512.0f, 2.0f);
    // Without a second colour, word 7 is not read.
    ASSERT_TRUE(Run("MENUStyleText ty 1 big FALSE FALSE NO r100 r0 r0 r0 r0 r0 r0"));
    EXPECT_EQ(Menus->GetStyleTextByName("ty")->States[0].HasSecondColor, 0);
    EXPECT_EQ(Menus->GetStyleTextByName("ty")->States[0].SmallFont, 0);
    // The r100 in word 7 would have given 100 / 512, about 0.195.
    EXPECT_FLOAT_EQ(Menus->GetStyleTextByName("ty")->States[0].SecondColor.r, 0.0f);
}

// Unlike MENUStyleText, this line both creates a missing style and overwrites a state that is
// already set, one state per line.
TEST_F(MenuStyleCommandsTest, TextStructLinesDefineOrRedefineOneStateNamedWithItsCase) {
    ASSERT_TRUE(Run("MENUSTyleTextStruct ts SELECTED 1.5 true BIG r64g64b64a255 r128"));
    const styleText* t = Menus->GetStyleTextByName("ts");
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->States[1].Size, 1.5f);
    EXPECT_EQ(t->States[1].ForceMaj, 1);
    EXPECT_EQ(t->States[1].SmallFont, 0);
    EXPECT_FLOAT_EQ(t->States[1].TextColor.g, 0.125f);
    EXPECT_EQ(t->States[1].HasSecondColor, 1);
    EXPECT_FLOAT_EQ(t->States[1].SecondColor.r, 0.25f);
    // Leaving out the last colour word clears HasSecondColor again, and a font word that is not
    // BIG, here tiny, selects the small font.
    ASSERT_TRUE(Run("MENUSTyleTextStruct ts SELECTED 1.1 FALSE tiny r0"));
    EXPECT_FLOAT_EQ(t->States[1].Size, 1.1f);
    EXPECT_EQ(t->States[1].SmallFont, 1);
    EXPECT_EQ(t->States[1].HasSecondColor, 0);
    // A lower-case state word names no state.
    ASSERT_TRUE(Run("MENUSTyleTextStruct ts selected 3 FALSE BIG r0"));
    // The line still answers true, but size 3 is stored nowhere in state 1.
    EXPECT_FLOAT_EQ(t->States[1].Size, 1.1f);
    // Dimensions: every state with five words, the named states (with case) with more.
    ASSERT_TRUE(Run("MENUSTyleTextStructDim ts 0.1 0.2 0.3 0.4"));
    EXPECT_FLOAT_EQ(t->States[5].W, 0.3f);
    ASSERT_TRUE(Run("MENUSTyleTextStructDim ts 0.5 0.5 0.5 0.5 PUSHED notowned"));
    // PUSHED moves state 2 to 0.5, while state 5 keeps the 0.1 of the earlier line because
    // lower-case notowned matches nothing.
    EXPECT_FLOAT_EQ(t->States[2].X, 0.5f);
    EXPECT_FLOAT_EQ(t->States[5].X, 0.1f);
    EXPECT_FALSE(Run("MENUSTyleTextStructDim nostyle 0 0 1 1"));
    // Equal: one state's look copied to another; unknown words copy nothing.
    ASSERT_TRUE(Run("MENUStyleTextEqual ts SELECTED NOTOWNED"));
    // The first state word is the source and the second the target, so state 5 takes the 1.1 of
    // state 1.
    EXPECT_FLOAT_EQ(t->States[5].Size, 1.1f);
    EXPECT_FLOAT_EQ(t->States[5].X, 0.1f);
    ASSERT_TRUE(Run("MENUStyleTextEqual ts PUSHED notowned"));
    // State 2 has X 0.5 by now, so a copy would have shown here as 0.5.
    EXPECT_FLOAT_EQ(t->States[5].X, 0.1f);
    EXPECT_FALSE(Run("MENUStyleTextEqual nostyle SELECTED PUSHED"));
    // Scroll: existing only, true either way.
    EXPECT_TRUE(Run("MENUStyleTextScroll ts x"));
    EXPECT_EQ(t->Scroll, 1);
    EXPECT_TRUE(Run("MENUStyleTextScroll nostyle x"));
}

// Each state takes a box word and a colour, with the same swap as text styles: the fourth pair
// (MENU04, kind 7, r4) goes to state 4 and the fifth (OVER01, kind 9, r5) to state 3.
TEST_F(MenuStyleCommandsTest, BoxStylesTakeTheirPairsInScriptOrderAndTheSecondDefinitionWins) {
    ASSERT_TRUE(Run("MENUStyleBox bx MENU01 r1 MENU02 r2 MENU03 r3 MENU04 r4 OVER01 r5 OVER02 r6"));
    const styleBox* b = Menus->GetStyleBoxByName("bx");
    ASSERT_NE(b, nullptr);
    const s32 kinds[NB_BUTTON_STATES] = {4, 5, 6, 9, 7, 10};
    const f32 reds[NB_BUTTON_STATES] = {1, 2, 3, 5, 4, 6};
    for (s32 s = 0; s < NB_BUTTON_STATES; ++s) {
        EXPECT_EQ(b->States[s].Kind, kinds[s]) << s;
        EXPECT_FLOAT_EQ(b->States[s].BoxColor.r * 512.0f, reds[s]) << s;
    }
    ASSERT_TRUE(Run("MENUStyleBoxCoinScale bx 0.25"));
    ASSERT_TRUE(Run("MENUStyleBox bx OPAQUE r9 NONE r0 NONE r0 NONE r0 NONE r0 NONE r0"));
    // The same pointer proves that the box was redefined in its own slot, where a text style would
    // have ignored the second line.
    EXPECT_EQ(Menus->GetStyleBoxByName("bx"), b);
    EXPECT_EQ(b->States[0].Kind, 30);
    EXPECT_FLOAT_EQ(b->CornerScale, 0.25f);  // the definition leaves the corners
    // A missing style is no failure for this command, in contrast to the dimension lines, which
    // answer false.
    EXPECT_TRUE(Run("MENUStyleBoxCoinScale nostyle 3"));
}

// Bitmap words run straight through states 0 to 5, without the swap of states 3 and 4 that text
// and box styles have.
TEST_F(MenuStyleCommandsTest, BitmapStylesTakeTheirWordsInStateOrder) {
    ASSERT_TRUE(Run("MENUStyleBITmapColor bc r1 r2 r3 r4 r5 r6"));
    const styleBitmapColor* c = Menus->GetStyleBitmapColorId(Menus->GetStyleBitmapColorIdByName("bc"));
    ASSERT_NE(c, nullptr);
    // The fifth colour word is for the pushed-and-selected state (state 3 is the fourth).
    for (s32 s = 0; s < NB_BUTTON_STATES; ++s) EXPECT_FLOAT_EQ(c->States[s].r * 512.0f, s + 1.0f) << s;
    ASSERT_TRUE(Run("MENUStyleBITMAP bm p0 p1 p2 p3 p4 p5"));
    styleBitmap* m = Menus->GetStyleBitmapByName("bm");
    ASSERT_NE(m, nullptr);
    for (s32 s = 0; s < NB_BUTTON_STATES; ++s)
        EXPECT_EQ(m->States[s].Name, Name_Z(("p" + std::to_string(s)).c_str())) << s;
    ASSERT_TRUE(Run("MENUStyleBitmapDim bm 0.1 0.2 0.7 0.6"));
    EXPECT_FLOAT_EQ(m->States[3].H, 0.6f);
    // A redefinition keeps the slot and the areas.
    ASSERT_TRUE(Run("MENUStyleBITMAP BM q0 q1 q2 q3 q4 q5"));
    // BM finds the slot of bm, so the line replaces the six names and leaves the areas alone.
    EXPECT_EQ(Menus->GetStyleBitmapByName("bm"), m);
    EXPECT_EQ(m->States[0].Name, Name_Z("q0"));
    EXPECT_FLOAT_EQ(m->States[0].X, 0.1f);
    EXPECT_FALSE(Run("MENUStyleBitmapDim nostyle 0 0 1 1"));
}

TEST_F(MenuStyleCommandsTest, SurroundingBitmapsSpellTheirNotAvailableStateTheirOwnWay) {
    // Side, distance, width, height and colour go to all six states; the bitmap goes only to the
    // states named at the end, whose words match in any case.
    ASSERT_TRUE(Run("MENUSurroundingBitMaps sb RIGHT 0.1 0.2 0.3 r64 tick selected NOTAVAILABLE"));
    const SurroundingBitmapsStyle* s = Menus->GetSurroundingBitmapsStyleId(Menus->GetSurroundingBitmapsStyleIdByName("sb"));
    ASSERT_NE(s, nullptr);
    for (s32 i = 0; i < NB_BUTTON_STATES; ++i) {
        EXPECT_EQ(s->States[i].Position, SURROUNDING_RIGHT);
        EXPECT_FLOAT_EQ(s->States[i].Distance, 0.1f);
        EXPECT_FLOAT_EQ(s->States[i].Width, 0.2f);
        EXPECT_FLOAT_EQ(s->States[i].Height, 0.3f);
        EXPECT_FLOAT_EQ(s->States[i].BitmapColor.r, 0.125f);
    }
    EXPECT_EQ(s->States[1].Bitmap, Name_Z("tick"));
    // This command's word for state 4 is NOTAVAILBLE. The full spelling names no state here, so
    // the bitmap name keeps id 0.
    EXPECT_EQ(s->States[4].Bitmap.GetID(), 0u);
    ASSERT_TRUE(Run("MENUSurroundingBitMaps sb left 0.1 0.2 0.3 r64 mark NOTAVAILBLE"));
    EXPECT_EQ(s->States[4].Bitmap, Name_Z("mark"));
    // A later line adds its bitmap to the states it names and leaves those of other states as they
    // were.
    EXPECT_EQ(s->States[1].Bitmap, Name_Z("tick"));
    EXPECT_EQ(s->States[0].Position, SURROUNDING_RIGHT);  // "left" is no side word
}

TEST_F(MenuStyleCommandsTest, CyclicAnimationsSetTheNamedStatesInAnyCase) {
    // The line stops before the second colour of the To half. It is refused before a slot is
    // taken, hence the -1 below.
    EXPECT_FALSE(Run("MENUStyleCyclicAnimation ca 1 r0 FALSE r0 2 r0 TRUE"));
    EXPECT_EQ(Menus->GetCyclicAnimStyleIdByName("ca"), -1);
    // Four words describe From (size, colour, second-colour flag, second colour), four more
    // describe To, and the rest name states.
    ASSERT_TRUE(Run("MENUStyleCyclicAnimation ca 1 r64 FALSE r0 2 r128 true r255 selected"));
    CyclicAnimationStyle* c = Menus->GetCyclicAnimStyleByName("ca");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->States[1].Defined, 1);
    EXPECT_FLOAT_EQ(c->States[1].From.Size, 1.0f);
    EXPECT_FLOAT_EQ(c->States[1].From.TextColor.r, 0.125f);
    EXPECT_EQ(c->States[1].From.HasSecondColor, 0);
    EXPECT_FLOAT_EQ(c->States[1].To.Size, 2.0f);
    EXPECT_EQ(c->States[1].To.HasSecondColor, 1);
    EXPECT_EQ(c->States[0].Defined, 0);
    // One line can define several states, and here the full spelling NOTAVAILABLE does name state
    // 4.
    ASSERT_TRUE(Run("MENUStyleCyclicAnimation ca 1 r0 FALSE r0 2 r0 FALSE r0 NOTAVAILABLE NOTOWNED"));
    EXPECT_EQ(c->States[4].Defined, 1);
    EXPECT_EQ(c->States[5].Defined, 1);
    ASSERT_TRUE(Run("MENUStyleCyclicAnimation cb 1 r0 FALSE r0 2 r0 FALSE r0 NOTOWNED"));
    const CyclicAnimationStyle* d = Menus->GetCyclicAnimStyleByName("cb");
    for (s32 s = 0; s < NB_BUTTON_STATES; ++s) EXPECT_EQ(d->States[s].Defined, s == 5 ? 1 : 0) << s;
}

TEST_F(MenuStyleCommandsTest, APassDefinesTextAndBoxStylesAfreshAndTheOthersInPlace) {
    Lines("MENUStyleText first 1 BIG FALSE FALSE FALSE r0 r0 r0 r0 r0 r0 r0\n"
          "MENUStyleBITMAP pic a b c d e f\n");
    const s32 pic = Menus->GetStyleBitmapIdByName("pic");
    // Starting a pass forgets the text styles, so their names can be defined again, while a bitmap
    // style keeps its id.
    ASSERT_TRUE(Run("StartMENUDefinition"));
    EXPECT_EQ(Menus->GetStyleTextIdByName("first"), -1);
    EXPECT_EQ(Menus->GetStyleBitmapIdByName("pic"), pic);
    // A full table: the defining lines do nothing more (the struct line answers false).
    for (s32 i = 0; i < NB_STYLE_TEXT; ++i)
        ASSERT_TRUE(Run("MENUStyleText t" + std::to_string(i) + " 1 BIG FALSE FALSE FALSE r0 r0 r0 r0 r0 r0 r0"));
    EXPECT_TRUE(Run("MENUStyleText extra 1 BIG FALSE FALSE FALSE r0 r0 r0 r0 r0 r0 r0"));
    // The true answer above does not mean the style was stored: no slot was left for it.
    EXPECT_EQ(Menus->GetStyleTextIdByName("extra"), -1);
    EXPECT_FALSE(Run("MENUSTyleTextStruct extra SELECTED 1 TRUE BIG r0"));
    // A name already in the table needs no free slot, so its states can still be changed when the
    // table is full.
    EXPECT_TRUE(Run("MENUSTyleTextStruct t3 SELECTED 1 TRUE BIG r0"));
}
