// The jets of liquid: keywords, emission, the particles' flight and landing, washing, splash
// pools, ribbons and the release of everything.
#include <cmath>
#include <memory>

#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Game/Items/LiquidFlow_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"
#include "Tests/Support/StripRecorder.h"

namespace {
// A world whose floor is the plane y = 0 (the segments crossing it hit it, on HitNode).
struct LiquidWorld : World_Z {
    // Answers only for a segment that starts strictly above the plane and ends on or below it, so
    // one rising from underneath misses. Misses are counted too, which lets a test prove that
    // nothing was asked. The two masks are ignored.
    bool GetCollisionLines(const Segment_Z& seg, ColLineResult_Z& res, u64, u64) override {
        ++Queries;
        const f32 y0 = seg.Origin.y, y1 = seg.Origin.y + seg.Direction.y * seg.Length;
        if (!(y0 > 0.0f && y1 <= 0.0f)) return false;
        // The share of the segment above the plane: from 2 to -2 it is 2 / 4 = 0.5. The test
        // before it keeps the divisor above zero.
        const f32 k = y0 / (y0 - y1);
        const Vec3f p = seg.Origin + seg.Direction * (seg.Length * k);
        // The height is written as 0 rather than taken from p, which may be off by rounding.
        res.Pos = Vec4f(p.x, 0.0f, p.z, 1.0f);
        res.Normal = Vec4f(0, 1, 0, 0);
        res.Node = HitNode;
        res.Hit = true;
        return true;
    }
    // Null unless a test sets it; the washing test puts its plate here so that landings are
    // credited to it.
    Node_Z* HitNode = nullptr;
    s32 Queries = 0;
};

class LiquidTest : public LevelObjectsTest {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        LevelObjectsTest::RegisterMore(c);
        // The washing test creates an ObjectDatas_Z by name; the index test avoids registering the
        // class twice.
        if (c.GetClassIndex(Name_Z("ObjectDatas_Z")) < 0)
            c.RegisterClass("ObjectDatas_Z", "BaseObject_Z", [] { return static_cast<BaseObject_Z*>(new ObjectDatas_Z); });
    }
    void SetUp() override {
        LevelObjectsTest::SetUp();
        Flow = std::make_unique<LiquidFlow_G>();
        // A fixed seed makes the random launches the same on each run.
        InitRandom(1234);
    }
    void TearDown() override {
        // Reverse order of SetUp: the flow goes while what the base fixture built still stands.
        Flow.reset();
        LevelObjectsTest::TearDown();
    }
    // A stream node with these lines under a holder of its own, read by the flow; the stream.
    LiquidStream* Stream(const std::string& lines, const Vec3f& at = Vec3f(0, 2, 0)) {
        Texts.push_back(lines);
        // The size is read before the push, giving HOLDER0, HOLDER1 and so on, so each call finds
        // its own holder by name.
        Holders.push_back("HOLDER" + std::to_string(Holders.size()));
        Build({{Holders.back().c_str(), nullptr, LevelObjectEntry::NODE, nullptr, nullptr, at},
               {"LIQUID_FLOW", Holders.back().c_str(), LevelObjectEntry::NODE, Texts.back().empty() ? nullptr : Texts.back().c_str()}});
        Flow->ParseHierarchy(H(Named(Holders.back())), false);
        // Takes the last stream, which is the new one because the parse has just appended it.
        return Flow->GetStream(Flow->GetNbStreams() - 1);
    }
    std::unique_ptr<LiquidFlow_G> Flow;
    std::vector<std::string> Texts;
    std::vector<std::string> Holders;
};
}  // namespace

