// The cake station: the schedule of steps and keys, the window queries against a plain scan, the
// key judging (window, fresh press, blocking buttons, late key), the statuses and repairs, the
// score and the decorations, the turn, the win after the gauge and the celebration, the end-time
// rules, and the cooking session's time-out.
#include "Game/MiniGames/Mission_CookingCake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/MiniGames/Mission_FenworthMaking.h"
#include "Tests/Support/CookingStationFixture.h"

namespace {

// Replaces the two end callbacks with recorders, so a test can count successes and read the menu
// flag of each failure.
struct CakeProbeStation : Mission_CookingCake {
    void MissionSuccess() override { ++Successes; }
    void MissionFailure(bool menu) override { Failures.push_back(menu); }
    s32 Successes = 0;
    std::vector<bool> Failures;
};

class CakeStation : public CookingStationTest {
protected:
    // A cake of parts decorated parts (no "CAKE" node for -1), the volume's lines, materials.
    // More level objects (after the volume and its cake) in more.
    CakeProbeStation* Make(s32 parts, const char* lines = nullptr, s32 materials = 13, std::vector<LevelObjectEntry> more = {}) {
        std::vector<LevelObjectEntry> level = {
            {"CAKEV", nullptr, LevelObjectEntry::VOLUME, lines, "MissionVolumeAgent_G"},
            {"CAMERA_POS", "CAKEV"},
            {"CAMERA_TARGET", "CAKEV"},
        };
        if (parts >= 0) level.push_back({"CAKE", "CAKEV"});
        level.insert(level.end(), more.begin(), more.end());
        Build(level);
        if (parts >= 0) {
            std::vector<std::string> objects;
            // The comma keeps both pushes inside the loop. With parts = 2 the list is OK_0, KO_0,
            // OK_1, KO_1, and the line below adds OK_2 with no spoilt twin.
            for (s32 i = 0; i < parts; ++i) objects.push_back("HIDE_OK_" + std::to_string(i)), objects.push_back("HIDE_KO_" + std::to_string(i));
            objects.push_back("HIDE_OK_" + std::to_string(parts));  // a good decoration alone ends the parts
            Skel = SkelOn("CAKE", objects);
        }
        Pictures = Materials("CAKEV", materials);
        Hero();
        ActionTime = 0.05f;
        return Begin<CakeProbeStation>("CAKEV", MISSION_TYPE_COOKINGCAKE);
    }
    // One frame at running time t (the base update adds dt).
    void At(CakeProbeStation* m, f32 t, f32 dt = 0.02f) {
        // The clock is set one frame short so that the frame itself lands on t: At(m, 2.5f) sets
        // 2.48 and Step(0.02f) judges the keys at 2.5.
        m->RunningTime = t - dt;
        Step(dt);
    }
    // Plays step i: each key whose bit is set in hits is pressed fresh at its time; then the step
    // is left behind (0.15 s after its last key).
    void Play(CakeProbeStation* m, s32 i, u32 hits) {
        const CakeStep& s = m->Steps[i];
        for (s32 j = 0; j < s.NbKeys; ++j) {
            const CakeKey& k = s.Keys[j];
            // Bit j stands for key j, so 0b01 presses only the first key. A held time of 0 is a
            // press made this very frame. A key whose bit is clear still gets both frames, so the
            // clock passes over it untouched.
            if (hits & (1u << j)) Buttons[k.Button - CAKE_BUTTON_FIRST] = 0.0f;
            At(m, k.Time);
            Buttons.clear();
            // This frame with no button on separates two presses. Without it the next key could
            // see a button that was never released.
            At(m, k.Time + 0.02f);
        }
        // By 0.15 s after the last key its hit window is over, so the step has settled and a test
        // may read Status, Score and the decorations as soon as Play returns.
        At(m, s.Keys[s.NbKeys - 1].Time + 0.15f);
    }
    Skel_Z* Skel = nullptr;
    std::vector<MaterialAnim_Z*> Pictures;
};

TEST_F(CakeStation, TheScheduleFollowsThePartCount) {
    // Zero parts is built with Make(-1), a level that has no CAKE node at all, rather than a cake
    // with an empty object list.
    for (s32 parts : {0, 5, 32}) {
        ReleaseAll();
        auto* m = Make(parts == 0 ? -1 : parts);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->NbParts, parts);
        // The schedule runs on for 292 steps beyond the decorated parts, so 5 parts give 297
        // steps. The steps past the parts serve for repairs.
        ASSERT_EQ(m->GetNbSteps(), parts + 292);
        EXPECT_FLOAT_EQ(m->Steps[0].Keys[0].Time, 2.5f);
        f32 last = 0.0f;
        for (s32 i = 0; i < m->GetNbSteps(); ++i) {
            const CakeStep& s = m->Steps[i];
            EXPECT_EQ(s.NbKeys, i < 3 ? 2 : i < 6 ? 3 : 4) << i;
            // The tempo falls by 0.05 s a step until it meets its floor: 0.8 s at step 0, 0.55 s
            // at step 5, and 0.3 s from step 10 on. The first pause is therefore 0.8 + 2 = 2.8 s
            // and the later ones 2.3 s.
            const f32 tempo = std::fmax(0.8f - 0.05f * static_cast<f32>(i), 0.3f);
            if (i + 1 < m->GetNbSteps()) {
                // The last gap is one tempo, then the 2 s pause.
                EXPECT_NEAR(m->Steps[i + 1].Keys[0].Time - s.Keys[s.NbKeys - 1].Time, tempo + 2.0f, 2e-3f) << i;
            }
            for (s32 j = 0; j < s.NbKeys; ++j) {
                EXPECT_EQ(s.Keys[j].StepIndex, i);
                EXPECT_TRUE(s.Keys[j].Button == 400 || s.Keys[j].Button == 401);
                EXPECT_EQ(s.Keys[j].RepairTarget, -1);
                // The variable last is carried from step to step, so this checks that times rise
                // strictly over the whole schedule and not just inside a step. The window queries
                // can then return keys in time order, and the final value must equal EndTime.
                EXPECT_GT(s.Keys[j].Time, last);
                last = s.Keys[j].Time;
            }
        }
        EXPECT_FLOAT_EQ(m->EndTime, last);
        EXPECT_EQ(m->Score, 0.0f);
    }
}

