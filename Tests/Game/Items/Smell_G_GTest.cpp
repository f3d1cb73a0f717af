// The smell trail: the fade, tint and effect bit, the goal rules, the path search and the point
// ahead, and the ribbons captured by the strip recorder.
#include <cmath>
#include <memory>

#include "Engine/Core/Segment_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/Graph_Z.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Items/Smell_G.h"
#include "Game/Characters/GangAgent_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Missions/Volumes/ChangeLevelVolumeAgent_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Tests/Support/GraphFixture.h"
#include "Tests/Support/LevelObjectsFixture.h"
#include "Tests/Support/StripRecorder.h"

namespace {
// A world whose line tests are scripted: every call records its segment and masks and answers
// Hits[call] (free past the list).
struct SmellWorld : World_Z {
    static BaseObject_Z* New() { return new SmellWorld; }
    bool GetCollisionLines(const Segment_Z& seg, ColLineResult_Z&, u64 include, u64 exclude) override {
        Segments.push_back(seg);
        Include = include, Exclude = exclude;
        const size_t i = Segments.size() - 1;
        return i < Hits.size() && Hits[i];
    }
    std::vector<bool> Hits;
    std::vector<Segment_Z> Segments;
    u64 Include = 0, Exclude = 1;
};

class SmellTest : public LevelObjectsTest {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        LevelObjectsTest::RegisterMore(c);
        c.RegisterClass("Graph_Z", "BaseObject_Z", Graph_Z::NewObject);
        c.RegisterClass("SmellWorld", "World_Z", SmellWorld::New);
    }
    void SetUp() override {
        LevelObjectsTest::SetUp();
        Smell = std::make_unique<Smell_G>();
        Smell->Rdr = &Rec;
        Cond = std::make_unique<IT_Condition>();
    }
    void TearDown() override {
        Smell.reset();
        Cond.reset();
        LevelObjectsTest::TearDown();
    }
    // A world with a path graph of these vertices joined in a line.
    SmellWorld* GraphWorld(const std::vector<Vec3f>& vertices) {
        auto* w = static_cast<SmellWorld*>(gData.ClassMgr->NewObject(Name_Z("SmellWorld")).GetPtr());
        GraphWriter gw;
        GraphWriter::Level& l = gw.levels.emplace_back();
        for (const Vec3f& v : vertices) l.AddVertex(v.x, v.y, v.z);
        for (u32 i = 1; i < vertices.size(); ++i) l.AddEdge(i - 1, i);
        Graph_ZHdl g(gData.ClassMgr->NewObject(Name_Z("Graph_Z")));
        EXPECT_TRUE(LoadGraph(*static_cast<Graph_Z*>(g), gw.Write()));
        w->Graphs.Add(g);
        return w;
    }
    // A straight spline through the points.
    void Path(const std::vector<Vec3f>& points) {
        Spline_Z::PointArray a;
        for (const Vec3f& p : points) a.Add(p);
        Smell->Spline.BuildSpline(a);
    }
    void DrawPath(const Vec3f& hero = Vec3f(0, 0, 0)) {
        Mat4x4 id;
        id.SetIdentity();
        Rec.Clear();
        Smell->DrawSmelloSplineWith(&Rec, id, id, hero, &Smell->Spline);
    }
    // The ribbon strips (the last four).
    const StripRecorder::Strip& Ribbon(s32 r) const { return Rec.Strips[Rec.Strips.size() - 4 + r]; }

    StripRecorder Rec;
    std::vector<std::string> Texts;
    std::unique_ptr<Smell_G> Smell;
    std::unique_ptr<IT_Condition> Cond;
};

bool Near(const Vertex3D& v, const Vec3f& p, f32 tol = 1e-4f) {
    return std::fabs(v.x - p.x) < tol && std::fabs(v.y - p.y) < tol && std::fabs(v.z - p.z) < tol;
}
}  // namespace

