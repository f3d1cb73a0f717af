// The timer and race pages (countdown box, stopwatch, heist record, wrong way, raft icons), the heist
// station pages (semaphore hit test and cursor, shooting slots, control panel) and the gauges
// (mini-game timer, anger gauge, shake prompt) of the per-player HUD.
#include <cmath>
#include <cstring>
#include <string>

#include "Engine/Scene/Material_Z.h"
#include "Tests/Game/Interface/PlayerHudFixture.h"

namespace {

constexpr f32 kTsgPi = 3.14159265358979f;
// Turns degrees into radians by multiplication.
constexpr f32 kTsgDeg = kTsgPi / 180.0f;

// Semaphore station whose answers are plain fields, so a test can move the pointer or give a
// signal between two draws.
struct SemaphoreDouble : SemaphoreHudStation {
    s32 GetPreloadWait() override { return Preload; }
    void GetPointer(f32& x, f32& y) override { x = X, y = Y; }
    bool GetSignalKey(s32& key) override {
        // The key is filled in even when the answer is false, so the page has to go by the
        // returned value and not by the key.
        key = Signal;
        return GivesSignal;
    }
    Material_ZHdl GetSignalMaterial() override { return SignalMat; }
    Material_ZHdl GetCursorMaterial() override { return CursorMat; }
    void SetHoveredKey(s32 key) override {
        // The base class keeps the key that the tests read back; the counter beside it shows
        // whether a draw wrote at all, even the same value.
        SemaphoreHudStation::SetHoveredKey(key);
        ++Writes;
    }
    // A preload wait of -1 means that nothing is left to load; the page shows only then.
    s32 Preload = -1, Signal = -1, Writes = 0;
    bool GivesSignal = false;
    f32 X = 0.5f, Y = 0.5f;
    Material_ZHdl SignalMat, CursorMat;
};

struct ShootDouble : ShootTargetHudStation {
    // Past the five targets it returns an empty handle instead of reading outside the array.
    Material_ZHdl GetListTargetMatByIndex(u8 i) override { return i < 5 ? Targets[i] : Material_ZHdl(); }
    s32 GetTargetNumber() override { return Number; }
    Material_ZHdl GetFrameMaterial() override { return Frame; }
    Material_ZHdl GetDoneMaterial() override { return Done; }
    Material_ZHdl Targets[5], Frame, Done;
    // Counts from one: with 4, slots 0 to 2 are done and slot 3 is the current target.
    s32 Number = 1;
};

struct PanelDouble : ControlPanelHudStation {
    bool IsPanelOn() override { return On; }
    s32 GetNbSwitches() override { return Switches; }
    // Even switches are on and odd ones off, so the expected material follows from the index
    // alone.
    bool IsSwitchOn(s32 k) override { return k % 2 == 0; }
    Material_ZHdl GetSwitchOnMaterial() override { return OnMat; }
    Material_ZHdl GetSwitchOffMaterial() override { return OffMat; }
    s32 GetScore() override { return Score; }
    s32 GetTargetScore() override { return Target; }
    bool On = true;
    s32 Switches = 5, Score = 3, Target = 12;
    Material_ZHdl OnMat, OffMat;
};

class TimerStationGaugePagesTest : public PlayerHudTest {
protected:
    void SetUp() override {
        PlayerHudTest::SetUp();
        // Materials are created by class name, so the factory has to be registered before the
        // first NewMaterial call.
        gData.ClassMgr->RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
    }
    Material_ZHdl NewMaterial(const char* name) {
        Material_ZHdl h = gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z(name));
        EXPECT_TRUE(h.GetPtr() != nullptr);
        return h;
    }
    // One countdown update at that time left.
    Color TimerAt(f32 t) {
        // The page compares the new time with the one from its previous update, so the result
        // depends on the order of the calls and not only on t.
        Hud->DrawTimer.SetTime(t);
        Hud->DrawTimer.UpdatePage(kStep);
        return Hud->DrawTimer.GetItem(0)->BoxColor;
    }
    // Exact comparison works because 0, 0.5 and 1 have no rounding error as floats.
    static bool IsRed(const Color& c) { return c.r == 0.5f && c.g == 0.0f && c.b == 0.0f; }
    static bool IsPlain(const Color& c) { return c.r == 0.5f && c.g == 0.5f && c.b == 0.5f && c.a == 1.0f; }
};

// ---- countdown box ----

TEST_F(TimerStationGaugePagesTest, AFallingCountdownBlinksRedInTheSecondHalfOfEachOfItsLastTenSeconds) {
    // The red rows have a fraction above one half (9.7, 8.6, 0.6), the plain ones in the last ten
    // seconds a smaller one (9.3, 8.2). Times above ten stay plain.
    struct Row {
        f32 t;
        bool red;
    } rows[] = {{11.4f, false}, {10.2f, false}, {9.7f, true}, {9.3f, false}, {8.6f, true}, {8.2f, false}, {0.6f, true}};
    TimerAt(12.0f);  // the first time only starts the countdown
    for (const Row& r : rows) {
        const Color c = TimerAt(r.t);
        EXPECT_EQ(IsRed(c), r.red) << r.t;
        EXPECT_EQ(IsPlain(c), !r.red) << r.t;
    }
    // Restarted from 8.6 (red) to 9.3: the rising time is only remembered, the box stays red.
    EXPECT_TRUE(IsRed(TimerAt(8.6f)));
    EXPECT_TRUE(IsRed(TimerAt(9.3f)));
    // The rise replaces the remembered time, which is what lets 9.2 count as falling in the next
    // update.
    EXPECT_FLOAT_EQ(Hud->DrawTimer.PreviousTime, 9.3f);
    // The text follows the new time although the colour does not.
    EXPECT_STREQ(Hud->DrawTimer.TimeText, "00:09");
    EXPECT_TRUE(IsPlain(TimerAt(9.2f)));  // falling again
}