TEST_F(CakeStation, PatternsNeverGiveThreeKeyStepsTwoDoubleGaps) {
    auto* m = Make(-1);
    ASSERT_NE(m, nullptr);
    // Both tables are indexed by the gap counted in tempos, so row and column 0 stay unused.
    s32 seen2[4] = {}, seen3[3][3] = {};
    for (s32 seed = 1; seed <= 400; ++seed) {
        // A fixed seed for each round makes the 400 draws vary and still repeat exactly from run
        // to run.
        Seed(seed);
        f32 gaps[4];
        m->GeneratePattern(2, gaps, 0.5f);
        // Dividing by the tempo and rounding recovers the multiple that was drawn: a gap of 1.5 s
        // at tempo 0.5 gives 3.
        const s32 a = static_cast<s32>(std::lround(gaps[0] / 0.5f));
        ASSERT_TRUE(a >= 1 && a <= 3);
        // The gap after the last key is one tempo whatever was drawn, because it leads into the
        // pause. Entries past the key count are zero.
        EXPECT_FLOAT_EQ(gaps[1], 0.5f);
        EXPECT_EQ(gaps[2], 0.0f);
        ++seen2[a];
        m->GeneratePattern(3, gaps, 0.4f);
        const s32 b = static_cast<s32>(std::lround(gaps[0] / 0.4f)), c = static_cast<s32>(std::lround(gaps[1] / 0.4f));
        ASSERT_TRUE(b >= 1 && b <= 2 && c >= 1 && c <= 2);
        // Three keys leave three legal patterns: (1,1), (1,2) and (2,1).
        EXPECT_FALSE(b == 2 && c == 2);
        EXPECT_FLOAT_EQ(gaps[2], 0.4f);
        ++seen3[b][c];
        m->GeneratePattern(4, gaps, 0.3f);
        for (f32 g : gaps) EXPECT_FLOAT_EQ(g, 0.3f);
    }
    // The range checks above would also pass if the draw were constant. These make sure that each
    // permitted pattern really turns up.
    for (s32 a = 1; a <= 3; ++a) EXPECT_GT(seen2[a], 0) << a;
    EXPECT_GT(seen3[1][1], 0);
    EXPECT_GT(seen3[1][2], 0);
    EXPECT_GT(seen3[2][1], 0);
}

