// The target-shooting station: the sets visited 1, 2, 1, 0, 1; five distinct wave types; three
// pulsing wanted targets and six decoys of no next-wave type; the cursor bounds; a decoy hit only
// sounding; a falling target counted once; the fall times by place; the next wave only after the
// last fall lands; the fifth wave's added time once and the win; the aiming animation table; the
// aiming ray of the current set's camera pair.
#include "Game/MiniGames/Mission_ShootTarget.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Engine/Render/Viewport_Z.h"
#include "Game/Interface/PageShootTarget.h"
#include "Tests/Support/MiniGameFixture.h"

namespace {

// The real waves, hits and falls run here; input comes from a field the test fills, and the
// effects that reach outside the station are only counted or stored.
class ScriptedShoot : public Mission_ShootTarget {
public:
    ShootTargetInput ReadInput() override { return In; }
    void AddTimeToHeist() override { ++AddedTimes; }
    void MissionSuccess() override { ++Successes; }
    // Keyed by target index. Reading an index that was never set gives false, so a test asking
    // whether a decoy pulses gets "no" without an earlier call for it.
    void SetPulse(s32 target, bool on) override { Pulse[target] = on; }
    void PlaceHero(const Vec3f& at, bool now) override { HeroAt = at, (void)now; }
    ShootTargetInput In;
    s32 AddedTimes = 0, Successes = 0;
    std::map<s32, bool> Pulse;
    Vec3f HeroAt{0, 0, 0};
};

// Builds a station of three sets with nine places each, then looks targets up by place, because
// which target stands where depends on the random draw.
class ShootStation : public MiniGameTest {
protected:
    // The order matters: the level nodes come first, then each set's places before the holders
    // that list them by name, then the materials, the added time and the hero, and Begin last,
    // once all of it exists.
    ScriptedShoot* Make() {
        using E = LevelObjectEntry;
        std::vector<LevelObjectEntry> level = {{"ST", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G"},
                                               {"DEF_OBJ_TARGET", "ST"}, {"DEF_OBJ_BACK", "ST"}, {"DEF_PERSO_POS", "ST"}};
        for (s32 s = 0; s < 3; ++s) {
            // Set 0 has no digit in its camera names, sets 1 and 2 do. The sets stand 10 apart in
            // x, so set 2's camera is at x 20, looking from z -5 towards z 5.
            level.push_back({Keep("CAMERA_POS" + std::string(s ? std::to_string(s) : "")), "ST", E::NODE, nullptr, nullptr, Vec3f(10.0f * f32(s), 2, -5)});
            level.push_back({Keep("CAMERA_TARGET" + std::string(s ? std::to_string(s) : "")), "ST", E::NODE, nullptr, nullptr, Vec3f(10.0f * f32(s), 1, 5)});
        }
        // Sons are added first: built last to first.
        for (s32 i = 35; i >= 0; --i) level.push_back({Keep("T" + std::to_string(i)), "DEF_OBJ_TARGET", E::NODE, nullptr, "IT_Break"});
        for (s32 i = 35; i >= 0; --i) level.push_back({Keep("B" + std::to_string(i)), "DEF_OBJ_BACK"});
        for (s32 s = 2; s >= 0; --s) level.push_back({Keep("HERO" + std::to_string(s)), "DEF_PERSO_POS", E::NODE, nullptr, nullptr, Vec3f(3.0f * f32(s), 0, 0)});
        Build(level);
        for (s32 s = 0; s < 3; ++s) {
            std::vector<std::string> places, backs, falls;
            for (s32 p = 0; p < 9; ++p) {
                places.push_back(Keep("P" + std::to_string(s) + "_" + std::to_string(p)));
                backs.push_back(Keep("BP" + std::to_string(s) + "_" + std::to_string(p)));
                // Place p of set s lies at x 10s + p, so place 4 of set 2 is at x 24. Its back is
                // 0.1 further along z.
                Build({{places.back().c_str(), "ST", E::NODE, nullptr, nullptr, Vec3f(10.0f * f32(s) + f32(p), 1.0f, 5)},
                       {backs.back().c_str(), "ST", E::NODE, nullptr, nullptr, Vec3f(10.0f * f32(s) + f32(p), 1.0f, 5.1f)}});
            }
            for (s32 f = 0; f < 3; ++f) {
                falls.push_back(Keep("F" + std::to_string(s) + "_" + std::to_string(f)));
                // Three fall points serve nine places: point f takes places 3f to 3f + 2 and sits
                // at the x of the first of them, half a unit lower.
                Build({{falls.back().c_str(), "ST", E::NODE, nullptr, nullptr, Vec3f(10.0f * f32(s) + 3.0f * f32(f), 0.5f, 4)}});
            }
            // Holder names count from 1 while the code counts sets from 0, so set 0 reads
            // DEF_TARGETPOS_SET1.
            Holder("DEF_TARGETPOS_SET" + std::to_string(s + 1), places);
            Holder("DEF_BACK_SET" + std::to_string(s + 1), backs);
            Holder("DEF_FALLPOS_SET" + std::to_string(s + 1), falls);
        }
        Icons = Materials("ST", 13);
        AgentOn<MissionVolumeAgent_G>("ST")->AddedTime = 20.0f;
        Hero();
        return Begin<ScriptedShoot>("ST", MISSION_TYPE_SHOOTTARGET);
    }
    // The level entries hold plain char pointers, so the strings must stay put. A deque leaves its
    // elements in place when it grows at the end; a vector could move them and leave earlier
    // pointers dangling.
    const char* Keep(const std::string& s) {
        Names.push_back(s);
        return Names.back().c_str();
    }
    // The order of the nodes given is the order of the places, since the tests index TargetPlaces
    // and FallPoints by it.
    void Holder(const std::string& name, const std::vector<std::string>& nodes) {
        LevelObjectEntry e{Keep(name), "ST", LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, -10, 0)};
        for (const std::string& n : nodes) e.Nodes.push_back(n.c_str());
        Build({e});
    }
    // Goes from a place back to the index in Targets by comparing nodes. The null check keeps an
    // empty target from matching an empty place; -1 means nothing was found.
    static s32 TargetAt(ScriptedShoot* m, s32 place) {
        for (s32 i = 0; i < SHOOT_NB_TARGETS; ++i)
            if (m->Targets[i].GetPtr() && m->Targets[i].GetPtr() == m->PlaceTargets[place].GetPtr()) return i;
        return -1;
    }
    static IT_Break* Break(ScriptedShoot* m, s32 place) {
        Node_Z* n = static_cast<Node_Z*>(m->PlaceTargets[place].GetPtr());
        return n ? dynamic_cast<IT_Break*>(n->GetAgent().GetPtr()) : nullptr;
    }
    // Depends on WantedTypes[0], which turns -1 at the third hit. The test for a type of at least
    // 0 keeps negative places from matching then, so the list is empty from that hit on.
    static std::vector<s32> WantedPlaces(ScriptedShoot* m) {
        std::vector<s32> out;
        for (s32 p = 0; p < 9; ++p)
            if (m->PlaceTypes[p] >= 0 && m->PlaceTypes[p] == m->WantedTypes[0]) out.push_back(p);
        return out;
    }
    // Hits the wave's three wanted targets and steps until the wave changes.
    void ClearWave(ScriptedShoot* m) {
        const u8 wave = m->WaveIndex;
        // The list is built once, before the first hit, so the hits changing the wanted type don't
        // cut the loop short.
        for (s32 p : WantedPlaces(m)) m->OnIT_BreakHit(Break(m, p));
        // At most 200 steps of 0.02, 4 seconds, so a wave that never ends fails the test instead
        // of hanging it. Won also stops the loop, for the last wave.
        for (s32 i = 0; i < 200 && m->WaveIndex == wave && !m->Won; ++i) Step(0.02f);
    }
    std::deque<std::string> Names;
    std::vector<MaterialAnim_Z*> Icons;
};

TEST_F(ShootStation, WavesTargetsAndDecoys) {
    Seed(5);
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->TargetCount, 36);
    EXPECT_EQ(m->CurrentSet, 1);
    for (s32 i = 0; i < 5; ++i)
        for (s32 j = 0; j < i; ++j) EXPECT_NE(m->WaveTypes[i], m->WaveTypes[j]);
    for (s32 i = 0; i < 5; ++i) EXPECT_TRUE(m->WaveTypes[i] >= 0 && m->WaveTypes[i] <= 8);
    s32 wanted = 0, decoys = 0;
    for (s32 p = 0; p < 9; ++p) {
        const s32 t = TargetAt(m, p);
        ASSERT_GE(t, 0);
        // Targets come in threes by index: 12, 13 and 14 are all type 4.
        if (t / 3 == m->WaveTypes[0]) {
            ++wanted;
            EXPECT_TRUE(m->Pulse[t]);
        } else {
            ++decoys;
            EXPECT_FALSE(m->Pulse[t]);
            EXPECT_NE(t / 3, m->WaveTypes[1]);
        }
        EXPECT_FALSE(static_cast<Node_Z*>(m->PlaceTargets[p].GetPtr())->GetFlag() & NODE_HIDDEN);
    }
    EXPECT_EQ(wanted, 3);
    EXPECT_EQ(decoys, 6);
    // The first two materials are not target icons, so type 4 shows Icons[6].
    EXPECT_EQ(m->GetListTargetMatByIndex(0).GetPtr(), Icons[2 + m->WaveTypes[0]]->GetMaterial()->GetPtr());
    // Only indices 0 to 4 are waves; one past them gives an empty handle.
    EXPECT_EQ(m->GetListTargetMatByIndex(5).GetPtr(), nullptr);
}