TEST_F(SmellTest, TheFadeDrivesTheIntensityTheTintAndTheEffectBit) {
    Smell->Begin();
    EXPECT_TRUE(Rec.IsEffectFlag(SMELL_EFFECT_FLAG));
    Smell->Update(0.625f);
    EXPECT_FLOAT_EQ(Smell->Fade, 0.625f);
    EXPECT_FLOAT_EQ(Smell->Intensity, 0.25f);
    ASSERT_FALSE(Rec.Lights.empty());
    EXPECT_FLOAT_EQ(Rec.Lights.back().Colour, 0.875f);
    EXPECT_FLOAT_EQ(Rec.Lights.back().Ambient, 0.875f);
    EXPECT_FLOAT_EQ(Rec.Lights.back().Third, 1.0f);
    Smell->Update(2.0f);  // kept at 1.25 s
    EXPECT_FLOAT_EQ(Smell->Fade, 1.25f);
    EXPECT_FLOAT_EQ(Rec.Lights.back().Colour, 0.5f);
    // A Begin during the fade-out climbs again from where it was.
    Smell->End();
    Smell->Update(0.5f);
    EXPECT_FLOAT_EQ(Smell->Fade, 0.75f);
    EXPECT_TRUE(Rec.IsEffectFlag(SMELL_EFFECT_FLAG));
    Smell->PathComputed = true;
    Smell->Begin();
    EXPECT_FALSE(Smell->PathComputed);
    Smell->Update(0.25f);
    EXPECT_FLOAT_EQ(Smell->Fade, 1.0f);
    EXPECT_GT(Smell->Time, 3.0f);
    // Faded out: the bit goes and the time restarts.
    Smell->End();
    Smell->Update(0.75f);
    EXPECT_TRUE(Rec.IsEffectFlag(SMELL_EFFECT_FLAG));
    Smell->Update(0.5f);
    EXPECT_FALSE(Rec.IsEffectFlag(SMELL_EFFECT_FLAG));
    EXPECT_FLOAT_EQ(Smell->Time, 0.5f);
    EXPECT_FLOAT_EQ(Smell->Intensity, 0.0f);
    EXPECT_FLOAT_EQ(Rec.Lights.back().Colour, 1.0f);
}

TEST_F(SmellTest, DisableNowCutsAtOnceAndAnActiveTrailComesBack) {
    Smell->Begin();
    Smell->Update(1.0f);
    Smell->DisableNow();
    EXPECT_FALSE(Rec.IsEffectFlag(SMELL_EFFECT_FLAG));
    EXPECT_FLOAT_EQ(Smell->Fade, 0.0f);
    EXPECT_FLOAT_EQ(Rec.Lights.back().Colour, 1.0f);
    EXPECT_TRUE(Smell->Active);
    Smell->Update(0.1f);
    EXPECT_TRUE(Rec.IsEffectFlag(SMELL_EFFECT_FLAG));
    EXPECT_FLOAT_EQ(Smell->Fade, 0.1f);
}

TEST_F(SmellTest, TheTrailEndsWhenTheHeroIsNoLongerSniffing) {
    Player_G* hero = MainPlayer();
    ASSERT_NE(hero, nullptr);
    CreaturesMove_G* move = hero->GetCreatureMove();
    ASSERT_NE(move, nullptr);
    move->SetCurrentState(SMELLOSEARCH);
    Smell->Begin();
    Smell->Update(0.1f);
    EXPECT_TRUE(Smell->Active);
    move->SetCurrentState(WAIT);
    Smell->Update(0.1f);
    EXPECT_FALSE(Smell->Active);
    EXPECT_TRUE(Rec.IsEffectFlag(SMELL_EFFECT_FLAG));  // set this frame still; the fade-out follows
    hero->SmellDirectionOn = 1;
    Smell->Update(0.1f);
    EXPECT_EQ(hero->SmellDirectionOn, 0);
}