TEST_F(CakeStation, WindowQueriesGiveTheKeysOfAScanOverEveryStep) {
    auto* m = Make(32);
    ASSERT_NE(m, nullptr);
    // The reference answer visits every key with no shortcut. Steps and keys are stored in time
    // order, so its output is also the order that GetKeyNb must follow.
    auto scan = [&](f32 from, f32 to) {
        std::vector<const CakeKey*> out;
        for (s32 i = 0; i < m->GetNbSteps(); ++i)
            for (s32 j = 0; j < m->Steps[i].NbKeys; ++j)
                if (m->Steps[i].Keys[j].Time >= from && m->Steps[i].Keys[j].Time <= to) out.push_back(&m->Steps[i].Keys[j]);
        return out;
    };
    std::vector<std::pair<f32, f32>> windows;
    // The 0.2 s windows are narrower than the shortest gap between keys (0.3 s) and hold one key
    // at most, while the 3.5 s windows reach across steps. Starting at -1 and running past EndTime
    // adds windows that are empty at both ends of the schedule.
    for (f32 t = -1.0f; t < m->EndTime + 2.0f; t += 0.37f) windows.push_back({t - 0.1f, t + 0.1f}), windows.push_back({t - 0.4f, t + 3.1f});
    // Both ends belong to the window.
    const f32 k = m->Steps[10].Keys[2].Time;
    // A window of zero length still holds the key that lies exactly on it.
    windows.push_back({k, k});
    windows.push_back({k, k + 0.0001f});
    windows.push_back({k - 0.0001f, k});
    for (const auto& w : windows) {
        const std::vector<const CakeKey*> expected = scan(w.first, w.second);
        ASSERT_EQ(m->GetNbKeysBetween(w.first, w.second), static_cast<s32>(expected.size())) << w.first;
        // Pointers are compared, so the query has to return the stored key itself and not an equal
        // copy.
        for (size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(m->GetKeyNb(static_cast<long>(n), w.first, w.second), expected[n]);
        // An index equal to the count is the first one out of range and gives null.
        EXPECT_EQ(m->GetKeyNb(static_cast<long>(expected.size()), w.first, w.second), nullptr);
    }
    EXPECT_EQ(m->GetNbKeysBetween(k, k), 1);
}

TEST_F(CakeStation, AFreshPressInsideTheWindowHitsTheKey) {
    // The rows bracket each limit from both sides. An offset of 0.09 s hits and 0.12 s misses,
    // early or late; a button held for 0.09 s still counts as fresh and one held for 0.1 s does
    // not. The last two rows press the right key in time but have another button on.
    const struct {
        f32 Offset;   // press time - key time
        f32 Held;     // how long the button is already held
        s32 Other;    // another button on (-1 none)
        bool Hit;
    } rows[] = {
        {0.0f, 0.0f, -1, true},   {-0.09f, 0.0f, -1, true}, {0.09f, 0.0f, -1, true},   {-0.12f, 0.0f, -1, false},
        {0.12f, 0.0f, -1, false}, {0.0f, 0.09f, -1, true},  {0.0f, 0.1f, -1, false},   {0.0f, 0.0f, 2, false},
        {0.0f, 0.0f, 3, false},
    };
    for (const auto& r : rows) {
        // Each row gets a newly built station, so hits, flashes and page state from the row before
        // cannot leak in.
        ReleaseAll();
        Buttons.clear();
        auto* m = Make(3);
        ASSERT_NE(m, nullptr);
        const CakeKey& k = m->Steps[0].Keys[0];
        const s32 e = k.Button - CAKE_BUTTON_FIRST;
        Buttons[e] = r.Held;
        // The other button has been on for 0.5 s and is no longer a fresh press, yet it still
        // blocks: being on is enough.
        if (r.Other >= 0) Buttons[r.Other] = 0.5f;
        At(m, k.Time + r.Offset);
        EXPECT_EQ(k.Hit, r.Hit) << r.Offset << " " << r.Held << " " << r.Other;
        // The other mini-game button of the pair blocks too.
        if (r.Other < 0 && r.Hit) {
            EXPECT_FLOAT_EQ(HudOf(Hero())->CookingCake.GreenFlashTime, CAKE_FLASH);
            EXPECT_EQ(Played.back(), CAKE_SOUND_RIGHT);
        }
        if (r.Other >= 0) {
            EXPECT_FLOAT_EQ(HudOf(Hero())->CookingCake.RedFlashTime, CAKE_FLASH);
            EXPECT_EQ(Played.back(), CAKE_SOUND_WRONG);
        }
    }
    // The other button of the pair on with the right one blocks the hit as well.
    ReleaseAll();
    Buttons.clear();
    auto* m = Make(3);
    const CakeKey& k = m->Steps[0].Keys[0];
    // Pressing both buttons of the pair makes the check independent of which one the schedule drew
    // for this key.
    Buttons[0] = Buttons[1] = 0.0f;
    At(m, k.Time);
    EXPECT_FALSE(k.Hit);
}

TEST_F(CakeStation, ALateKeyFlashesRedOnceAndARightPressTurnsItGreen) {
    auto* m = Make(3);
    ASSERT_NE(m, nullptr);
    PageCookingCake& page = HudOf(Hero())->CookingCake;
    const CakeKey& k = m->Steps[0].Keys[0];
    Played.clear();
    // At 0.06 s the key is late enough to flash red but still inside its hit window, which is what
    // lets the press further down succeed.
    At(m, k.Time + 0.06f);
    EXPECT_FLOAT_EQ(page.RedFlashTime, CAKE_FLASH);
    At(m, k.Time + 0.07f);
    // A second late frame on the same key adds no second sound; the warning is given once per key.
    EXPECT_EQ(std::count(Played.begin(), Played.end(), CAKE_SOUND_WRONG), 1);
    Buttons[k.Button - CAKE_BUTTON_FIRST] = 0.0f;
    At(m, k.Time + 0.08f);
    EXPECT_TRUE(k.Hit);
    EXPECT_FLOAT_EQ(page.GreenFlashTime, CAKE_FLASH);
    // The right press also cancels the red flash that was still running, so the two colours never
    // show together here.
    EXPECT_FLOAT_EQ(page.RedFlashTime, -1.0f);
}

TEST_F(CakeStation, StatusesFollowTheHitsOfAStep) {
    // All keys hit gives 2. One hit is enough for status 1 with two or three keys, but a four-key
    // step needs two: 0b0001 stays at 0 and 0b0011 reaches 1.
    const struct {
        s32 Step;  // 0: two keys, 3: three, 6: four
        u32 Hits;
        s32 Status;
    } rows[] = {
        {0, 0b00, 0}, {0, 0b01, 1}, {0, 0b10, 1}, {0, 0b11, 2},  {3, 0b000, 0}, {3, 0b001, 1},  {3, 0b011, 1},
        {3, 0b111, 2}, {6, 0b0000, 0}, {6, 0b0001, 0}, {6, 0b0011, 1}, {6, 0b0111, 1}, {6, 0b1111, 2},
    };
    for (const auto& r : rows) {
        ReleaseAll();
        Buttons.clear();
        // Nine parts make steps 0, 3 and 6 all decorate a part of their own instead of being
        // repairs.
        auto* m = Make(9);
        ASSERT_NE(m, nullptr);
        // The clock jumps straight to the step under test. The earlier steps stay unplayed at
        // status 0, so the score below comes from this step alone: 1/9 when perfect, 1/18 when
        // spoilt.
        Play(m, r.Step, r.Hits);
        EXPECT_EQ(m->Steps[r.Step].Status, r.Status) << r.Step << " " << r.Hits;
        const std::string ok = "HIDE_OK_" + std::to_string(r.Step), ko = "HIDE_KO_" + std::to_string(r.Step);
        // At most one of the two decorations shows: the good one at status 2, the spoilt one at
        // status 1, and neither at 0.
        EXPECT_EQ(ObjectHidden(Skel, ok.c_str()), r.Status != 2);
        EXPECT_EQ(ObjectHidden(Skel, ko.c_str()), r.Status != 1);
        EXPECT_NEAR(m->Score, r.Status == 2 ? 1.0f / 9.0f : r.Status == 1 ? 1.0f / 18.0f : 0.0f, 1e-6f);
        // The hero's reaction: good (323 + index) or bad (326 + index).
        ASSERT_FALSE(Actions.empty());
        const s32 index = Mission_CookingCake::FenworthAnimIndexForPartNumber(r.Step);
        // A spoilt part still earns the good reaction; only status 0 gets the bad one. Step 3 has
        // index 1, so a hit there plays 324 and a miss 327.
        EXPECT_EQ(Actions.back(), (r.Status ? CAKE_ANIM_GOOD : CAKE_ANIM_BAD) + index) << r.Step << " " << r.Hits;
    }
}

TEST_F(CakeStation, RepairStepsReplayTheFirstPartThatIsNotPerfect) {
    auto* m = Make(2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetFirstFailedStep(), 0);
    Play(m, 0, 0b01);  // part 0 spoilt
    Play(m, 1, 0b11);  // part 1 good
    EXPECT_EQ(m->GetFirstFailedStep(), 0);
    // With two parts, step 2 is the first one beyond them. It is still one of the two-key steps,
    // so 0b11 is a perfect play.
    Play(m, 2, 0b11);  // the first repair step replays part 0 perfectly
    // The target is chosen on the window's first key when the step settles: its last key.
    EXPECT_EQ(m->Steps[2].Keys[1].RepairTarget, 0);
    EXPECT_EQ(m->Steps[2].Keys[0].RepairTarget, -1);
    EXPECT_EQ(m->Steps[0].Status, 2);
    // The repair writes its hits back to the part it replays, so part 0 now reads as if it had
    // been played perfectly the first time.
    EXPECT_TRUE(m->Steps[0].Keys[0].Hit && m->Steps[0].Keys[1].Hit);
    EXPECT_FLOAT_EQ(m->Score, 1.0f);
    EXPECT_EQ(m->GetFirstFailedStep(), -1);

    // An undecorated part goes before a spoilt one.
    ReleaseAll();
    m = Make(3);
    Play(m, 0, 0b01);
    Play(m, 1, 0b00);
    Play(m, 2, 0b11);
    Play(m, 3, 0b001);  // repair of part 1, half done
    // Step 3 has three keys, so the last one, which carries the target, is Keys[2].
    EXPECT_EQ(m->Steps[3].Keys[2].RepairTarget, 1);
    EXPECT_EQ(m->Steps[1].Status, 1);
    // Parts 0 and 1 are now both spoilt and part 2 is good. With no undecorated part left, the
    // lowest spoilt index comes first.
    EXPECT_EQ(m->GetFirstFailedStep(), 0);
}

TEST_F(CakeStation, TheScoreCountsSpoiltPartsHalf) {
    auto* m = Make(32);
    ASSERT_NE(m, nullptr);
    // Statuses are written directly, without playing. DrawCake then works out both the score and
    // the visible decorations from them.
    for (s32 i = 0; i < 32; ++i) m->Steps[i].Status = 2;
    m->Steps[17].Status = 1;
    m->DrawCake();
    // 31 perfect parts and one half give 0.96875 + 0.015625 = 0.984375. Even on the largest cake
    // tested, a single spoilt part stays under 0.99.
    EXPECT_NEAR(m->Score, 31.0f / 32.0f + 1.0f / 64.0f, 1e-5f);
    EXPECT_LT(m->Score, 0.99f);
    EXPECT_FALSE(ObjectHidden(Skel, "HIDE_KO_17"));
    EXPECT_TRUE(ObjectHidden(Skel, "HIDE_OK_17"));
    m->Steps[17].Status = 2;
    m->DrawCake();
    EXPECT_GE(m->Score, 0.99f);
}

TEST_F(CakeStation, TheCakeTurnsTowardsItsPartAtAFixedRateAFrame) {
    auto* m = Make(9);
    ASSERT_NE(m, nullptr);
    const f32 base = CAKE_BASE_ANGLE + 3.1415927f;
    EXPECT_FLOAT_EQ(m->Angle, base);
    // These are quarter turns, by part: 0, 1, 2, 3, 3, 1, 0, 1, 2. They are subtracted from the
    // base angle, and setting a target leaves the current angle to the frames that follow.
    const f32 turns[9] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f, 4.712389f, 1.5707964f, 0.0f, 1.5707964f, 3.1415927f};
    for (s32 p = 0; p < 9; ++p) {
        m->SetCakeRotForPartNumber(p);
        EXPECT_FLOAT_EQ(m->TargetAngle, base - turns[p]) << p;
    }
    // Past the parts: the first failed part (0 here).
    m->SetCakeRotForPartNumber(12);
    EXPECT_FLOAT_EQ(m->TargetAngle, base);
    const s32 anims[11] = {0, 0, 0, 1, 0, 0, 1, 1, 1, 2, 2};
    for (s32 p = 0; p < 11; ++p) EXPECT_EQ(Mission_CookingCake::FenworthAnimIndexForPartNumber(p), anims[p]) << p;
    // A part number of -1 shares index 2 with the numbers past the ninth part.
    EXPECT_EQ(Mission_CookingCake::FenworthAnimIndexForPartNumber(-1), 2);
    m->SetCakeRotForPartNumber(1);
    // The clock goes back to the start, well before the first key at 2.5 s, so no key is judged
    // during the two frames.
    m->RunningTime = 0.0f;
    Step(0.02f);
    // The target is a quarter turn away, so the cake moves by one full increment of 0.015 and does
    // not arrive yet.
    EXPECT_NEAR(m->Angle, base - 0.015f, 1e-5f);
    Step(0.05f);
    EXPECT_NEAR(m->Angle, base - 0.03f, 1e-5f);  // per frame, whatever the frame's length
}