TEST_F(TimerStationGaugePagesTest, TheCountdownShowsZeroToAThousandSecondsAndWaitsForTheLevelAgent) {
    TimerAt(1500.0f);
    // The time is limited to 1,000 seconds, which is 16 minutes 40.
    EXPECT_STREQ(Hud->DrawTimer.TimeText, "16:40");
    TimerAt(-2.0f);
    EXPECT_STREQ(Hud->DrawTimer.TimeText, "00:00");
    // Going from -2 to 9 is a rise and leaves the colour alone; the step down to 8.6 then turns
    // the box red.
    TimerAt(9.0f);
    TimerAt(8.6f);
    ASSERT_TRUE(IsRed(Hud->DrawTimer.GetItem(0)->BoxColor));
    Hud->LevelAgent = false;
    const f32 shown = Hud->DrawTimer.ShownTime;
    TimerAt(42.2f);
    // Without the level agent the new time reaches neither the text nor the colour: both still
    // show 8.6.
    EXPECT_STREQ(Hud->DrawTimer.TimeText, "00:08");
    EXPECT_TRUE(IsRed(Hud->DrawTimer.GetItem(0)->BoxColor));
    EXPECT_GT(Hud->DrawTimer.ShownTime, shown);  // the base update ran
}

TEST_F(TimerStationGaugePagesTest, TheCountdownLayoutAndItsFlag) {
    PageDrawTimer& p = Hud->DrawTimer;
    EXPECT_FLOAT_EQ(p.X, 0.75f);
    EXPECT_FLOAT_EQ(p.Height, 0.15f);
    ASSERT_EQ(p.GetNbItems(), 2);
    EXPECT_EQ(p.GetItem(0)->BoxStyle, 5);
    EXPECT_FLOAT_EQ(p.GetItem(0)->CornerScale, 0.3f);
    // Compares addresses, not characters: the item points at the page's own buffer, so rewriting
    // the buffer changes the drawn text without setting the item again.
    EXPECT_EQ(p.GetItem(1)->Text, p.TimeText);
    EXPECT_FLOAT_EQ(p.GetItem(1)->TextScale, 1.2f);
    EXPECT_FALSE(p.NeedToBeDrawn());
    p.SetOn(true);
    // SetOn only raises the flag; Refresh is what carries it over to NeedDraw.
    p.Refresh();
    EXPECT_TRUE(p.NeedDraw);
}

// ---- stopwatch ----

TEST_F(TimerStationGaugePagesTest, TheStopwatchWritesMinutesSecondsHundredthsAndTheSpeed) {
    // 125.75 s is 2 min 5.75 s. The speed is printed as given, with one decimal and no conversion,
    // so 12.345 reads 12.3.
    struct Row {
        f32 time, speed;
        const char* text;
        const char* speedText;
    } rows[] = {{125.75f, 33.33f, "02:05:75", "33.3 km/h"}, {75.5f, 12.345f, "01:15:50", "12.3 km/h"}, {0.0f, 0.0f, "00:00:00", "0.0 km/h"}};
    for (const Row& r : rows) {
        Hud->TimeCount.SetTimeCount(r.time, r.speed);
        EXPECT_STREQ(Hud->TimeCount.TimeText, r.text);
        EXPECT_STREQ(Hud->TimeCount.SpeedText, r.speedText);
    }
    // A blown-up speed is cut to the field.
    Hud->TimeCount.SetTimeCount(1.0f, 1e30f);
    // The number alone has 31 digits before its decimal point, so it fills the 32-byte field up to
    // the terminator and the unit is lost.
    EXPECT_EQ(std::strlen(Hud->TimeCount.SpeedText), 31u);
    // Only the leading digits are compared, because the nearest float to 1e30 is not a round
    // number further on.
    EXPECT_EQ(std::string(Hud->TimeCount.SpeedText).substr(0, 7), "1000000");
    EXPECT_FALSE(Hud->TimeCount.NeedToBeDrawn());
    // The page shows by the active mission alone; setting the time does not make it appear.
    Hud->Active = {MISSION_TYPE_TIMECOUNT};
    EXPECT_TRUE(Hud->TimeCount.NeedToBeDrawn());
    Hud->TimeCount.ResetPage();
    EXPECT_STREQ(Hud->TimeCount.TimeText, "");
    EXPECT_STREQ(Hud->TimeCount.SpeedText, "");
    ASSERT_EQ(Hud->TimeCount.GetNbItems(), 3);
    EXPECT_FLOAT_EQ(Hud->TimeCount.GetItem(2)->Y, 0.6f);
}

// ---- heist record, wrong way ----

