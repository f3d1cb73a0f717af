// The message box's nine kinds (buttons, texts, first selection, the keys that answer), the order
// of an answer (the opener focused and the box closing before the opener's handler), the update
// handler, the pointer shown during a box and hidden during an alert, the shop's box; then the
// library-loading dialogs: queued load, the wait while a packed file is open, the free, and a
// library the level does not list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Game/Menus/DialogsSystem_G.h"
#include "Game/Services/LevelData_G.h"
#include "Tests/Game/Menus/DialogRig.h"

namespace {
std::vector<std::string> gBoxLog;

struct BoxOpener : RigDialog {
    void OnYes() { Answered("yes"); }
    void OnNo() { Answered("no"); }
    void OnContinue() { Answered("continue"); }
    void OnFrame(f32) { ++Frames; }
    void Answered(const char* what) {
        gBoxLog.push_back(std::string(what) + " opener " + std::to_string(GetState()) + " box " +
                          std::to_string(GetMenuManager()->GetDialog(DIALOG_ID_MSGBOX)->GetState()));
    }
    s32 Frames = 0;
};
}  // namespace

class MenuSystemDialogsTest : public DialogRigTest {
protected:
    void SetUp() override {
        DialogRigTest::SetUp();
        gBoxLog.clear();
        Opener = new BoxOpener;
        Menus->Put(36, Opener);
        Box = new Dialog_MSGBOX;
        Menus->Put(DIALOG_ID_MSGBOX, Box);
        for (s32 id = 767; id <= 770; ++id) Box->AddButton(id)->SetSelectable(true);
        Box->InitDialog();
        Opener->SetTransitionFlags(0);
        Opener->ChangeState(DIAL_OPENING);
        Opener->Update(DIAL_TRANSITION_TIME);
    }
    MsgBoxParam Param(s32 type, bool onYes = false) {
        MsgBoxParam p;
        p.MessageTextId = 306;
        p.SetType(static_cast<MSBBOX_TYPE>(type));
        p.DefaultOnYes = onYes;
        p.Yes = static_cast<DialogCallback>(&BoxOpener::OnYes);
        p.No = static_cast<DialogCallback>(&BoxOpener::OnNo);
        p.Continue = static_cast<DialogCallback>(&BoxOpener::OnContinue);
        return p;
    }
    // The box opened over the opener and focused.
    void OpenBox(MsgBoxParam p) {
        Opener->StartMsgBox(p);
        ASSERT_EQ(Opener->GetState(), DIAL_SHOWN);
        Box->Update(DIAL_TRANSITION_TIME);
        ASSERT_EQ(Box->GetState(), DIAL_FOCUSED);
    }
    void BoxKey(s32 key) {
        Menus->Press(key);
        Box->Update(1.0f / 60.0f);
        Menus->ClearKeys();
    }
    std::string Shown() {
        std::string s;
        for (s32 id : {768, 769, 770}) s += Box->GetButton(id)->IsHidden() ? '-' : 'x';
        return s;
    }
    s32 Selected() {
        Button_G* b = Box->GetSelectedButton();
        return b ? b->GetId() : -1;
    }
    BoxOpener* Opener = nullptr;
    Dialog_MSGBOX* Box = nullptr;
};

