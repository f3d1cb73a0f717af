// The extras menu's dialogs on a game manager with its shop and a menu manager that holds them:
// the picture grid, the pages of five, selling and buying, the media pages, the hub's two-controller
// rule, the solo grids, the championship and multiplayer set-ups, the name and code keyboards, the
// secrets menu's save on leaving and the Japanese variants.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Extras/Championship.h"
#include "Game/Extras/ChampionshipToBePlayed.h"
#include "Game/Extras/ExtrasDialogs.h"
#include "Game/Extras/MultiGame.h"
#include "Game/Extras/MultiGameToBePlayed.h"
#include "Game/Extras/Shop.h"
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Tests/Support/SaveGameRig.h"

namespace {

// A menu manager whose answers about autosave and debug tools are plain flags set by the test, and
// whose sounds and script lines do nothing. Keys are written straight into the arrays the dialogs
// read.
struct ExtrasRigMenus : MenuManager_G {
    ExtrasRigMenus() { LoadingFlag = 0; }
    void Put(s32 id, Dialog_G* d) {
        // A dialog already held under this id is deleted, so pointers to it from an earlier Put
        // are no longer valid. Tests that loop over cases use this to get a fresh dialog in each
        // turn.
        delete Dialogs[id];
        Dialogs[id] = d;
        d->Init();
        d->SetMenuManager(this);
        d->SetId(id);
        // InitDialog comes last, when the dialog already has its manager and its id.
        d->InitDialog();
    }
    bool IsAutoSaveOn() override { return AutoSave; }
    PaddleChecker_G* GetPadChecker() override { return nullptr; }
    bool AreDebugToolsOn() override { return DebugTools; }
    void PlayMenuSound(s32) override {}
    void RunLine(const char*, bool) override {}
    void PressKey(s32 key) { KeyPressed[key] = KeyHeld[key] = 1; }
    // To be called after the dispatch or update that should see the key. Otherwise the next one
    // would read the same press again and, for instance, turn a second page.
    void ClearKeys() {
        for (s32 k = 0; k < 14; ++k) KeyPressed[k] = KeyHeld[k] = 0;
    }
    // The last keys pressed, oldest first.
    void History(std::initializer_list<s32> keys) {
        // Old entries are wiped first, so keys from an earlier sequence can't complete a new one.
        for (s32& h : KeyHistory) h = -1;
        // Index 0 holds the newest key. For four keys the first goes to index 3 and the last to 0.
        // The list must not be longer than KeyHistory.
        s32 i = static_cast<s32>(keys.size()) - 1;
        for (s32 k : keys) KeyHistory[i--] = k;
    }
    bool AutoSave = false;
    bool DebugTools = false;
};

// The hub with the pads the test gives it.
struct HubProbe : Dialog_EXTRAS {
    s32 GetNbPadConnected() override { return Pads; }
    s32 Pads = 1;
};

// A grid of any count.
struct GridProbe : Dialog_MiniGame {
    // Sets the item count directly, so row layouts can be checked for counts that no real grid
    // has.
    void Count(s32 n) { NbItems = n; }
};

// Counts the two kinds of save in place of running them, so a test can tell which one leaving the
// menu chose.
struct SecretsProbe : Dialog_SECRETS {
    void SaveShop() override { ++Saves; }
    void FakeSaveShop() override { ++Fakes; }
    int Saves = 0, Fakes = 0;
};

// Name entry on one controller that always has its second one.
struct NamesProbe : Dialog_ENTERYOURNAME {
    s32 GetNbPadConnected() override { return 2; }
};

class ExtrasDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The rig comes first because the shop belongs to its game manager; TearDown goes the
        // other way and deletes the menus before the rig.
        Rig = new SaveGameRig;
        TheShop().Init();
        Language_Z::LangLoaded = LANG_ENGLISH;
        Menus = new ExtrasRigMenus;
    }
    void TearDown() override {
        delete Menus;
        // LangLoaded is static and several tests change it. Without the reset the last language
        // would carry over into the next test.
        Language_Z::ResetForTests();
        delete Rig;
    }
    Shop& TheShop() { return Rig->Game().GetShop(); }
    // Hands the dialog to the manager, which owns it from then on, and returns it with its own
    // type so that the test can call it without a cast.
    template <class T> T* Put(s32 id, T* d) {
        Menus->Put(id, d);
        return d;
    }
    // The generated buttons from the first one the dialog made.
    static std::vector<Button_G*> From(Dialog_G& d, s32 firstId) {
        std::vector<Button_G*> out;
        // Becomes true at the button with firstId and stays true, so that button and those after
        // it are taken. Buttons the test added earlier are left out. If the id is not found, the
        // result is empty.
        bool on = false;
        for (s32 i = 0; i < d.GetNbButtons(); ++i) {
            on = on || d.GetButtonAt(i)->GetId() == firstId;
            if (on) out.push_back(d.GetButtonAt(i));
        }
        return out;
    }
    SaveGameRig* Rig = nullptr;
    ExtrasRigMenus* Menus = nullptr;
};

// ---------------------------------------------------------------- the grid
TEST_F(ExtrasDialogs, GridRowsAreCentredAndTheLastRowToo) {
    struct Row {
        s32 Count;
        std::vector<std::pair<f32, f32>> Places;  // first button of each row
    };
    // Steps between columns and rows. A row holds five; a shorter one moves right by half a step
    // for each empty place. Three buttons leave two places, so the row starts at 0.05 + 0.184 =
    // 0.234. A lone row also moves down half a step, to 0.1715. With seven, the second row has two
    // buttons and starts at 0.05 + 0.276 = 0.326.
    const f32 sx = 0.184f, sy = 0.143f;
    const Row rows[] = {
        {3, {{0.05f + 0.5f * sx * 2, 0.1f + 0.5f * sy}}},
        {7, {{0.05f, 0.1f}, {0.05f + 0.5f * sx * 3, 0.1f + sy}}},
        {10, {{0.05f, 0.1f}, {0.05f, 0.1f + sy}}},
    };
    for (const Row& r : rows) {
        auto* grid = Put(DIALOG_ID_DREAM, new GridProbe);
        grid->SetType(PURCHASE_DREAM);
        grid->Count(r.Count);
        grid->SetupButtonsWithImages();
        ASSERT_EQ(grid->GetNbButtons(), r.Count) << r.Count;
        const s32 first = grid->GetDefaultButtonId();
        EXPECT_EQ(first, grid->GetButtonAt(0)->GetId());
        // UserValue1 carries the item's index, which is how a click on a generated button is
        // traced back to its item.
        for (s32 k = 0; k < r.Count; ++k) EXPECT_EQ(grid->GetButtonAt(k)->GetUserValue1(), k);
        for (size_t row = 0; row < r.Places.size(); ++row) {
            // Five buttons to a row, so row 1 starts at button 5.
            Button_G* b = grid->GetButtonAt(static_cast<s32>(row) * 5);
            EXPECT_NEAR(b->GetXPos(), r.Places[row].first, 1e-5f) << r.Count << " row " << row;
            EXPECT_NEAR(b->GetYPos(), r.Places[row].second, 1e-5f) << r.Count << " row " << row;
        }
        // Buttons of a row are one step apart.
        if (r.Count >= 2) {
            EXPECT_NEAR(grid->GetButtonAt(1)->GetXPos() - grid->GetButtonAt(0)->GetXPos(), sx, 1e-5f);
        }
    }
}

TEST_F(ExtrasDialogs, GridOpeningSetsTheStoryLauncherAndRebuildsWithoutDoubling) {
    // The launcher is static; it is set to another value first so that the change made by the
    // opening shows.
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
    auto* dream = Put(DIALOG_ID_DREAM, new Dialog_DREAM);
    dream->BeforeDialog();
    // The second opening must replace the generated buttons: ten again, not twenty, with the
    // default one selected.
    dream->BeforeDialog();
    EXPECT_EQ(MissionManager_G::IsMissionLaunchedFrom(), LAUNCHER_STORY);
    EXPECT_EQ(dream->GetNbButtons(), 10);
    ASSERT_NE(dream->GetSelectedButton(), nullptr);
    EXPECT_EQ(dream->GetSelectedButton()->GetId(), dream->GetDefaultButtonId());
}

