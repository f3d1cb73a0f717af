// A button's looks: the state its flags choose, the selection pulse of text and box, the easing and
// its snap, fading bitmaps, the blink, the case variants of a text, the screen geometry inside its
// dialog, and the copies of a button's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Engine/Runtime/Language_Z.h"
#include "Tests/Game/Menus/DialogRig.h"

namespace {
// Two kinds of test live here. Some build a bare Button_G and check one calculation, such as the
// state choice, the easing or the blink. The others go through ButtonLooksTest, which registers a
// text and a box style whose state 1 differs from the rest and places the button B in a focused
// dialog. There the selection picks the state, UpdateButton advances its time, GetStateColor gives
// the target look and UpdateDrawedButton moves the current look towards it. The screen ratio and
// the language table are global, so the tests that change them depend on a reset afterwards.
struct LooksStateCase {
    bool Pushed, Selected, Available, Owned;
    s32 Index, Number;
};
}  // namespace

TEST(ButtonStates, TheFlagsChooseTheStyleIndexAndTheDisplayNumber) {
    // Pushed wins over the other flags, then selected, then not available, then not owned: a
    // button neither available nor owned gets 4, not 5. The style index and the display number
    // agree except when pushed, where they swap: pushed and selected is index 3 but number 2,
    // pushed alone is index 2 but number 3.
    const LooksStateCase cases[] = {
        {true, true, true, true, 3, 2},    {true, false, true, true, 2, 3},  {false, true, true, true, 1, 1},
        {false, true, false, true, 1, 1},  // selected and not available: SELECTED
        {false, false, false, true, 4, 4}, {false, false, true, false, 5, 5}, {false, false, false, false, 4, 4},
        {false, false, true, true, 0, 0},  {true, false, false, false, 2, 3},
    };
    for (const LooksStateCase& c : cases) {
        Button_G b;
        b.SetPushed(c.Pushed);
        b.SetSelected(c.Selected);
        b.SetAvailable(c.Available);
        b.SetOwned(c.Owned);
        // No row expects -1, so an output that ChooseState leaves unwritten fails the comparison.
        s32 index = -1, number = -1;
        b.ChooseState(index, number);
        EXPECT_EQ(index, c.Index) << c.Pushed << c.Selected << c.Available << c.Owned;
        EXPECT_EQ(number, c.Number) << c.Pushed << c.Selected << c.Available << c.Owned;
    }
}