TEST_F(MenuSystemDialogsTest, TheNineKindsShowTheirButtonsTextsAndSelectionAndAnswerTheirKeys) {
    struct Kind {
        s32 Type;
        bool OnYes;
        const char* Shown;  // YES, NO, CONTINUE
        s32 Yes, No, Continue;  // texts of the shown buttons (-1 not checked)
        s32 Selected;
        s32 Key;           // the key that answers, on the selected button
        const char* Answer;
    };
    const Kind kinds[] = {
        {0, false, "x--", 324, -1, -1, 768, 6, "yes"},
        {1, true, "xx-", 324, 325, -1, 768, 6, "yes"},
        {1, false, "xx-", 324, 325, -1, 769, 6, "no"},
        {2, false, "--x", -1, -1, 261, 770, 6, "yes"},
        {3, false, "xx-", 261, 262, -1, 769, 6, "no"},
        {4, true, "xx-", 753, 752, -1, 768, 6, "yes"},
        {5, false, "xx-", 383, 382, -1, 769, 6, "no"},
        {6, false, "---", -1, -1, -1, -1, 6, ""},
        {7, false, "---", -1, -1, -1, -1, 6, "yes"},
        {7, false, "---", -1, -1, -1, -1, 9, "no"},
        {8, false, "xxx", 324, 753, 752, 769, 6, "no"},
        {9, false, "---", -1, -1, -1, -1, 6, ""},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(testing::Message() << "type " << k.Type << " key " << k.Key);
        gBoxLog.clear();
        OpenBox(Param(k.Type, k.OnYes));
        EXPECT_EQ(Shown(), k.Shown);
        if (k.Yes >= 0) {
            EXPECT_EQ(Box->GetButton(768)->GetTextId(), k.Yes);
        }
        if (k.No >= 0) {
            EXPECT_EQ(Box->GetButton(769)->GetTextId(), k.No);
        }
        if (k.Continue >= 0) {
            EXPECT_EQ(Box->GetButton(770)->GetTextId(), k.Continue);
        }
        EXPECT_EQ(Selected(), k.Selected);
        EXPECT_EQ(Box->GetButton(767)->GetTextId(), 306);
        BoxKey(k.Key);
        if (k.Answer[0]) {
            // The handler ran with the opener focused and the box already closing.
            ASSERT_EQ(gBoxLog.size(), 1u);
            EXPECT_EQ(gBoxLog[0], std::string(k.Answer) + " opener 4 box 2");
        } else {
            EXPECT_TRUE(gBoxLog.empty());
            Opener->StopMsgBox();
            EXPECT_EQ(Opener->GetState(), DIAL_FOCUSED);
        }
        Box->Update(DIAL_TRANSITION_TIME);
        ASSERT_EQ(Box->GetState(), DIAL_HIDDEN);
    }
    // Type 8's CONTINUE answers continue; type 2's answers yes.
    for (const auto& [type, answer] : {std::pair{8, "continue"}, std::pair{2, "yes"}}) {
        gBoxLog.clear();
        OpenBox(Param(type));
        Box->SelectButton(770);
        BoxKey(6);
        ASSERT_EQ(gBoxLog.size(), 1u);
        EXPECT_EQ(gBoxLog[0].substr(0, gBoxLog[0].find(' ')), answer);
        Box->Update(DIAL_TRANSITION_TIME);
    }
    // Type 5 reads the message id set before the type.
    MsgBoxParam p;
    p.MessageTextId = 12;
    p.SetType(MSGBOX_YESNO_4);
    EXPECT_EQ(p.GetTTYes(), 381);
    EXPECT_EQ(p.GetTTNo(), 380);
}

TEST_F(MenuSystemDialogsTest, TheUpdateHandlerRunsEachFocusedFrameAndAParameterTextReplacesTheMessage) {
    MsgBoxParam p = Param(MSGBOX_WAIT);
    p.Update = static_cast<DialogUpdateCallback>(&BoxOpener::OnFrame);
    p.Text.StrCpy("Saving");
    OpenBox(p);
    const s32 before = Opener->Frames;
    for (s32 i = 0; i < 3; ++i) Box->Update(0.02f);
    EXPECT_EQ(Opener->Frames, before + 3);
    EXPECT_STREQ(Box->GetButton(767)->GetAddText(), "Saving");
    Opener->StopMsgBox();
    Box->Update(DIAL_TRANSITION_TIME);
    EXPECT_EQ(Opener->Frames, before + 3);
}

TEST_F(MenuSystemDialogsTest, ThePointerShowsDuringABoxAndHidesAgainAndTheAlertHidesIt) {
    Menus->HideMouse();
    OpenBox(Param(MSGBOX_YESNO));
    EXPECT_FALSE(Menus->IsHideMouse());
    BoxKey(6);
    Box->Update(DIAL_TRANSITION_TIME);
    EXPECT_TRUE(Menus->IsHideMouse());
    // Shown before: stays shown.
    Menus->UnHideMouse();
    OpenBox(Param(MSGBOX_YESNO));
    BoxKey(6);
    Box->Update(DIAL_TRANSITION_TIME);
    EXPECT_FALSE(Menus->IsHideMouse());
    auto* alert = new Dialog_ALERT;
    Menus->Put(DIALOG_ID_ALERT, alert);
    alert->AddButton(Dialog_ALERT::TEXT_BUTTON);
    Opener->StartAlert(441, false);
    EXPECT_TRUE(Menus->IsHideMouse());
    EXPECT_EQ(alert->GetButton(779)->GetTextId(), 441);
    alert->Update(DIAL_TRANSITION_TIME);
    Menus->Press(6);
    alert->Update(0.02f);
    EXPECT_EQ(alert->GetState(), DIAL_FOCUSED);  // no key closes it
    Opener->StopAlert();
    alert->Update(DIAL_TRANSITION_TIME);
    EXPECT_FALSE(Menus->IsHideMouse());
}