// ---------------------------------------------------------------- pages of five
TEST_F(ExtrasDialogs, TwentySixMiniGamesMakeSixPagesTheLastWithOne) {
    auto* page = Put(DIALOG_ID_LEVELSPURCHASE, new Dialog_LEVELSPURCHASE);
    // 335 and 334 are the buttons for turning back and forward. They are added before the opening,
    // because BeforeDialog decides which of them to hide: 335 on the first page, 334 on the last.
    page->AddButton(335);
    page->AddButton(334);
    page->BeforeDialog();
    EXPECT_EQ(page->GetNbItems(), 26);
    // 26 items fill five pages of five and leave one item for the sixth.
    EXPECT_EQ(page->GetNbPages(), 6);
    EXPECT_TRUE(page->GetButton(335)->IsHidden());
    EXPECT_FALSE(page->GetButton(334)->IsHidden());
    std::vector<Button_G*> made = From(*page, page->GetFirstPageButtonId());
    // Each item makes two buttons, so a full page has ten. The even ones stand at x 0.05 and the
    // odd ones at 0.79, on the same line.
    ASSERT_EQ(made.size(), 10u);
    for (size_t i = 0; i < made.size(); i += 2) {
        EXPECT_NEAR(made[i]->GetXPos(), 0.05f, 1e-6f);
        EXPECT_NEAR(made[i + 1]->GetXPos(), 0.79f, 1e-6f);
        // Lines are 0.08 apart: the fifth item, at i = 8, lies at 0.1 + 0.08 * 4 = 0.42.
        EXPECT_NEAR(made[i]->GetYPos(), 0.1f + 0.08f * static_cast<f32>(i / 2), 1e-6f);
        EXPECT_EQ(made[i + 1]->GetYPos(), made[i]->GetYPos());
        EXPECT_EQ(made[i]->GetUserValue1(), static_cast<s32>(i / 2));
    }
    // Menu key 3 turns the page through the closing and opening transitions.
    page->SetTransitionFlags(0);
    page->ChangeState(DIAL_OPENING);
    // One update of a whole transition time ends the opening; the page must be focused before it
    // takes keys.
    page->Update(DIAL_TRANSITION_TIME);
    ASSERT_EQ(page->GetState(), DIAL_FOCUSED);
    for (s32 p = 2; p <= 6; ++p) {
        Menus->PressKey(MENU_KEY_RIGHT);
        page->Update(1.0f / 60.0f);
        // The key is cleared after a single update, so that the page turns once per press.
        Menus->ClearKeys();
        EXPECT_TRUE(page->IsPageChangePending());
        // At most 40 frames, about two thirds of a second, for closing, changing the page and
        // opening again. The limit keeps a page that never regains focus from hanging the test.
        for (s32 f = 0; f < 40 && page->GetState() != DIAL_FOCUSED; ++f) page->Update(1.0f / 60.0f);
        EXPECT_EQ(page->GetCurrentPage(), p);
        EXPECT_EQ(page->GetState(), DIAL_FOCUSED);
    }
    made = From(*page, page->GetFirstPageButtonId());
    // The last page holds item 25 alone, with its two buttons.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->GetUserValue1(), 25);
    EXPECT_TRUE(page->GetButton(334)->IsHidden());
    EXPECT_FALSE(page->GetButton(335)->IsHidden());
    // Key 5 turns back.
    Menus->PressKey(MENU_KEY_LEFT);
    page->Update(1.0f / 60.0f);
    Menus->ClearKeys();
    for (s32 f = 0; f < 40 && page->GetState() != DIAL_FOCUSED; ++f) page->Update(1.0f / 60.0f);
    EXPECT_EQ(page->GetCurrentPage(), 5);
    // Page 5 starts at item (5 - 1) * 5 = 20.
    EXPECT_EQ(page->GetFirstIndex(), 20);
}

TEST_F(ExtrasDialogs, ImagesListTheFreeOneFirstOnlyInEnglish) {
    struct Case {
        s32 Language, Count, FirstId;
    };
    // Image 0 is listed in English but not in French or German. There the list starts at id 1, so
    // position 9 is item 10, while in English position 10 is item 10.
    for (const Case c : {Case{LANG_ENGLISH, 11, 0}, Case{LANG_FRENCH, 10, 1}, Case{LANG_GERMAN, 10, 1}}) {
        Language_Z::LangLoaded = c.Language;
        auto* page = Put(DIALOG_ID_LEVELSPURCHASE, new Dialog_LEVELSPURCHASE);
        page->SetType(PURCHASE_IMAGE);
        page->BeforeDialog();
        EXPECT_EQ(page->GetNbItems(), c.Count) << c.Language;
        std::vector<Button_G*> made = From(*page, page->GetFirstPageButtonId());
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made[0]->GetUserValue1(), c.FirstId) << c.Language;
        EXPECT_EQ(page->GetItemAtPosition(c.Count - 1), 10) << c.Language;
    }
}

TEST_F(ExtrasDialogs, TheHiResLibraryNameFollowsTheLanguage) {
    // Languages 2, 3, 4 and 10 give a name of their own; the other values tried here fall back to
    // HRHR_01.
    const std::pair<s32, const char*> cases[] = {{0, "HRHR_01"}, {1, "HRHR_01"}, {2, "HRHR_02"}, {3, "HRHR_03"},
                                                 {4, "HRHR_04"}, {5, "HRHR_01"}, {7, "HRHR_01"}, {10, "HRHR_10"}};
    for (const auto& [language, name] : cases) {
        char out[16];
        Dialog_IMAGE::HiResLibraryFor(language, out, sizeof out);
        EXPECT_STREQ(out, name) << language;
    }
}

TEST_F(ExtrasDialogs, TheItemCountsOfEachKind) {
    // Indexed by the purchase kind, 0 to 10. The 11 images hold for English; a kind outside the
    // range, on either side, counts zero items.
    const s32 counts[] = {10, 8, 4, 4, 4, 11, 25, 23, 5, 8, 26};
    for (s32 k = 0; k <= 10; ++k) EXPECT_EQ(Dialog_DynamicLayout::GetItemCount(k, LANG_ENGLISH), counts[k]) << k;
    EXPECT_EQ(Dialog_DynamicLayout::GetItemCount(PURCHASE_IMAGE, LANG_FRENCH), 10);
    EXPECT_EQ(Dialog_DynamicLayout::GetItemCount(11, LANG_ENGLISH), 0);
    EXPECT_EQ(Dialog_DynamicLayout::GetItemCount(-1, LANG_ENGLISH), 0);
}