TEST(ButtonStates, TheEasingFactorAndItsSnap) {
    // The factor is 1 - 1 / base^(dt / 0.033), so the part of the way still left is multiplied
    // from step to step and the easing keeps its speed at different frame rates. With base 1.8, a
    // step of 1/60 s covers about 0.257 of the way and a full 33 ms step 0.444.
    EXPECT_NEAR(Button_G::EasingFactor(1.8f, 1.0f / 60.0f), 1.0f - 1.0f / std::pow(1.8f, (1.0f / 60.0f) / 0.033f), 1e-7f);
    EXPECT_NEAR(Button_G::EasingFactor(1.8f, 1.0f / 60.0f), 0.2571f, 1e-3f);
    EXPECT_NEAR(Button_G::EasingFactor(1.8f, 1.0f / 50.0f), 0.3001f, 1e-3f);
    EXPECT_NEAR(Button_G::EasingFactor(1.8f, 0.033f), 1.0f - 1.0f / 1.8f, 1e-6f);
    f32 v = 0.5f;
    // The gap is 5e-7. A plain step of 0.1 would cover only a tenth of it, and the exact
    // comparison below would fail.
    Button_G::SmoothValue(v, 0.5000005f, 0.1f);
    EXPECT_EQ(v, 0.5000005f);  // within the snap: the target at once
    v = 0.0f;
    Button_G::SmoothValue(v, 1.0f, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    Color c(0.0f, 0.0f, 0.0f, 0.0f);
    // Unlike SmoothValue, this takes the base and the time step instead of a finished factor.
    // Alpha is eased like the colour channels.
    Button_G::SmoothColors(c, Color(1.0f, 1.0f, 1.0f, 1.0f), 1.8f, 0.033f);
    EXPECT_NEAR(c.r, 1.0f - 1.0f / 1.8f, 1e-6f);
    EXPECT_NEAR(c.a, 1.0f - 1.0f / 1.8f, 1e-6f);
}

TEST(ButtonStates, TheBlinkHidesTheFirstFifthOfEverySevenTenths) {
    Button_G b;
    // 0.5 s shown and 0.2 s hidden make a cycle of 0.7 s, and the hidden part comes first.
    b.SetBlink(true, 0.5f, 0.2f);
    s32 off = 0, on = 0;
    for (s32 i = 0; i < 70; ++i) {
        b.UpdateButton(0.01f);
        // The button has already advanced i + 1 steps here. Summed steps of 0.01 drift slightly,
        // so samples within 5 ms of a switch are left unchecked: i = 19 gives t = 0.2 and enters
        // neither branch.
        const f32 t = std::fmod((i + 1) * 0.01f, 0.7f);
        if (t > 0.005f && t < 0.195f) {
            EXPECT_TRUE(b.IsBlinkOff()) << i;
            ++off;
        } else if (t > 0.205f && t < 0.695f) {
            EXPECT_FALSE(b.IsBlinkOff()) << i;
            ++on;
        }
    }
    // These counts prove that both branches really ran: about 19 samples fall in the hidden part
    // and 49 in the shown part.
    EXPECT_GT(off, 15);
    EXPECT_GT(on, 45);
}

TEST(ButtonStates, CopiesOwnTheirTextsAndSetAddTextNullClears) {
    Button_G a;
    a.SetAddText("first");
    a.SetDescAddText("desc", 3);
    // The copy needs its own text. If it shared the pointer, the change to a on the next line
    // would show through b or leave it dangling.
    Button_G b(a);
    a.SetAddText("second");
    EXPECT_STREQ(b.GetAddText(), "first");
    EXPECT_STREQ(b.GetDescAddText(), "desc");
    EXPECT_EQ(b.GetDescButtonId(), 3);
    b = a;
    EXPECT_STREQ(b.GetAddText(), "second");
    b.SetAddText(nullptr);
    EXPECT_EQ(b.GetAddText(), nullptr);
    // b still holds "desc" from the assignment, so the null below comes from this call: setting a
    // description id drops the added description text.
    b.SetDescTextId(4);
    EXPECT_EQ(b.GetDescAddText(), nullptr);
    // In the dialog's array (raw moves as it grows) the texts stay.
    RigDialog d;
    d.AddButton(1)->SetAddText("kept");
    // Button 1 is looked up again after the growth, because a pointer returned by an earlier
    // AddButton may no longer be valid.
    for (s32 i = 2; i < 40; ++i) d.AddButton(i);
    EXPECT_STREQ(d.GetButton(1)->GetAddText(), "kept");
}

class ButtonLooksTest : public DialogRigTest {
protected:
    // The styles must be registered before their ids are looked up by name for B. B is added after
    // Focus, so the opening has not readied its current look; a test that needs this opens the
    // dialog again.
    void SetUp() override {
        DialogRigTest::SetUp();
        styleText* t = Menus->GetNextEmptyStyleText();
        ASSERT_NE(t, nullptr);
        t->Name = Name_Z("LOOKTEXT");
        for (FontStyle& s : t->States) s.TextColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
        // State 1 is the selected look. Its blue of 0.95 is high enough for the pulse to pass 1
        // (0.95 * 1.1 = 1.045), which exercises the clamp; the box's green of 0.9 does the same at
        // 1.2.
        t->States[1].TextColor = Color(0.6f, 0.4f, 0.95f, 1.0f);
        styleBox* x = Menus->GetNextEmptyStyleBox();
        x->Name = Name_Z("LOOKBOX");
        for (BoxStyle& s : x->States) s.Kind = 4, s.BoxColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
        x->States[1].BoxColor = Color(0.5f, 0.9f, 0.25f, 0.7f);
        Focus();
        B = Dialog->At(1, 0.1f, 0.1f, 0.3f, 0.1f);
        B->SetTextStyle(Menus->GetStyleTextIdByName(Name_Z("LOOKTEXT")));
        B->SetBoxStyle(Menus->GetStyleBoxIdByName(Name_Z("LOOKBOX")));
    }
    // The targets after t seconds of selection.
    void TargetsAt(f32 t, FontStyle& text, BoxStyle& box) {
        // The pulse time starts at the selection, so one update of t seconds puts the button
        // exactly at t.
        Dialog->SelectButton(B);
        B->UpdateButton(t);
        MenuBitmapColor bc;
        MenuBitmap bm;
        SurroundingBitmap sb;
        B->GetStateColor(text, box, bc, bm, sb);
    }
    Button_G* B = nullptr;
};

TEST_F(ButtonLooksTest, TheSelectedLookPulsesFromTheMomentOfSelectionNeverAboveOne) {
    const f32 pi = 3.14159265f;
    struct PulseCase {
        f32 T;
        f32 TextFactor, BoxFactor;
    };
    // The rows fit 1 + 0.1 * cos(6t) for the text and 1.1 - 0.1 * cos(6t) for the box. The text is
    // therefore brightest when the box is plain, and the pulse repeats every pi/3 seconds.
    const PulseCase cases[] = {{0.0f, 1.1f, 1.0f}, {pi / 6.0f, 0.9f, 1.2f}, {pi / 3.0f, 1.1f, 1.0f}, {pi / 12.0f, 1.0f, 1.1f}};
    for (const PulseCase& c : cases) {
        FontStyle text;
        BoxStyle box;
        // Without this the button would stay selected from the previous case and its pulse time
        // would run on instead of restarting at 0.
        Dialog->SelectButton(nullptr);
        TargetsAt(c.T, text, box);
        EXPECT_NEAR(text.TextColor.r, std::fmin(0.6f * c.TextFactor, 1.0f), 1e-4f) << c.T;
        EXPECT_NEAR(text.TextColor.g, 0.4f * c.TextFactor, 1e-4f) << c.T;
        EXPECT_NEAR(text.TextColor.b, std::fmin(0.95f * c.TextFactor, 1.0f), 1e-4f) << c.T;
        EXPECT_LE(text.TextColor.b, 1.0f);
        EXPECT_NEAR(box.BoxColor.r, 0.5f * c.BoxFactor, 1e-4f) << c.T;
        EXPECT_NEAR(box.BoxColor.g, std::fmin(0.9f * c.BoxFactor, 1.0f), 1e-4f) << c.T;
        EXPECT_LE(box.BoxColor.g, 1.0f);
        // The pulse scales only the colour channels; the alpha keeps the style's value.
        EXPECT_FLOAT_EQ(box.BoxColor.a, 0.7f);
    }
    // Not selected: the plain BYDEFAULT look.
    Dialog->SelectButton(nullptr);
    FontStyle text;
    BoxStyle box;
    MenuBitmapColor bc;
    MenuBitmap bm;
    SurroundingBitmap sb;
    B->GetStateColor(text, box, bc, bm, sb);
    EXPECT_FLOAT_EQ(text.TextColor.r, 0.5f);
    EXPECT_FLOAT_EQ(box.BoxColor.r, 0.5f);
    EXPECT_EQ(B->GetDisplayState(), BUTTON_DISPLAY_NORMAL);
    EXPECT_EQ(B->GetPreviousDisplayState(), BUTTON_DISPLAY_SELECTED);
}

TEST_F(ButtonLooksTest, ALookEasesTowardsItsTargetAndABitmapFadesInAndOut) {
    Dialog->SelectButton(nullptr);
    Dialog->ChangeState(DIAL_OPENING);  // the targets at once
    Dialog->ChangeState(DIAL_FOCUSED);
    EXPECT_FLOAT_EQ(B->GetCurrentText().TextColor.r, 0.5f);
    B->SetSelected(true);
    // The expected target is 0.66, the pulse at time 0, so drawing eases the look without
    // advancing the pulse. The result is 0.5 + 0.16 * 0.444 = 0.571.
    B->UpdateDrawedButton(0.033f);
    // One 33 ms step covers 1 - 1/1.8 of the way to 0.6 * 1.1.
    EXPECT_NEAR(B->GetCurrentText().TextColor.r, 0.5f + (0.66f - 0.5f) * (1.0f - 1.0f / 1.8f), 1e-4f);

    // A bitmap the new state adds fades in from 0; a state without one fades it out.
    styleBitmap pictures;
    // Only the selected state names a picture, so selecting and deselecting switches between
    // having one and having none. The colours below have alpha 1 in each state, which leaves the
    // fade as the only cause of a lower alpha.
    pictures.States[1].Name = Name_Z("LOOK_PICTURE");
    pictures.Name = Name_Z("LOOKPICTURES");
    styleBitmapColor* colours = Menus->GetNextEmptyStyleBitmapColor();
    colours->Name = Name_Z("LOOKCOLOURS");
    for (MenuBitmapColor& c : colours->States) c = MenuBitmapColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    Button_G* p = Dialog->At(2, 0.5f, 0.5f, 0.2f, 0.2f);
    p->SetSpecificBitmap(pictures);
    p->SetBitmapColorStyle(Menus->GetStyleBitmapColorIdByName(Name_Z("LOOKCOLOURS")));
    p->UpdateDrawedButton(0.0f);
    EXPECT_EQ(p->GetCurrentBitmap().Name, Name_Z());
    Dialog->SelectButton(p);
    p->UpdateDrawedButton(0.033f);
    EXPECT_EQ(p->GetCurrentBitmap().Name, Name_Z("LOOK_PICTURE"));
    EXPECT_NEAR(p->GetCurrentBitmapColor().a, 1.0f - 1.0f / 1.8f, 1e-4f);  // from 0
    Dialog->SelectButton(nullptr);
    p->UpdateDrawedButton(0.033f);
    // The name has to outlive the state that set it, or there would be nothing left to draw during
    // the fade out.
    EXPECT_EQ(p->GetCurrentBitmap().Name, Name_Z("LOOK_PICTURE"));  // the last one stays
    EXPECT_LT(p->GetCurrentBitmapColor().a, 1.0f - 1.0f / 1.8f);    // and fades out
}

TEST_F(ButtonLooksTest, ButtonGeometryInsideTheDialogAndTheSixteenNinthsSqueeze) {
    Dialog->SetPosAndSize(0.2f, 0.1f, 0.6f, 0.8f);
    Dialog->ChangeState(DIAL_FOCUSED);
    B->SetPosAndSize(0.1f, 0.2f, 0.5f, 0.25f);
    DrawParam param;
    COMMON_INFOS infos;
    Dialog->GetButtonDrawInfos(nullptr, param, &infos, B);
    // Dialog 128..512 x 48..432; the button from 128 + 38.4 and 48 + 76.8, 192 x 96.
    EXPECT_NEAR(infos.X1, 166.4f, 1e-3f);
    EXPECT_NEAR(infos.Y1, 124.8f, 1e-3f);
    EXPECT_NEAR(infos.X2, 358.4f, 1e-3f);
    EXPECT_NEAR(infos.Y2, 220.8f, 1e-3f);
    EXPECT_FLOAT_EQ(infos.Depth, 0.05f);
    // The rig hands this value out as the camera's near clip. With its default of -1 the depth was
    // 0.05; now it is the clip distance itself.
    Menus->NearClip = 0.3f;
    Dialog->GetButtonDrawInfos(nullptr, param, &infos, B);
    EXPECT_FLOAT_EQ(infos.Depth, 0.3f);
    // The text area inside: its fractions of the button rectangle.
    FontStyle area;
    // Half of the 192 x 96 button: the left edge is 166.4 + 96 = 262.4, the top 124.8 + 48 =
    // 172.8, and the right edge coincides with the button's.
    area.SetDimensions(0.5f, 0.5f, 0.5f, 0.5f);
    Dialog->GetTextButtonDrawInfos(nullptr, param, &infos, B, &area);
    EXPECT_NEAR(infos.X1, 262.4f, 1e-3f);
    EXPECT_NEAR(infos.Y1, 172.8f, 1e-3f);
    EXPECT_NEAR(infos.X2, 358.4f, 1e-3f);
    MenuBitmap picture;
    picture.SetDimensions(0.0f, 0.0f, 0.25f, 1.0f);
    Dialog->GetBitmapDrawInfos(nullptr, param, &infos, B, &picture);
    EXPECT_NEAR(infos.X2, 214.4f, 1e-3f);
    EXPECT_NEAR(infos.Y2, 220.8f, 1e-3f);
    // 16:9: the dialog squeezed about the centre by 4/3, a full-screen button exempt.
    Renderer_Z::ScreenRatio = 16.0f / 9.0f;
    Dialog->GetButtonDrawInfos(nullptr, param, &infos, B);
    // Dialog x: 320 + (128 - 320) * 0.75 = 176 to 320 + 192 * 0.75 = 464 (288 wide).
    EXPECT_NEAR(infos.X1, 176.0f + 0.1f * 288.0f, 1e-3f);
    EXPECT_NEAR(infos.X2, 176.0f + 0.6f * 288.0f, 1e-3f);
    B->SetFullScreen(true);
    Dialog->GetButtonDrawInfos(nullptr, param, &infos, B);
    EXPECT_NEAR(infos.X1, 166.4f, 1e-3f);
}

TEST(ButtonTexts, TheCaseVariantsOfALanguageText) {
    Language_Z::ResetForTests();
    Language_Z::LangLoaded = 0;
    // An opening brace splits a text into its normal and its capital form. The second text also
    // has a closing brace and comes back whole in both cases.
    char variants[] = "ab{AB";
    char braces[] = "x{y}z";
    AddString(15550, variants);
    AddString(15551, braces);
    struct CaseCase {
        s32 Id, Capitals;
        const char* Shown;
    };
    const CaseCase cases[] = {{15550, 0, "ab"}, {15550, 1, "AB"}, {15551, 0, "x{y}z"}, {15551, 1, "x{y}z"}};
    for (const CaseCase& c : cases) {
        ButtonText out;
        Button_G::TTMINMAJ(out, c.Id, c.Capitals);
        EXPECT_STREQ(out.Get(), c.Shown) << c.Id << " " << c.Capitals;
    }
    // The button's shown text: the added text first, else the ids' texts joined by a blank.
    Button_G b;
    b.SetTextId(15550, 15551);
    FontStyle capitals;
    capitals.ForceMaj = 1;
    ButtonText shown;
    b.GetDisplayText(shown, capitals);
    EXPECT_STREQ(shown.Get(), "AB x{y}z");
    b.SetAddText("own");
    // The same output object is used again, so the added text must replace the earlier content and
    // not be appended to it.
    b.GetDisplayText(shown, capitals);
    EXPECT_STREQ(shown.Get(), "own");
    Language_Z::ResetForTests();
}