TEST_F(LiquidTest, TheKeywordsTheirDefaultsAndTheirBounds) {
    LiquidStream* d = Stream("");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->NbParticles, 0);
    EXPECT_EQ(d->NbSplashes, 0);
    EXPECT_FLOAT_EQ(d->Collidable, 1.0f);
    EXPECT_FLOAT_EQ(d->Speed, 5.0f);
    EXPECT_FLOAT_EQ(d->Gravity, 9.81f);
    EXPECT_FLOAT_EQ(d->TimeBetweenSub, 0.1f);
    EXPECT_FLOAT_EQ(d->Friction, 0.01f);
    EXPECT_FLOAT_EQ(d->SizeStart, 0.1f);
    EXPECT_FLOAT_EQ(d->SizeEnd, 0.2f);
    EXPECT_FLOAT_EQ(d->DispersionRadius, 0.02f);
    EXPECT_FLOAT_EQ(d->DispersionAngle, 0.1f);
    EXPECT_FLOAT_EQ(d->LifeTime, 1.2f);
    EXPECT_FLOAT_EQ(d->RandomSpeed, 0.1f);
    EXPECT_FLOAT_EQ(d->RandomSize, 0.1f);
    EXPECT_EQ(d->Material, nullptr);
    d->Update(0.02f, *Flow);  // no particles: nothing
    // Empties the flow, so d must not be used from here on and the next stream takes index 0.
    Flow->Minimize();
    // Every number checked below differs from its default, so a keyword that was not read would
    // show.
    LiquidStream* s = Stream("NBPARTICULES 12\nNBFXCOLLIDE 3\nCOLLIDABLE 0.5\nSPEED 7\nGRAVITY 3\nTIMEBETWEENSUB 0.2\n"
                             "FROTTEMENT 0.3\nSIZESTART 0.4\nSIZEEND 0.6\nRAYONDISPERSION 0.5\nANGLEDISPERSION 0.25\n"
                             "LIFETIME 2.5\nRANDOMSPEED 0\nRANDOMSIZE 0\nTEXTURE NOSUCH\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Flow->GetNbStreams(), 1);
    EXPECT_EQ(s->NbParticles, 12);
    EXPECT_EQ(s->NbSplashes, 3);
    EXPECT_FLOAT_EQ(s->Collidable, 0.5f);
    EXPECT_FLOAT_EQ(s->Speed, 7.0f);
    EXPECT_FLOAT_EQ(s->Gravity, 3.0f);
    EXPECT_FLOAT_EQ(s->TimeBetweenSub, 0.2f);
    EXPECT_FLOAT_EQ(s->Friction, 0.3f);
    EXPECT_FLOAT_EQ(s->SizeStart, 0.4f);
    EXPECT_FLOAT_EQ(s->SizeEnd, 0.6f);
    EXPECT_FLOAT_EQ(s->DispersionRadius, 0.5f);
    EXPECT_FLOAT_EQ(s->DispersionAngle, 0.25f);
    EXPECT_FLOAT_EQ(s->LifeTime, 2.5f);
    EXPECT_EQ(s->Material, nullptr);
    // The last of the 12 slots: each particle carries the index of its stream in the flow.
    EXPECT_EQ(s->Particles[11].Stream, 0);
    // A second parse adds nothing.
    Flow->ParseHierarchy(H(Named(Holders.back())), false);
    EXPECT_EQ(Flow->GetNbStreams(), 1);
}

TEST_F(LiquidTest, NegativeAndHugeCountsAndANullLifeTime) {
    AssertCapture reports;
    LiquidStream* neg = Stream("NBPARTICULES -5\nNBFXCOLLIDE -2\n");
    EXPECT_EQ(neg->NbParticles, 0);
    EXPECT_EQ(neg->NbSplashes, 0);
    EXPECT_EQ(neg->EmitCount(0.02f), 0);
    neg->PlayParticles(false, Vec3f(0, 0, 0), Quat());  // no slot: nothing, no cursor moved
    // -1 is the cursor's value before a first splash.
    EXPECT_EQ(neg->JetCursor, -1);
    Flow->Minimize();
    LiquidStream* big = Stream("NBPARTICULES 100000\nNBFXCOLLIDE 1000\n");
    EXPECT_EQ(big->NbParticles, LiquidStream::MaxParticles);
    EXPECT_EQ(big->NbSplashes, LiquidStream::MaxSplashes);
    Flow->Minimize();
    // Drops whatever the earlier streams reported, so the count below belongs to the zero life
    // time alone.
    reports.Clear();
    LiquidStream* still = Stream("NBPARTICULES 10\nLIFETIME 0\n");
    // The rate divides by the life time; with 0 nothing is emitted. This call and the Update after
    // it leave a single report between them.
    EXPECT_EQ(still->EmitCount(0.02f), 0);
    still->Update(0.02f, *Flow);
    for (s32 i = 0; i < still->NbParticles; ++i) EXPECT_EQ(still->Particles[i].State, 0);
    ASSERT_EQ(reports.records.size(), 1u);
    // A huge frame emits at most the particle count.
    still->LifeTime = 0.001f;
    // Uncapped it would be 10 x 5 / 0.001 = 50000.
    EXPECT_EQ(still->EmitCount(5.0f), 10);
}