// ---------------------------------------------------------------- selling and buying
TEST_F(ExtrasDialogs, SellingGivesOneBoxPerRefusalOrTheConfirmation) {
    auto* page = Put(DIALOG_ID_LEVELSPURCHASE, new Dialog_LEVELSPURCHASE);
    Shop& shop = TheShop();
    struct Case {
        const char* What;
        Purchase* Item;
        s32 Money;
        s32 Text;
    };
    // Mode refusals by kind: the game modes are not owned on a fresh catalogue.
    Purchase* dream = shop.GetDreamPurchase(0);
    Purchase* cooking = shop.GetCookingsessionPurchase(0);
    Purchase* slide = shop.GetSlidePurchase(0);
    Purchase* multi = shop.GetMultigamePurchase(0);
    const Case modeCases[] = {
        {"dream", dream, 100000, TT_EXTRAS_NEED_DREAM_MODE},
        {"cooking", cooking, 100000, TT_EXTRAS_NEED_COOKING_MODE},
        {"slide", slide, 100000, TT_EXTRAS_NEED_SLIDE_MODE},
        {"multi", multi, 100000, TT_EXTRAS_NEED_MULTI_MODE},
    };
    for (const Case& c : modeCases) {
        // Makes sure the case is really about the missing mode; the 100000 set next is meant to
        // keep lack of money out of it.
        ASSERT_FALSE(c.Item->IsModeOwned()) << c.What;
        shop.SetMoney(c.Money);
        page->SetSelectedPurchase(c.Item);
        page->Sale();
        EXPECT_EQ(page->GetLastBoxText(), c.Text) << c.What;
    }
    // Every mode owned: the image page's items are neither locked nor short of games.
    Purchase* image = shop.GetImagePurchase(1);
    ASSERT_TRUE(image->IsModeOwned());
    // One unit below the price is refused and exactly the price is accepted, so the comparison
    // lets equal money through. The purchase stays selected between the two sales.
    shop.SetMoney(image->GetPrice() - 1);
    page->SetSelectedPurchase(image);
    page->Sale();
    EXPECT_EQ(page->GetLastBoxText(), TT_EXTRAS_NOT_ENOUGH_MONEY);
    shop.SetMoney(image->GetPrice());
    page->Sale();
    EXPECT_EQ(page->GetLastBoxText(), TT_EXTRAS_CONFIRM);
    ASSERT_NE(page->GetLastBox(), nullptr);
    char expected[256];
    // The expected text is built with the same formatter the box uses, so the check follows the
    // loaded text and the item's price rather than fixed words.
    FormatTextNumber(expected, sizeof expected, TT(TT_EXTRAS_CONFIRM), image->GetPrice());
    EXPECT_STREQ(page->GetLastBox()->Text.Get(), expected);
    EXPECT_EQ(page->GetLastBox()->Type, MSGBOX_YESNO);
    // A championship without its games owned refuses with the record's text.
    Purchase* champ = shop.GetChampionshipPurchase(0);
    // Checked under a condition, since the refusal applies when the catalogue gives too few owned
    // games for this championship.
    if (!champ->HasEnoughOwnedMiniGameSolo()) {
        page->SetSelectedPurchase(champ);
        page->Sale();
        EXPECT_EQ(page->GetLastBoxText(), champ->GetYouNeedToOwnMessage());
    }
}

TEST_F(ExtrasDialogs, ALockedItemShowsFiveThousandFiveHundredAndOne) {
    auto* page = Put(DIALOG_ID_GAMEMODEPURCHASE, new Dialog_GAMEMODEPURCHASE);
    // A game mode is unlocked once one of its games was played: none was.
    for (s32 i = 0; i < 8; ++i) {
        Purchase* mode = TheShop().GetGamemodePurchase(i);
        // Looks for a mode that is locked and has no other reason to be refused: it exists, is not
        // owned and has enough games. The first such mode decides the test, and the skip below
        // runs if there is none.
        if (!mode || mode->GetOwned() || mode->IsUnlocked() || !mode->HasEnoughOwnedMiniGameSolo()) continue;
        TheShop().SetMoney(1000000);
        page->SetSelectedPurchase(mode);
        page->Sale();
        EXPECT_EQ(page->GetLastBoxText(), TT_EXTRAS_LOCKED) << i;
        return;
    }
    GTEST_SKIP() << "no locked game mode in the catalogue";
}

// The menu updates every dialog each frame: a media page the player never opened stays hidden and
// builds no item button, whatever its library; opening it then shows it.
TEST_F(ExtrasDialogs, AMediaPageNeverOpenedNeverAppearsByItself) {
    auto* page = Put(DIALOG_ID_VIDEO, new Dialog_VIDEO);
    page->SetTransitionFlags(0);
    // Counted before the updates, so buttons the dialog made during its own set-up are not
    // mistaken for item buttons.
    const s32 before = page->GetNbButtons();
    for (int i = 0; i < 5; ++i) page->Update(0.02f);
    EXPECT_EQ(page->GetNbButtons(), before);
    EXPECT_NE(page->GetState(), DIAL_OPENING);
    // BeforeDialog is what lets the page appear. The update after it, though zero seconds long,
    // then builds the item buttons.
    page->BeforeDialog();
    page->Update(0.0f);
    EXPECT_TRUE(page->HasAppeared());
    EXPECT_GT(page->GetNbButtons(), before);
}

TEST_F(ExtrasDialogs, BuyingWithTheExactMoneyLeavesNothingAndMarksEverything) {
    auto* page = Put(DIALOG_ID_IMAGE, new Dialog_IMAGE);
    // Button 353 shows the player's money. It must exist before the page opens and before the
    // purchase, which rewrites its text.
    Button_G* account = page->AddButton(353);
    account->SetTextId(TT_SHOP_PRICE, -1);
    page->SetTransitionFlags(0);
    page->BeforeDialog();
    page->Update(0.0f);  // the library (none on this rig) counts as loaded: the page appears
    ASSERT_TRUE(page->HasAppeared());
    std::vector<Button_G*> made = From(*page, page->GetFirstPageButtonId());
    Button_G* second = made.at(2);  // item 1 (an image for sale)
    ImagePurchase* image = TheShop().GetImagePurchase(second->GetUserValue1());
    ASSERT_FALSE(image->GetOwned());
    TheShop().SetMoney(image->GetPrice());
    // Calling it with false clears the mark, so the later check proves that the purchase itself
    // asked for a save.
    TheShop().NeedToBeSaved(false);
    page->CallBack_ValidOn(second);
    EXPECT_EQ(page->GetLastBoxText(), TT_EXTRAS_CONFIRM);
    // Called directly, as the Yes answer of the box would do. The money equals the price, so the
    // account ends at exactly 0.
    page->CallBack_Buy();
    EXPECT_EQ(TheShop().GetMoney(), 0);
    EXPECT_TRUE(image->GetOwned());
    EXPECT_TRUE(page->GetButton(second->GetId())->IsOwned());
    EXPECT_TRUE(TheShop().NeedToBeSaved());
    char expected[64];
    FormatTextNumber(expected, sizeof expected, TT(TT_SHOP_PRICE), 0);
    EXPECT_STREQ(page->GetButton(353)->GetAddText(), expected);
}

TEST_F(ExtrasDialogs, AGameModeBoughtAlsoOwnsItsGrant) {
    auto* page = Put(DIALOG_ID_GAMEMODEPURCHASE, new Dialog_GAMEMODEPURCHASE);
    auto* mode = static_cast<GamemodePurchase*>(TheShop().GetGamemodePurchase(0));
    ASSERT_NE(mode->GetGranted(), nullptr);
    // Both the mode and the item it grants are cleared first; otherwise ownership left by the
    // catalogue could pass for the effect of the purchase.
    mode->LoadOwned(false);
    mode->GetGranted()->Reset();
    TheShop().SetMoney(mode->GetPrice());
    page->SetSelectedPurchase(mode);
    page->CallBack_Buy();
    EXPECT_TRUE(mode->GetOwned());
    EXPECT_TRUE(mode->GetGranted()->GetOwned());
    EXPECT_EQ(TheShop().GetMoney(), 0);
}

TEST_F(ExtrasDialogs, TheHiddenDebugCodeOwnsEveryItemOnlyWithTheDebugTools) {
    auto* dream = Put(DIALOG_ID_DREAM, new Dialog_DREAM);
    auto* page = Put(DIALOG_ID_IMAGE, new Dialog_IMAGE);
    dream->BeforeDialog();
    // The case without tools runs first. Ownership given by the code stays, so in the other order
    // the first check would already find everything owned.
    for (bool tools : {false, true}) {
        Menus->DebugTools = tools;
        TheShop().NeedToBeSaved(false);
        Menus->History({MENU_KEY_UP, MENU_KEY_DOWN, MENU_KEY_UP, MENU_KEY_DOWN});
        dream->DispatchMessages();
        // Written again for the second dialog, so it starts from the same four keys whatever the
        // first one did with them. The grid reads the code in DispatchMessages, the page in
        // UpdateFocusedDialog.
        Menus->History({MENU_KEY_UP, MENU_KEY_DOWN, MENU_KEY_UP, MENU_KEY_DOWN});
        page->UpdateFocusedDialog(0.0f);
        bool dreams = true, images = true;
        for (s32 i = 0; i < 10; ++i) dreams = dreams && TheShop().GetDreamPurchase(i)->GetOwned();
        for (s32 i = 0; i < 11; ++i) images = images && TheShop().GetImagePurchase(i)->GetOwned();
        EXPECT_EQ(dreams, tools);
        EXPECT_EQ(images, tools);
        // The save mark must follow the tools as well: a code that is ignored leaves the shop
        // unchanged.
        EXPECT_EQ(TheShop().NeedToBeSaved(), tools);
    }
}

