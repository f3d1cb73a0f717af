// The dialog base: its open/close machine and transitions, the back key, the buttons it owns and
// their look-ups, the selection and validation, the descriptions, the message boxes over it, the
// second-controller check and its voices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Runtime/SoundManager_Z.h"

#include "Tests/Game/Menus/DialogRig.h"

namespace {
// The tests step a recording dialog by hand: ChangeState starts a phase, Update passes a chosen
// time, and the rig's counters show which hooks the base called. Keys and pointer are set on the
// manager beforehand, and click queries read them without an update. Where a message box or alert
// is involved, it is put into the manager's table under its own id, and the test follows the
// opener and the box together, since starting one takes the focus from the other. Dialogs given to
// the manager are deleted by it, while those on the stack belong to their test.
struct TransitionCase {
    u32 Flags;
    f32 At;
    f32 Opacity, OffsetY;
};
}  // namespace

TEST_F(DialogRigTest, OpeningFadesAndSlidesByItsFlagsThenFocusesAfterAFifthOfASecond) {
    // Flag 1 fades and flag 2 slides; without a flag its value is final from the first update on.
    // After 0.05 of the 0.2 s a quarter is done, so the opacity is 0.25 and the offset -(1 - 0.25)
    // = -0.75.
    const TransitionCase cases[] = {
        {0, 0.05f, 1.0f, 0.0f},
        {0, 0.15f, 1.0f, 0.0f},
        {1, 0.05f, 0.25f, 0.0f},
        {2, 0.05f, 1.0f, -0.75f},
        {3, 0.05f, 0.25f, -0.75f},
        {3, 0.10f, 0.5f, -0.5f},
    };
    for (const TransitionCase& c : cases) {
        Dialog->SetTransitionFlags(c.Flags);
        Dialog->ChangeState(DIAL_OPENING);
        // Even without the fade flag the dialog is fully transparent until its first update.
        EXPECT_EQ(Dialog->GetOpacity(), 0.0f);
        Dialog->Update(c.At);
        EXPECT_EQ(Dialog->GetState(), DIAL_OPENING) << c.Flags;
        EXPECT_NEAR(Dialog->GetOpacity(), c.Opacity, 1e-6f) << c.Flags << " at " << c.At;
        EXPECT_NEAR(Dialog->GetOffsetY(), c.OffsetY, 1e-6f) << c.Flags << " at " << c.At;
        // This goes past the end of the transition, so it also checks that opacity and offset stop
        // at 1 and 0 instead of overshooting.
        Dialog->Update(DIAL_TRANSITION_TIME);
        EXPECT_EQ(Dialog->GetState(), DIAL_FOCUSED);
        EXPECT_EQ(Dialog->GetOpacity(), 1.0f);
        EXPECT_EQ(Dialog->GetOffsetY(), 0.0f);
    }
}

TEST_F(DialogRigTest, ClosingEndsHiddenAfterAFifthOfASecondThenTellsTheManagerAndCallsAfterDialogOnce) {
    Focus();
    Dialog->SetTransitionFlags(3);
    Dialog->ChangeState(DIAL_CLOSING);
    Dialog->Update(0.05f);
    // Closing runs the same way backwards: a quarter through, the opacity is 1 - 0.25 and the
    // offset has reached -0.25.
    EXPECT_NEAR(Dialog->GetOpacity(), 0.75f, 1e-6f);
    EXPECT_NEAR(Dialog->GetOffsetY(), -0.25f, 1e-6f);
    EXPECT_EQ(Dialog->Afters, 0);
    // This brings the total to 0.2 s, and the hidden state and the AfterDialog call arrive in the
    // same update.
    Dialog->Update(0.15f);
    EXPECT_EQ(Dialog->GetState(), DIAL_HIDDEN);
    EXPECT_FALSE(Dialog->IsToBeDrawn());
    EXPECT_EQ(Dialog->Afters, 1);
    Dialog->Update(0.5f);
    EXPECT_EQ(Dialog->Afters, 1);
    // The count runs from construction, so it also shows that the update in Focus that ended the
    // opening did not dispatch.
    EXPECT_EQ(Dialog->Dispatches, 0);
}