TEST_F(ShootStation, CursorBounds) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    struct Case {
        f32 x, y, cx, cy;
    };
    // The cursor is held within 0.15 to 0.85 across and 0.1 to 0.9 down, each axis on its own:
    // (-2, 0.95) becomes (0.15, 0.9).
    for (const Case& c : {Case{0.0f, 0.0f, 0.15f, 0.1f}, Case{1.0f, 1.0f, 0.85f, 0.9f}, Case{0.5f, 0.3f, 0.5f, 0.3f}, Case{-2.0f, 0.95f, 0.15f, 0.9f}}) {
        m->In.PointerX = c.x, m->In.PointerY = c.y;
        Step(0.02f);
        EXPECT_FLOAT_EQ(m->Cursor.x, c.cx);
        EXPECT_FLOAT_EQ(m->Cursor.y, c.cy);
        PageShootTarget* page = HudOf(Hero())->GetPageShootTarget();
        EXPECT_FLOAT_EQ(page->OverlayX0, c.cx - 0.05f);
        EXPECT_FLOAT_EQ(page->OverlayY1, c.cy + 0.05f);
    }
}

TEST_F(ShootStation, HitsFallsAndTheNextWave) {
    Seed(9);
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    // A decoy: sound 105 only.
    s32 decoy = -1;
    for (s32 p = 0; p < 9; ++p)
        if (m->PlaceTypes[p] != m->WantedTypes[0]) decoy = p;
    // Drops the sounds of the set-up, so the comparison sees the decoy's alone.
    Played.clear();
    m->OnIT_BreakHit(Break(m, decoy));
    EXPECT_EQ(Played, (std::vector<s32>{105}));
    EXPECT_EQ(m->GetNbFalling(), 0);
    // Taken before any hit, as the third one clears the wanted type and the places could no longer
    // be found.
    const std::vector<s32> places = WantedPlaces(m);
    ASSERT_EQ(places.size(), 3u);
    m->OnIT_BreakHit(Break(m, places[0]));
    m->OnIT_BreakHit(Break(m, places[0]));  // falling already: not counted twice
    EXPECT_EQ(m->GetNbFalling(), 1);
    EXPECT_EQ(m->WantedCounts[0], 2);
    m->OnIT_BreakHit(Break(m, places[1]));
    m->OnIT_BreakHit(Break(m, places[2]));
    EXPECT_EQ(m->WantedTypes[0], -1);
    // WaveIndex is already 1 while the first wave stands, so 2 below means the second has begun.
    EXPECT_EQ(m->WaveIndex, 1);  // not at the third hit
    s32 landed = 0;
    for (s32 i = 0; i < 200 && m->WaveIndex == 1; ++i) {
        const s32 before = m->GetNbFalling();
        Step(0.02f);
        if (m->GetNbFalling() < before) ++landed;
        if (m->GetNbFalling() > 0) { EXPECT_EQ(m->WaveIndex, 1); }
    }
    EXPECT_EQ(m->WaveIndex, 2);
    EXPECT_EQ(m->CurrentSet, 2);
    EXPECT_EQ(m->LastSound, 110);
}

