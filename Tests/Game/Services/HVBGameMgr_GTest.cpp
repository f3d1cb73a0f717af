// The game manager: its default options, set-up, volumes applied to the sound manager, the fade,
// play time, video mode, screen offsets, language choice and what the extras menu plays next.
#include "Game/Services/HVBGameMgr_G.h"

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Game/Extras/Shop.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Platform/SC/SCHost.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// One volume sent to the sound manager, tagged with its channel so that a single list keeps the
// order across channels.
struct VolumeCall {
    char Kind;  // 'm' music, 's' effects, 'd' dialogue
    f32 Volume;
    // Exact float comparison is enough here: the expected volumes are sixteenths or halves of
    // them, which a float holds exactly.
    bool operator==(const VolumeCall& o) const { return Kind == o.Kind && Volume == o.Volume; }
};

// Stands in for the sound manager through gData.SoundMgr and logs each volume, so tests can check
// both the value and the number of calls.
struct VolumeRecorder : SoundManager_Z {
    std::vector<VolumeCall> Calls;
    void SetMusicVol(f32 v) override { Calls.push_back({'m', v}); }
    void SetSfxVol(f32 v) override { Calls.push_back({'s', v}); }
    void SetDlgVol(f32 v) override { Calls.push_back({'d', v}); }
};

// Logs the arguments as passed: these are movements of the origin, not absolute positions.
struct OriginRecorder : Renderer_Z {
    std::vector<std::pair<s32, s32>> Moves;
    void MoveScreenOrigin(s32 x, s32 y) override { Moves.push_back({x, y}); }
};

// The manager reads and writes global state: console settings, screen ratio, sound manager and
// aspect source. The fixture saves what it replaces and restores it, so the tests do not depend on
// their order.
class GameMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSettings = SCHostGetSettings();
        savedRatio = Renderer_Z::GetScreenRatio();
        gData.SoundMgr = &sound;
        savedSource = HVBGameMgr_G::GetAspectRatioSource();
        // Connects the manager to the console settings, so that SetConsoleAspect decides what
        // InitConfiguration sees.
        HVBGameMgr_G::SetAspectRatioSource(&ConsoleConfiguration::GetAspectRatio);
    }
    void TearDown() override {
        // The recorder is a member of the fixture and dies with it, so the global pointer must not
        // outlive the test.
        gData.SoundMgr = nullptr;
        gData.MainRdr = nullptr;
        SCHostSetSettings(savedSettings);
        // Just two screens can be restored: a saved ratio of exactly 4/3 gives the narrow one, and
        // any other value gives 16:9.
        Renderer_Z::SwitchScreen(savedRatio == 4.0f / 3.0f ? SCREEN_4_3 : SCREEN_16_9);
        // A static switch; left on, it would make Init fail in later tests.
        Shop::RefuseInit = false;
        HVBGameMgr_G::SetAspectRatioSource(savedSource);
    }
    // Starts from the saved settings each time and changes the aspect alone, so repeated calls do
    // not build on each other.
    void SetConsoleAspect(bool wide) {
        SCHostSettings s = savedSettings;
        s.aspect = wide ? 1 : 0;
        SCHostSetSettings(s);
    }

    SCHostSettings savedSettings;
    f32 savedRatio = 0.0f;
    HVBGameMgr_G::AspectRatioFn savedSource = nullptr;
    VolumeRecorder sound;
};

TEST_F(GameMgrTest, InitConfigurationAsksTheInstalledAspectSourceAndIsNarrowWithoutOne) {
    // The console setting is the opposite of the expected result in both halves. A manager that
    // read the console directly would give 1 here and 0 below.
    SetConsoleAspect(true);
    HVBGameMgr_G::SetAspectRatioSource(nullptr);
    {
        HVBGameMgr_G mgr;
        mgr.InitConfiguration();
        EXPECT_EQ(mgr.GetConfig().VideoMode, 0);
    }
    SetConsoleAspect(false);
    HVBGameMgr_G::SetAspectRatioSource([] { return true; });
    HVBGameMgr_G mgr;
    mgr.InitConfiguration();
    EXPECT_EQ(mgr.GetConfig().VideoMode, 1);
}