// ---------------------------------------------------------------- media
TEST_F(ExtrasDialogs, AnOwnedVideoPlaysAndAnItemNotOwnedGoesToSelling) {
    auto* videos = Put(DIALOG_ID_VIDEO, new Dialog_VIDEO);
    videos->BeforeDialog();
    videos->Update(0.0f);
    ASSERT_TRUE(videos->HasAppeared());
    std::vector<Button_G*> made = From(*videos, videos->GetFirstPageButtonId());
    ASSERT_GE(made.size(), 2u);
    VideoPurchase* video = TheShop().GetVideoPurchase(made[0]->GetUserValue1());
    // The first video is owned from the start, so clicking it selects it and opens no box, which
    // leaves the last box text at -1.
    ASSERT_TRUE(video->GetOwned());
    videos->CallBack_ValidOn(made[0]);
    EXPECT_EQ(videos->GetSelectedPurchase(), video);
    EXPECT_EQ(videos->GetLastBoxText(), -1);
    // An image not owned: selling.
    auto* images = Put(DIALOG_ID_IMAGE, new Dialog_IMAGE);
    images->BeforeDialog();
    images->Update(0.0f);
    made = From(*images, images->GetFirstPageButtonId());
    TheShop().SetMoney(0);
    // Two buttons per item, so index 2 is the second image. It is not owned, and with no money the
    // click ends in the refusal.
    images->CallBack_ValidOn(made.at(2));
    EXPECT_EQ(images->GetLastBoxText(), TT_EXTRAS_NOT_ENOUGH_MONEY);
}

TEST_F(ExtrasDialogs, AnOwnedImageOpensTheViewerWithItsFullSizePicture) {
    auto* images = Put(DIALOG_ID_IMAGE, new Dialog_IMAGE);
    // The viewer must be held by the manager before the click, because the image page hands it the
    // picture and the library while choosing it as the next dialog.
    auto* viewer = Put(DIALOG_ID_IMAGEVISUALISATION, new Dialog_IMAGEVISUALISATION);
    viewer->AddButton(Dialog_IMAGEVISUALISATION::PICTURE);
    viewer->AddButton(Dialog_IMAGEVISUALISATION::WAIT);
    images->BeforeDialog();
    images->Update(0.0f);
    std::vector<Button_G*> made = From(*images, images->GetFirstPageButtonId());
    ImagePurchase* free = TheShop().GetImagePurchase(made[0]->GetUserValue1());
    ASSERT_TRUE(free->GetOwned());
    images->CallBack_ValidOn(made[0]);
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_IMAGEVISUALISATION);
    EXPECT_EQ(viewer->GetPictureName(), free->GetHiRes().Name);
    EXPECT_EQ(viewer->GetLibraryName(), images->GetHiResLibraryName());
    viewer->BeforeDialog();
    // Until the first focused update the picture stays hidden. That update shows the picture and
    // hides the waiting button.
    EXPECT_TRUE(viewer->GetButton(Dialog_IMAGEVISUALISATION::PICTURE)->IsHidden());
    viewer->UpdateFocusedDialog(0.0f);
    EXPECT_TRUE(viewer->IsShown());
    EXPECT_FALSE(viewer->GetButton(Dialog_IMAGEVISUALISATION::PICTURE)->IsHidden());
    EXPECT_TRUE(viewer->GetButton(Dialog_IMAGEVISUALISATION::WAIT)->IsHidden());
    // The viewer shows the full-size picture's name, not that of the small image used in the list.
    EXPECT_EQ(viewer->GetButton(Dialog_IMAGEVISUALISATION::PICTURE)->GetSpecificBitmap().Name, free->GetHiRes().Name);
}

// ---------------------------------------------------------------- hub and grids
TEST_F(ExtrasDialogs, TheMultiplayerButtonNeedsTwoControllers) {
    auto* hub = Put(DIALOG_ID_EXTRAS, new HubProbe);
    // 79 is the multiplayer button. With one controller it is unavailable and the selection goes
    // to 82.
    for (s32 id : {79, 80, 81, 82}) hub->AddButton(id)->SetSelectable(true);
    hub->Pads = 1;
    hub->BeforeDialog();
    EXPECT_FALSE(hub->GetButton(79)->IsAvailable());
    ASSERT_NE(hub->GetSelectedButton(), nullptr);
    EXPECT_EQ(hub->GetSelectedButton()->GetId(), 82);
    hub->Pads = 2;
    hub->CheckMultiAvailable();
    EXPECT_TRUE(hub->GetButton(79)->IsAvailable());
    hub->SelectButton(79);
    // The controller is lost while the multiplayer button is selected. The check must also move
    // the selection, or it would stay on a button that can't be used.
    hub->Pads = 1;
    hub->CheckMultiAvailable();
    EXPECT_EQ(hub->GetSelectedButton()->GetId(), 82);
}

TEST_F(ExtrasDialogs, ASoloGameNotOwnedShowsOneHundredSixtyNine) {
    auto* grid = Put(DIALOG_ID_COOKINGSESSION, new Dialog_COOKINGSESSION);
    grid->BeforeDialog();
    Button_G* first = grid->GetButton(grid->GetDefaultButtonId());
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(TheShop().GetCookingsessionPurchase(0)->GetOwned());
    grid->CallBack_ValidOn(first);
    // A game not owned opens the information box and leaves the menu running. Once it is owned,
    // the same click makes the menu finish so the game can start.
    EXPECT_EQ(grid->GetInfoBox().MessageTextId, TT_EXTRAS_NOT_OWNED);
    EXPECT_FALSE(Menus->IsFinishing());
    TheShop().GetCookingsessionPurchase(0)->SetOwned(true);
    grid->CallBack_ValidOn(grid->GetButton(grid->GetDefaultButtonId()));
    EXPECT_TRUE(Menus->IsFinishing());
}

// ---------------------------------------------------------------- championship set-up
class ExtrasChampionship : public ExtrasDialogs {
protected:
    void SetUp() override {
        // The base set-up must run first, since the rig, the shop and the menus used below come
        // from it.
        ExtrasDialogs::SetUp();
        // The disc's cooking championship record (its parameter script's line): its three texts and
        // four cooking stations.
        if (MultiGameRecord_G* r = Rig->Scripts->AddChampionship(Name_Z("COOKINGSESSIONCHAMPIONSHIP"))) {
            // The record's text values; the third, 688, is the refusal shown when no game of the
            // championship is owned.
            r->Value1 = 680, r->Value2 = 684, r->Value3 = 688;
            // Games are stored as the ids of their names, cast to s32. A championship finds its
            // purchases through these ids.
            for (const char* game : {"COOKINGSESSIONPURCHASE01", "COOKINGSESSIONPURCHASE02", "COOKINGSESSIONPURCHASE03",
                                     "COOKINGSESSIONPURCHASE04"})
                r->Values.Add(static_cast<s32>(Name_Z(game).GetID()));
        }
        Champ = TheShop().GetChampionshipPurchase(0);
        Record = Champ->GetChampionship();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use Record
        // once this has passed.
        ASSERT_NE(Record, nullptr);
        ASSERT_EQ(Record->GetNbPurchases(), 4);
        Setup = new ChampionshipToBePlayed(Champ->GetChampionshipName());
        // The game works on this set-up from here. The fixture keeps a plain pointer to read it
        // and does not delete it.
        Rig->Game().SetIsToBePlayed(Setup);
        Names = Put(DIALOG_ID_ENTERYOURNAME, new NamesProbe);
        // Both name entries are held, because the language decides which of them follows the
        // picking of the games.
        Put(DIALOG_ID_ENTERYOURNAMEJPN, new Dialog_ENTERYOURNAMEJPN);
        Step1 = Put(DIALOG_ID_SETUPCHAMPIONSHIP1, new Dialog_SETUPCHAMPIONSHIP1);
        Step2 = Put(DIALOG_ID_SETUPCHAMPIONSHIP2, new Dialog_SETUPCHAMPIONSHIP2);
    }
    // The first n listed games owned.
    void Own(s32 n) {
        for (s32 i = 0; i < n; ++i)
            if (Purchase* p = Record->GetPurchase(i)) p->SetOwned(true);
    }
    Button_G* Item(s32 k) {
        // Matches on UserValue1, not on the button's position. The random button carries the
        // number after the last game, so Item(GetNbItems()) finds it. The result is null if no
        // button has that number.
        for (Button_G* b : From(*Step2, Step2->GetDefaultButtonId()))
            if (b->GetUserValue1() == k) return b;
        return nullptr;
    }
    ChampionshipPurchase* Champ = nullptr;
    Championship* Record = nullptr;
    ChampionshipToBePlayed* Setup = nullptr;
    Dialog_ENTERYOURNAME* Names = nullptr;
    Dialog_SETUPCHAMPIONSHIP1* Step1 = nullptr;
    Dialog_SETUPCHAMPIONSHIP2* Step2 = nullptr;
};