TEST_F(DialogRigTest, BackCallsBackPressedOnceAndTheDispatchRunsOnlyWhileStillFocused) {
    Focus();
    Key(MENU_KEY_BACK);
    EXPECT_EQ(Dialog->Backs, 1);
    // BackPressed left the dialog focused, so the same frame went on to the dispatch.
    EXPECT_EQ(Dialog->Dispatches, 1);
    Dialog->CloseOnBack = true;
    Key(MENU_KEY_BACK);
    EXPECT_EQ(Dialog->Backs, 2);
    EXPECT_EQ(Dialog->Dispatches, 1);  // closed by the back: no dispatch that frame
    EXPECT_EQ(Dialog->GetState(), DIAL_CLOSING);
}

TEST_F(DialogRigTest, OpeningReadiesTheButtonsSoTheFirstFrameShowsTheTargetLookWithoutEasing) {
    styleBox* box = Menus->GetNextEmptyStyleBox();
    ASSERT_NE(box, nullptr);
    box->Name = Name_Z("RIGBOX");
    box->States[0].Kind = 4;
    box->States[0].BoxColor = Color(0.2f, 0.4f, 0.6f, 0.8f);
    Button_G* b = Dialog->At(5, 0.1f, 0.1f, 0.2f, 0.1f);
    b->SetBoxStyle(Menus->GetStyleBoxIdByName(Name_Z("RIGBOX")));
    Dialog->SetTransitionFlags(0);
    Dialog->ChangeState(DIAL_OPENING);
    b = Dialog->GetButton(5);
    // No update has run since ChangeState, so the look was set by the opening itself. Easing from
    // an empty box would show only part of these values.
    EXPECT_EQ(b->GetCurrentBox().Kind, 4);
    EXPECT_FLOAT_EQ(b->GetCurrentBox().BoxColor.a, 0.8f);
    EXPECT_FLOAT_EQ(b->GetCurrentBox().BoxColor.r, 0.2f);
    // Opening sets the state time to a large value, not to 0.
    EXPECT_EQ(b->GetStateTime(), 1000.0f);
}

TEST_F(DialogRigTest, ADialogUnderAMessageBoxIsDrawnAndDeafAndFocusedAgainWhenTheBoxAnswers) {
    auto* box = new Dialog_MSGBOX;
    Menus->Put(DIALOG_ID_MSGBOX, box);
    Focus();
    Dialog->At(1, 0.1f, 0.1f, 0.2f, 0.1f);
    Dialog->At(2, 0.1f, 0.3f, 0.2f, 0.1f);
    Dialog->SelectButton(1);
    MsgBoxParam param;
    param.SetType(MSGBOX_YESNO);
    param.MessageTextId = 77;
    // Starting the box does three things at once: it copies the parameters, records this dialog as
    // opener and moves it from focused to shown.
    Dialog->StartMsgBox(param);
    EXPECT_EQ(box->GetState(), DIAL_OPENING);
    EXPECT_EQ(box->GetOpener(), Dialog);
    EXPECT_EQ(box->GetParam().MessageTextId, 77);
    EXPECT_EQ(Dialog->GetState(), DIAL_SHOWN);
    EXPECT_TRUE(Dialog->IsToBeDrawn());
    // A focused dialog would move to button 2 on this key and dispatch; in the shown state it does
    // neither.
    Key(MENU_KEY_DOWN);
    EXPECT_EQ(Dialog->SelectedId(), 1);
    EXPECT_EQ(Dialog->Dispatches, 0);
    box->StopMsgBox();
    // The opener has the focus back as soon as the box starts closing, without waiting for the
    // transition to end.
    EXPECT_EQ(box->GetState(), DIAL_CLOSING);
    EXPECT_EQ(Dialog->GetState(), DIAL_FOCUSED);
    // Called again while closing it changes nothing.
    Dialog->ChangeState(DIAL_SHOWN);
    box->StopMsgBox();
    EXPECT_EQ(Dialog->GetState(), DIAL_SHOWN);
}

TEST_F(DialogRigTest, TheAlertShowsAtOnceOrOpensAndStopsOnlyWhileShown) {
    auto* alert = new Dialog_ALERT;
    Menus->Put(DIALOG_ID_ALERT, alert);
    // StartAlert writes the text id into this button, so the test adds it before the alert starts.
    alert->AddButton(Dialog_ALERT::TEXT_BUTTON);
    Dialog->StartAlert(440, true);
    EXPECT_EQ(alert->GetState(), DIAL_SHOWN);
    EXPECT_EQ(alert->GetButton(Dialog_ALERT::TEXT_BUTTON)->GetTextId(), 440);
    Dialog->StopAlert();
    EXPECT_EQ(alert->GetState(), DIAL_CLOSING);
    Dialog->StopAlert();
    EXPECT_EQ(alert->GetState(), DIAL_CLOSING);
    // The alert is still closing here. Starting it again reopens it without it having to be hidden
    // first.
    Dialog->StartAlert(441, false);
    EXPECT_EQ(alert->GetState(), DIAL_OPENING);
    EXPECT_EQ(alert->GetTextId(), 441);
}