TEST_F(MenuSystemDialogsTest, TheShopBoxHasItsOwnButtonsAndFades) {
    auto* shop = new Dialog_SHOPMSGBOX;
    Menus->Put(DIALOG_ID_SHOPMSGBOX, shop);
    for (s32 id = 773; id <= 776; ++id) shop->AddButton(id)->SetSelectable(true);
    shop->InitDialog();
    MsgBoxParam p = Param(MSGBOX_YES);
    Opener->StartShopMsgBox(p);
    EXPECT_EQ(shop->GetOpener(), Opener);
    EXPECT_FALSE(shop->GetButton(774)->IsHidden());
    EXPECT_TRUE(shop->GetButton(775)->IsHidden());
    EXPECT_TRUE(shop->GetButton(774)->IsSelected());
    shop->Update(0.1f);
    EXPECT_NEAR(shop->GetOpacity(), 0.5f, 1e-5f);  // it fades
    EXPECT_EQ(shop->GetOffsetY(), 0.0f);           // without sliding
    Box->SetParam(Param(MSGBOX_YES));
    Opener->StartMsgBox(p);
    Box->Update(0.1f);
    EXPECT_EQ(Box->GetOpacity(), 1.0f);  // the box slides
    EXPECT_NEAR(Box->GetOffsetY(), -0.5f, 1e-5f);
}

namespace {
struct PictureDialog : Dialog_LoadMaterialLib {};
struct PictureLibraryStub : BaseObject_Z {
    static BaseObject_Z* New() { return new PictureLibraryStub; }
};
// The libraries freed through the console, by file.
std::vector<std::string> gFreedPictureLibs;
bool RecordFreedPictureLib() {
    gFreedPictureLibs.push_back(gData.Cons->GetParamStr(1));
    return true;
}
}  // namespace

TEST_F(MenuSystemDialogsTest, ALibraryDialogQueuesTheLoadWaitsForTheLibraryAndFreesItAndAnUnknownOneIsLoadedAtOnce) {
    gData.ClassMgr->RegisterClass("MaterialObj_Z", "BaseObject_Z", &PictureLibraryStub::New);
    BaseObject_ZHdl levelHdl = gData.ClassMgr->NewObject(Name_Z("LevelData_G"));
    auto* level = static_cast<LevelData_G*>(levelHdl.GetPtr());
    ASSERT_NE(level, nullptr);
    LevelMatLib_G lib;
    lib.Name = Name_Z("PICS");
    lib.File.StrCpy("PICSLIB");
    level->MatLibs.Add(lib);
    scripts->SetCurrentLevelData(levelHdl);
    PictureDialog d;
    // No library: nothing to wait for.
    EXPECT_TRUE(d.IsLibraryLoaded());
    EXPECT_TRUE(d.FinishDialog());
    EXPECT_TRUE(Queued().empty());
    d.SetLibraryName(Name_Z("PICS"));
    d.LoadBeforeDialog();
    // The load is queued, the packed file opened, the library read and the file closed.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"OpenBF DATAS\\PICSLIB", "LoadMaterialLib PICSLIB", "CloseBF"}));
    ClearQueue();
    gFreedPictureLibs.clear();
    console.AddCommand("RemoveMaterialLib", &RecordFreedPictureLib, "");
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(d.FinishDialog());  // still waiting
    EXPECT_FALSE(d.IsLibraryLoaded());
    EXPECT_TRUE(level->MaterialLibMissing);
    // The material object of the file exists, but a packed file is still open.
    BaseObject_ZHdl mat = gData.ClassMgr->NewObject(Name_Z("MaterialObj_Z"), Name_Z("PICSLIB"));
    ASSERT_TRUE(mat.IsValid());
    gData.ClassMgr->SetBigFileOpened(true);
    EXPECT_FALSE(d.IsLibraryLoaded());
    gData.ClassMgr->SetBigFileOpened(false);
    EXPECT_TRUE(d.IsLibraryLoaded());
    EXPECT_FALSE(level->MaterialLibMissing);
    EXPECT_TRUE(gFreedPictureLibs.empty());
    EXPECT_TRUE(d.FinishDialog());
    // Freed at once.
    EXPECT_EQ(gFreedPictureLibs, std::vector<std::string>{"PICSLIB"});
    // Seen in memory once, the library is freed and the dialog may go even after a collection took
    // the file's object (a movie's start runs one while a media page shows).
    PictureDialog collected;
    collected.SetLibraryName(Name_Z("PICS"));
    collected.LoadBeforeDialog();
    EXPECT_TRUE(collected.IsLibraryLoaded());
    gData.ClassMgr->DeleteHandle(mat);
    EXPECT_FALSE(level->IsMaterialLibLoaded(Name_Z("PICS")));
    EXPECT_TRUE(collected.FinishDialog());
    // A library the level does not list counts as loaded, and the dialog may close.
    PictureDialog unknown;
    unknown.SetLibraryName(Name_Z("NOSUCHLIB"));
    unknown.LoadBeforeDialog();
    EXPECT_TRUE(unknown.IsLibraryLoaded());
    EXPECT_TRUE(unknown.IsLoaded());
    gFreedPictureLibs.clear();
    EXPECT_TRUE(unknown.FinishDialog());
    EXPECT_TRUE(gFreedPictureLibs.empty());  // nothing to free
    scripts->SetCurrentLevelData(LevelData_GHdl());
}
