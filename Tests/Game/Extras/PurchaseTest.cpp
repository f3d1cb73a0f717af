// The purchase family on a script manager with declared levels: a solo game's record found at first
// use, availability, granting, the championship's owned games, every cheat switched on and off,
// the buttons, the high-score rows, a solo game's launch and a video's play line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Game/Extras/Championship.h"
#include "Game/Extras/MultiGame.h"
#include "Game/Extras/Shop.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/Dialog_G.h"
#include "Tests/Support/SaveGameRig.h"

namespace {

// Exercises the shop's purchases through a freshly built game rig, reading results back from
// purchases, mission records, dialog buttons and queued console text. Each test takes purchases
// from the shop by index, then declares levels, missions or championship records, or changes
// ownership, and checks what the same purchases now report. Console, sound manager and language
// are process-wide, so the fixture installs the console before a test and resets all three
// afterwards. This recorder stands in for the sound manager so that a video's request to stop the
// music can be counted.
struct MusicStops : SoundManager_Z {
    int Stops = 0;
    // Starts at a value no test expects, so the later check for 0 can pass only after StopMusic
    // has stored its argument.
    f32 Fade = -1.0f;
    void StopMusic(f32 fade) override { ++Stops, Fade = fade; }
};

// A dialog of buttons only.
struct ShopListDialog : Dialog_G {
    // Handles no input; the tests call the purchases directly and use the dialog only to hold the
    // buttons they fill.
    void DispatchMessages() override {}
};

// Every test gets a new fixture object and a new rig, so ownership, money and declared levels
// never carry over. What does outlive a test is the global state that TearDown resets.
class PurchaseRules : public ::testing::Test {
protected:
    void SetUp() override {
        // The rig must exist before TheShop() is called, because the shop is reached through the
        // rig's game.
        Rig = new SaveGameRig;
        TheShop().Init();
        // The global console points at a member of this fixture, so it is valid only while the
        // fixture lives.
        gData.Cons = &Console;
    }
    void TearDown() override {
        gData.Cons = nullptr;
        // The video test points this at a local variable, which is already destroyed when TearDown
        // runs. Clearing it here also covers a test that stopped early on a failed assertion.
        gData.SoundMgr = nullptr;
        // The loaded language is static, and the video test changes it for each of its rows.
        Language_Z::ResetForTests();
        delete Rig;
    }
    Shop& TheShop() { return Rig->Game().GetShop(); }
    // Adds a mission to a level, creating the level on first use. A second call with the same
    // level name reuses it, as with the two "CT" dreams below. The text goes into Value1, which
    // the purchase later returns as its name; the default -1 equals the name of a purchase without
    // a record. A null from AddMission is passed on to the caller.
    MissionDef_G* Declare(const char* level, const char* mission, s32 nameText = -1) {
        LevelData_G* l = Rig->Scripts->GetLevelData(level);
        if (!l) l = Rig->AddLevel(level, true);
        MissionDef_G* m = l->GetAdvancement()->AddMission(Name_Z(mission));
        if (m) m->Value1 = nameText;
        return m;
    }
    // Text of the line pushed last on the console's interpreter, or an empty string when there is
    // no interpreter or nothing is pushed.
    std::string TopPushed() {
        ConsoleInterp_Z* interp = Console.GetInterp();
        return interp && interp->GetNbPushed() ? interp->GetPushed(interp->GetNbPushed() - 1).Text : "";
    }
    // Owned by the fixture: created in SetUp and deleted in TearDown.
    SaveGameRig* Rig = nullptr;
    Console_Z Console;
};

TEST_F(PurchaseRules, ASoloGameFindsItsRecordWhenDeclaredAndIsUnlockedAfterOnePlay) {
    // Fetched once and kept through the whole test, so the later checks prove that this same
    // object picks up a record declared after it was made.
    CookingsessionPurchase* cake = TheShop().GetCookingsessionPurchase(2);
    // Made before the game-definition script: no record yet, locked, no name, nothing to play.
    EXPECT_EQ(cake->GetMission(), nullptr);
    EXPECT_FALSE(cake->IsUnlocked());
    EXPECT_EQ(cake->GetName(), -1);
    EXPECT_FALSE(cake->PlayMission());
    // The mission name is what ties the record to the purchase: index 2 of the cooking games
    // answers to MISSION_COOKINGCAKE1.
    MissionDef_G* m = Declare("KD", "MISSION_COOKINGCAKE1", 4321);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(cake->GetMission(), m);
    EXPECT_EQ(cake->GetName(), 4321);
    // Being declared is not enough to unlock the game; the play counter has to move from 0 to 1.
    EXPECT_FALSE(cake->IsUnlocked());
    m->IncreaseNbTimesPlayed();
    EXPECT_TRUE(cake->IsUnlocked());
    // Its mode: the cooking mode's owned flag.
    EXPECT_FALSE(cake->IsModeOwned());
    // Ownership of the mode is separate from the unlocking above: the played game still reported
    // its mode as not owned until this flag was set.
    TheShop().GetGameModePurchase(1)->LoadOwned(true);
    EXPECT_TRUE(cake->IsModeOwned());
    EXPECT_EQ(cake->GetMode(), TheShop().GetGameModePurchase(1));
    // Slides belong to mode 2 and multiplayer games to mode 3, while images have no mode and
    // return null.
    EXPECT_EQ(TheShop().GetSlidePurchase(0)->GetMode(), TheShop().GetGameModePurchase(2));
    EXPECT_EQ(TheShop().GetMultigamePurchase(2)->GetMode(), TheShop().GetGameModePurchase(3));
    EXPECT_EQ(TheShop().GetImagePurchase(2)->GetMode(), nullptr);
    EXPECT_TRUE(TheShop().GetChampionshipPurchase(0)->IsModeOwned());
}

TEST_F(PurchaseRules, AGameModeIsUnlockedByItsFirstPlayedGameWhichItThenGrants) {
    GamemodePurchase* dreams = TheShop().GetGameModePurchase(0);
    EXPECT_FALSE(dreams->IsUnlocked());
    // With no game played, the grant falls back to the first dream, index 0.
    EXPECT_EQ(dreams->GetGranted(), TheShop().GetDreamPurchase(0));
    Declare("CT", "MISSION_DREAM1");
    // Mission numbers start at 1 and purchase indexes at 0, so DREAM3 is dream 2. DREAM1 is
    // declared too but never played, which shows that the search looks at plays and not at mere
    // presence.
    MissionDef_G* third = Declare("CT", "MISSION_DREAM3");
    third->IncreaseNbTimesPlayed();
    EXPECT_TRUE(dreams->IsUnlocked());
    EXPECT_EQ(dreams->GetGranted(), TheShop().GetDreamPurchase(2));
    // Owning the mode passes ownership on to the granted game. With DREAM3 the first one played,
    // dream 2 becomes owned and dream 0 does not.
    dreams->SetOwned(true);
    EXPECT_TRUE(TheShop().GetDreamPurchase(2)->GetOwned());
    EXPECT_FALSE(TheShop().GetDreamPurchase(0)->GetOwned());
    // The multiplayer mode is always offered and keeps the raft race; the slide mode stays locked.
    EXPECT_TRUE(TheShop().GetGameModePurchase(3)->IsUnlocked());
    EXPECT_EQ(TheShop().GetGameModePurchase(3)->GetGranted(), TheShop().GetMultigamePurchase(0));
    EXPECT_FALSE(TheShop().GetGameModePurchase(2)->IsUnlocked());
}

// Championship records list their games by name ID, and ownership is looked up through those names
// at the time of the call. The steps go from no record, to a record with nothing owned, to one
// owned game, which is enough.
TEST_F(PurchaseRules, AChampionshipNeedsOneOwnedGameOfItsRecord) {
    ChampionshipPurchase* cooking = TheShop().GetChampionshipPurchase(0);
    EXPECT_FALSE(cooking->HasEnoughOwnedMiniGameSolo());  // no record yet
    MultiGameRecord_G* r = Rig->Scripts->AddChampionship(Name_Z("COOKINGSESSIONCHAMPIONSHIP"));
    // The three values are text ids, read back below as the name, the description and the message
    // about needing to own a game.
    r->Value1 = 601, r->Value2 = 602, r->Value3 = 603;
    // The list holds name IDs cast to s32, not purchase indexes. The number in a name is the index
    // plus one, so COOKINGSESSIONPURCHASE02 is cooking game 1.
    r->Values.Add(static_cast<s32>(Name_Z("COOKINGSESSIONPURCHASE01").GetID()));
    r->Values.Add(static_cast<s32>(Name_Z("COOKINGSESSIONPURCHASE02").GetID()));
    EXPECT_EQ(cooking->GetName(), 601);
    EXPECT_EQ(cooking->GetDescription(), 602);
    EXPECT_EQ(cooking->GetYouNeedToOwnMessage(), 603);
    EXPECT_FALSE(cooking->HasEnoughOwnedMiniGameSolo());
    TheShop().GetCookingsessionPurchase(1)->SetOwned(true);
    EXPECT_TRUE(cooking->HasEnoughOwnedMiniGameSolo());
    EXPECT_EQ(cooking->GetChampionship()->GetPurchase(1), TheShop().GetCookingsessionPurchase(1));
    // The record lists two games, so position 2 is past its end and gives null instead of a
    // purchase.
    EXPECT_EQ(cooking->GetChampionship()->GetPurchase(2), nullptr);
    // A combined championship counts across kinds; unknown names are not owned.
    MultiGameRecord_G* combo = Rig->Scripts->AddChampionship(Name_Z("COMBOCHAMPIONSHIP"));
    for (const char* n : {"COOKINGSESSIONPURCHASE02", "SLIDEPURCHASE03", "DREAMPURCHASE05", "NOSUCHGAME", "HIRESPURCHASE01"})
        combo->Values.Add(static_cast<s32>(Name_Z(n).GetID()));
    // Slide 2 is SLIDEPURCHASE03 in the list. Together with cooking game 1, owned earlier, it
    // makes the count 2; owning image 1 on the next line adds nothing.
    TheShop().GetSlidePurchase(2)->SetOwned(true);
    TheShop().GetImagePurchase(1)->SetOwned(true);
    // The pointer is fetched once. The count going from 2 to 3 after dream 4 is bought shows that
    // it is worked out on each call and not stored when the championship is found.
    const Championship* c = Championship::Find(Name_Z("COMBOCHAMPIONSHIP"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->nbOfPurchasesOwned(), 2);
    TheShop().GetDreamPurchase(4)->SetOwned(true);
    EXPECT_EQ(c->nbOfPurchasesOwned(), 3);
    // The dream championship looks among the dreams only.
    MultiGameRecord_G* dream = Rig->Scripts->AddChampionship(Name_Z("DREAMCHAMPIONSHIP"));
    dream->Values.Add(static_cast<s32>(Name_Z("SLIDEPURCHASE03").GetID()));
    dream->Values.Add(static_cast<s32>(Name_Z("DREAMPURCHASE05").GetID()));
    // Slide 2 and dream 4 are both owned by now, yet the count is 1, because the slide in this
    // list is passed over.
    EXPECT_EQ(Championship::Find(Name_Z("DREAMCHAMPIONSHIP"))->nbOfPurchasesOwned(), 1);
}

// Switches each cheat on, off and on again, with money as the visible effect. For id 20 the
// balance goes 0, 5000, 5000, 10000: paid at each switching on and untouched by switching off.
TEST_F(PurchaseRules, EveryCheatSwitchedOnAndOff) {
    for (s32 id = 0; id < Shop::NB_CHEATS; ++id) {
        SCOPED_TRACE(id);
        // The reset drops what the previous cheat granted, and setting the money to 0 makes any
        // balance seen below the work of this cheat alone.
        TheShop().Reset();
        TheShop().SetMoney(0);
        CheatPurchase* c = TheShop().GetCheatPurchase(id);
        c->SetActivated(true);
        EXPECT_TRUE(c->IsActivated());
        const s32 moneyOn = TheShop().GetMoney();
        // Only ids 20, 21 and 22 pay money; every other cheat must leave the balance at 0.
        const s32 expected = id == 20 ? 5000 : id == 21 ? 10000 : id == 22 ? 50000 : 0;
        EXPECT_EQ(moneyOn, expected);
        c->SetActivated(false);
        // These cheats go on reporting themselves as activated after being switched off. The
        // others follow the value they were last given, 19 included.
        const bool staysOn = id == 1 || id == 4 || (id >= 10 && id <= 18) || (id >= 20 && id <= 22);
        EXPECT_EQ(c->IsActivated(), staysOn);
        // A one-shot effect runs only when switched on.
        EXPECT_EQ(TheShop().GetMoney(), moneyOn);
        c->SetActivated(true);
        // Money is paid again even though the cheat was already reported as on: id 22 ends at
        // 100000.
        EXPECT_EQ(TheShop().GetMoney(), expected == 0 ? 0 : 2 * expected);
        EXPECT_TRUE(TheShop().IsCheatOn(id));
    }
    // The unlocking ones own their sets; 19 unlocks everything whatever the value.
    TheShop().Reset();
    // Cheat 13 covers multiplayer games and slides, but not the rough images.
    TheShop().GetCheatPurchase(13)->SetActivated(true);
    EXPECT_TRUE(TheShop().GetMultigamePurchase(3)->GetOwned());
    EXPECT_TRUE(TheShop().GetSlidePurchase(3)->GetOwned());
    EXPECT_FALSE(TheShop().GetRoughPurchase(0)->GetOwned());
    TheShop().Reset();
    TheShop().GetCheatPurchase(19)->SetActivated(false);
    EXPECT_TRUE(TheShop().GetRoughPurchase(0)->GetOwned());
    EXPECT_TRUE(TheShop().GetGameModePurchase(0)->GetOwned());
    // The value given is still what gets recorded, so the cheat reads as off although it has just
    // granted everything.
    EXPECT_FALSE(TheShop().IsCheatOn(19));
    TheShop().Reset();
    TheShop().GetCheatPurchase(12)->SetActivated(true);
    EXPECT_TRUE(TheShop().GetChampionshipPurchase(3)->GetOwned());
    // Checked straight after cheat 12 granted the championships: what a cheat hands out does not
    // by itself ask for a save.
    EXPECT_FALSE(TheShop().NeedToBeSaved());
}

TEST_F(PurchaseRules, TextButtonsOwnedAndNot) {
    ShopListDialog dialog;
    // Four buttons at the same place. Button 1 receives the item's text and button 4 its price or
    // its tick; the y of 0.3 given here is the one the ticked rows must keep.
    for (s32 id : {1, 2, 3, 4}) dialog.AddButton(id)->SetPosAndSize(0.1f, 0.3f, 0.5f, 0.1f);
    struct Row {
        Purchase* Item;
        bool Owned;
        s32 Text, Desc;
        const char* Line;  // the item's own text; null: none
        // True when the price button is turned into the small owned mark at x 0.855 in place of a
        // price.
        bool Ticked;
    };
    Shop& s = TheShop();
    s.GetImagePurchase(0)->SetOwned(true);
    s.GetRoughPurchase(3)->SetOwned(false);
    s.GetVideoPurchase(2)->SetOwned(true);
    // Activation is loaded as off for cheats 2 and 5, so that both rows start from a known state.
    s.GetCheatPurchase(2)->LoadActivated(false);
    s.GetCheatPurchase(5)->SetOwned(true);
    s.GetCheatPurchase(5)->LoadActivated(false);
    s.GetCheatPurchase(4)->SetOwned(false);
    s.GetCheatPurchase(13)->SetOwned(false);
    s.GetCheatPurchase(22)->SetOwned(false);
    // The rows mix owned and unowned items of several kinds. Cheats without a text of their own
    // show -1 and a numbered line instead, and that number is the id minus 3: cheat 4 gives 1, 13
    // gives 10 and 22 gives 19.
    const Row rows[] = {
        {s.GetImagePurchase(0), true, 7064, TT_SHOP_MEDIA_OWNED, nullptr, true},
        {s.GetRoughPurchase(3), false, 5718, TT_SHOP_NOT_OWNED, nullptr, false},
        {s.GetVideoPurchase(2), true, 5711, TT_SHOP_VIDEO_OWNED, nullptr, true},
        {s.GetGameModePurchase(1), false, 153, 7563, nullptr, false},
        {s.GetCheatPurchase(2), false, 6220, 6221, nullptr, false},
        {s.GetCheatPurchase(5), true, 6212, TT_SHOP_CHEAT_OFF, nullptr, true},
        {s.GetCheatPurchase(4), false, -1, 6203, " 1", false},
        {s.GetCheatPurchase(13), false, -1, 6245, " 10", false},
        {s.GetCheatPurchase(22), false, -1, 6265, " 19", false},
    };
    for (const Row& r : rows) {
        // Names the failing row by purchase type and id, for example when only one cheat goes
        // wrong.
        SCOPED_TRACE(std::to_string(r.Item->GetType()) + ":" + std::to_string(r.Item->GetId()));
        r.Item->SetTextButton(&dialog, 1, 2, 3, 4);
        Button_G* b = dialog.GetButton(1);
        Button_G* price = dialog.GetButton(4);
        EXPECT_EQ(b->IsOwned(), r.Owned);
        EXPECT_EQ(b->GetTextId(), r.Text);
        if (r.Line) {
            ASSERT_NE(b->GetAddText(), nullptr);
            const std::string line = b->GetAddText();
            // Only the end of the line is compared, since the number follows a translated word.
            // The leading space in the expected text keeps " 1" from matching a line that ends in
            // 11.
            EXPECT_EQ(line.substr(line.size() - std::strlen(r.Line)), r.Line);
        }
        if (r.Ticked) {
            // The mark gets its own x and width but stays on the row's height. Cheat 5 shows it as
            // well: being owned decides, not being switched on.
            EXPECT_FLOAT_EQ(price->GetXPos(), 0.855f);
            EXPECT_FLOAT_EQ(price->GetYPos(), 0.3f);
            EXPECT_FLOAT_EQ(price->GetXSize(), 0.07f);
            EXPECT_EQ(price->GetAddText(), nullptr);
        } else if (r.Item->GetPrice() != -1) {
            ASSERT_NE(price->GetAddText(), nullptr);  // the price line
        } else {
            EXPECT_EQ(price->GetAddText(), nullptr);  // a code-only cheat shows no price
        }
        // One dialog serves all rows, so the price button is put back by hand. Otherwise the next
        // row would inherit the tick's position, or a price line that the null checks would then
        // see.
        price->SetPosAndSize(0.7f, 0.3f, 0.1f, 0.1f);
        price->SetAddText(nullptr);
    }
    // The image button: the item's picture when owned, the padlock when not.
    s.GetImagePurchase(0)->SetImageButton(&dialog, 1, 2, 3, Name_Z("bitmap_normal"));
    // The owned state is set again by each call, so the same button turns from owned to not owned
    // when a second item is put on it.
    EXPECT_TRUE(dialog.GetButton(1)->IsOwned());
    s.GetRoughPurchase(3)->SetImageButton(&dialog, 1, 2, 3, Name_Z("bitmap_normal"));
    EXPECT_FALSE(dialog.GetButton(1)->IsOwned());
}

// The formatter takes one number and must not act on any other placeholder, because the format
// comes from game data and could ask for more arguments than are given.
TEST_F(PurchaseRules, APriceTextFromTheDiscNeverReadsAMissingArgument) {
    char out[64];
    FormatTextNumber(out, sizeof out, "%d points", 18000);
    EXPECT_STREQ(out, "18000 points");
    // The first %d takes the 5 and %% becomes a single percent sign. The %s, the second %d and the
    // %x are copied out as they stand.
    FormatTextNumber(out, sizeof out, "%s %d %d %% %x", 5);
    EXPECT_STREQ(out, "%s 5 %d % %x");
    // A size of 4 leaves room for three characters and the terminator, so the number is cut to
    // "123". The %ld form takes the number as well.
    FormatTextNumber(out, 4, "%ld pts", 123456);
    EXPECT_STREQ(out, "123");
    // A null format gives an empty string, so a missing text is harmless to callers.
    FormatTextNumber(out, sizeof out, nullptr, 1);
    EXPECT_STREQ(out, "");
}

TEST_F(PurchaseRules, HighScoreRowsOfSoloAndMultiplayerGames) {
    ShopListDialog dialog;
    // Parallel lists of button ids: entry i of each one is the name, time or score button of place
    // i.
    const s32 names[] = {10, 11, 12}, times[] = {20, 21, 22}, scores[] = {30, 31, 32};
    for (s32 id : {10, 11, 12, 20, 21, 22, 30, 31, 32, 40}) dialog.AddButton(id);
    // The base hides every listed row.
    TheShop().GetImagePurchase(1)->SetHighScoresButtons(&dialog, 3, names, times, scores, nullptr, nullptr, -1);
    for (s32 id : {10, 11, 12, 20, 21, 22, 30, 31, 32}) EXPECT_TRUE(dialog.GetButton(id)->IsHidden()) << id;
    // GLISSADE1 is the mission behind slide 0. Only its first place is filled in, so the second
    // row shows what an empty place looks like.
    MissionDef_G* m = Declare("KD", "MISSION_GLISSADE1");
    m->BestNames[0].Set("ANNA");
    m->BestScores[0] = 120;
    // 61.5 seconds prints as 01:01:50, that is minutes, seconds and hundredths.
    m->BestTimes[0] = Time(61.5f);
    TheShop().GetSlidePurchase(0)->SetHighScoresButtons(&dialog, 3, names, times, scores, nullptr, nullptr, -1);
    EXPECT_FALSE(dialog.GetButton(10)->IsHidden());
    EXPECT_STREQ(dialog.GetButton(10)->GetAddText(), "ANNA");
    EXPECT_STREQ(dialog.GetButton(30)->GetAddText(), "120");
    EXPECT_STREQ(dialog.GetButton(20)->GetAddText(), "01:01:50");
    // The second score was never set, and an empty place prints question marks.
    EXPECT_STREQ(dialog.GetButton(31)->GetAddText(), "???");
    // A multiplayer record without levels changes nothing; with "MultiKN" first, its mission's rows.
    for (s32 id : {10, 40}) dialog.GetButton(id)->SetHidden(true);
    MultiGameRecord_G* r = Rig->Scripts->AddMultiGame(Name_Z("ITEMCOLLECTIONMULTIGAME"));
    // The record exists but lists no level, so there is no mission to read scores from. Buttons 10
    // and 40 were hidden just before and must stay so.
    TheShop().GetMultigamePurchase(3)->SetHighScoresButtons(&dialog, 3, names, times, scores, nullptr, nullptr, 40);
    EXPECT_TRUE(dialog.GetButton(10)->IsHidden());
    EXPECT_TRUE(dialog.GetButton(40)->IsHidden());
    LevelData_G* level = Rig->AddLevel("MultiKN", true);
    MissionDef_G* collect = level->GetAdvancement()->AddMission(Name_Z("MISSION_MULTI_COLLECT1"));
    ASSERT_NE(collect, nullptr);
    // The name goes into the second place, so it has to come out on button 11 and not on button
    // 10.
    collect->BestNames[1].Set("BOB");
    // Multiplayer records hold level handles here, unlike the championship records above, which
    // hold name IDs.
    r->Values.Add(static_cast<s32>(level->GetHandle().GetValue()));
    EXPECT_EQ(TheShop().GetMultigamePurchase(3)->GetScoresMission(), collect);
    TheShop().GetMultigamePurchase(3)->SetHighScoresButtons(&dialog, 3, names, times, scores, nullptr, nullptr, 40);
    EXPECT_FALSE(dialog.GetButton(40)->IsHidden());
    EXPECT_STREQ(dialog.GetButton(11)->GetAddText(), "BOB");
}

TEST_F(PurchaseRules, PlayingASoloGameLaunchesItsLevelAfterTheMenu) {
    MissionDef_G* m = Declare("KD", "MISSION_COOKINGPLATE1");
    // Set to the opposite of what a launch must leave behind: the mission has to end up opened and
    // no longer won.
    m->Opened = 0, m->MenuOpened = 0, m->MenuWon = 1;
    LevelData_G* level = Rig->Scripts->GetLevelData("KD");
    level->GetAdvancement()->LevelUnlocked = 0;
    // The launch command is written to the agent's after-menu buffer, so without an agent the
    // checks below could not read it.
    ASSERT_TRUE(Rig->Agent());
    // The launcher is static. Starting from the story makes the change to the minigame menu
    // visible, and the last line puts the story value back for later tests.
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
    ASSERT_TRUE(TheShop().GetCookingsessionPurchase(0)->PlayMission());
    // The level name comes from the mission's level. The command waits in the buffer and is not
    // run at once.
    EXPECT_STREQ(Rig->Agent()->GetAfterMenuBuffer(0), "PlayLevel KD P_KAVO");
    EXPECT_EQ(MissionManager_G::IsMissionLaunchedFrom(), LAUNCHER_MINIGAME_MENU);
    EXPECT_EQ(level->GetAdvancement()->LevelUnlocked, 1);
    EXPECT_TRUE(m->IsOpened(false));
    EXPECT_FALSE(m->IsWon(false));
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
}

TEST_F(PurchaseRules, PlayingAVideoStopsTheMusicAndQueuesItsVersion) {
    MusicStops sound;
    // The global now points at a local of this test; TearDown clears it.
    gData.SoundMgr = &sound;
    struct Row {
        s32 Video, Language;
        const char* Line;
    };
    // The last digit is the version, which does not always follow the language: video 2 in
    // language 4 plays 024, but video 4 in language 3 plays 041. Video 0 uses the number 05 and
    // version 1 for both languages tried.
    const Row rows[] = {{2, 4, "ChoosePlayMovie shop\\video024"}, {2, 2, "ChoosePlayMovie shop\\video022"},
                        {1, 1, "ChoosePlayMovie shop\\video011"}, {4, 3, "ChoosePlayMovie shop\\video041"},
                        {0, 4, "ChoosePlayMovie shop\\video051"}, {0, 2, "ChoosePlayMovie shop\\video051"}};
    for (const Row& r : rows) {
        Language_Z::LangLoaded = r.Language;
        // Taken before each play, so the check asks for exactly one stop per video, whatever the
        // earlier rows added.
        const int stops = sound.Stops;
        ASSERT_TRUE(TheShop().GetVideoPurchase(r.Video)->Play());
        EXPECT_EQ(TopPushed(), r.Line);
        EXPECT_EQ(sound.Stops, stops + 1);
        EXPECT_FLOAT_EQ(sound.Fade, 0.0f);
        // Starts the interpreter afresh, so that a row is not judged by a line queued for the one
        // before.
        Console.GetInterp()->Init();
    }
}

}  // namespace