TEST_F(DialogRigTest, PushButtonTakesOneMoreThanTheLargestIdCountingFromZero) {
    EXPECT_EQ(Dialog->PushButton()->GetId(), 1);
    // The search for the largest id starts at 0, so ids of -5 and -1 give 1 and not 0, the same as
    // an empty dialog.
    RigDialog negatives;
    negatives.AddButton(-5);
    negatives.AddButton(-1);
    EXPECT_EQ(negatives.PushButton()->GetId(), 1);
    RigDialog three;
    three.AddButton(2);
    three.AddButton(9);
    three.AddButton(4);
    EXPECT_EQ(three.PushButton()->GetId(), 10);
    // The pushed button is appended behind the three others and carries a pointer to its dialog.
    EXPECT_EQ(three.GetButtonAt(3)->GetDialog(), &three);
    EXPECT_EQ(three.GetNbButtons(), 4);
}

TEST_F(DialogRigTest, LookUpsAnswerTheFirstMatchAndAnUnknownIdSelectsNothing) {
    // AddButton accepts an id that is already in use. The user values tell the two buttons apart
    // and show that the look-up returns the first.
    Dialog->At(3, 0.0f, 0.0f, 0.1f, 0.1f)->SetUserValue1(1);
    Dialog->At(3, 0.5f, 0.0f, 0.1f, 0.1f)->SetUserValue1(2);
    EXPECT_EQ(Dialog->GetButton(3)->GetUserValue1(), 1);
    EXPECT_EQ(Dialog->GetButton(4), nullptr);
    Frame_G* f = Dialog->AddFrame(7);
    f->AddButtonId(3);
    // A second frame with the same id is added too. GetFrame finds only the first one, so the
    // second is reached as its neighbour in the array.
    Dialog->AddFrame(7)->AddButtonId(9);
    EXPECT_EQ(Dialog->GetFrame(7)->GetNbButtons(), 1);
    EXPECT_EQ(Dialog->FrameForButtonId(9), Dialog->GetFrame(7) + 1);
    EXPECT_EQ(Dialog->FrameForButtonId(5), nullptr);
    Dialog->SelectButton(3);
    EXPECT_EQ(Dialog->GetSelectedButton()->GetUserValue1(), 1);
    // An unknown id does not leave the old selection standing; it clears it.
    Dialog->SelectButton(44);
    EXPECT_EQ(Dialog->GetSelectedButton(), nullptr);
}

TEST_F(DialogRigTest, HidingAButtonLaysItsFrameOutAgain) {
    Dialog->At(3, 0.0f, 0.0f, 0.1f, 0.1f);
    Dialog->AddFrame(1)->AddButtonId(3);
    Dialog->GetButton(3)->SetHidden(true);
    EXPECT_TRUE(Dialog->GetButton(3)->IsHidden());
    EXPECT_EQ(Dialog->GetFrame(1)->GetNbLayouts(), 1);
    Dialog->At(4, 0.5f, 0.0f, 0.1f, 0.1f)->SetHidden(true);  // outside any frame: no layout
    EXPECT_EQ(Dialog->GetFrame(1)->GetNbLayouts(), 1);
}