TEST_F(TimerStationGaugePagesTest, TheHeistRecordKeepsTheMissionsValuesAndDrawsNothing) {
    PageHeist& p = Hud->Heist;
    EXPECT_EQ(p.GetNbItems(), 0);
    EXPECT_FLOAT_EQ(p.Scale, 1.2f);
    EXPECT_FLOAT_EQ(p.CountColor.r, 1.0f);
    EXPECT_FLOAT_EQ(p.CountColor.g, 0.0f);
    p.SetCountdown(-3.0f, 2.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    // A negative remainder is stored as zero.
    EXPECT_FLOAT_EQ(p.Remaining, 0.0f);
    p.SetCountdown(12.5f, 1.6f, Color(1.0f, 1.0f, 0.0f, 1.0f));
    p.UpdatePage(kStep);
    // Neither the update nor the reset touches the record, so the mission's last values stay until
    // it sets new ones.
    p.ResetPage();
    EXPECT_FLOAT_EQ(p.Remaining, 12.5f);
    EXPECT_FLOAT_EQ(p.Scale, 1.6f);
    EXPECT_FLOAT_EQ(p.CountColor.g, 1.0f);
    EXPECT_FALSE(p.NeedToBeDrawn());
    Hud->Active = {MISSION_TYPE_HEIST};
    EXPECT_TRUE(p.NeedToBeDrawn());
    // Called while the page counts as shown, so the empty records below come from the page drawing
    // nothing and not from its being hidden.
    p.DrawInterfacePage(nullptr, Hud);
    EXPECT_TRUE(Hud->Icons.empty() && Hud->Pies.empty() && Hud->Windows.empty());
}

TEST_F(TimerStationGaugePagesTest, TheWrongWayTextThrobsWithAPeriodOfPiAndNeverShows) {
    PageWrongWay& p = Hud->WrongWay;
    // The rows follow 1.3 + 0.3 cos(2t): 1.6 at 0, 1.3 at a quarter of pi, 1.0 at half of pi and
    // 1.6 again at pi.
    struct Row {
        f32 t, scale;
    } rows[] = {{0.0f, 1.6f}, {kTsgPi / 4.0f, 1.3f}, {kTsgPi / 2.0f, 1.0f}, {kTsgPi, 1.6f}};
    for (const Row& r : rows) {
        // UpdatePage adds its step before it works out the scale, so the clock starts one step
        // early to land on the time of the row.
        p.ShownTime = r.t - kStep;
        p.UpdatePage(kStep);
        EXPECT_NEAR(p.GetItem(0)->TextScale, r.scale, 1e-4f) << r.t;
        EXPECT_EQ(p.GetItem(0)->HAlign, 1);
    }
    EXPECT_EQ(p.GetItem(0)->TextId, WRONGWAY_TEXT_ID);
    // Neither the request flag nor an active mission is enough to show this page.
    p.MustBeDrawn = true;
    Hud->Active = {MISSION_TYPE_DREAM};
    EXPECT_FALSE(p.NeedToBeDrawn());
}

// ---- raft icons ----

TEST_F(TimerStationGaugePagesTest, EachRaftBonusShowsWhileItsTimeRuns) {
    PageMultiRaft& p = Hud->MultiRaft;
    // The bonus times are turbo, magnet and invert, in the order of items 0 to 2. Any time above
    // zero shows its icon, even 0.1 s.
    struct Row {
        f32 turbo, magnet, invert;
        u8 h0, h1, h2;
    } rows[] = {{0, 0, 0, 1, 1, 1}, {2, 0, 0, 0, 1, 1}, {0, 0.1f, 3, 1, 0, 0}, {1, 1, 1, 0, 0, 0}};
    for (const Row& r : rows) {
        Hud->Bonus[0] = r.turbo, Hud->Bonus[1] = r.magnet, Hud->Bonus[2] = r.invert;
        p.UpdatePage(kStep);
        EXPECT_EQ(p.GetItem(0)->Hidden, r.h0);
        EXPECT_EQ(p.GetItem(1)->Hidden, r.h1);
        EXPECT_EQ(p.GetItem(2)->Hidden, r.h2);
    }
    Hud->HasAgent = false;  // no player agent: the icons stay as they were
    // With the agent present these zeros would hide all three icons, so an icon still visible
    // shows that the update was skipped.
    Hud->Bonus[0] = Hud->Bonus[1] = Hud->Bonus[2] = 0.0f;
    p.UpdatePage(kStep);
    EXPECT_EQ(p.GetItem(0)->Hidden, 0);
    EXPECT_EQ(p.GetItem(0)->TextureIndex, 45);
    EXPECT_EQ(p.GetItem(2)->TextureIndex, 47);
    Hud->Active = {MISSION_TYPE_MULTI_RACE};
    EXPECT_TRUE(p.NeedToBeDrawn());
}

TEST_F(TimerStationGaugePagesTest, TheRaftIconsRideOnTheProjectedRaftAndStayWhileItIsBehindTheCamera) {
    PageMultiRaft& p = Hud->MultiRaft;
    p.State = PAGE_APPEARING;  // following during the fade too
    Hud->OwnerPos = Vec3f(0.5f, 0.4f, 3.0f);
    p.DrawInterfacePage(nullptr, Hud);
    // The page's left edge sits 0.05 to the left of the projected point, while the height is taken
    // as it is.
    EXPECT_NEAR(p.X, 0.45f, 1e-6f);
    EXPECT_NEAR(p.Y, 0.4f, 1e-6f);
    f32 x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Worked out afresh from the page's position. Equality with the stored bounds shows that the
    // draw refreshed them after moving the page.
    p.GetItem(0)->GetItemMinAndMax(x1, x2, y1, y2, false);
    EXPECT_NEAR(p.GetItem(0)->PixX1, x1, 1e-3f);  // the bounds follow the page
    Hud->OwnerPos = Vec3f(0.2f, 0.7f, -1.0f);  // behind the camera
    p.DrawInterfacePage(nullptr, Hud);
    EXPECT_NEAR(p.X, 0.45f, 1e-6f);
    EXPECT_NEAR(p.Y, 0.4f, 1e-6f);
}

// ---- semaphore ----

class SemaphorePageTest : public TimerStationGaugePagesTest {
protected:
    void SetUp() override {
        // Must run first: it creates the HUD and registers the material class that the lines below
        // need.
        TimerStationGaugePagesTest::SetUp();
        Hud->Active = {MISSION_TYPE_SEMAPHORE};
        Hud->SemaStation = &Station;
        Station.CursorMat = NewMaterial("SEMA_CURSOR");
        Station.SignalMat = NewMaterial("SEMA_SIGNAL");
        // A text is needed for the tests below, since hovering and the signal icon are switched
        // off while it is empty.
        Hud->Semaphore.SetSignalText("Left");
    }
    void Draw() {
        // Clears the records first, so each test sees only what its latest draw added.
        Hud->Icons.clear();
        Hud->Windows.clear();
        Hud->Semaphore.DrawInterfacePage(nullptr, Hud);
    }
    SemaphoreDouble Station;
};

TEST_F(SemaphorePageTest, AKeyNearThePointerIsHoveredTheHigherIndexWinningAndEveryDrawResetsIt) {
    PageSemaphore& p = Hud->Semaphore;
    // The tolerance applies to each axis on its own, between 0.05 and 0.07. A pointer 0.05 off on
    // both axes hits although it is about 0.071 away in a straight line, while one 0.07 off on a
    // single axis misses. At (0.55, 0.5) both keys match and 5 wins.
    struct Row {
        f32 px, py;
        s32 hovered;
    } rows[] = {{0.45f, 0.45f, 3}, {0.55f, 0.5f, 5}, {0.5f, 0.57f, -1}, {0.65f, 0.5f, 5}, {0.52f, 0.53f, 3}, {0.9f, 0.9f, -1}};
    p.SetKey3DMousePos(3, Vec3f(0.5f, 0.5f, 2.0f));
    p.SetKey3DMousePos(5, Vec3f(0.6f, 0.5f, 2.0f));
    // An index outside the eight keys is ignored, which is why the last row finds nothing at this
    // very position.
    p.SetKey3DMousePos(9, Vec3f(0.9f, 0.9f, 2.0f));  // no such key
    for (const Row& r : rows) {
        Station.X = r.px, Station.Y = r.py;
        // A stale value that no row expects: the draw has to overwrite it, with -1 when no key is
        // near.
        Station.HoveredKey = 7;
        Draw();
        EXPECT_EQ(Station.HoveredKey, r.hovered) << r.px << "," << r.py;
    }
    // A key at the null position is skipped, a key behind the camera too.
    p.SetKey3DMousePos(3, VEC3F_NULL);
    p.SetKey3DMousePos(5, Vec3f(0.3f, 0.3f, -2.0f));
    Station.X = 0.01f, Station.Y = 0.01f;
    Draw();
    EXPECT_EQ(Station.HoveredKey, -1);
    Station.X = 0.3f, Station.Y = 0.3f;
    Draw();
    EXPECT_EQ(Station.HoveredKey, -1);
}

TEST_F(SemaphorePageTest, AnOffScreenPointerStillHoversButDrawsNoCursor) {
    Hud->Semaphore.SetKey3DMousePos(0, Vec3f(0.98f, 0.5f, 1.0f));
    // The pointer is 0.05 right of the key, still within reach, but past the screen's edge at 1.
    Station.X = 1.03f, Station.Y = 0.5f;
    Draw();
    EXPECT_EQ(Station.HoveredKey, 0);
    EXPECT_TRUE(Hud->Icons.empty());
}

TEST_F(SemaphorePageTest, TheCursorIs32PixelsOverAKeyElse16AndFlashesRightOverWrongFor025s) {
    PageSemaphore& p = Hud->Semaphore;
    p.SetKey3DMousePos(2, Vec3f(0.5f, 0.5f, 1.0f));
    Station.X = 0.5f, Station.Y = 0.5f;
    Draw();
    ASSERT_EQ(Hud->Icons.size(), 1u);
    EXPECT_FLOAT_EQ(Hud->Icons[0].X2 - Hud->Icons[0].X1, 32.0f);
    // The icon is centred on the pointer: 0.5 of 640 is 320, less half of the 32 pixels.
    EXPECT_FLOAT_EQ(Hud->Icons[0].X1, 320.0f - 16.0f);
    EXPECT_FLOAT_EQ(Hud->Icons[0].Y1, 240.0f - 16.0f);
    EXPECT_FLOAT_EQ(Hud->Icons[0].IconColor.g, 0.5f);
    EXPECT_FLOAT_EQ(Hud->Icons[0].Depth, 0.0505f);
    EXPECT_EQ(Hud->Icons[0].Material.GetPtr(), Station.CursorMat.GetPtr());
    // Now 0.3 away from the only key, so the cursor falls back to its small size.
    Station.X = 0.2f;
    Draw();
    ASSERT_EQ(Hud->Icons.size(), 1u);
    EXPECT_FLOAT_EQ(Hud->Icons[0].X2 - Hud->Icons[0].X1, 16.0f);
    p.SetWIICursorWrongChoice();
    Draw();
    EXPECT_FLOAT_EQ(Hud->Icons[0].IconColor.r, 0.5f);
    EXPECT_FLOAT_EQ(Hud->Icons[0].IconColor.g, 0.0f);
    // The flags are raised directly because the setter for a right choice clears the wrong one, so
    // calling it could not leave both up.
    p.WrongChoice = 1;  // both raised: the right colour wins
    p.RightChoice = 1;
    Draw();
    EXPECT_FLOAT_EQ(Hud->Icons[0].IconColor.r, 0.0f);
    EXPECT_FLOAT_EQ(Hud->Icons[0].IconColor.g, 0.5f);
    p.SetWIICursorCorrectChoice();
    EXPECT_EQ(p.WrongChoice, 0);
    // Twelve steps of 0.02 s make 0.24 s, just short of the flash time; the thirteenth passes 0.25
    // and the cursor goes back to grey.
    for (s32 i = 0; i < 12; ++i) p.UpdateWIICursor(kStep);
    EXPECT_EQ(p.RightChoice, 1);  // 0.24 s
    p.UpdateWIICursor(kStep);
    EXPECT_EQ(p.RightChoice, 0);
    Draw();
    EXPECT_FLOAT_EQ(Hud->Icons[0].IconColor.r, 0.5f);
    EXPECT_FLOAT_EQ(Hud->Icons[0].IconColor.g, 0.5f);
}

TEST_F(SemaphorePageTest, TheSignalShowsAtItsKeyOnlyWithAKeyOf0To7InFrontOfTheCamera) {
    PageSemaphore& p = Hud->Semaphore;
    p.SetKey3DMousePos(4, Vec3f(0.25f, 0.5f, 1.0f));
    p.SetKey3DMousePos(6, Vec3f(0.25f, 0.5f, -1.0f));
    // A pointer off the screen draws no cursor, so every icon counted below belongs to the signal.
    Station.X = Station.Y = -1.0f;  // no cursor
    Station.GivesSignal = true;
    // Key 4 is in front of the camera and key 6 behind it; 8 and -1 are outside the valid range.
    struct Row {
        s32 key;
        bool shown;
    } rows[] = {{4, true}, {6, false}, {8, false}, {-1, false}};
    for (const Row& r : rows) {
        Station.Signal = r.key;
        Draw();
        ASSERT_EQ(Hud->Icons.size(), r.shown ? 1u : 0u) << r.key;
        ASSERT_EQ(Hud->Windows.size(), r.shown ? 1u : 0u) << r.key;
        if (!r.shown) continue;
        // The key is at x = 160. The icon reaches 48 pixels to each side of it and the text window
        // 64.
        EXPECT_FLOAT_EQ(Hud->Icons[0].X1, 160.0f - 48.0f);
        EXPECT_FLOAT_EQ(Hud->Icons[0].IconColor.g, 0.75f);
        EXPECT_EQ(Hud->Icons[0].Material.GetPtr(), Station.SignalMat.GetPtr());
        EXPECT_FLOAT_EQ(Hud->Windows[0].X1, 160.0f - 64.0f);
        EXPECT_FLOAT_EQ(Hud->Windows[0].Y2, 240.0f + 64.0f);
        EXPECT_FLOAT_EQ(Hud->Windows[0].Scale, 1.5f);
        EXPECT_EQ(Hud->Windows[0].Text, "Left");
    }
    // No signal position at all (the station gives none): neither icon nor window.
    Station.GivesSignal = false;
    // The key is valid and the station still reports it; only the refusal of GetSignalKey keeps
    // the signal away.
    Station.Signal = 4;
    Draw();
    EXPECT_TRUE(Hud->Icons.empty() && Hud->Windows.empty());
}

TEST_F(SemaphorePageTest, AnEmptyTextHidesTheSignalIconAndHoveringButDrawsTheEmptyWindow) {
    PageSemaphore& p = Hud->Semaphore;
    p.SetSignalText("");
    p.SetKey3DMousePos(1, Vec3f(0.5f, 0.5f, 1.0f));
    Station.GivesSignal = true, Station.Signal = 1;
    // Exactly on key 1, so the missing hover can only come from the empty text.
    Station.X = Station.Y = 0.5f;
    Draw();
    EXPECT_EQ(Station.HoveredKey, -1);
    ASSERT_EQ(Hud->Windows.size(), 1u);
    EXPECT_EQ(Hud->Windows[0].Text, "");
    ASSERT_EQ(Hud->Icons.size(), 1u);  // the cursor only, 16 pixels
    EXPECT_FLOAT_EQ(Hud->Icons[0].X2 - Hud->Icons[0].X1, 16.0f);
}

TEST_F(SemaphorePageTest, ArmsInItems1And2TheTextInItem4AndTheLoadedRule) {
    PageSemaphore& p = Hud->Semaphore;
    EXPECT_EQ(p.GetItem(1)->Hidden, 1);
    const Material_ZHdl a = NewMaterial("ARM_A");
    // An empty handle hides the arm's item, so one arm can be shown without the other.
    p.SetArms(a, Material_ZHdl());
    EXPECT_EQ(p.GetItem(1)->Hidden, 0);
    EXPECT_EQ(p.GetItem(1)->Material.GetPtr(), a.GetPtr());
    EXPECT_EQ(p.GetItem(2)->Hidden, 1);
    EXPECT_EQ(p.GetItem(4)->Text, p.SignalText);
    EXPECT_FLOAT_EQ(p.GetItem(4)->X, 0.775f);
    p.SetSignalText("a signal name far longer than the thirty-two bytes of the field");
    // The field keeps 31 characters and the terminator.
    EXPECT_EQ(std::strlen(p.SignalText), 31u);
    Station.Preload = 3;
    EXPECT_FALSE(p.NeedToBeDrawn());
    Station.Preload = -1;
    EXPECT_TRUE(p.NeedToBeDrawn());
    Hud->Active.clear();
    EXPECT_FALSE(p.NeedToBeDrawn());
    // Counting the writes shows more than reading the key: a draw that wrote -1 again would leave
    // the same value behind.
    Station.Writes = 0;
    Draw();  // without the mission: only the items
    EXPECT_EQ(Station.Writes, 0);
}

// ---- shooting station, control panel ----

TEST_F(TimerStationGaugePagesTest, TheShootingSlotsMarkDoneCurrentAndLaterTargets) {
    ShootDouble m;
    // Separate materials for each slot, so a mixed-up index shows as a wrong pointer.
    for (s32 i = 0; i < 5; ++i) m.Targets[i] = NewMaterial(("TARGET" + std::to_string(i)).c_str());
    m.Frame = NewMaterial("FRAME");
    m.Done = NewMaterial("DONE");
    m.Number = 4;
    Hud->ShootStation = &m;
    Hud->Active = {MISSION_TYPE_SHOOTTARGET};
    PageShootTarget& p = Hud->ShootTarget;
    p.UpdatePage(kStep);
    for (s32 i = 0; i < 5; ++i) {
        // Three runs of five items share the slot number: frames from 18, targets from 23, done
        // marks from 28.
        const InterfaceItem& target = *p.GetItem(23 + i);
        EXPECT_EQ(target.Material.GetPtr(), m.Targets[i].GetPtr());
        // Targets still to come are drawn as a dark shape, black at three quarters opacity; done
        // and current ones keep their full colour.
        if (i == 4) {
            EXPECT_FLOAT_EQ(target.IconColorA.r, 0.0f);
            EXPECT_FLOAT_EQ(target.IconColorA.a, 0.75f);
        } else {
            EXPECT_FLOAT_EQ(target.IconColorA.r, 1.0f);
        }
        EXPECT_EQ(p.GetItem(28 + i)->Hidden, i < 3 ? 0 : 1) << i;
        EXPECT_EQ(p.GetItem(18 + i)->Hidden, i == 3 ? 0 : 1) << i;
    }
    EXPECT_EQ(p.GetItem(18 + 3)->Material.GetPtr(), m.Frame.GetPtr());
    EXPECT_EQ(p.GetItem(28 + 0)->Material.GetPtr(), m.Done.GetPtr());
    // Slots are 0.1008 apart, so slot 2 lies two steps, 0.2016, to the right of the first.
    EXPECT_NEAR(p.GetItem(23 + 2)->X, 0.2608f + 0.2016f, 1e-6f);
    // Sizes are fractions of a 640 by 480 screen, so a height of 4 / 3 of the width makes the
    // frame square in pixels.
    EXPECT_NEAR(p.GetItem(18 + 2)->Height / p.GetItem(18 + 2)->Width, 1.3333f, 1e-3f);
    // The overlay from item 6's screen bounds; none without a material.
    p.DrawInterfacePage(nullptr, Hud);
    EXPECT_TRUE(Hud->Icons.empty());
    p.SetOverlay(NewMaterial("SIGHT"), 0.45f, 0.45f, 0.55f, 0.55f);
    p.DrawInterfacePage(nullptr, Hud);
    ASSERT_EQ(Hud->Icons.size(), 1u);
    // The overlay's corners are fractions of item 6. Multiplying its right and bottom edges alone
    // gives the expected pixels as long as that item starts at pixel 0.
    EXPECT_NEAR(Hud->Icons[0].X1, 0.45f * p.GetItem(6)->PixX2, 1e-3f);
    EXPECT_NEAR(Hud->Icons[0].Y2, 0.55f * p.GetItem(6)->PixY2, 1e-3f);
    // Guards the two checks above, which would also hold with bounds that had stayed at zero.
    EXPECT_GT(p.GetItem(6)->PixX2, 500.0f);
    EXPECT_TRUE(p.NeedToBeDrawn());
}

TEST_F(TimerStationGaugePagesTest, TheControlPanelDrawsOneIconPerSwitchUpToEightAndTheScore) {
    PanelDouble m;
    m.OnMat = NewMaterial("SWITCH_ON");
    m.OffMat = NewMaterial("SWITCH_OFF");
    Hud->PanelStation = &m;
    Hud->Active = {MISSION_TYPE_CONTROLPANEL};
    PageControlPanel& p = Hud->ControlPanel;
    // The switches stand in pairs: 0.05 within a pair and 0.075 from one pair to the next.
    const f32 xs[8] = {0.2625f, 0.3125f, 0.3875f, 0.4375f, 0.5125f, 0.5625f, 0.6375f, 0.6875f};
    for (s32 k = 0; k < 8; ++k) EXPECT_NEAR(p.GetItem(2 + k)->X, xs[k], 1e-5f) << k;
    // Twelve switches are cut to the eight items there are, and zero draws none.
    struct Row {
        s32 switches;
        size_t icons;
    } rows[] = {{5, 5}, {6, 6}, {12, 8}, {0, 0}};
    for (const Row& r : rows) {
        m.Switches = r.switches;
        Hud->Icons.clear();
        p.DrawInterfacePage(nullptr, Hud);
        ASSERT_EQ(Hud->Icons.size(), r.icons) << r.switches;
        for (size_t k = 0; k < r.icons; ++k) {
            EXPECT_FLOAT_EQ(Hud->Icons[k].X1, p.GetItem(2 + s32(k))->PixX1);
            EXPECT_EQ(Hud->Icons[k].Material.GetPtr(), (k % 2 == 0 ? m.OnMat : m.OffMat).GetPtr());
        }
    }
    // The last row had no switches, so the score text does not depend on any icon being drawn.
    EXPECT_STREQ(p.ScoreText, "Score: 3 / 12");
    // The smallest 32-bit integer, written as a subtraction because its positive half does not fit
    // an int. Two of them make a text of 32 characters, one more than the field holds.
    m.Score = -2147483647 - 1, m.Target = -2147483647 - 1;
    p.DrawInterfacePage(nullptr, Hud);
    EXPECT_EQ(std::strlen(p.ScoreText), 31u);
    // A missing material is skipped, a panel off draws none.
    m.Switches = 4;
    m.OffMat = Material_ZHdl();
    Hud->Icons.clear();
    p.DrawInterfacePage(nullptr, Hud);
    EXPECT_EQ(Hud->Icons.size(), 2u);
    m.On = false;
    Hud->Icons.clear();
    p.DrawInterfacePage(nullptr, Hud);
    EXPECT_TRUE(Hud->Icons.empty());
}

// ---- gauges ----

TEST_F(TimerStationGaugePagesTest, TheMiniGameTimerThrobsInItsLastTwelfth) {
    // The throb starts above 11 / 12; at that value itself the scale is still 1.
    struct Row {
        f32 v, alpha, scale;
    } rows[] = {{0.5f, 0.5f, 1.0f}, {11.0f / 12.0f, 0.5f, 1.0f}, {0.95f, 0.5f, 0.9f}, {0.97f, 0.5f, 0.93455f}, {1.0f, 0.5f, 0.9f}};
    for (const Row& r : rows) {
        f32 a = 0, s = 0;
        PageMGJauge::Throb(r.v, a, s);
        EXPECT_NEAR(a, r.alpha, 1e-3f) << r.v;
        EXPECT_NEAR(s, r.scale, 1e-3f) << r.v;
    }
    f32 a = 0, s = 0;
    // u is the way through the last twelfth: (0.94 - 11 / 12) x 12 = 0.28. The cosine's angle is
    // then 15 pi, its lowest point, so the alpha comes to 0.65 - 0.15 = 0.5.
    PageMGJauge::Throb(0.94f, a, s);  // u = 0.28: the slower throb
    EXPECT_NEAR(a, 0.65f + 0.15f * std::cos(kTsgPi + 50.0f * kTsgPi * 0.28f), 1e-3f);
}

TEST_F(TimerStationGaugePagesTest, TheMiniGameTimerDrawsARedPieClockwiseFromTheTop) {
    PageMGJauge& p = Hud->MGJauge;
    // Above the range, so it also checks the limit at 1, which gives a full circle from -90 to 270
    // degrees.
    p.SetValue(1.3f);
    p.DrawInterfacePage(nullptr, Hud);
    EXPECT_FLOAT_EQ(p.Value, 1.0f);
    ASSERT_EQ(Hud->Pies.size(), 1u);
    const CAKEPARTDRAW& pie = Hud->Pies[0];
    const InterfaceItem& face = *p.GetItem(0);
    EXPECT_EQ(pie.NbSegments, 32);
    EXPECT_NEAR(pie.StartAngle, -90.0f * kTsgDeg, 1e-5f);
    EXPECT_NEAR(pie.EndAngle, 270.0f * kTsgDeg, 1e-4f);
    EXPECT_FLOAT_EQ(pie.ColorA.r, 0.5f);
    EXPECT_FLOAT_EQ(pie.ColorA.g, 0.0f);
    EXPECT_FLOAT_EQ(pie.InnerRadius, 0.0f);
    EXPECT_GT(pie.OuterRadius, 10.0f);
    // The page scale of value 1 (0.9) is in the bounds after the draw.
    EXPECT_FLOAT_EQ(p.AppearScale, 0.9f);
    const f32 w = face.PixX2 - face.PixX1;
    // The pie is measured on the item's bounds before this draw applies the page scale. w already
    // holds the shrunken width, so dividing by 0.9 gives back the width the pie was sized from.
    EXPECT_NEAR(pie.OuterRadius, 0.46f * w / 0.9f, 0.05f);
    p.SetValue(0.25f);
    Hud->Pies.clear();
    p.DrawInterfacePage(nullptr, Hud);
    EXPECT_FLOAT_EQ(p.AppearScale, 1.0f);
    // A quarter of 360 degrees from -90 ends at 0.
    EXPECT_NEAR(Hud->Pies[0].EndAngle, 0.0f, 1e-5f);
    // w is the width left by the previous draw. The pie still uses it, although the page scale is
    // back at 1: its size follows the scale one draw later.
    EXPECT_NEAR(Hud->Pies[0].OuterRadius, 0.46f * w, 0.05f);
    EXPECT_FLOAT_EQ(Hud->Pies[0].ColorA.a, 0.5f);
}

TEST_F(TimerStationGaugePagesTest, WhenTheMiniGameTimerShows) {
    // The three missions that use the timer show it on their own, but an active semaphore mission
    // hides it even when the heist is active as well.
    struct Row {
        std::set<MISSION_TYPE> active;
        bool shown;
    } rows[] = {{{}, false},
                {{MISSION_TYPE_HEIST}, true},
                {{MISSION_TYPE_WII_FISH}, true},
                {{MISSION_TYPE_FENWORTHMAKING}, true},
                {{MISSION_TYPE_COOKINGCAKE}, false},
                {{MISSION_TYPE_HEIST, MISSION_TYPE_SEMAPHORE}, false}};
    for (const Row& r : rows) {
        Hud->Active = r.active;
        EXPECT_EQ(Hud->MGJauge.NeedToBeDrawn(), r.shown);
    }
}

TEST_F(TimerStationGaugePagesTest, TheAngerGaugeFlashesBetweenTheOldAndTheNewLevelForASecond) {
    PageJaugeVorsham& p = Hud->JaugeVorsham;
    // The first level is taken over as both the new and the old one, so the gauge does not flash
    // when it first gets a value. Setting the same level again starts no flash either.
    p.SetInterfaceValue(0.9f);
    EXPECT_FLOAT_EQ(p.Value, 0.9f);
    EXPECT_FLOAT_EQ(p.PreviousValue, 0.9f);
    EXPECT_FLOAT_EQ(p.ChangeTimer, 0.0f);
    p.SetInterfaceValue(0.9f);
    EXPECT_FLOAT_EQ(p.ChangeTimer, 0.0f);
    p.DrawInterfacePage(nullptr, Hud);
    EXPECT_EQ(p.GetItem(3)->TextureIndex, 24);
    p.SetInterfaceValue(0.5f);
    EXPECT_FLOAT_EQ(p.ChangeTimer, 1.0f);
    // References to the live items, so the checks in the loop read the state after each draw.
    const InterfaceItem& level = *p.GetItem(1);
    const InterfaceItem& old = *p.GetItem(2);
    p.DrawInterfacePage(nullptr, Hud);
    EXPECT_EQ(p.GetItem(3)->TextureIndex, 25);  // angry at once
    // Phase off: the new level in the colour of the change (red, a fall), top cut 0.5.
    EXPECT_FLOAT_EQ(level.BoxColor.r, 0.5f);
    EXPECT_FLOAT_EQ(level.BoxColor.g, 0.0f);
    // The cut is what is missing from the top: 1 - 0.5 for the new level, and 1 - 0.9 = 0.1 for
    // the old one in the loop below.
    EXPECT_FLOAT_EQ(level.TopCut, 0.5f);
    EXPECT_FLOAT_EQ(old.BoxColor.a, 0.0f);
    s32 greenOld = 0, redNew = 0;
    u8 lastPhase = 0;
    s32 flips = 0;
    // Longer than the one-second change, so the loop also runs past its end and the checks after
    // it see the gauge at rest.
    for (s32 i = 0; i < 60; ++i) {  // 1.2 s at 0.02
        p.UpdatePage(kStep);
        p.DrawInterfacePage(nullptr, Hud);
        if (p.BlinkPhase != lastPhase) ++flips, lastPhase = p.BlinkPhase;
        // In one phase only the old level is visible, in green; in the other only the new one, in
        // red. The alpha of the hidden bar tells them apart.
        if (old.BoxColor.g == 0.5f && old.BoxColor.a == 1.0f && level.BoxColor.a == 0.0f) {
            ++greenOld;
            EXPECT_NEAR(old.TopCut, 0.1f, 1e-6f);
        } else if (level.BoxColor.r == 0.5f && level.BoxColor.a == 1.0f) {
            ++redNew;
        }
    }
    // A flip each time the blink timer reaches 0.1 s: every 5 or 6 frames of 0.02 s (float steps).
    EXPECT_GE(flips, 8);
    EXPECT_LE(flips, 10);
    // The 50 frames of the change are shared about equally by the two phases; 20 leaves room for
    // phases of five or six frames.
    EXPECT_GE(greenOld, 20);
    EXPECT_GE(redNew, 20);
    EXPECT_FLOAT_EQ(p.ChangeTimer, 0.0f);
    EXPECT_FLOAT_EQ(old.BoxColor.a, 0.0f);  // after the change: the level alone, red below 0.7
    EXPECT_FLOAT_EQ(level.BoxColor.r, 0.5f);
    // The gauge's own state does not make it appear: no mission is active here.
    EXPECT_FALSE(p.NeedToBeDrawn());
    struct Row {
        f32 v;
        s32 portrait;
    } rows[] = {{0.71f, 24}, {0.7f, 25}, {0.36f, 25}, {0.35f, 26}, {0.0f, 26}};
    // The limits 0.7 and 0.35 belong to the band below them, so 0.7 already changes the portrait.
    for (const Row& r : rows) EXPECT_EQ(PageJaugeVorsham::PortraitAt(r.v), r.portrait) << r.v;
}

TEST_F(TimerStationGaugePagesTest, TheShakePromptRocksWithTheSignOfSin20tAndShowsOnlyForOneCaughtPlayer) {
    PageShakePad& p = Hud->ShakePad;
    for (s32 i = 0; i < 40; ++i) {
        p.UpdatePage(kStep);
        p.DrawInterfacePage(nullptr, Hud);
        // Taken from the page's own timer and not from the frame number, so summed rounding cannot
        // put the two on different sides of a sign change. The icons swap about every 0.157 s, pi
        // / 20.
        const bool left = std::sin(20.0f * p.RockTimer) > 0.0f;
        EXPECT_EQ(p.GetItem(0)->Hidden, left ? 0 : 1) << i;
        EXPECT_EQ(p.GetItem(1)->Hidden, left ? 1 : 0) << i;
        EXPECT_FLOAT_EQ(p.GetItem(0)->IconColorA.r, 0.5f);
    }
    EXPECT_NEAR(p.RockTimer, 40 * kStep, 1e-4f);
    const f32 before = p.RockTimer;
    // Neither a reset nor a new InitPage restarts the rocking, so it goes on from where it was
    // when the prompt comes back.
    p.ResetPage();
    p.InitPage(Hud);
    EXPECT_FLOAT_EQ(p.RockTimer, before);  // never reset
    // Each later row breaks one condition of the first: not caught, a second player, no agent.
    struct Row {
        bool agent, caught;
        s32 players;
        bool shown;
    } rows[] = {{true, true, 1, true}, {true, false, 1, false}, {true, true, 2, false}, {false, true, 1, false}};
    for (const Row& r : rows) {
        Hud->HasAgent = r.agent, Hud->Caught = r.caught, Hud->NbPlayers = r.players;
        EXPECT_EQ(p.NeedToBeDrawn(), r.shown);
    }
    // Without an agent the timer stands still, so the rocking is frozen and not only hidden.
    Hud->HasAgent = false;
    p.UpdatePage(kStep);
    EXPECT_FLOAT_EQ(p.RockTimer, before);
}

}  // namespace