TEST_F(CakeStation, TheWinWaitsForTheGaugeAndTheSoundThenCelebratesThreeSeconds) {
    auto* m = Make(1);
    ASSERT_NE(m, nullptr);
    PageCookingCakeJauge& gauge = HudOf(Hero())->CookingCakeJauge;
    m->Steps[0].Status = 2;
    // The only part is already perfect, but the gauge on screen has not caught up, and the win
    // waits for the value shown.
    gauge.ShownValue = 0.5f;
    At(m, 1.0f);
    EXPECT_FALSE(m->Won);
    gauge.ShownValue = 0.99f;
    // The gauge is now high enough, so only the win sound still playing holds the win back.
    Playing[CAKE_SOUND_WIN] = 1.0f;
    At(m, 1.02f);
    EXPECT_FALSE(m->Won);
    Playing.clear();
    Actions.clear();
    At(m, 1.04f);
    ASSERT_TRUE(m->Won);
    EXPECT_TRUE(m->PauseTimerInHeistOrFenworth());
    EXPECT_TRUE(Missions()->AreRunningTimesFrozen());
    EXPECT_EQ(TextInfos, (std::vector<s32>{CAKE_TEXT_WON}));
    // The win animation starts on the frame after Won is set, not on the same one.
    Step(0.02f);
    EXPECT_EQ(Actions, (std::vector<s32>{CAKE_ANIM_WIN}));
    const f32 angle = m->Angle;
    // Five long frames bring the celebration to 2.52 s, still under three. The cake now turns the
    // other way by 0.01 a frame, hence +0.05.
    Step(0.5f, 5);
    EXPECT_NEAR(m->Angle, angle + 0.05f, 1e-5f);
    EXPECT_EQ(m->Successes, 0);
    // This frame takes the celebration to 3.02 s and reports the success.
    Step(0.5f);
    EXPECT_EQ(m->Successes, 1);
    EXPECT_EQ(m->Ended, 1);
    // More frames after the end must not report the success again.
    Step(0.5f, 3);
    EXPECT_EQ(m->Successes, 1);
}