TEST_F(DialogRigTest, ValidationByKeySixOrByThePointerOnKeyTwelve) {
    Focus();
    Dialog->At(1, 0.1f, 0.1f, 0.2f, 0.1f);
    Dialog->At(2, 0.1f, 0.5f, 0.2f, 0.1f);
    Dialog->SelectButton(1);
    Menus->Press(MENU_KEY_VALID);
    EXPECT_EQ(Dialog->GetButtonClicked(), Dialog->GetButton(1));
    EXPECT_TRUE(Dialog->ClickedOn(1));
    EXPECT_FALSE(Dialog->ClickedOn(2));
    EXPECT_FALSE(Dialog->ClickedOn(99));
    EXPECT_EQ(Dialog->GetFirstKey(false), MENU_KEY_VALID);
    // The pointer over button 2 with key 12: it is selected and clicked.
    Menus->PointerPad = 0;
    // The point lies inside button 2, which covers 0.1 to 0.3 by 0.5 to 0.6.
    Menus->PointerPos = Vec2f(0.2f, 0.55f);
    Menus->Press(MENU_KEY_POINTER_VALID);
    // The question has a side effect: with the pointer key pressed it first selects the button
    // under the pointer, so asking about button 1 answers false and moves the selection to 2.
    EXPECT_FALSE(Dialog->ClickedOn(1));
    EXPECT_EQ(Dialog->SelectedId(), 2);
    EXPECT_TRUE(Dialog->ClickedOn(2));
    EXPECT_EQ(Dialog->GetButtonClicked(), Dialog->GetButton(2));
    Menus->ClearKeys();
    EXPECT_EQ(Dialog->GetButtonClicked(), nullptr);
    EXPECT_EQ(Dialog->GetFirstKey(false), -1);
}

TEST_F(DialogRigTest, TheDescriptionButtonFollowsTheSelectedButtonsTextOrAddedText) {
    Focus();
    Button_G* a = Dialog->At(1, 0.1f, 0.1f, 0.2f, 0.1f);
    a->SetDescTextId(300, 9);
    Button_G* b = Dialog->At(2, 0.1f, 0.3f, 0.2f, 0.1f);
    b->SetDescAddText("added words", 9);
    Button_G* c = Dialog->At(3, 0.1f, 0.5f, 0.2f, 0.1f);
    c->SetDescButtonId(9);  // neither text: nothing
    Button_G* d = Dialog->At(4, 0.1f, 0.7f, 0.2f, 0.1f);
    d->SetDescTextId(301, 780);  // names no button
    // The target starts with two text ids, so the test can see the second one being reset to -1.
    // It is fetched by id from here on, and a to d are used only before the next button is added.
    Dialog->AddButton(9)->SetTextId(5, 6);
    Dialog->SelectButton(1);
    Dialog->UpdateDescription();
    EXPECT_EQ(Dialog->GetButton(9)->GetTextId(), 300);
    EXPECT_EQ(Dialog->GetButton(9)->GetSecondTextId(), -1);
    EXPECT_EQ(Dialog->GetButton(9)->GetAddText(), nullptr);
    Dialog->SelectButton(2);
    Dialog->UpdateDescription();
    // An added text and a text id exclude each other on the description button: setting one clears
    // the other.
    EXPECT_EQ(Dialog->GetButton(9)->GetTextId(), -1);
    ASSERT_NE(Dialog->GetButton(9)->GetAddText(), nullptr);
    EXPECT_STREQ(Dialog->GetButton(9)->GetAddText(), "added words");
    Dialog->SelectButton(3);
    Dialog->UpdateDescription();
    // With no description text, or with a target id that does not exist, the description button
    // keeps what it last showed.
    EXPECT_STREQ(Dialog->GetButton(9)->GetAddText(), "added words");
    Dialog->SelectButton(4);
    Dialog->UpdateDescription();
    EXPECT_STREQ(Dialog->GetButton(9)->GetAddText(), "added words");
}

TEST_F(DialogRigTest, ThePictureDescriptionCopiesTheStyleAndItsNameOnlyWhenNotEmpty) {
    styleBitmap picture;
    picture.SetAll(Name_Z("PICTURE_A"), 0.0f, 0.0f, 1.0f, 1.0f);
    Button_G* a = Dialog->At(1, 0.1f, 0.1f, 0.2f, 0.1f);
    a->SetPictDesc(8, picture);
    styleBitmap unnamed;
    // Only one state is named and the style's own name stays empty, which separates copying the
    // states from copying the name.
    unnamed.States[2].Name = Name_Z("PICTURE_B");
    Button_G* b = Dialog->At(2, 0.1f, 0.3f, 0.2f, 0.1f);
    b->SetPictDesc(8, unnamed);
    // Had this call been taken, state 2 would show PICTURE_A at the end of the test instead of
    // PICTURE_B.
    b->SetPictDesc(-1, picture);  // -1: nothing
    Dialog->AddButton(8);
    Dialog->SelectButton(1);
    Dialog->UpdatePictureDescription();
    EXPECT_EQ(Dialog->GetButton(8)->GetSpecificBitmap().Name, Name_Z("PICTURE_A"));
    EXPECT_EQ(Dialog->GetButton(8)->GetSpecificBitmap().States[2].Name, Name_Z("PICTURE_A"));
    Dialog->SelectButton(2);
    Dialog->UpdatePictureDescription();
    EXPECT_EQ(Dialog->GetButton(8)->GetSpecificBitmap().Name, Name_Z("PICTURE_A"));
    EXPECT_EQ(Dialog->GetButton(8)->GetSpecificBitmap().States[2].Name, Name_Z("PICTURE_B"));
    // The states are replaced as a whole, so an empty name overwrites PICTURE_A here, while the
    // style's own name is kept because the new one is empty.
    EXPECT_EQ(Dialog->GetButton(8)->GetSpecificBitmap().States[0].Name, Name_Z());
}