TEST_F(ExtrasChampionship, RoundsGoToTheOwnedGamesAndPlayersFromTwoToFour) {
    if (!Record || Record->GetNbPurchases() < 3) GTEST_SKIP() << "no championship record of three games";
    Own(3);
    Step1->Init(Champ);
    EXPECT_EQ(Step1->GetRounds().GetMin(), 1);
    // The record lists four games, but three are owned, so at most three rounds can be chosen.
    EXPECT_EQ(Step1->GetRounds().GetMax(), 3);
    EXPECT_EQ(Step1->GetPlayers().GetMin(), 2);
    EXPECT_EQ(Step1->GetPlayers().GetMax(), 4);
    // 9 is out of range and leaves 2, not the maximum of 4, so the value is not clamped to the
    // nearer end.
    Step1->GetPlayers().SetValue(9);
    EXPECT_EQ(Step1->GetPlayers().GetValue(), 2);
    Step1->GetPlayers().SetValue(4);
    Step1->GetRounds().SetValue(3);
    // Validate copies the two values into the set-up that the game holds and moves on to the
    // picking of the games.
    Step1->Validate();
    EXPECT_EQ(Setup->GetNbWins(), 3);
    EXPECT_EQ(Setup->GetNbPlayers(), 4);
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_SETUPCHAMPIONSHIP2);
}

TEST_F(ExtrasChampionship, PickingMarksPlayOrdersAndRemovingRenumbers) {
    if (!Record || Record->GetNbPurchases() < 3) GTEST_SKIP() << "no championship record of three games";
    Own(3);
    Setup->SetNbWins(3);
    Setup->SetNbPlayers(2);
    Step2->BeforeDialog();
    Step2->CallBack_ValidOn(Item(0));
    Step2->CallBack_ValidOn(Item(2));
    EXPECT_STREQ(Item(0)->GetAddText(), "1");
    EXPECT_STREQ(Item(2)->GetAddText(), "2");
    EXPECT_TRUE(Item(2)->IsPushed());
    // A second click on a picked game takes it out. Game 2 then moves from order 2 to 1, so the
    // orders stay without gaps.
    Step2->CallBack_ValidOn(Item(0));
    EXPECT_FALSE(Item(0)->IsPushed());
    EXPECT_STREQ(Item(2)->GetAddText(), "1");
    EXPECT_EQ(Setup->GetNbSologamePushed(), 1);
    // One pick of the three needed: the dialog stays open.
    EXPECT_FALSE(Step2->IsEnded());
}

TEST_F(ExtrasChampionship, TheRandomButtonKeepsHandPicksAndFillsWithOwnedGames) {
    if (!Record || Record->GetNbPurchases() < 3) GTEST_SKIP() << "no championship record of three games";
    // A fixed seed makes the draw repeatable.
    InitRandom(7);
    Own(3);
    Setup->SetNbWins(3);
    Setup->SetNbPlayers(3);
    Step2->BeforeDialog();
    Step2->CallBack_ValidOn(Item(1));
    Step2->CallBack_ValidOn(Item(Step2->GetNbItems()));  // the random button
    ASSERT_EQ(Setup->GetNbSologamePushed(), 3);
    // The hand pick keeps round 0. With three owned games and three rounds, the draw can only add
    // games 0 and 2, in either order.
    EXPECT_EQ(Setup->GetRound(0), 1);
    // Catches a game drawn twice; the ownership check in the loop catches the fourth game, which
    // is listed but not owned.
    std::vector<bool> seen(static_cast<size_t>(Step2->GetNbItems()), false);
    for (s32 i = 0; i < 3; ++i) {
        const s32 k = Setup->GetRound(i);
        ASSERT_GE(k, 0);
        EXPECT_FALSE(seen[static_cast<size_t>(k)]);
        seen[static_cast<size_t>(k)] = true;
        EXPECT_TRUE(Record->GetPurchase(k)->GetOwned());
    }
    // The third pick completes the rounds, so the dialog ends by itself and hands the number of
    // players and the way back to the name entry.
    EXPECT_TRUE(Step2->IsEnded());
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_ENTERYOURNAME);
    EXPECT_EQ(Names->GetNbPlayers(), 3);
    EXPECT_EQ(Names->GetReturnDialog(), DIALOG_ID_SETUPCHAMPIONSHIP2);
}

TEST_F(ExtrasChampionship, TheRandomButtonDoesNothingWithoutAnOwnedGame) {
    if (!Record || Record->GetNbPurchases() < 1) GTEST_SKIP() << "no championship record";
    // Clears ownership of the record's games, so the draw has nothing to choose from. It must then
    // return without a pick and without ending the dialog.
    for (s32 i = 0; i < Record->GetNbPurchases(); ++i)
        if (Purchase* p = Record->GetPurchase(i)) p->Reset();
    Setup->SetNbWins(1);
    Step2->BeforeDialog();
    Step2->CallBack_ValidOn(Item(Step2->GetNbItems()));
    EXPECT_EQ(Setup->GetNbSologamePushed(), 0);
    EXPECT_FALSE(Step2->IsEnded());
}

// Selling a championship whose mode is owned but none of whose games is: the box shows the
// record's own refusal text (its third value); once one of its games is owned, the confirmation.
TEST_F(ExtrasChampionship, SellingItWithoutAnOwnedGameShowsTheRecordsRefusalText) {
    auto* page = Put(DIALOG_ID_LEVELSPURCHASE, new Dialog_LEVELSPURCHASE);
    ASSERT_TRUE(Champ->IsModeOwned());
    ASSERT_FALSE(Champ->HasEnoughOwnedMiniGameSolo());
    // The mode is owned and the money ample, which leaves the missing games as the reason to
    // refuse.
    TheShop().SetMoney(1000000);
    page->SetSelectedPurchase(Champ);
    page->Sale();
    EXPECT_EQ(Champ->GetYouNeedToOwnMessage(), 688);
    EXPECT_EQ(page->GetLastBoxText(), 688);
    // A single owned game is enough for the confirmation, out of the four listed.
    Own(1);
    ASSERT_TRUE(Champ->HasEnoughOwnedMiniGameSolo());
    page->Sale();
    EXPECT_EQ(page->GetLastBoxText(), TT_EXTRAS_CONFIRM);
}

TEST_F(ExtrasChampionship, JapaneseOpensTheJapaneseNameEntry) {
    // Set after SetUp, which loads English. EndDialog is called directly, so no game has to be
    // picked.
    Language_Z::LangLoaded = LANG_JAPANESE;
    Setup->SetNbPlayers(2);
    Step2->BeforeDialog();
    Step2->EndDialog();
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_ENTERYOURNAMEJPN);
}

