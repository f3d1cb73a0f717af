// The on-screen keyboards: the key grid built from the language text, typing into the slots, erase,
// the UTF-8 helpers, the word checks, the kana keyboards and their mode switch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/DialogInputString_G.h"
#include "Tests/Game/Menus/SaveDialogRig.h"

namespace {

// A keyboard whose letters, language and validation the test gives.
struct KbRigBoard : Dialog_INPUTSTRINGJPN {
    std::string Keys[KANA_MODES] = {"ABCDEFGHIJKLMNOPQRST", "", "", ""};
    bool Japanese = false;
    s32 Enters = 0;
    bool IsJapanese() override { return Japanese; }
    void CallBack_Enter() override { ++Enters; }
    const char* GetKeyboardText(s32 id) override {
        return id >= TEXT_KEYBOARD && id < TEXT_KEYBOARD + KANA_MODES ? Keys[id - TEXT_KEYBOARD].c_str() : "";
    }
    void PlayMenuSound(s32) override {}
    // The script's buttons: three slots, enter, erase, caption, two mode buttons.
    void AddScriptButtons() {
        for (s32 id : {9, 11, 12, 13, 14, 16, 33, 34}) AddButton(id)->SetSelectable(id == 14 || id == 16 || id >= 33);
        SetTextButtons(11, 12, 13);
        SetCommandKeys(14, 16);
        SetCaption(9, 7033);
        SetModeButton(0, 33);
        SetModeButton(1, 34);
    }
    Button_G* Key(s32 k) { return GetButton(GetFirstKeyId() + k); }
};

class KeyboardDialogs : public ::testing::Test {
protected:
    void SetUp() override { Language = GetLanguage(false); }
    void TearDown() override { SetLanguage(Language, Language, Language, Language); }
    int Language = 1;
    KbRigBoard* Make(const std::string& keys, s32 perLine, bool japanese = false) {
        auto* d = new KbRigBoard;
        d->Keys[0] = keys;
        d->Japanese = japanese;
        rig.Menus->Put(1, d);
        d->AddScriptButtons();
        d->SetKeyPerLine(perLine);
        d->SetDimensions(0.1f, 0.3f, 0.05f, 0.04f, 0.01f, 0.02f);
        d->InitDialog();
        d->SetTransitionFlags(0);
        return d;
    }
    void Open(KbRigBoard* d) {
        d->ChangeState(DIAL_OPENING);
        d->Update(DIAL_TRANSITION_TIME);
    }
    SaveDialogRig rig;
};

TEST_F(KeyboardDialogs, TwentyLettersInLinesOfEightLeaveALastShortLineCentred) {
    KbRigBoard* d = Make("ABCDEFGHIJKLMNOPQRST", 8);
    ASSERT_GT(d->GetFirstKeyId(), 34);  // pushed after the script's highest id
    EXPECT_EQ(d->GetLastKeyId() - d->GetFirstKeyId(), 19);
    const f32 pitchX = 0.06f, pitchY = 0.06f;
    struct Case {
        s32 Key;
        f32 X, Y;
    } cases[] = {{0, 0.1f, 0.3f}, {7, 0.1f + 7 * pitchX, 0.3f}, {8, 0.1f, 0.3f + pitchY},
                 // the last line of 4 keys shifted by (8 - 4) / 2 = 2 key pitches
                 {16, 0.1f + 2 * pitchX, 0.3f + 2 * pitchY}, {19, 0.1f + 5 * pitchX, 0.3f + 2 * pitchY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        Button_G* k = d->Key(c.Key);
        ASSERT_NE(k, nullptr);
        EXPECT_NEAR(k->GetXPos(), c.X, 1e-5f);
        EXPECT_NEAR(k->GetYPos(), c.Y, 1e-5f);
        EXPECT_TRUE(k->IsSelectable());
    }
    EXPECT_STREQ(Dialog_INPUTSTRING::GetKeyText(d->Key(16)), "Q");
}

TEST_F(KeyboardDialogs, ABlankLeavesAHoleAndNoColumnsBuildNoKeyboard) {
    KbRigBoard* d = Make("AB D", 4);
    EXPECT_EQ(d->GetLastKeyId() - d->GetFirstKeyId(), 2);
    Button_G* last = d->GetButton(d->GetLastKeyId());
    EXPECT_STREQ(Dialog_INPUTSTRING::GetKeyText(last), "D");
    EXPECT_NEAR(last->GetXPos(), 0.1f + 3 * 0.06f, 1e-5f);
    // Keys per line 0: no keyboard (no division by zero).
    KbRigBoard* none = Make("ABCD", 0);
    EXPECT_EQ(none->GetFirstKeyId(), -1);
    EXPECT_EQ(none->GetLastKeyId(), -1);
}

TEST_F(KeyboardDialogs, TypingFillsTheSlotsInOrderAndEraseRemovesTheLast) {
    KbRigBoard* d = Make("ABCDEFGHIJKLMNOPQRST", 8);
    Open(d);
    for (s32 k : {0, 1, 2, 3}) d->CallBack_ValidOn(d->Key(k));
    EXPECT_STREQ(d->GetText(), "ABC");  // a key beyond the last slot changes nothing
    EXPECT_STREQ(d->GetButton(11)->GetAddText(), "A");
    EXPECT_STREQ(d->GetButton(13)->GetAddText(), "C");
    d->CallBack_Clear();
    EXPECT_STREQ(d->GetText(), "AB");
    EXPECT_STREQ(d->GetButton(13)->GetAddText(), "");
    EXPECT_EQ(d->GetButton(13)->GetTextId(), 0);
    d->CallBack_Clear();
    d->CallBack_Clear();
    d->CallBack_Clear();  // erasing an empty text does nothing
    EXPECT_STREQ(d->GetText(), "");
    // The enter and erase buttons type nothing.
    d->CallBack_ValidOn(d->GetButton(14));
    EXPECT_STREQ(d->GetText(), "");
}

TEST_F(KeyboardDialogs, EraseWorksOnTheWholeTextOfLongCharacters) {
    KbRigBoard* d = Make("A", 8);
    // Four 4-byte characters and more: far beyond the 15 bytes a copy would hold.
    const std::string clef = "\xF0\x9D\x84\x9E";
    std::string text;
    for (int i = 0; i < 6; ++i) text += clef;
    d->SetText(text.c_str());
    EXPECT_EQ(d->GetNbCharacters(), 6);
    d->CallBack_Clear();
    EXPECT_EQ(std::string(d->GetText()), text.substr(0, 20));
    EXPECT_EQ(d->GetNbCharacters(), 5);
}

TEST_F(KeyboardDialogs, Utf8HelpersCountCopyAndCutWholeCharacters) {
    const char* kana = "\xE3\x81\x82\xE3\x81\x84" "A";  // two kana and a letter
    EXPECT_EQ(Dialog_INPUTSTRING::StrLenUTF8(kana), 3);
    char out[16] = {};
    Dialog_INPUTSTRING::StrnCpyUTF8(out, kana, 1);
    EXPECT_STREQ(out, "\xE3\x81\x82");
    char c[5];
    Dialog_INPUTSTRING::GetCharacterUTF8(c, kana, 2);
    EXPECT_STREQ(c, "A");
    Dialog_INPUTSTRING::GetCharacterUTF8(c, kana, 9);
    EXPECT_STREQ(c, "");
    char cut[5];
    Dialog_INPUTSTRING::CopyBoundedUTF8(cut, sizeof cut, kana);  // 4 bytes of room: one kana
    EXPECT_STREQ(cut, "\xE3\x81\x82");
    EXPECT_FALSE(Dialog_INPUTSTRING::IsValidUTF8("\xE3\x81"));
    EXPECT_FALSE(Dialog_INPUTSTRING::IsValidUTF8("\xFF"));
    EXPECT_TRUE(Dialog_INPUTSTRING::IsValidUTF8(kana));
    // Broken text is refused whole.
    KbRigBoard* d = Make("A", 8);
    d->SetText("AB\xE3\x81");
    EXPECT_STREQ(d->GetText(), "");
    EXPECT_FALSE(d->AppendText("\xC3"));
    EXPECT_TRUE(d->AppendText("\xC3\xA9"));
}

TEST_F(KeyboardDialogs, ForbiddenWordsAreRefusedWhatever_TheirCase) {
    KbRigBoard* d = Make("A", 8);
    d->SetText("kkk");
    EXPECT_EQ(d->IsWordNotAllowed(), TEXT_WORD_NOT_ALLOWED);
    d->SetText("KIM");
    EXPECT_EQ(d->IsWordNotAllowed(), 0);
    d->SetText("END");  // the table's end mark is no word of it
    EXPECT_EQ(d->IsWordNotAllowed(), 0);
}

TEST_F(KeyboardDialogs, OpeningSelectsTheFirstKeyAndResetsTheText) {
    KbRigBoard* d = Make("XYZ", 8);
    d->SetText("AB");
    Open(d);
    EXPECT_STREQ(d->GetText(), "");
    EXPECT_EQ(d->GetButton(9)->GetTextId(), 7033);
    Button_G* selected = d->GetSelectedButton();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetId(), d->GetFirstKeyId());
}

TEST_F(KeyboardDialogs, ThePlayThroughValidatesOnTheFirstFocusedFrame) {
    KbRigBoard* d = Make("XYZ", 8);
    Open(d);
    EXPECT_EQ(d->Enters, 0);
    rig.AutoPlay(true);
    d->Update(1.0f / 60.0f);
    EXPECT_EQ(d->Enters, 1);
    rig.AutoPlay(false);
}

TEST_F(KeyboardDialogs, KanaRunDownColumnsOfFiveLeftwardsAndCountAsOneCharacter) {
    KbRigBoard* d = Make("A", 9, true);
    // Seven kana with an ideographic space at index 2.
    d->Keys[0] = "\xE3\x81\x82\xE3\x81\x84\xE3\x80\x80\xE3\x81\x88\xE3\x81\x8A\xE3\x81\x8B\xE3\x81\x8D";
    d->Keys[1] = "\xE3\x82\xA2\xE3\x82\xA4";
    d->InitDialog();
    EXPECT_EQ(d->GetFirstKeyId(), -1);  // nothing before the opening
    EXPECT_TRUE(d->GetButton(33)->IsPushed());
    Open(d);
    ASSERT_EQ(d->GetLastKeyId() - d->GetFirstKeyId(), 5);
    EXPECT_NEAR(d->Key(0)->GetYPos(), 0.3f, 1e-5f);
    EXPECT_NEAR(d->Key(1)->GetYPos(), 0.36f, 1e-5f);
    EXPECT_NEAR(d->Key(2)->GetYPos(), 0.42f + 0.06f, 1e-5f);  // the hole at 2
    Button_G* sixth = d->Key(4);                               // character 5: second column
    EXPECT_NEAR(sixth->GetXPos(), 0.1f - 0.06f, 1e-5f);
    EXPECT_NEAR(sixth->GetYPos(), 0.3f, 1e-5f);
    d->CallBack_ValidOn(d->Key(0));
    d->CallBack_ValidOn(d->Key(1));
    EXPECT_EQ(d->GetNbCharacters(), 2);
    EXPECT_STREQ(d->GetButton(12)->GetAddText(), "\xE3\x81\x84");
    // The second mode: closes, and once hidden reopens with the other keys, the text kept.
    d->CallBack_ValidOn(d->GetButton(34));
    EXPECT_EQ(d->GetState(), DIAL_CLOSING);
    EXPECT_TRUE(d->IsRebuildPending());
    EXPECT_TRUE(d->GetButton(34)->IsPushed());
    EXPECT_FALSE(d->GetButton(33)->IsPushed());
    for (int i = 0; i < 13 && d->GetState() != DIAL_OPENING; ++i) d->Update(1.0f / 60.0f);
    EXPECT_EQ(d->GetState(), DIAL_OPENING);
    EXPECT_EQ(d->GetKanaMode(), 1);
    EXPECT_EQ(d->GetLastKeyId() - d->GetFirstKeyId(), 1);
    EXPECT_STREQ(Dialog_INPUTSTRING::GetKeyText(d->Key(0)), "\xE3\x82\xA2");
    EXPECT_EQ(d->GetNbCharacters(), 2);
    // Only the keys remain of the first keyboard's removal: the script's buttons are all there.
    for (s32 id : {9, 11, 12, 13, 14, 16, 33, 34}) EXPECT_NE(d->GetButton(id), nullptr) << id;
}

// The kana keyboard's first opening selects its first kana and empties the name, as the Latin one
// does; a reopening for the other set keeps the typed text and selects the new first kana.
TEST_F(KeyboardDialogs, TheKanaKeyboardOpensOnItsFirstKanaWithAnEmptyName) {
    KbRigBoard* d = Make("A", 9, true);
    d->Keys[0] = "\xE3\x81\x82\xE3\x81\x84";
    d->Keys[1] = "\xE3\x82\xA2\xE3\x82\xA4";
    d->InitDialog();
    d->SetText("\xE3\x81\x88");
    Open(d);
    EXPECT_STREQ(d->GetText(), "");
    ASSERT_NE(d->GetSelectedButton(), nullptr);
    EXPECT_EQ(d->GetSelectedButton()->GetId(), d->GetFirstKeyId());
    d->CallBack_ValidOn(d->Key(1));
    d->CallBack_ValidOn(d->GetButton(34));
    for (int i = 0; i < 13 && d->GetState() != DIAL_OPENING; ++i) d->Update(1.0f / 60.0f);
    ASSERT_EQ(d->GetState(), DIAL_OPENING);
    EXPECT_STREQ(d->GetText(), "\xE3\x81\x84");
    ASSERT_NE(d->GetSelectedButton(), nullptr);
    EXPECT_EQ(d->GetSelectedButton()->GetId(), d->GetFirstKeyId());
}

}  // namespace