TEST_F(LiquidTest, EmissionIsTheCountOverTheLifeTimePerFrame) {
    // 30 x 0.02 / 2 = 0.3 particle a frame. The fraction is settled by a random draw, hence 0 or 1
    // in each frame.
    LiquidStream* s = Stream("NBPARTICULES 30\nLIFETIME 2.0\nCOLLIDABLE 0\n");
    s32 total = 0;
    for (s32 f = 0; f < 1000; ++f) {  // 20 s at 1/50 s
        const s32 n = s->EmitCount(0.02f);
        EXPECT_TRUE(n == 0 || n == 1);
        total += n;
    }
    // 0.3 a frame: 300 expected, the binomial spread sqrt(1000 x 0.3 x 0.7) about 14.5.
    EXPECT_NEAR(total, 300, 60);
    // Update emits through the cursor, reusing the slots in turn.
    s32 cursorMoves = 0, last = s->EmitCursor;
    for (s32 f = 0; f < 100; ++f) {
        s->Update(0.02f, *Flow);
        // With at most one launch a frame and 30 slots to turn through, each move of the cursor is
        // one launch.
        if (s->EmitCursor != last) ++cursorMoves, last = s->EmitCursor;
    }
    // 100 x 0.3 = 30 moves expected with a spread of about 4.6, so the bounds lie some three
    // spreads away.
    EXPECT_GT(cursorMoves, 15);
    EXPECT_LT(cursorMoves, 45);
}

TEST_F(LiquidTest, TheDispersionStaysWithinItsRadiusAndAngle) {
    // 200 x 0.02 / 0.02 = 200, so one frame launches every slot without leaving anything to
    // chance.
    LiquidStream* s = Stream("NBPARTICULES 200\nLIFETIME 0.02\nCOLLIDABLE 0\nRAYONDISPERSION 0.3\nANGLEDISPERSION 0.2\n");
    s->Update(0.02f, *Flow);  // 200 launched, then one step each
    const Vec3f P = static_cast<Node_Z*>(s->Node)->GetWorldTranslation();
    // The jet's axis is the node's own z axis turned into the world.
    const Vec3f D = static_cast<Node_Z*>(s->Node)->GetRotInWorld() * Vec3f(0, 0, 1);
    for (s32 i = 0; i < s->NbParticles; ++i) {
        const LiquidPart& p = s->Particles[i];
        ASSERT_EQ(p.State, 1);
        // A waiting follower keeps the launch place and velocity.
        const Vec3f off = p.Samples[1].Pos - P;
        // Removes the part of the offset along the axis; what remains is the distance from it, the
        // quantity the radius bounds.
        EXPECT_LE((off - D * (off * D)).GetNorm(), 0.3f + 1e-4f);
        Vec3f dir = p.Samples[1].Speed;
        dir.CNormalize();
        // Rounding can push the product of two unit vectors just over 1, where acos gives NaN; the
        // min prevents that.
        EXPECT_LE(std::acos(std::min(1.0f, dir * D)), 0.2f + 1e-3f);
        EXPECT_FLOAT_EQ(p.Samples[1].Time, -1.0f);
    }
}