// ---------------------------------------------------------------- names
TEST_F(ExtrasChampionship, NamesAreRefusedEmptyOrRepeatedAndTheLastStartsTheGame) {
    Setup->SetNbPlayers(2);
    // Button 244 shows the information text, so the test can compare the button with the dialog's
    // own state.
    Names->AddButton(244);
    Names->Init(DIALOG_ID_SETUPCHAMPIONSHIP2);
    Names->SetNbPlayers(2);
    Names->BeforeDialog();
    EXPECT_TRUE(Names->CheckPad2());
    Names->SetText("");
    // An empty name is refused before anything is stored; only the information text changes.
    Names->CallBack_Enter();
    EXPECT_EQ(Names->GetInfoText(), TT_NAME_EMPTY);
    Names->SetText("ANNA");
    Names->CallBack_Enter();
    EXPECT_EQ(Names->GetNbNamesEntered(), 1);
    EXPECT_EQ(Names->GetInfoText(), 354);
    EXPECT_EQ(Names->GetButton(244)->GetTextId(), 354);
    Names->SetText("ANNA");
    // A repeated name is refused too, and the count stays at 1.
    Names->CallBack_Enter();
    EXPECT_EQ(Names->GetInfoText(), TT_NAME_REPEATED);
    EXPECT_EQ(Names->GetNbNamesEntered(), 1);
    // Back removes the last name.
    Names->BackPressed();
    EXPECT_EQ(Names->GetNbNamesEntered(), 0);
    EXPECT_EQ(Setup->GetNbPlayerNames(), 0);
    Names->SetText("ANNA");
    Names->CallBack_Enter();
    EXPECT_FALSE(Menus->IsFinishing());
    Names->SetText("BEN");
    Names->CallBack_Enter();
    EXPECT_EQ(Setup->GetNbPlayerNames(), 2);
    EXPECT_STREQ(Setup->GetPlayerName(1).Text, "BEN");
    // The second name completes the two players, and only then does the menu finish.
    EXPECT_TRUE(Menus->IsFinishing());
}

// Four players: the info text before the first name, then 354 to 357 after the first to the fourth;
// the fourth starts the game.
TEST_F(ExtrasChampionship, EachNameTakenShowsItsOwnInfoText) {
    Setup->SetNbPlayers(4);
    Names->AddButton(244);
    Names->Init(DIALOG_ID_SETUPCHAMPIONSHIP2);
    Names->SetNbPlayers(4);
    Names->BeforeDialog();
    EXPECT_EQ(Names->GetInfoText(), TT_NAME_FIRST_INFO);
    const char* const names[] = {"ANNA", "BEN", "CARL", "DORA"};
    for (s32 i = 0; i < 4; ++i) {
        // Checked before each name, so a start after the second or third would be caught.
        EXPECT_FALSE(Menus->IsFinishing()) << i;
        Names->SetText(names[i]);
        Names->CallBack_Enter();
        EXPECT_EQ(Names->GetInfoText(), 354 + i) << names[i];
    }
    EXPECT_EQ(Setup->GetNbPlayerNames(), 4);
    EXPECT_TRUE(Menus->IsFinishing());
}

TEST_F(ExtrasDialogs, ALongNameIsCutAtACharacterBoundaryWithinTheList) {
    char out[Name::SIZE];
    // The list takes 18 bytes, so 26 letters are cut after R.
    Dialog_ENTERYOURNAME::CutToNameEntry("ABCDEFGHIJKLMNOPQRSTUVWXYZ", out);
    EXPECT_STREQ(out, "ABCDEFGHIJKLMNOPQR");
    // 17 bytes then a two-byte character: it does not fit in the 18th byte.
    Dialog_ENTERYOURNAME::CutToNameEntry("ABCDEFGHIJKLMNOPQ\xC3\xA9Z", out);
    EXPECT_STREQ(out, "ABCDEFGHIJKLMNOPQ");
    // Two characters of three bytes each, 6 bytes in all: well within the limit and left as they
    // are.
    Dialog_ENTERYOURNAME::CutToNameEntry("\xE3\x81\x82\xE3\x81\x84", out);
    EXPECT_STREQ(out, "\xE3\x81\x82\xE3\x81\x84");
    Dialog_ENTERYOURNAME::CutToNameEntry("", out);
    EXPECT_STREQ(out, "");
}

TEST_F(ExtrasDialogs, TwoPlayersOfAMultiplayerGameTypeOnTheirOwnControllers) {
    auto* setup = new MultiGameToBePlayed(2, 3, TheShop().GetMultigamePurchase(0)->GetMultiGameName(), 0);
    Rig->Game().SetIsToBePlayed(setup);
    auto* names = Put(DIALOG_ID_ENTERYOURNAME, new NamesProbe);
    names->Init(DIALOG_ID_SETUPMULTIGAME);
    names->SetNbPlayers(2);
    names->BeforeDialog();
    // The opening gives the keyboard to the pad of the player whose name comes next, so a player
    // can't type for the other.
    EXPECT_TRUE(Menus->GetPlayerPadUsed(0));
    EXPECT_FALSE(Menus->GetPlayerPadUsed(1));
    names->SetText("ANNA");
    names->CallBack_Enter();
    // Opened again for the second name; with one name already entered, control passes to pad 1.
    names->BeforeDialog();
    EXPECT_FALSE(Menus->GetPlayerPadUsed(0));
    EXPECT_TRUE(Menus->GetPlayerPadUsed(1));
}

TEST_F(ExtrasDialogs, TheMultiplayerSetUpHandsATwoPlayerGameToTheManager) {
    // The name entry has to be held before Validate, which prepares it and makes it the next
    // dialog.
    Put(DIALOG_ID_ENTERYOURNAME, new NamesProbe);
    auto* setup = Put(DIALOG_ID_SETUPMULTIGAME, new Dialog_SETUPMULTIGAME);
    setup->Init(TheShop().GetMultigamePurchase(0));
    EXPECT_EQ(setup->GetRounds().GetMin(), 1);
    EXPECT_EQ(setup->GetRounds().GetMax(), 6);
    setup->GetRounds().SetValue(4);
    setup->Validate();
    // Validate makes a new set-up and hands it to the game manager; the cast checks that it is of
    // the multiplayer kind.
    auto* game = dynamic_cast<MultiGameToBePlayed*>(Rig->Game().GetIsToBePlayed());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetNbPlayers(), 2);
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_ENTERYOURNAME);
}

// The level picker runs over the record's levels, each shown by its first mission's name text; the
// level picked is the one the game is handed.
TEST_F(ExtrasDialogs, TheMultiplayerSetUpsLevelPickerRunsOverTheRecordsLevels) {
    MultigamePurchase* purchase = TheShop().GetMultigamePurchase(0);
    MultiGameRecord_G* r = purchase->GetMultiGame();
    // Uses the record if the purchase already has one and adds it otherwise. The flush then leaves
    // just the three levels below.
    if (!r) r = Rig->Scripts->AddMultiGame(purchase->GetMultiGameName());
    ASSERT_NE(r, nullptr);
    r->Values.Flush();
    const char* const levels[] = {"MultiKN", "MultiBAL", "MultiROP"};
    for (s32 i = 0; i < 3; ++i) {
        LevelData_G* level = Rig->AddLevel(levels[i], true);
        MissionDef_G* first = level->GetAdvancement()->AddMission(Name_Z("MISSION_MULTI_FIRST"));
        ASSERT_NE(first, nullptr);
        // The picker shows this value of the first mission as the level's text, so 700, 701 and
        // 702 must come back in the order of the levels.
        first->Value1 = 700 + i;
        // Levels are kept in the record as raw handle values, cast to s32.
        r->Values.Add(static_cast<s32>(level->GetHandle().GetValue()));
    }
    Put(DIALOG_ID_ENTERYOURNAME, new NamesProbe);
    auto* setup = Put(DIALOG_ID_SETUPMULTIGAME, new Dialog_SETUPMULTIGAME);
    setup->Init(purchase);
    EXPECT_EQ(setup->GetLevel().GetMin(), 0);
    EXPECT_EQ(setup->GetLevel().GetMax(), 2);
    ASSERT_EQ(setup->GetLevel().GetNbTexts(), 3);
    for (s32 i = 0; i < 3; ++i) EXPECT_EQ(setup->GetLevel().GetTexts()[i], 700 + i);
    setup->GetLevel().SetValue(2);
    setup->Validate();
    auto* game = dynamic_cast<MultiGameToBePlayed*>(Rig->Game().GetIsToBePlayed());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetLevelIndex(), 2);
}