TEST_F(GameMgrTest, InitConfigurationHoldsTheDefaultsAndEveryOtherByteIsZero) {
    // Both aspects run through the full list, which shows that the video mode is the one option
    // depending on the console.
    for (const bool wide : {false, true}) {
        SetConsoleAspect(wide);
        HVBGameMgr_G mgr;
        mgr.InitConfiguration();
        const ConfigSaveStruct_G& c = mgr.GetConfig();
        EXPECT_EQ(c.VideoMode, wide ? 1 : 0) << wide;
        EXPECT_EQ(c.MusicVolume, 8);
        EXPECT_EQ(c.SfxVolume, 8);
        EXPECT_EQ(c.DialogVolume, 8);
        EXPECT_EQ(c.CamSens, 16u);
        EXPECT_EQ(c.ScreenPosX, 0);
        EXPECT_EQ(c.ScreenPosY, 0);
        EXPECT_EQ(c.SubTitles, 1);
        EXPECT_EQ(c.InvertX, 0);
        EXPECT_EQ(c.InvertY, 0);
        EXPECT_EQ(c.Reserved, 0);
        EXPECT_EQ(c.Difficulty, 2);
        // Every difficulty but the first starts unlocked.
        const u8 unlocked[5] = {0, 1, 1, 1, 1};
        for (s32 i = 0; i < 5; ++i) EXPECT_EQ(c.DifficultyUnlocked[i], unlocked[i]) << i;
        for (s32 i = 0; i < 4; ++i) EXPECT_EQ(c.Flags[i], 0) << i;
        for (s32 i = 0; i < 3; ++i) EXPECT_EQ(c.Reserved2[i], 0) << i;
        EXPECT_FLOAT_EQ(mgr.LightLevel[0], 0.0f);
        EXPECT_FLOAT_EQ(mgr.LightLevel[1], 0.1f);
        const SaveStruct& h = mgr.GetHeader();
        EXPECT_EQ(h.LevelDataId, 1);
        EXPECT_EQ(h.Padding, 0);
        // Checks the whole name buffer, since text left behind a leading zero would still look
        // like an empty name.
        for (s32 i = 0; i < Name::SIZE; ++i) EXPECT_EQ(h.ProfileName.Text[i], 0) << i;
        ASSERT_NE(mgr.LastSaved, nullptr);
        EXPECT_EQ(mgr.LastSavedSize, 0x10800);
        s32 nonZero = 0;
        // Counts the non-zero bytes so that a bad buffer gives one failure instead of up to 67584.
        for (s32 i = 0; i < mgr.LastSavedSize; ++i) nonZero += mgr.LastSaved[i] != 0;
        EXPECT_EQ(nonZero, 0);
    }
}

TEST_F(GameMgrTest, InitClearsTheFlagsAndTheHeaderAndAnswersTheShops) {
    HVBGameMgr_G mgr;
    // Each value is first set to something Init has to undo; on a fresh manager the checks below
    // could pass without Init doing anything.
    mgr.GetConfig().Flags[2] = 7;
    mgr.GetHeader().ProfileName.Set("Remy");
    mgr.GetHeader().LevelDataId = 5;
    mgr.AddTime(12.0f);
    mgr.FileIdToLoad = 2, mgr.AutoSave = true, mgr.PlayWithoutSaving = true;
    mgr.GetShop().SetMoney(40);
    EXPECT_TRUE(mgr.Init());
    EXPECT_TRUE(mgr.InitOk);
    EXPECT_EQ(mgr.GetConfig().Flags[2], 0);
    EXPECT_TRUE(mgr.GetHeader().ProfileName.IsEmpty());
    EXPECT_EQ(mgr.GetHeader().LevelDataId, 1);
    EXPECT_EQ(mgr.GetPlayTime(), 0.0f);
    EXPECT_EQ(mgr.FileIdToLoad, -1);
    EXPECT_FALSE(mgr.AutoSave);
    EXPECT_FALSE(mgr.PlayWithoutSaving);
    EXPECT_EQ(mgr.GetMoney(), 0);
    // The amount is signed, so spending is adding a negative: 30 - 12 = 18.
    mgr.AddMoney(30);
    mgr.AddMoney(-12);
    EXPECT_EQ(mgr.GetMoney(), 18);

    // The same manager has just succeeded, so InitOk must be taken back to false, not merely left
    // alone.
    Shop::RefuseInit = true;
    EXPECT_FALSE(mgr.Init());
    EXPECT_FALSE(mgr.InitOk);
}