TEST_F(SmellTest, TheGoalRulesInOrder) {
    Player_G* hero = MainPlayer();
    ASSERT_NE(hero, nullptr);
    hero->GetCreatureMove()->SetCurrentState(SMELLOSEARCH);
    DrawInfo_Z info;
    // No goal: nothing, and nothing at all while the effect is off.
    Smell->Draw(info);
    EXPECT_FALSE(Smell->GoalFound);
    Smell->Begin();
    Smell->Draw(info);
    EXPECT_FALSE(Smell->GoalFound);
    EXPECT_TRUE(Smell->PathComputed == false);
    // Change-level volumes: the furthest unlocked level; a locked one and a NOSMELLO one never.
    LevelData_GHdl l1 = Scripts->AddLevelData(), l2 = Scripts->AddLevelData();
    Scripts->AddLevelData();  // level 3, locked
    static_cast<LevelData_G*>(l1)->GetAdvancement()->LevelUnlocked = 1;
    static_cast<LevelData_G*>(l2)->GetAdvancement()->LevelUnlocked = 1;
    Build({{"TO1", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(1, 0, 0)},
           {"TO2", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(2, 0, 0)},
           {"TO2B", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(2.5f, 0, 0)},
           {"TO3", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(3, 0, 0)},
           {"NOSMELL", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(4, 0, 0)}});
    ChangeLevelVolumeAgent_G v1, v2, v2b, v3, vNo;
    const std::pair<ChangeLevelVolumeAgent_G*, const char*> volumes[] = {{&v1, "TO1"}, {&v2, "TO2"}, {&v2b, "TO2B"}, {&v3, "TO3"}, {&vNo, "NOSMELL"}};
    for (const auto& v : volumes) {
        v.first->GetNode() = H(Named(v.second));
        v.first->AddToStaticList();  // as its registration lists it
    }
    v1.LevelIndex = 1, v2.LevelIndex = 2, v2b.LevelIndex = 2, v3.LevelIndex = 3, vNo.LevelIndex = 2;
    vNo.NoSmell = true;
    Smell->Draw(info);
    ASSERT_TRUE(Smell->GoalFound);
    EXPECT_NEAR((Smell->Goal - Vec3f(2, 0, 0)).GetNorm(), 0.0f, 1e-5f);  // level 3 is locked; the first of level 2
    EXPECT_TRUE(Smell->PathComputed);
    // A visible SMELLO condition object comes first; a visible NOSMELLO one stops the drawing.
    Texts = {"CONDITION_OBJECT\n", "CONDITION_OBJECT\nDEFAULTHIDE\n"};
    Build({{"SMELLO", nullptr, LevelObjectEntry::NODE, Texts[0].c_str(), nullptr, Vec3f(0, 0, 7)},
           {"NOSMELLO", nullptr, LevelObjectEntry::NODE, Texts[1].c_str(), nullptr, Vec3f(0, 0, 9)}});
    Cond->ParseHierarchy(World->Root, false);
    Smell->Draw(info);
    ASSERT_TRUE(Smell->GoalFound);
    EXPECT_NEAR((Smell->Goal - Vec3f(0, 0, 7)).GetNorm(), 0.0f, 1e-5f);
    Named("NOSMELLO")->UnHide(false);
    Smell->Draw(info);
    EXPECT_FALSE(Smell->GoalFound);
    EXPECT_TRUE(Rec.IsEffectFlag(SMELL_EFFECT_FLAG));  // the tint stays
}

namespace {
// A running mission whose objective the trail shows (or not).
struct SmellMission : MissionTemplate_G {
    bool Smello = true;
    Vec3f Objective{0, 0, 0};
    bool IsMissionSmello() override { return Smello; }
    bool GetMissionSmelloObjectif(Vec3f& out) override {
        out = Objective;
        return true;
    }
};
}  // namespace