// ---------------------------------------------------------------- codes
class ExtrasCodes : public ExtrasDialogs {
protected:
    void SetUp() override {
        ExtrasDialogs::SetUp();
        // Cheat 5 switches on and off plainly (4 stays on once offered).
        Cheat = TheShop().GetCheatPurchase(5);
        Cheat->Reset();
        // Activation is cleared apart from ownership, so a later check can tell one from the
        // other.
        Cheat->LoadActivated(false);
        // Static, so the text outlives SetUp and the pointer given to AddString stays valid during
        // the test.
        static char code[] = "TAMBOURIN";
        // The code is the text stored under the cheat's own name; the entry compares what was
        // typed with it.
        AddString(Cheat->GetName(), code);
        Entry = Put(DIALOG_ID_ENTERCHEATCODE, new Dialog_ENTERCHEATCODE);
        Entry->AddButton(307);
        Entry->AddButton(309);
        Entry->SetPurchase(Cheat);
        Entry->BeforeDialog();
    }
    void Type(const char* text) {
        for (const char* p = text; *p; ++p) {
            // A temporary button for each character, with an id above the base for keys and the
            // character as its text. The entry takes it like a press on the keyboard.
            Button_G key(Dialog_INPUTSTRING::KEY_BUTTON_BASE + 100, Entry);
            const char t[2] = {*p, 0};
            key.SetAddText(t);
            Entry->CallBack_ValidOn(&key);
        }
    }
    CheatPurchase* Cheat = nullptr;
    Dialog_ENTERCHEATCODE* Entry = nullptr;
};

TEST_F(ExtrasCodes, SixteenCharactersAreAcceptedTheSeventeenthRefused) {
    EXPECT_EQ(Entry->GetInfoText(), TT_CODE_INFO);
    Type("ABCDEFGHIJKLMNOP");
    EXPECT_STREQ(Entry->GetText(), "ABCDEFGHIJKLMNOP");
    EXPECT_STREQ(Entry->GetButton(309)->GetAddText(), "ABCDEFGHIJKLMNOP");
    Type("Q");
    // The refused character changes the information text but not the 16 already typed.
    EXPECT_STREQ(Entry->GetText(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(Entry->GetInfoText(), TT_CODE_TOO_LONG);
    // Erase takes the last character back.
    Entry->CallBack_Clear();
    EXPECT_STREQ(Entry->GetText(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(Entry->GetInfoText(), TT_CODE_INFO);
}

TEST_F(ExtrasCodes, TheRightCodeOwnsTheCheatWithoutActivatingIt) {
    ASSERT_FALSE(Cheat->GetOwned());
    TheShop().NeedToBeSaved(false);
    // One letter more than the code: a match of the beginning is not enough. The wrong text stays
    // in the field and is erased below letter by letter.
    Type("TAMBOURINE");
    Entry->CallBack_Enter();
    EXPECT_EQ(Entry->GetInfoText(), TT_CODE_WRONG);
    EXPECT_FALSE(Cheat->GetOwned());
    EXPECT_EQ(Menus->GetNextDialog(), -1);
    while (Entry->GetText()[0]) Entry->CallBack_Clear();
    Type("TAMBOURIN");
    Entry->CallBack_Enter();
    EXPECT_TRUE(Cheat->GetOwned());
    // Entering the code gives ownership and asks for a save. Switching the cheat on is left to the
    // cheat page.
    EXPECT_FALSE(Cheat->IsActivated());
    EXPECT_TRUE(TheShop().NeedToBeSaved());
    EXPECT_STREQ(Entry->GetText(), "");
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_CHEATPURCHASE);
}

// Back leaves the code entry for the cheat page, the cheat still not owned.
TEST_F(ExtrasCodes, BackReturnsToTheCheatPage) {
    Type("TAMB");
    Entry->BackPressed();
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_CHEATPURCHASE);
    EXPECT_FALSE(Cheat->GetOwned());
}

TEST_F(ExtrasCodes, TheCheatPageTogglesSellsOrOpensTheCodeEntry) {
    for (s32 language : {LANG_ENGLISH, LANG_JAPANESE}) {
        Language_Z::LangLoaded = language;
        // The Latin entry was put in by SetUp; this adds the Japanese one, so both are there
        // whichever the language calls for.
        Put(DIALOG_ID_ENTERCHEATCODEJPN, new Dialog_ENTERCHEATCODEJPN);
        auto* page = Put(DIALOG_ID_CHEATPURCHASE, new Dialog_CHEATPURCHASE);
        page->SetTransitionFlags(0);
        page->ChangeState(DIAL_OPENING);
        // A priced cheat (page 1, first item) is sold.
        CheatPurchase* priced = TheShop().GetCheatPurchase(0);
        priced->Reset();
        TheShop().SetMoney(0);
        page->CallBack_ValidOn(From(*page, page->GetFirstPageButtonId()).at(0));
        // With no money a priced cheat is refused. The other branch expects no box if the
        // catalogue gives this cheat no price.
        EXPECT_EQ(page->GetLastBoxText(), priced->GetPrice() > 0 ? TT_EXTRAS_NOT_ENOUGH_MONEY : -1);
        // Page 2 starts with cheat 5, a code-only one.
        page->NextPage();
        // Each update lasts a whole transition, so a few are enough. The limit of ten ends the
        // loop if the page never settles.
        for (s32 f = 0; f < 10 && (page->IsPageChangePending() || page->GetState() == DIAL_CLOSING); ++f)
            page->Update(DIAL_TRANSITION_TIME);
        ASSERT_EQ(page->GetCurrentPage(), 2);
        Button_G* codeOnly = From(*page, page->GetFirstPageButtonId()).at(0);
        // The second page starts at item (2 - 1) * 5 = 5, which is the fixture's cheat.
        ASSERT_EQ(codeOnly->GetUserValue1(), 5);
        // The first language's turn leaves the cheat owned, so it must be cleared before the
        // second.
        Cheat->Reset();
        page->CallBack_ValidOn(codeOnly);
        const s32 expected = language == LANG_JAPANESE ? DIALOG_ID_ENTERCHEATCODEJPN : DIALOG_ID_ENTERCHEATCODE;
        EXPECT_EQ(Menus->GetNextDialog(), expected) << language;
        auto* entry = dynamic_cast<Dialog_ENTERCHEATCODE*>(Menus->GetDialog(expected));
        ASSERT_NE(entry, nullptr);
        // The page hands the clicked cheat to the entry, which otherwise would not know whose code
        // to check.
        EXPECT_EQ(entry->GetPurchase(), Cheat);
        // Owned: the page toggles it.
        Cheat->SetOwned(true);
        // The button is fetched again for each click, so no pointer from before a change of the
        // page is used. The first click switches the cheat on, the second off.
        page->CallBack_ValidOn(From(*page, page->GetFirstPageButtonId()).at(0));
        EXPECT_TRUE(Cheat->IsActivated());
        page->CallBack_ValidOn(From(*page, page->GetFirstPageButtonId()).at(0));
        EXPECT_FALSE(Cheat->IsActivated());
    }
}

TEST_F(ExtrasDialogs, TheJapaneseKeyboardSetButtonsSwitchTheSets) {
    auto* names = Put(DIALOG_ID_ENTERYOURNAMEJPN, new Dialog_ENTERYOURNAMEJPN);
    names->AddButton(267);
    names->AddButton(268);
    names->BeforeDialog();
    EXPECT_EQ(names->GetKeyboardSet(), 0);
    // Changing the set also moves the pushed mark: 267 stands for set 0 and 268 for set 1.
    names->SelectKeyboardSet(1);
    EXPECT_EQ(names->GetKeyboardSet(), 1);
    EXPECT_TRUE(names->GetButton(268)->IsPushed());
    EXPECT_FALSE(names->GetButton(267)->IsPushed());
    auto* codes = Put(DIALOG_ID_ENTERCHEATCODEJPN, new Dialog_ENTERCHEATCODEJPN);
    codes->AddButton(324);
    codes->AddButton(325);
    codes->BeforeDialog();
    Button_G* set1 = codes->GetButton(325);
    codes->CallBack_ValidOn(set1);
    EXPECT_EQ(codes->GetKeyboardSet(), 1);
    // The two key sets have different widths: 0.51 for set 1 and 0.66 for set 0. The dialog closes
    // to change its keys, and the new width is already in place then.
    EXPECT_NEAR(codes->GetDimension(0), 0.51f, 1e-6f);
    EXPECT_EQ(codes->GetState(), DIAL_CLOSING);
    codes->CallBack_ValidOn(codes->GetButton(324));
    EXPECT_NEAR(codes->GetDimension(0), 0.66f, 1e-6f);
}

// ---------------------------------------------------------------- secrets
TEST_F(ExtrasDialogs, LeavingTheSecretsSavesOnlyAfterAChange) {
    struct Case {
        bool Changed, AutoSave;
        int Saves, Fakes;
    };
    // Without a change nothing is saved. After a change, autosave decides between the real save
    // and the one that only acts as if.
    for (const Case c : {Case{false, true, 0, 0}, Case{true, true, 1, 0}, Case{true, false, 0, 1}}) {
        // A fresh dialog for each case, so both counters start at zero.
        auto* secrets = Put(DIALOG_ID_SECRETS, new SecretsProbe);
        TheShop().NeedToBeSaved(c.Changed);
        Menus->AutoSave = c.AutoSave;
        secrets->BackPressed();
        EXPECT_EQ(secrets->Saves, c.Saves) << c.Changed << c.AutoSave;
        EXPECT_EQ(secrets->Fakes, c.Fakes) << c.Changed << c.AutoSave;
    }
}

TEST_F(ExtrasDialogs, LeavingTheSecretsWithAutosaveOffBuildsTheImageAndReturns) {
    // The real dialog this time, not the probe, so the path with autosave off runs through. It
    // must end idle and go back at once to the dialog set as previous.
    auto* secrets = Put(DIALOG_ID_SECRETS, new Dialog_SECRETS);
    EXPECT_EQ(secrets->GetSaveKind(), MC_KIND_SHOP);
    secrets->SetPreviousDialog(DIALOG_ID_EXTRAS);
    TheShop().NeedToBeSaved(true);
    Menus->AutoSave = false;
    secrets->BackPressed();
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_EXTRAS);
    EXPECT_EQ(secrets->GetOperation(), MC_OP_IDLE);
}

TEST_F(ExtrasDialogs, TheInstalledCreatorsMakeTheExtrasDialogs) {
    // Registers the creators that NewMenuDialog then looks up by id.
    InstallExtrasDialogs();
    Dialog_G* d = NewMenuDialog(DIALOG_ID_SECRETS);
    EXPECT_NE(dynamic_cast<Dialog_SECRETS*>(d), nullptr);
    // The dialog was not handed to a manager, so the test deletes it itself.
    delete d;
    d = NewMenuDialog(DIALOG_ID_ROUGH);
    EXPECT_NE(dynamic_cast<Dialog_ROUGH*>(d), nullptr);
    delete d;
}

}  // namespace