TEST_F(ShootStation, FallsReachTheirPointsHeightByPlace) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    for (s32 place : {0, 1, 2, 4, 8}) {
        ShootTargetFalling f;
        const f32 t = Mission_ShootTarget::FallTimeOf(place);
        const Node_ZHdl from = m->TargetPlaces[1][place];
        const Node_ZHdl to = m->FallPoints[1][place / 3];
        m->CalcFallingParam(&f, from, to, t);
        // Position after t seconds under constant acceleration, p + vt + at²/2, worked out apart
        // from the station's own stepping.
        const Vec3f end = f.Start + f.Velocity * t + f.Acceleration * (0.5f * t * t);
        const Vec3f goal = static_cast<Node_Z*>(to.GetPtr())->GetWorldTranslation();
        EXPECT_NEAR(end.y, goal.y, 1e-4f) << place;
        // Place 4 starts at x 14 and falls to point 4 / 3 = 1 at x 13, so its x velocity is -1
        // whatever the fall time. A fall of 0.5 seconds therefore covers only half the horizontal
        // way, which is why only the height is compared at the end.
        EXPECT_NEAR(f.Velocity.x, goal.x - f.Start.x, 1e-4f) << place;  // the whole horizontal offset a second
    }
    EXPECT_FLOAT_EQ(Mission_ShootTarget::FallTimeOf(3), 1.0f);
    EXPECT_FLOAT_EQ(Mission_ShootTarget::FallTimeOf(7), 0.66f);
    EXPECT_FLOAT_EQ(Mission_ShootTarget::FallTimeOf(5), 0.5f);
}