TEST_F(CakeStation, AWonStationGivesItsTimeToTheRunningSessionOnlyInSessionMode) {
    Build({{"SESS", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    // The session is started before the station so that there is a running one to receive the
    // time.
    auto* session = Begin<Mission_FenworthMaking>("SESS", MISSION_TYPE_FENWORTHMAKING);
    ASSERT_NE(session, nullptr);
    auto* m = Make(1, "MODE_FENWORTHMAKING");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->SessionMode);
    session->TotalTime = 40.0f;
    CookingStation_G::GiveTime(m, false, true, 7.0f);  // no heist runs
    EXPECT_FLOAT_EQ(session->TotalTime, 40.0f);
    // With the session flag set, the 7 s are added to the session's total: 40 + 7 = 47.
    CookingStation_G::GiveTime(m, true, false, 7.0f);
    EXPECT_FLOAT_EQ(session->TotalTime, 47.0f);
}

TEST_F(CakeStation, AtItsEndTimeTheStationRestartsFailsOrWaitsForItsContainer) {
    // A launch from the mini-game menu starts over.
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
    auto* m = Make(2);
    ASSERT_NE(m, nullptr);
    m->Steps[0].Status = 1;
    At(m, m->EndTime + 0.01f);
    EXPECT_EQ(RunNowLines, (std::vector<std::string>{"StartFadeFromBlack", "StartFadeToBlack 0", "ResetGame 1", "StartFadeFromBlack"}));
    // The restart sends the clock back to 0 and clears the status set above, and it does not count
    // as a failure.
    EXPECT_EQ(m->RunningTime, 0.0f);
    EXPECT_EQ(m->Steps[0].Status, 0);
    EXPECT_TRUE(m->Failures.empty());
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
    // Alone in the story: failed with its menu, once.
    ReleaseAll();
    m = Make(2);
    // Two frames past the end time check that the failure is reported once and not on each late
    // frame.
    At(m, m->EndTime + 0.01f);
    At(m, m->EndTime + 0.03f);
    EXPECT_EQ(m->Failures, (std::vector<bool>{true}));
    EXPECT_EQ(m->Ended, -1);
    // In a container nothing.
    for (const char* line : {"MODE_FENWORTHMAKING", "mode_heist"}) {
        ReleaseAll();
        m = Make(2, line);
        At(m, m->EndTime + 0.01f);
        EXPECT_TRUE(m->Failures.empty()) << line;
        EXPECT_EQ(m->Ended, 0);
    }
}

TEST_F(CakeStation, TheSessionsTimeOutPlaysTheLoseAnimationFirst) {
    auto* m = Make(2, "MODE_FENWORTHMAKING");
    ASSERT_NE(m, nullptr);
    ActionTime = 0.1f;
    Actions.clear();
    // The first call starts the losing sequence and answers false, which tells the caller to wait.
    // Later calls answer true only when the animation is over.
    EXPECT_FALSE(m->LooseByTime());
    EXPECT_TRUE(m->PauseTimerInHeistOrFenworth());
    EXPECT_EQ(TextInfos, (std::vector<s32>{CAKE_TEXT_TIMEOUT}));
    // Three frames make 0.06 s, short of the 0.1 s animation. The five after them bring it to 0.16
    // s.
    Step(0.02f, 3);
    EXPECT_EQ(Actions, (std::vector<s32>{CAKE_ANIM_LOSE}));
    EXPECT_FALSE(m->LooseByTime());
    Step(0.02f, 5);
    EXPECT_TRUE(m->LooseByTime());
    // Asking again while the animation plays does not repeat the message.
    EXPECT_EQ(TextInfos.size(), 1u);
    // No key is judged while losing.
    const CakeKey& k = m->Steps[0].Keys[0];
    // This would be a perfect press in normal play: right button, fresh, exactly on time.
    Buttons[k.Button - CAKE_BUTTON_FIRST] = 0.0f;
    At(m, k.Time);
    EXPECT_FALSE(k.Hit);
}

TEST_F(CakeStation, RatsCheerInRatModeAndTheCakeFacesTheOtherWay) {
    // The rats are built and given agents first, because the DEF_VIZE volume refers to them by
    // name.
    Build({{"RAT_A", nullptr}, {"RAT_B", nullptr}});
    for (const char* r : {"RAT_A", "RAT_B"}) Named(r)->GetAgent() = Scripts->NewAgent(Name_Z("Agent_Z"), nullptr);
    Build({{"DEF_VIZE", nullptr, LevelObjectEntry::VOLUME, nullptr, "VolumeAgent_Z", {0, 0, 0}, {}, {"RAT_A", "RAT_B"}}});
    auto* m = Make(3, "RAT_MODE");
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->RatMode);
    // Outside rat mode the starting angle is this plus half a turn.
    EXPECT_FLOAT_EQ(m->Angle, CAKE_BASE_ANGLE);
    ASSERT_NE(m->Rats[0].GetPtr(), nullptr);
    ASSERT_NE(m->Rats[1].GetPtr(), nullptr);
    ASSERT_EQ(RatAnims.size(), 2u);
    EXPECT_EQ(RatAnims[0].Anim, CAKE_ANIM_RAT_IDLE);
    // Both lists are emptied so that the checks below see only the reactions to the step played.
    RatAnims.clear();
    Actions.clear();
    Play(m, 0, 0b11);
    ASSERT_GE(RatAnims.size(), 4u);
    EXPECT_EQ(RatAnims[0].Anim, CAKE_ANIM_GOOD);
    EXPECT_EQ(RatAnims[1].Anim, CAKE_ANIM_RAT_IDLE);
    // The idle is queued behind the cheer, so the cheer plays out and the rat then goes back to
    // waiting.
    EXPECT_TRUE(RatAnims[1].Queued);
    EXPECT_EQ(RatAnims[2].Anim, CAKE_ANIM_RAT_GOOD2);
    EXPECT_TRUE(Actions.empty());  // the hero does not react in rat mode
}

TEST_F(CakeStation, InRatModeTheStationsOwnRatListComesBeforeTheLevelsOther) {
    // The level holds a second list (another station's, outside this volume) naming two other rats.
    Build({{"RAT_A", nullptr}, {"RAT_B", nullptr}, {"RAT_C", nullptr}, {"RAT_D", nullptr}});
    for (const char* r : {"RAT_A", "RAT_B", "RAT_C", "RAT_D"}) Named(r)->GetAgent() = Scripts->NewAgent(Name_Z("Agent_Z"), nullptr);
    // Both volumes carry the same name, so only the parent tells them apart: the first sits under
    // CAKEV and must win.
    auto* m = Make(3, "RAT_MODE", 13,
                   {{"DEF_VIZE", "CAKEV", LevelObjectEntry::VOLUME, nullptr, "VolumeAgent_Z", {0, 0, 0}, {}, {"RAT_A", "RAT_B"}},
                    {"DEF_VIZE", nullptr, LevelObjectEntry::VOLUME, nullptr, "VolumeAgent_Z", {0, 0, 0}, {}, {"RAT_C", "RAT_D"}}});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Rats[0].GetPtr(), Named("RAT_A")->GetAgent().GetPtr());
    EXPECT_EQ(m->Rats[1].GetPtr(), Named("RAT_B")->GetAgent().GetPtr());
}