namespace {

TEST_F(ExtrasDialogs, TheHubAndTheSecretsOpenTheirDialogsByButton) {
    auto* hub = Put(DIALOG_ID_EXTRAS, new HubProbe);
    for (s32 id : {79, 80, 81, 82}) hub->AddButton(id)->SetSelectable(true);
    hub->SetTransitionFlags(0);
    const std::pair<s32, s32> hubCases[] = {{80, DIALOG_ID_MINIGAMESOLOMENU}, {81, DIALOG_ID_CHAMPIONSHIP}, {82, DIALOG_ID_SECRETS}};
    for (const auto& [button, to] : hubCases) {
        // Cleared for each button, so an answer left by the one before can't pass for a new one.
        Menus->SetNextDialog(-1);
        hub->ChangeState(DIAL_FOCUSED);
        hub->SelectButton(button);
        Menus->PressKey(MENU_KEY_VALID);
        hub->DispatchMessages();
        Menus->ClearKeys();
        EXPECT_EQ(Menus->GetNextDialog(), to) << button;
    }
    // One controller: the multiplayer button opens nothing.
    Menus->SetNextDialog(-1);
    hub->Pads = 1;
    hub->ChangeState(DIAL_FOCUSED);
    // Made selectable and selected by hand, so the press does reach the button and it is the
    // single controller that stops it.
    hub->GetButton(79)->SetSelectable(true);
    hub->SelectButton(79);
    Menus->PressKey(MENU_KEY_VALID);
    hub->DispatchMessages();
    Menus->ClearKeys();
    EXPECT_EQ(Menus->GetNextDialog(), -1);
    // Back closes the hub and swaps the scenery.
    hub->BackPressed();
    EXPECT_EQ(hub->GetState(), DIAL_CLOSING);
    EXPECT_EQ(Menus->GetOldDialog(), hub);
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_SWAPWAIT);

    auto* secrets = Put(DIALOG_ID_SECRETS, new SecretsProbe);
    const std::pair<s32, s32> secretCases[] = {{277, DIALOG_ID_GAMEMODEPURCHASE}, {278, DIALOG_ID_LEVELSPURCHASE},
                                               {279, DIALOG_ID_IMAGE},           {280, DIALOG_ID_VIDEO},
                                               {281, DIALOG_ID_ROUGH},           {282, DIALOG_ID_CHEATPURCHASE}};
    for (const auto& [button, to] : secretCases) secrets->AddButton(button)->SetSelectable(true);
    // The next dialog is not cleared between these cases. The six expected ids differ, so a press
    // that did nothing would still fail.
    for (const auto& [button, to] : secretCases) {
        secrets->ChangeState(DIAL_FOCUSED);
        secrets->SelectButton(button);
        Menus->PressKey(MENU_KEY_VALID);
        secrets->DispatchMessages();
        Menus->ClearKeys();
        EXPECT_EQ(Menus->GetNextDialog(), to) << button;
    }
}

TEST_F(ExtrasDialogs, AnOwnedChampionshipIsHandedToTheGameAndItsSetUpOpens) {
    auto* choice = Put(DIALOG_ID_CHAMPIONSHIP, new Dialog_CHAMPIONSHIP);
    auto* step1 = Put(DIALOG_ID_SETUPCHAMPIONSHIP1, new Dialog_SETUPCHAMPIONSHIP1);
    choice->BeforeDialog();
    ChampionshipPurchase* champ = TheShop().GetChampionshipPurchase(0);
    // Starts as not owned: the click shows the box and leaves the next dialog at -1, with no
    // set-up opened.
    champ->Reset();
    choice->CallBack_ValidOn(choice->GetButton(choice->GetDefaultButtonId()));
    EXPECT_EQ(choice->GetInfoBox().MessageTextId, TT_EXTRAS_NOT_OWNED);
    EXPECT_EQ(Menus->GetNextDialog(), -1);
    champ->SetOwned(true);
    choice->CallBack_ValidOn(choice->GetButton(choice->GetDefaultButtonId()));
    auto* setup = dynamic_cast<ChampionshipToBePlayed*>(Rig->Game().GetIsToBePlayed());
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->GetChampionshipName(), champ->GetChampionshipName());
    // The first step receives the same purchase, from which it works out its rounds, while the
    // game holds the new set-up under the championship's name.
    EXPECT_EQ(step1->GetChampionshipPurchase(), champ);
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_SETUPCHAMPIONSHIP1);
}

TEST_F(ExtrasDialogs, TheJapaneseNameEntryKeepsTheTextWhenTheKeySetChanges) {
    static char kana[] = "abc";
    AddString(7701, kana);  // the second key set
    auto* names = Put(DIALOG_ID_ENTERYOURNAMEJPN, new Dialog_ENTERYOURNAMEJPN);
    names->AddButton(267);
    names->AddButton(268);
    names->SetTransitionFlags(0);
    names->ChangeState(DIAL_OPENING);
    names->SetText("AB");
    names->SelectKeyboardSet(1);
    // Set by hand to skip the closing transition. The next update, even of zero seconds, finds the
    // pending change, builds the new keys and opens the dialog again.
    names->ChangeState(DIAL_HIDDEN);
    names->Update(0.0f);
    EXPECT_EQ(names->GetState(), DIAL_OPENING);
    // The typed text must outlast the rebuilding of the keys.
    EXPECT_STREQ(names->GetText(), "AB");
    // The keys of set 1 were made.
    Button_G* first = names->GetButton(names->GetFirstKeyId());
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(Dialog_INPUTSTRING::GetKeyText(first), "a");
}

}  // namespace