TEST_F(DialogRigTest, TheSecondControllerCheckOpensTheWaitingBoxAndAnswersFalse) {
    auto* box = new Dialog_MSGBOX;
    Menus->Put(DIALOG_ID_MSGBOX, box);
    Focus();
    // Either condition is enough: two connected pads, or a known pad for the second player. In
    // both cases the box stays hidden.
    Dialog->Pads = 2;
    EXPECT_TRUE(Dialog->CheckPad2());
    Dialog->Pads = 1;
    Dialog->SecondPad = 1;
    EXPECT_TRUE(Dialog->CheckPad2());
    EXPECT_EQ(box->GetState(), DIAL_HIDDEN);
    const struct {
        u32 Kind;
        s32 Text;
    } kinds[] = {{0, TEXT_SECOND_PAD}, {5, TEXT_SECOND_PAD_NO_NUNCHUK}};
    for (const auto& k : kinds) {
        // The first pass leaves the box closing, so both dialogs are put back to their starting
        // states before the next kind is tried.
        Dialog->ChangeState(DIAL_FOCUSED);
        box->ChangeState(DIAL_HIDDEN);
        Dialog->SecondPad = -1;
        Dialog->FirstKind = k.Kind;
        EXPECT_FALSE(Dialog->CheckPad2());
        EXPECT_EQ(box->GetState(), DIAL_OPENING);
        EXPECT_EQ(box->GetParam().Type, MSGBOX_WAIT);
        EXPECT_EQ(box->GetParam().MessageTextId, k.Text);
        EXPECT_EQ(Dialog->GetState(), DIAL_SHOWN);
        // The box focused calls the opener's handler each frame: it closes once a pad came.
        box->Update(DIAL_TRANSITION_TIME);
        box->Update(0.02f);
        EXPECT_EQ(box->GetState(), DIAL_FOCUSED);
        Dialog->SecondPad = 2;
        box->Update(0.02f);
        EXPECT_EQ(box->GetState(), DIAL_CLOSING);
        EXPECT_EQ(Dialog->GetState(), DIAL_FOCUSED);
    }
}

TEST_F(DialogRigTest, TheCallbacksCallTheOpenersMembers) {
    struct Answering : RigDialog {
        void Yes() { ++Answers[0]; }
        void No() { ++Answers[1]; }
        void Tick(f32 dt) { Ticked += dt; }
        s32 Answers[2] = {0, 0};
        f32 Ticked = 0.0f;
    } d;
    d.CallMsgBoxYes();  // none stored: nothing
    // The cast turns a pointer to a member of Answering into one of its base. Calling it is valid
    // because d really is an Answering.
    d.SetMsgBoxYes(static_cast<DialogCallback>(&Answering::Yes));
    d.SetMsgBoxNo(static_cast<DialogCallback>(&Answering::No));
    d.SetMsgBoxUpdate(static_cast<DialogUpdateCallback>(&Answering::Tick));
    d.CallMsgBoxYes();
    d.CallMsgBoxNo();
    d.CallMsgBoxNo();
    d.CallMsgBoxUpdate(0.5f);
    EXPECT_EQ(d.Answers[0], 1);
    EXPECT_EQ(d.Answers[1], 2);
    EXPECT_EQ(d.Ticked, 0.5f);
}