TEST_F(LiquidTest, FollowersStartOneAfterAnotherAndTheHeadLandsShortOfTheFloor) {
    // Without speed or its random part the drop falls under gravity alone, which makes its landing
    // time predictable.
    LiquidStream* s = Stream("NBPARTICULES 1\nLIFETIME 1000\nTIMEBETWEENSUB 0.1\nSPEED 0\nRANDOMSPEED 0\n", Vec3f(0, 2, 0));
    LiquidWorld floor;
    LiquidPart& p = s->Particles[0];
    // Launch by hand: one frame with certain emission.
    s->LifeTime = 0.02f;
    s->Update(0.02f, *Flow);
    s->LifeTime = 1000.0f;
    ASSERT_EQ(p.State, 1);
    p.World = &floor;
    // Follower k leaves the source when the head's time reaches (k + 1) x 0.1.
    const f32 dt = 0.01f;
    // -1 means not started yet; entry 0, the head, is not checked.
    f32 started[5] = {0, -1, -1, -1, -1};
    // At most 0.6 s after the launch frame's 0.02: past the last follower's start at 0.5 and just
    // before the landing.
    for (s32 i = 0; i < 60 && !p.Samples[0].Landed; ++i) {
        p.Update(dt, *Flow);
        for (s32 k = 1; k < 5; ++k)
            if (started[k] < 0.0f && p.Samples[k].Time >= 0.0f) started[k] = p.Samples[0].Time;
    }
    // Follower 1 is due at 0.2 and follower 4 at 0.5, seen at most one step late.
    for (s32 k = 1; k < 5; ++k) EXPECT_NEAR(started[k], (k + 1) * 0.1f, dt + 1e-4f) << k;
    // Falling from 2 under 9.81: it lands after about 0.64 s, short of the floor.
    for (s32 i = 0; i < 100 && !p.Samples[0].Landed; ++i) p.Update(dt, *Flow);
    ASSERT_TRUE(p.Samples[0].Landed);
    // The head stops above the plane, while HitPos keeps the point on it.
    EXPECT_GT(p.Samples[0].Pos.y, 0.0f);
    EXPECT_NEAR(p.HitPos.y, 0.0f, 1e-5f);
    const s32 queries = floor.Queries;
    // Alive until follower 1 crosses the plane, then dead; a landed head queries no more.
    s32 steps = 0;
    // The step limit, 2 s of flight, ends the loop if the particle never dies.
    while (p.State == 1 && steps < 200) {
        EXPECT_GE(p.Samples[1].Pos.y, -1e-3f);
        p.Update(dt, *Flow);
        ++steps;
    }
    EXPECT_EQ(p.State, 0);
    EXPECT_LT(p.Samples[1].Pos.y, 0.0f);
    EXPECT_EQ(floor.Queries, queries);
}

TEST_F(LiquidTest, ANonCollidableStreamNeverLandsAndSplashPoolsTurnOldestFirst) {
    LiquidStream* s = Stream("NBPARTICULES 5\nLIFETIME 0.1\nCOLLIDABLE 0\nNBFXCOLLIDE 3\n", Vec3f(0, 0.5f, 0));
    LiquidWorld floor;
    for (s32 f = 0; f < 50; ++f) {
        s->Update(0.02f, *Flow);
        // Set again after each frame, so that slots launched in it also have this floor for the
        // next one.
        for (s32 i = 0; i < s->NbParticles; ++i) s->Particles[i].World = &floor;
    }
    EXPECT_EQ(floor.Queries, 0);
    for (s32 i = 0; i < s->NbParticles; ++i) EXPECT_FALSE(s->Particles[i].Samples[0].Landed);
    // The cursor moves before it is used, from -1 to 0, and returns to 0 after the third slot.
    const s32 order[] = {0, 1, 2, 0, 1};
    for (s32 expected : order) {
        s->PlayParticles(false, Vec3f(0, 0, 0), Quat());
        EXPECT_EQ(s->JetCursor, expected);
    }
    // Passing false turns the jet pool only; the dirt pool has its own cursor.
    EXPECT_EQ(s->DirtCursor, -1);
}