TEST_F(CakeStation, WithoutACakeTheStepsRunAndNothingTurnsOrHides) {
    auto* m = Make(-1, nullptr, 4);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->NbParts, 0);
    EXPECT_EQ(m->CakeSkel, nullptr);
    Play(m, 0, 0b11);
    EXPECT_EQ(m->Steps[0].Status, 2);
    // With no parts every step lies beyond them, yet none becomes a repair since there is nothing
    // to replay.
    EXPECT_EQ(m->Steps[0].Keys[0].RepairTarget, -1);
    // A perfect step adds nothing when there are no parts to score, so the station cannot be won
    // this way.
    EXPECT_EQ(m->Score, 0.0f);
    EXPECT_FALSE(m->Won);
    // Four materials: picture, track, mark, and slot 3 unused but material 3 replaces the picture.
    EXPECT_EQ(m->CakeBitmap(0).GetPtr(), Pictures[3]->GetMaterial()->GetPtr());
    // An index past the four materials gives null.
    EXPECT_EQ(m->CakeBitmap(4).GetPtr(), nullptr);
}

}  // namespace

namespace {
TEST_F(CakeStation, ACakeWithoutSkeletonTakesItsDecorationsFromItsNodes) {
    // Parts are counted from the child nodes here. OK_0/KO_0 and OK_1/KO_1 make two; KO_2 has no
    // good decoration and does not make a third.
    Build({{"CAKEV", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}, {"CAMERA_POS", "CAKEV"},
           {"CAMERA_TARGET", "CAKEV"}, {"CAKE", "CAKEV"}, {"HIDE_OK_0", "CAKE"}, {"HIDE_KO_0", "CAKE"},
           {"HIDE_OK_1", "CAKE"}, {"HIDE_KO_1", "CAKE"}, {"HIDE_KO_2", "CAKE"}});
    Hero();
    auto* m = Begin<CakeProbeStation>("CAKEV", MISSION_TYPE_COOKINGCAKE);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->NbParts, 2);
    // The decorations are hidden by the set-up itself, before any call to DrawCake from the test.
    EXPECT_TRUE(Named("HIDE_OK_0")->GetFlag() & NODE_HIDDEN);
    m->Steps[0].Status = 2;
    m->Steps[1].Status = 1;
    m->DrawCake();
    EXPECT_FALSE(Named("HIDE_OK_0")->GetFlag() & NODE_HIDDEN);
    EXPECT_TRUE(Named("HIDE_KO_0")->GetFlag() & NODE_HIDDEN);
    EXPECT_FALSE(Named("HIDE_KO_1")->GetFlag() & NODE_HIDDEN);
    EXPECT_TRUE(Named("HIDE_OK_1")->GetFlag() & NODE_HIDDEN);
}
}  // namespace