// The cases run in order on one manager and each starts from the volumes the previous one left.
// The first row relies on a new manager holding 8 for all three.
TEST_F(GameMgrTest, VolumesAreClampedStoredAndAppliedAsSixteenths) {
    HVBGameMgr_G mgr;
    const struct {
        void (*Op)(HVBGameMgr_G&);
        // The volumes expected after the operation, clamped to 0..16. The setters read their
        // unsigned argument as signed: 0xFFFFFFFF counts as -1 and gives 0, not 16. Adding
        // 0x7FFFFFFF to 5 must also end at 16 instead of wrapping to a negative.
        s32 Music, Sfx, Dialog;
        // The one call expected, volume / 16: a dialog volume of 3 gives 0.1875.
        VolumeCall Call;
    } cases[] = {
        {[](HVBGameMgr_G& m) { m.SetMusicVolume(25); }, 16, 8, 8, {'m', 1.0f}},
        {[](HVBGameMgr_G& m) { m.SetDialogVolume(3); }, 16, 8, 3, {'d', 0.1875f}},
        {[](HVBGameMgr_G& m) { m.ChangeDialogVolume(-5); }, 16, 8, 0, {'d', 0.0f}},
        {[](HVBGameMgr_G& m) { m.SetSfxVolume(0xFFFFFFFFu); }, 16, 0, 0, {'s', 0.0f}},
        {[](HVBGameMgr_G& m) { m.SetSfxVolume(0x80000000u); }, 16, 0, 0, {'s', 0.0f}},
        {[](HVBGameMgr_G& m) { m.ChangeSfxVolume(5); }, 16, 5, 0, {'s', 0.3125f}},
        {[](HVBGameMgr_G& m) { m.ChangeSfxVolume(0x7FFFFFFF); }, 16, 16, 0, {'s', 1.0f}},
        {[](HVBGameMgr_G& m) { m.ChangeMusicVolume(-4); }, 12, 16, 0, {'m', 0.75f}},
        {[](HVBGameMgr_G& m) { m.ChangeMusicVolume(-0x7FFFFFFF - 1); }, 0, 16, 0, {'m', 0.0f}},
        {[](HVBGameMgr_G& m) { m.SetMusicVolume(16); }, 16, 16, 0, {'m', 1.0f}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        sound.Calls.clear();
        cases[i].Op(mgr);
        EXPECT_EQ(mgr.GetMusicVolume(), cases[i].Music) << i;
        EXPECT_EQ(mgr.GetSfxVolume(), cases[i].Sfx) << i;
        EXPECT_EQ(mgr.GetDialogVolume(), cases[i].Dialog) << i;
        // Comparing the whole list also proves that the other two channels were not sent again.
        EXPECT_EQ(sound.Calls, std::vector<VolumeCall>{cases[i].Call}) << i;
    }
}

TEST_F(GameMgrTest, TheFadeLowersTheEffectsOnlyAndOncePerFactor) {
    HVBGameMgr_G mgr;
    // 12 / 16 = 0.75 at full level, so a fade of 0.5 sends 0.375. The stored volume survives the
    // Init below.
    mgr.SetSfxVolume(12);
    mgr.SetMusicVolume(8);
    ASSERT_TRUE(mgr.Init());
    sound.Calls.clear();
    EXPECT_FLOAT_EQ(mgr.GetFadeVolume(), 1.0f);  // no fade yet
    mgr.SetFadeVolume(0.5f);
    mgr.SetFadeVolume(0.5f);
    // The second request with the same factor sends nothing, and no music or dialog call appears.
    EXPECT_EQ(sound.Calls, (std::vector<VolumeCall>{{'s', 0.375f}}));
    EXPECT_FLOAT_EQ(mgr.GetFadeVolume(), 0.5f);
    mgr.SetFadeVolume(1.0f);
    EXPECT_EQ(sound.Calls, (std::vector<VolumeCall>{{'s', 0.375f}, {'s', 0.75f}}));
    // Init forgets the factor: the same factor applies again.
    ASSERT_TRUE(mgr.Init());
    sound.Calls.clear();
    mgr.SetFadeVolume(1.0f);
    EXPECT_EQ(sound.Calls, (std::vector<VolumeCall>{{'s', 0.75f}}));
    EXPECT_EQ(mgr.GetMusicVolume(), 8);
}

TEST_F(GameMgrTest, PlayTimeCarriesWholeHours) {
    HVBGameMgr_G mgr;
    // 3599.9 + 0.25 = 3600.15: one hour is carried and 0.15 s remains. The tolerance is needed
    // because floats near 3600 are about 0.00024 apart.
    mgr.GetHeader().PlaySeconds = 3599.9f;
    mgr.AddTime(0.25f);
    EXPECT_NEAR(mgr.GetPlaySeconds(), 0.15f, 1e-3f);
    EXPECT_EQ(mgr.GetPlayHours(), 1.0f);
    mgr.AddTime(1.0f);
    EXPECT_NEAR(mgr.GetPlaySeconds(), 1.15f, 1e-3f);
    EXPECT_EQ(mgr.GetPlayHours(), 1.0f);
    // Sets the seconds alone; the hour already counted stays, so the next carry gives 2.
    mgr.GetHeader().PlaySeconds = 3599.5f;
    mgr.AddTime(1.0f);
    EXPECT_NEAR(mgr.GetPlaySeconds(), 0.5f, 1e-3f);
    EXPECT_EQ(mgr.GetPlayHours(), 2.0f);
    mgr.BeginNewGame(1, 1);
    EXPECT_FLOAT_EQ(mgr.LightLevel[1], 0.1f);
}

TEST_F(GameMgrTest, VideoModeSwitchesTheScreenOnlyWhenTheRatioDiffers) {
    // Mode 1 is wide and mode 0 narrow. Mode 7 is stored as given but leaves the screen at
    // whatever ratio it had.
    const struct {
        ScreenType Ratio;
        s32 Mode;
        f32 After;
    } cases[] = {
        {SCREEN_4_3, 1, 16.0f / 9.0f}, {SCREEN_16_9, 0, 4.0f / 3.0f}, {SCREEN_4_3, 0, 4.0f / 3.0f},
        {SCREEN_16_9, 1, 16.0f / 9.0f}, {SCREEN_4_3, 7, 4.0f / 3.0f}, {SCREEN_16_9, 7, 16.0f / 9.0f},
    };
    HVBGameMgr_G mgr;
    for (const auto& c : cases) {
        // Sets the starting ratio for each case, since the previous one may have switched it.
        Renderer_Z::SwitchScreen(c.Ratio);
        mgr.SetVideoMode(c.Mode);
        EXPECT_EQ(mgr.GetVideoMode(), c.Mode);
        EXPECT_FLOAT_EQ(Renderer_Z::GetScreenRatio(), c.After) << c.Ratio << " " << c.Mode;
    }
}

TEST_F(GameMgrTest, ScreenOffsetsMoveTheOriginByTheDifference) {
    OriginRecorder rdr;
    gData.MainRdr = &rdr;
    HVBGameMgr_G mgr;
    mgr.SetScreenPosX(12);
    mgr.SetScreenPosX(5);
    mgr.SetScreenPosY(-3);
    // The origin starts at 0, so 12 moves it by 12; going from 12 to 5 then moves it by 5 - 12 =
    // -7. The axis that is not set gets 0.
    EXPECT_EQ(rdr.Moves, (std::vector<std::pair<s32, s32>>{{12, 0}, {-7, 0}, {0, -3}}));
    EXPECT_EQ(mgr.GetScreenPosX(), 5);
    EXPECT_EQ(mgr.GetScreenPosY(), -3);
    // The recorder is local and is destroyed before TearDown runs, so the pointer is cleared here.
    gData.MainRdr = nullptr;
}

TEST_F(GameMgrTest, AKnownLanguageIsSelectedWithItsEntryAndAnUnknownOneIsReported) {
    ScriptManager_G scripts;
    gData.ScriptMgr = &scripts;
    langDefine a;
    a.NameTextId = 100, a.TextLang = 3, a.DialogLang = 4, a.VideoLang = 5, a.ConsoleLang = 1;
    langDefine b;
    b.NameTextId = 101, b.TextLang = 6, b.DialogLang = 7, b.VideoLang = 8, b.ConsoleLang = 2;
    scripts.GetArrayLang()->AddLangDefine(a);
    scripts.GetArrayLang()->AddLangDefine(b);
    HVBGameMgr_G& mgr = *scripts.GetHVBGameMgr();
    // The argument is matched against TextLang, not used as an index: 6 picks the second entry,
    // whose other three languages are then copied to the globals.
    mgr.SetCurrentLanguage(6);
    EXPECT_EQ(Language_Z::LangLoaded, 6);
    EXPECT_EQ(Language_Z::LangForWav, 7);
    EXPECT_EQ(Language_Z::LangForMpeg, 8);
    EXPECT_EQ(Language_Z::LangLoadedConsole, 2);
    {
        AssertCapture asserts;
        mgr.SetCurrentLanguage(9);
        ASSERT_EQ(asserts.records.size(), 1u);
        EXPECT_EQ(asserts.records[0].message, "Language not found !");
    }
    // The failed request left the earlier selection in place.
    EXPECT_EQ(Language_Z::LangLoaded, 6);
    EXPECT_EQ(Language_Z::LangForWav, 7);
    // The script manager is local to this test, so the global must not keep pointing at it.
    gData.ScriptMgr = nullptr;
}

// Counts destructions. The destructor overrides a virtual one, so deleting through the base
// pointer is counted too.
struct CountedPlay : IsToBePlayed {
    static inline s32 Deleted = 0;
    ~CountedPlay() override { ++Deleted; }
};

TEST_F(GameMgrTest, WhatPlaysNextIsOwnedAndReplaced) {
    // The counter is static and would carry over when the test is repeated in one process.
    CountedPlay::Deleted = 0;
    {
        HVBGameMgr_G mgr;
        CountedPlay* first = new CountedPlay;
        // Ownership passes to the manager here; the test must not delete the object itself.
        mgr.SetIsToBePlayed(first);
        EXPECT_EQ(mgr.GetIsToBePlayed(), first);
        mgr.SetIsToBePlayed(new CountedPlay);
        // The replaced object is deleted at once, so the local pointer to it dangles from here on.
        EXPECT_EQ(CountedPlay::Deleted, 1);
        mgr.SetIsToBePlayed(nullptr);
        EXPECT_EQ(CountedPlay::Deleted, 2);
        EXPECT_EQ(mgr.GetIsToBePlayed(), nullptr);
        // Left in place on purpose, so that the end of this block has something to delete.
        mgr.SetIsToBePlayed(new CountedPlay);
    }
    EXPECT_EQ(CountedPlay::Deleted, 3);  // the destructor deletes the last
}

}  // namespace