TEST_F(LiquidTest, AWashedNodeFadesWithEachLandingAndVanishesWhenClean) {
    Build({{"PLATE", nullptr, LevelObjectEntry::SURFACE, "WASHED 50\n"}, {"BARE", nullptr, LevelObjectEntry::SURFACE, nullptr}});
    Node_Z* plate = Named("PLATE");
    // Only a node whose object is a lod can be washed; BARE keeps its type and is refused.
    plate->GetObject()->SetType(OBJ_LOD);
    plate->SetObjectDatas(ObjectDatas_ZHdl(gData.ClassMgr->NewObject(Name_Z("ObjectDatas_Z"))));
    ASSERT_NE(Flow->GetWashedLod(plate), nullptr);
    EXPECT_EQ(Flow->GetWashedLod(Named("BARE")), nullptr);  // no lod
    LiquidStream* s = Stream("NBPARTICULES 40\nLIFETIME 0.02\nSPEED 0\nRANDOMSPEED 0\n", Vec3f(0, 0.001f, 0));
    LiquidWorld floor;
    floor.HitNode = plate;
    ObjectDatas_Z* data = plate->GetObjectDatas();
    for (s32 landing = 1; landing <= 20; ++landing) {
        LiquidPart& p = s->Particles[landing - 1];
        // The slot is rebuilt by hand instead of launched, so each pass gives exactly one landing.
        // Stream must be set again, since the reset clears the link to the stream.
        p = LiquidPart();
        p.Stream = 0;
        p.State = 1;
        p.World = &floor;
        // A millimetre above the floor, close enough for a single step to land it.
        p.Samples[0].Pos = Vec3f(0, 0.001f, 0);
        for (s32 k = 1; k < 5; ++k) p.Samples[k] = p.Samples[0], p.Samples[k].Time = -1.0f;
        p.Update(0.02f, *Flow);
        ASSERT_TRUE(p.Samples[0].Landed) << landing;
        const WashedLod_G* w = Flow->GetWashedLod(plate);
        ASSERT_NE(w, nullptr);
        // Each landing adds 2.5, so the limit of 50 is reached at the twentieth.
        EXPECT_NEAR(w->Amount, 2.5f * landing, 1e-4f);
        if (landing < 20) {
            EXPECT_FALSE(plate->GetFlag() & NODE_HIDDEN) << landing;
            ASSERT_NE(data, nullptr);
            // The alpha follows the part left to wash, but not below 0.1: landing 19 would leave 1
            // - 47.5 / 50 = 0.05. Landing 10 gives 1 - 25 / 50 = 0.5.
            EXPECT_GE(data->GetDfltColor().a, 0.1f);
            if (landing == 10) {
                EXPECT_NEAR(data->GetDfltColor().a, 0.5f, 1e-4f);
            }
        }
    }
    EXPECT_TRUE(plate->GetFlag() & NODE_HIDDEN);
    // Twenty landings on one plate share one record.
    EXPECT_EQ(Flow->GetNbWashed(), 1);
    Flow->Reset();
    EXPECT_EQ(Flow->GetNbWashed(), 0);
    // A limit of 0 is no washable node (reported once).
    AssertCapture reports;
    Build({{"ZERO", nullptr, LevelObjectEntry::SURFACE, "WASHED 0\n"}});
    Named("ZERO")->GetObject()->SetType(OBJ_LOD);
    EXPECT_EQ(Flow->GetWashedLod(Named("ZERO")), nullptr);
    EXPECT_EQ(Flow->GetWashedLod(Named("ZERO")), nullptr);
    EXPECT_EQ(reports.records.size(), 1u);
}

TEST_F(LiquidTest, EachParticleIsARibbonOfTwoToFivePointPairs) {
    LiquidStream* s = Stream("NBPARTICULES 1\nLIFETIME 0.02\nCOLLIDABLE 0\nTIMEBETWEENSUB 0.1\n");
    StripRecorder rec;
    Mat4x4 id;
    id.SetIdentity();
    s->Update(0.02f, *Flow);
    s->LifeTime = 1000.0f;  // no more launches
    LiquidPart& p = s->Particles[0];
    // The samples already under way plus the next one still waiting at the source, five at most.
    // At 0.25 the head and follower 1 have left, which makes 3 pairs.
    const u32 expected[] = {2, 2, 3, 4, 5, 5};
    const f32 at[] = {0.05f, 0.15f, 0.25f, 0.35f, 0.45f, 0.6f};
    // The launch frame has already stepped the particle once by 0.02.
    f32 t = 0.02f;
    for (s32 i = 0; i < 6; ++i) {
        while (t + 1e-4f < at[i]) p.Update(0.01f, *Flow), t += 0.01f;
        // Without this, strip 0 would still be the one from the first draw.
        rec.Clear();
        s->Draw(&rec, id);
        ASSERT_EQ(rec.Strips.size(), 1u) << i;
        EXPECT_EQ(rec.Strips[0].Count, 2 * expected[i]) << at[i];
        // Each gap between neighbouring pairs is two triangles: 3 pairs are 6 vertices and 4
        // triangles.
        EXPECT_EQ(rec.Strips[0].Triangles, 2 * (expected[i] - 1));
        const Vertex3D& v0 = rec.At(0, 0);
        EXPECT_FLOAT_EQ(v0.r, 0.25f);
        EXPECT_FLOAT_EQ(v0.a, 0.99f);
        // u runs across the ribbon, 0 and 1 within a pair, and v along it, reaching 1 at the last
        // pair.
        EXPECT_FLOAT_EQ(v0.u, 0.0f);
        EXPECT_FLOAT_EQ(rec.At(0, 1).u, 1.0f);
        EXPECT_FLOAT_EQ(rec.At(0, rec.Strips[0].Count - 1).v, 1.0f);
    }
    // Minimize frees everything.
    Flow->Minimize();
    EXPECT_EQ(Flow->GetNbStreams(), 0);
}