// Between the condition objects and the exits: a running mission's objective, then a visible
// gang, then an open, unwon mission volume that asks for the trail; each one found wins over the
// rules after it.
TEST_F(SmellTest, MissionsThenGangsThenMissionVolumesComeBeforeTheExits) {
    MainPlayer()->GetCreatureMove()->SetCurrentState(SMELLOSEARCH);
    DrawInfo_Z info;
    Smell->Begin();
    LevelData_GHdl l1 = Scripts->AddLevelData();
    static_cast<LevelData_G*>(l1)->GetAdvancement()->LevelUnlocked = 1;
    Build({{"EXIT", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(1, 0, 0)},
           {"VOLUME", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(2, 0, 0)},
           {"GANG", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(3, 0, 0)}});
    ChangeLevelVolumeAgent_G exit;
    exit.GetNode() = H(Named("EXIT"));
    exit.AddToStaticList();
    exit.LevelIndex = 1;
    auto goal = [&] {
        Smell->Draw(info);
        return Smell->GoalFound ? Smell->Goal : Vec3f(-1, -1, -1);
    };
    EXPECT_EQ(goal(), Vec3f(1, 0, 0));

    // A mission volume: only while its mission is open and not won, and when it asks for the trail.
    MissionDef_G* def = AddMission(MISSION_TYPE_CHECK, 3);
    ASSERT_NE(def, nullptr);
    MissionVolumeAgent_G volume;
    volume.GetNode() = H(Named("VOLUME"));
    volume.MissionDef = def;
    volume.AddToList();
    def->ForceOpened(true);
    EXPECT_EQ(goal(), Vec3f(1, 0, 0));  // it does not ask
    volume.InSmello = true;
    EXPECT_EQ(goal(), Vec3f(2, 0, 0));
    def->SetWon(true, true);
    EXPECT_EQ(goal(), Vec3f(1, 0, 0));
    def->SetWon(false, true);

    // A gang whose node shows.
    GangAgent_G gang;
    gang.GetNode() = H(Named("GANG"));
    gang.AddToStaticList();
    EXPECT_EQ(goal(), Vec3f(3, 0, 0));
    Named("GANG")->Hide(false);
    EXPECT_EQ(goal(), Vec3f(2, 0, 0));
    Named("GANG")->UnHide(false);

    // A running mission that shows its objective comes first; one that does not is passed.
    auto* mission = new SmellMission;
    mission->Objective = Vec3f(0, 0, 5);
    mission->Smello = false;
    ASSERT_TRUE(Missions()->AppendMission(mission));
    EXPECT_EQ(goal(), Vec3f(3, 0, 0));
    mission->Smello = true;
    EXPECT_EQ(goal(), Vec3f(0, 0, 5));
    volume.RemoveFromList();
    exit.RemoveFromStaticList();
}

TEST_F(SmellTest, ThePathRunsFromTheStartThroughTheSearchToTheGoalWithAtMostTwoShortcuts) {
    const std::vector<Vec3f> vertices = {Vec3f(0, 0, 0), Vec3f(2, 0, 0), Vec3f(4, 0, 0), Vec3f(6, 0, 0)};
    const Vec3f from(0.1f, 0.2f, 0.5f), to(6.2f, 0, 0.5f);
    // Every way blocked: from, the four vertices, to.
    SmellWorld* blocked = GraphWorld(vertices);
    blocked->Hits = {true};
    Smell->ComputePathInWorld(blocked, from, to);
    ASSERT_EQ(Smell->Spline.GetNbSegments(), 5);
    EXPECT_EQ(Smell->Spline.GetPoints()[0], from);
    for (s32 i = 0; i < 4; ++i) EXPECT_EQ(Smell->Spline.GetPoints()[i + 1], vertices[i]);
    EXPECT_EQ(Smell->Spline.GetPoints()[5], to);
    ASSERT_EQ(blocked->Segments.size(), 1u);
    EXPECT_EQ(blocked->Include, (0x7E3ull << 32) | 0x2ull);
    EXPECT_EQ(blocked->Exclude, 0ull);
    EXPECT_NEAR(blocked->Segments[0].Length, (vertices[1] - from).GetNorm(), 1e-5f);
    // The weights are the arcs' lengths, in both halves.
    GraphLevel_Z* level = static_cast<Graph_Z*>(blocked->Graphs[0])->GetIndLevel(0);
    for (u32 i = 0; i < level->NbVertices; ++i)
        for (u32 k = 0; k < level->Vertices[i].NbNeighbors; ++k) {
            EXPECT_FLOAT_EQ(level->Vertices[i].GetWeight(k, false), 2.0f);
            EXPECT_FLOAT_EQ(level->Vertices[i].GetWeight(k, true), 2.0f);
        }
    // Every way free: two shortcuts only.
    SmellWorld* free = GraphWorld(vertices);
    Smell->ComputePathInWorld(free, from, to);
    ASSERT_EQ(Smell->Spline.GetNbSegments(), 3);
    EXPECT_EQ(Smell->Spline.GetPoints()[1], vertices[2]);
    EXPECT_EQ(free->Segments.size(), 2u);
    // No graph: the spline keeps its path.
    auto* none = static_cast<SmellWorld*>(gData.ClassMgr->NewObject(Name_Z("SmellWorld")).GetPtr());
    Smell->ComputePathInWorld(none, from, Vec3f(50, 0, 0));
    EXPECT_EQ(Smell->Spline.GetNbSegments(), 3);
}