TEST_F(ShootStation, SetsVisitedAndTheFifthWaveWins) {
    Seed(21);
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    for (s32 w = 0; w < 5; ++w) ClearWave(m);
    // The five waves stood on sets 1, 2, 1, 0, 1 (the last landing moves the camera on once more).
    ASSERT_GE(m->NbSetsVisited, 5);
    // Only the first five entries are compared, as the list may hold one more.
    EXPECT_EQ(std::vector<s32>(m->SetsVisited, m->SetsVisited + 5), (std::vector<s32>{1, 2, 1, 0, 1}));
    EXPECT_EQ(m->Successes, 1);
    EXPECT_EQ(m->AddedTimes, 1);
    EXPECT_EQ(m->Won, 1);
    EXPECT_TRUE(m->PauseTimerInHeistOrFenworth());
    // Another second after the win must not add the time again.
    Step(0.02f, 50);
    EXPECT_EQ(m->AddedTimes, 1);
}

TEST_F(ShootStation, AimingAnimationByCursorHeight) {
    struct Case {
        f32 y;
        s32 anim;
    };
    // The upper limits belong to their band: 0.25 still gives 303, 0.35 still 302 and 0.55 still
    // 300, while 0.56 is already 299.
    for (const Case& c : {Case{0.1f, 303}, Case{0.25f, 303}, Case{0.3f, 302}, Case{0.35f, 302}, Case{0.4f, 301}, Case{0.5f, 300},
                          Case{0.55f, 300}, Case{0.56f, 299}, Case{0.9f, 299}})
        EXPECT_EQ(Mission_ShootTarget::AimAnim(c.y), c.anim) << c.y;
}

TEST_F(ShootStation, AimingRayOfTheCurrentSetsCamera) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    Viewport_Z vp;
    vp.SetPosAndSize(0, 0, 640, 480);
    vp.HSize = vp.VSize = 400.0f;
    // Through the middle of the view the ray is the camera's own axis, so the expected direction
    // needs no view size: (0, -1, 10) normalised, about (0, -0.0995, 0.995).
    Vec2f centre(0.5f, 0.5f);
    const Vec3f d = m->GetShootingDir(&vp, centre);  // set 1: CAMERA_POS1 towards CAMERA_TARGET1
    Vec3f f = Vec3f(10, 1, 5) - Vec3f(10, 2, -5);
    f.Normalize();
    EXPECT_NEAR(d.x, f.x, 1e-5f);
    EXPECT_NEAR(d.y, f.y, 1e-5f);
    EXPECT_NEAR(d.z, f.z, 1e-5f);
    // Without a camera node the direction is the zero vector, so a caller can't count on unit
    // length.
    m->CameraNode = Node_ZHdl();
    EXPECT_EQ(m->GetShootingDir(&vp, centre).GetNorm2(), 0.0f);
}

}  // namespace