namespace {
// Streams that answer a duration and record what was played and stopped.
struct VoiceStreams : SoundManager_Z {
    s32 PlayStreamSound(const char* name, u32 flags, const Node_ZHdl&, BoneNode_Z*, const ABC_AgentHdl&, s32) override {
        Played.push_back(std::string(name) + " " + std::to_string(flags));
        // The other overrides respond only to track 3, so the duration and the stop checked later
        // show that the manager kept the track returned here.
        return 3;
    }
    f32 GetStreamSoundDuration(s32 track) override { return track == 3 ? 2.5f : 0.0f; }
    bool IsStreamPlaying(s32 track) override { return track == 3 && Playing; }
    void StopStreamSound(s32 track, f32) override { Stopped.push_back(track); }
    std::vector<std::string> Played;
    std::vector<s32> Stopped;
    bool Playing = true;
};
}  // namespace

TEST_F(DialogRigTest, RandomVoicesPlayOnlyWhileFocusedWithAList) {
    VoiceStreams streams;
    SoundManager_Z* kept = gData.SoundMgr;
    gData.SoundMgr = &streams;
    // The two conditions are tested apart: first there is neither list nor focus, then a list but
    // no focus.
    Dialog->PlayRandomSound(0.02f);  // hidden, no list
    // The rig has a name only for voice 2 and answers null for other indices.
    Dialog->AddMenuRandomSound(2);
    Dialog->PlayRandomSound(0.02f);  // not focused
    EXPECT_TRUE(streams.Played.empty());
    Focus();
    Menus->SetTimeSinceVoice(5.0f);
    Dialog->PlayRandomSound(0.02f);
    ASSERT_EQ(streams.Played.size(), 1u);
    EXPECT_EQ(streams.Played[0], "VOICE_TWO 15");
    EXPECT_EQ(Menus->GetCurrentVoice(), 2);
    // The countdown is the stream's duration. Starting a voice also resets the time since the last
    // one, which was set to 5 above.
    EXPECT_EQ(Menus->GetVoiceCountdown(), 2.5f);
    EXPECT_EQ(Menus->GetTimeSinceVoice(), 0.0f);
    Dialog->StopCurrentSound();
    ASSERT_EQ(streams.Stopped.size(), 1u);
    EXPECT_EQ(streams.Stopped[0], 3);
    // A list holding -1 only plays nothing.
    RigDialog* quiet = new RigDialog;
    Menus->Put(37, quiet);
    quiet->AddMenuRandomSound(-1);
    quiet->ChangeState(DIAL_FOCUSED);
    quiet->PlayRandomSound(0.02f);
    EXPECT_EQ(streams.Played.size(), 1u);
    gData.SoundMgr = kept;
}

TEST_F(DialogRigTest, RemoveFreesButtonsAndFramesButKeepsTheVoices) {
    // The added text gives the button memory of its own for Remove to release.
    Dialog->At(1, 0.0f, 0.0f, 0.1f, 0.1f)->SetAddText("words");
    Dialog->AddFrame(2)->AddButtonId(1);
    Dialog->AddMenuRandomSound(4);
    Dialog->Remove();
    EXPECT_EQ(Dialog->GetNbButtons(), 0);
    EXPECT_EQ(Dialog->GetNbFrames(), 0);
    EXPECT_EQ(Dialog->GetNbRandomVoices(), 1);
}

TEST_F(DialogRigTest, TheBlinkRunsOnlyWhileTheDialogIsFocused) {
    Focus();
    Button_G* b = Dialog->At(1, 0.1f, 0.1f, 0.2f, 0.1f);
    b->SetBlink(true, 0.5f, 0.2f);
    Dialog->Update(0.1f);
    EXPECT_TRUE(Dialog->GetButton(1)->IsBlinkOff());
    EXPECT_FLOAT_EQ(Dialog->GetButton(1)->GetBlinkTimer(), 0.1f);
    Dialog->ChangeState(DIAL_SHOWN);  // under a box: frozen in its phase
    // A running timer would gain a full second here and end up in another part of the 0.7 s cycle,
    // so the unchanged 0.1 proves that it stood still.
    for (s32 i = 0; i < 10; ++i) Dialog->Update(0.1f);
    EXPECT_FLOAT_EQ(Dialog->GetButton(1)->GetBlinkTimer(), 0.1f);
    EXPECT_TRUE(Dialog->GetButton(1)->IsBlinkOff());
    Dialog->ChangeState(DIAL_FOCUSED);
    // The blink goes on from where it stopped: 0.1 + 0.15 = 0.25 is past the hidden 0.2 s, so the
    // button shows again.
    Dialog->Update(0.15f);
    EXPECT_FALSE(Dialog->GetButton(1)->IsBlinkOff());
}