TEST_F(SmellTest, TheTargetIsOneUnitAheadOfTheNearestPoint) {
    EXPECT_EQ(Smell->GetTargetPathPoint(Vec3f(1, 2, 3)), Vec3f(1, 2, 3));  // no path
    Path({Vec3f(0, 0, 0), Vec3f(10, 0, 0)});
    // The nearest point is searched on eight chords of the piece (1.25 long here): within a chord.
    f32 distance = 0;
    u32 segment = 0;
    Vec3f dir;
    const f32 r = Smell->Spline.GetTrackRatioFromNearestPoint(Vec3f(3, 1, 0), distance, segment, dir, 0, 0, 8, 0, 1);
    const Vec3f q = Smell->GetTargetPathPoint(Vec3f(3, 1, 0));
    EXPECT_NEAR(r, 0.3f, 0.0625f);
    Vec3f ahead;
    Smell->Spline.GetValueOnTrack(r + 1.0f / 10.0f, ahead);  // one unit of the track's ratio further
    EXPECT_NEAR((q - ahead).GetNorm(), 0.0f, 1e-5f);
    EXPECT_GT(q.x, 3.0f);
    EXPECT_NEAR((Smell->GetTargetPathPoint(Vec3f(9.8f, 0, 0)) - Vec3f(10, 0, 0)).GetNorm(), 0.0f, 0.05f);
}

TEST_F(SmellTest, OneSampleWritesTheEightVerticesOfTheTable) {
    Smell->Intensity = 1.0f;
    Smell->Time = 0.0f;
    // A path of 5 across the view, 3 in front of the eye: tangent x, side (0, 0, 1), up y.
    Path({Vec3f(-2.5f, 0, 3), Vec3f(2.5f, 0, 3)});
    DrawPath();
    ASSERT_GE(Rec.Strips.size(), 5u);
    // First sample: s = 0, half-width 0.2 x 0.1, no wobble.
    const Vec3f Q(-2.5f, 0, 3);
    const f32 h = 0.02f;
    EXPECT_TRUE(Near(Rec.At(Rec.Strips.size() - 4, 0), Q + Vec3f(0, 0.01f, -h)));
    EXPECT_TRUE(Near(Rec.At(Rec.Strips.size() - 4, 1), Q + Vec3f(0, 0.01f, h)));
    EXPECT_TRUE(Near(Rec.At(Rec.Strips.size() - 3, 0), Q + Vec3f(0, -h, 0.01f)));
    EXPECT_TRUE(Near(Rec.At(Rec.Strips.size() - 3, 1), Q + Vec3f(0, h, 0.01f)));
    EXPECT_TRUE(Near(Rec.At(Rec.Strips.size() - 2, 0), Q + Vec3f(0, -0.01f, -h)));
    EXPECT_TRUE(Near(Rec.At(Rec.Strips.size() - 2, 1), Q + Vec3f(0, -0.01f, h)));
    EXPECT_TRUE(Near(Rec.At(Rec.Strips.size() - 1, 0), Q + Vec3f(0, -h, -0.01f)));
    EXPECT_TRUE(Near(Rec.At(Rec.Strips.size() - 1, 1), Q + Vec3f(0, h, -0.01f)));
    const f32 us[4][2] = {{0, 1}, {0, 1}, {1, 0}, {1, 0}};
    for (s32 r = 0; r < 4; ++r)
        for (s32 k = 0; k < 2; ++k) {
            const Vertex3D& v = Rec.At(Rec.Strips.size() - 4 + r, k);
            EXPECT_FLOAT_EQ(v.u, us[r][k]);
            EXPECT_FLOAT_EQ(v.v, 0.0f);
            EXPECT_FLOAT_EQ(v.r, 0.15f);
            EXPECT_FLOAT_EQ(v.g, 0.1f);
            EXPECT_FLOAT_EQ(v.b, 0.75f);
            EXPECT_FLOAT_EQ(v.w, 0.0f);
        }
    // Along ribbon 3, v = s: the half-width grows to 0.2 beyond 0.75 from the ends.
    const StripRecorder::Strip& flat = Ribbon(2);
    for (u32 i = 0; i + 1 < flat.Count; i += 2) {
        const Vertex3D &a = Rec.Vertices[flat.First + i], &b = Rec.Vertices[flat.First + i + 1];
        const f32 s = a.v, half = 0.5f * std::fabs(b.z - a.z);
        const f32 e = std::max(0.1f, std::min(1.0f, std::min(s, 5.0f - s) / 0.75f));
        EXPECT_NEAR(half, 0.2f * e, 1e-3f) << s;
        EXPECT_NEAR(a.v, Rec.Vertices[Ribbon(0).First + i].v * 2.0f, 1e-4f);
    }
    // The squares come first with the front material's place, then the four ribbons.
    EXPECT_EQ(Rec.Strips.size() - 4, flat.Count / 2);
    for (size_t i = 0; i + 4 < Rec.Strips.size(); ++i) EXPECT_EQ(Rec.Strips[i].Triangles, 2u);
    EXPECT_EQ(flat.Triangles, flat.Count - 2);
}

TEST_F(SmellTest, TheWobbleIsZeroAtTheEndsAndTheMaterialsAreSet) {
    Material_Z front, path;
    Smell->FrontMaterial = &front;
    Smell->PathMaterial = &path;
    Smell->Intensity = 1.0f;
    Smell->Time = 3.0f;
    Path({Vec3f(-2.5f, 0, 3), Vec3f(2.5f, 0, 3)});
    DrawPath();
    const Vec3f Q(-2.5f, 0, 3);
    EXPECT_TRUE(Near(Rec.At(Rec.Strips.size() - 4, 0), Q + Vec3f(0, 0.01f, -0.02f)));
    const StripRecorder::Strip& last = Ribbon(0);
    EXPECT_TRUE(Near(Rec.Vertices[last.First + last.Count - 1], Vec3f(2.5f, 0.01f, 3.02f)));
    EXPECT_NEAR(Rec.At(Rec.Strips.size() - 4, 0).v, 0.3f, 1e-5f);  // the scroll: 0.1 per second
    ASSERT_EQ(Rec.Materials.size(), 2u);
    EXPECT_EQ(Rec.Materials[0], &front);
    EXPECT_EQ(Rec.Materials[1], &path);
    EXPECT_EQ(Rec.Strips.front().Material, &front);
    EXPECT_EQ(Ribbon(3).Material, &path);
    EXPECT_TRUE(front.RdrFlags & SMELL_MATERIAL_FLAG);
    EXPECT_TRUE(Ribbon(0).Flag);
}

TEST_F(SmellTest, NearTheEyeTheAlphaFadesAndBehindItNothingIsWritten) {
    Smell->Intensity = 1.0f;
    // Upright ribbon 2 faces the eye across the view; at 0.5 in front it keeps half its alpha.
    Path({Vec3f(-0.05f, 0, 0.5f), Vec3f(0.05f, 0, 0.5f)});
    DrawPath();
    ASSERT_GE(Rec.Strips.size(), 5u);
    const StripRecorder::Strip& upright = Ribbon(1);
    const f32 eB = std::max(0.1f, std::min(1.0f, 0.0f / 0.2f));
    EXPECT_NEAR(Rec.Vertices[upright.First].a, 0.5f * eB, 0.01f);
    // 0.3 in front: written at 0.2, then 0.1 of it from the strip pass.
    Path({Vec3f(-0.05f, 0, 0.3f), Vec3f(0.05f, 0, 0.3f)});
    DrawPath();
    EXPECT_NEAR(Rec.Vertices[Ribbon(1).First].a, 0.2f * 0.1f * eB, 0.002f);
    // A path through the eye's plane: only the samples in front are written.
    Path({Vec3f(0.3f, 0, -2), Vec3f(0.3f, 0, 3)});
    DrawPath();
    for (const Vertex3D& v : Rec.Vertices) EXPECT_GT(v.z, 0.0f);
    ASSERT_GE(Rec.Strips.size(), 5u);
    EXPECT_EQ(Ribbon(0).Count, 2u * (Rec.Strips.size() - 4));
    // Everything behind: no strip, the front material only.
    Path({Vec3f(0, 0, -5), Vec3f(1, 0, -5)});
    DrawPath();
    EXPECT_TRUE(Rec.Strips.empty());
}

TEST_F(SmellTest, AtMost256SamplesAndIntensityZeroIsTransparent) {
    Smell->Intensity = 0.0f;
    Path({Vec3f(-150, 0, 20), Vec3f(150, 0, 20)});
    DrawPath();
    ASSERT_EQ(Rec.Strips.size(), 256u + 4u);
    EXPECT_EQ(Ribbon(0).Count, 512u);
    EXPECT_EQ(Ribbon(0).Triangles, 510u);
    for (const Vertex3D& v : Rec.Vertices) EXPECT_EQ(v.a, 0.0f);
    // An empty spline draws nothing and sets no material.
    Path({Vec3f(1, 0, 20)});  // fewer than two points: an empty spline
    Material_Z front;
    Smell->FrontMaterial = &front;
    DrawPath();
    EXPECT_TRUE(Rec.Strips.empty());
    EXPECT_TRUE(Rec.Materials.empty());
}

TEST(SmellStrip, EdgeOnFacesVanishAndFaceOnOnesKeepTheirAlpha) {
    auto strip = [](bool faceOn) {
        std::vector<Vertex3D> v(4);
        for (s32 i = 0; i < 4; ++i) {
            const f32 x = (i / 2) * 0.2f - 0.1f, y = (i % 2) * 0.2f - 0.1f;
            v[i] = Vertex3D{faceOn ? x : 0.0f, y, faceOn ? 2.0f : 2.0f + x, 0, 1, 1, 1, 1, 0, 0};
        }
        return v;
    };
    std::vector<Vertex3D> on = strip(true), edge = strip(false);
    AlphaDownFacesTrancheCam(on.data(), 2);
    AlphaDownFacesTrancheCam(edge.data(), 2);
    for (s32 i = 0; i < 4; ++i) {
        EXPECT_NEAR(on[i].a, 1.0f, 0.02f) << i;
        EXPECT_NEAR(edge[i].a, 0.0f, 1e-3f) << i;
    }
    // The depth pass: the first faceCount vertices, from 0.25 (0) to 0.75 (1).
    std::vector<Vertex3D> near = strip(true);
    for (Vertex3D& v : near) v.z = 0.5f;
    AlphaDownFacesTrancheCam(near.data(), 2);
    EXPECT_NEAR(near[0].a, 0.5f, 0.02f);
    EXPECT_NEAR(near[1].a, 0.5f, 0.02f);
    EXPECT_NEAR(near[3].a, 1.0f, 0.02f);
    // An odd count reads no vertex past the strip.
    std::vector<Vertex3D> three(3, Vertex3D{0, 0, 1, 0, 1, 1, 1, 1, 0, 0});
    three[1].x = 0.1f, three[2].y = 0.1f;
    AlphaDownFacesTrancheCam(three.data(), 1);
    EXPECT_NEAR(three[0].a, 1.0f, 0.02f);
}
