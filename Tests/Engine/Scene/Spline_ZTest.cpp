// Splines: building through positions, points by ratio of the length, beyond the ends, segment
// indices, lengths through a node, the nearest point, and the data block with its faults.
#include "Engine/Scene/Spline_Z.h"

#include <cmath>

#include <gtest/gtest.h>

#include "Tests/Engine/Scene/ZoneFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Curves come from two sides here: BuildSpline works out the handles from positions, while a
// SplineBlock gives points and handles directly and goes through the loader.
class Spline_ZTest : public ZoneTest {
protected:
    // Two straight segments of lengths 3 and 1 along x.
    Spline_Z* ThreeAndOne() {
        SplineBlock b;
        // The total length is 4, so the joint lies at ratio 0.75. Each line brings its own four
        // points, which stores the position at x 3 twice.
        b.AddLine({0, 0, 0}, {3, 0, 0}).AddLine({3, 0, 0}, {4, 0, 0});
        return Load<Spline_Z>("Spline_Z", "TRACK", Bytes(b));
    }
    static Spline_Z::PointArray Positions(std::initializer_list<Vec3f> list) {
        Spline_Z::PointArray a;
        for (const Vec3f& p : list) a.Add(p);
        return a;
    }
};

TEST_F(Spline_ZTest, ANewSplineIsEmpty) {
    Spline_Z s;
    EXPECT_EQ(s.GetType(), OBJ_SPLINE);
    EXPECT_TRUE(s.GetFlags() & OBJ_FLAG_NO_COLLISION_GRID);
    EXPECT_EQ(s.GetNbSegments(), 0);
    EXPECT_EQ(s.GetTotalLength(), 0.0f);
}

TEST_F(Spline_ZTest, BuildSplineThroughThreePositions) {
    Spline_Z s;
    s.BuildSpline(Positions({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}));
    // Three positions come first, then two handles for each of the two segments: 3 + 2 x 2 = 7.
    ASSERT_EQ(s.GetPoints().GetSize(), 7);
    ASSERT_EQ(s.GetNbSegments(), 2);
    // The handles around the middle position are not mirrored: one lies 2 before x 3 and the other
    // 1 after it.
    const float handles[4] = {0.5f, 1.0f, 4.0f, 5.5f};
    for (int i = 0; i < 4; ++i) ExpectVecNear(s.GetPoints()[3 + i], handles[i], 0, 0);
    EXPECT_EQ(s.GetSegment(0).P0, 0);
    EXPECT_EQ(s.GetSegment(0).P1, 1);
    EXPECT_EQ(s.GetSegment(0).H0, 3);
    EXPECT_EQ(s.GetSegment(0).H1, 4);
    EXPECT_EQ(s.GetSegment(1).H0, 5);
    EXPECT_EQ(s.GetSegment(1).H1, 6);
    EXPECT_NEAR(s.GetSegment(0).Length, 3.0f, 1e-4f);
    EXPECT_NEAR(s.GetSegment(1).Length, 3.0f, 1e-4f);
    EXPECT_NEAR(s.GetTotalLength(), 6.0f, 1e-4f);
    EXPECT_TRUE(s.GetFlags() & SPLINE_FLAG_BUILT);
    // The chords join the curve points at eighths.
    ExpectVecNear(s.GetSegment(0).Chords[0].From, 0, 0, 0);
    ExpectVecNear(s.GetSegment(1).Chords[7].To, 6, 0, 0);
}

TEST_F(Spline_ZTest, BuildSplineNeedsTwoPositions) {
    Spline_Z s;
    s.BuildSpline(Positions({{0, 0, 0}, {3, 0, 0}}));
    ASSERT_EQ(s.GetNbSegments(), 1);
    // The spline is filled by the build before, so this shows that a build with too few positions
    // empties it instead of keeping the old curve.
    s.BuildSpline(Positions({{1, 1, 1}}));
    EXPECT_EQ(s.GetNbSegments(), 0);
    EXPECT_EQ(s.GetPoints().GetSize(), 0);
    EXPECT_EQ(s.GetTotalLength(), 0.0f);
}

TEST_F(Spline_ZTest, ARatioLandsInItsSegmentByLength) {
    Spline_Z* s = ThreeAndOne();
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->GetTotalLength(), 4.0f, 1e-5f);
    // The answer is the distance into the segment reached, not along the whole track. Ratio 0.875
    // is length 3.5, which is 0.5 into the second segment. Ratio 1.5 asks for length 6, so the
    // answer is 6 - 3 = 3 while the point stops at the end, x 4.
    struct Case {
        float ratio, answer, x;
    } cases[] = {{0.5f, 2.0f, 2.0f}, {0.25f, 1.0f, 1.0f}, {0.875f, 0.5f, 3.5f}, {1.5f, 3.0f, 4.0f}, {-1.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        Vec3f out(9, 9, 9);
        EXPECT_NEAR(s->GetValueOnTrack(c.ratio, out), c.answer, 1e-4f) << c.ratio;
        ExpectVecNear(out, c.x, 0, 0);
    }
}

TEST_F(Spline_ZTest, ASingleSegmentTakesTheRatioAsItsParameter) {
    Spline_Z s;
    s.BuildSpline(Positions({{0, 0, 0}, {8, 0, 0}}));
    Vec3f out;
    EXPECT_NEAR(s.GetValueOnTrack(0.5f, out), 4.0f, 1e-4f);
    // The point has to match the curve at parameter 0.5 itself. With several segments the
    // parameter is instead worked out from the chord lengths, which need not grow evenly with it.
    ExpectVecNear(out, s.Evaluate(s.GetSegment(0), 0.5f).x, 0, 0);
    s.GetValueOnTrack(2.0f, out);
    ExpectVecNear(out, 8, 0, 0);
}

TEST_F(Spline_ZTest, AnEmptySplineAnswersWithoutWriting) {
    Spline_Z s;
    Vec3f out(7, 7, 7);
    EXPECT_EQ(s.GetValueOnTrack(0.5f, out), 0.0f);
    EXPECT_EQ(s.GetValueOutTrack(-1.0f, out), 0.0f);
    ExpectVecNear(out, 7, 7, 7);
    // There is no segment to name, so the answer is -1, which callers must not use as an index.
    EXPECT_EQ(s.GetSplineId(0.5f), -1);
    u32 seg = 9;
    float dist = 5;
    Vec3f dir;
    EXPECT_EQ(s.GetTrackRatioFromNearestPoint(Vec3f(1, 1, 1), dist, seg, dir, 0, -1, 8, 0, 1), 0.0f);
    // The caller's distance keeps its old value, so after an empty spline it must not be read as a
    // result.
    EXPECT_EQ(dist, 5.0f);
}

TEST_F(Spline_ZTest, OutOfTrackMovesAlongTheEndTangentUpToTheHandle) {
    SplineBlock b;
    // The order is start, end, start handle, end handle. Both handles lie 1 unit from their ends,
    // which sets how far a point may leave the track.
    b.Points = {{0, 0, 0}, {8, 0, 0}, {1, 0, 0}, {7, 0, 0}};
    b.AddSegment(0, 1, 2, 3);
    Spline_Z* s = Load<Spline_Z>("Spline_Z", "STRAIGHT", Bytes(b));
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->GetTotalLength(), 8.0f, 1e-4f);
    Vec3f out;
    // Ratio -0.25 asks for 0.25 x 8 = 2 units before the start. The answer reports those 2, but
    // the point moves just the handle's length of 1, to x -1.
    EXPECT_NEAR(s->GetValueOutTrack(-0.25f, out), 2.0f, 1e-4f);
    ExpectVecNear(out, -1, 0, 0);
    // Here 1.0625 x 8 is 8.5, half a unit past the end. That is shorter than the handle, so the
    // point moves the full half unit.
    EXPECT_NEAR(s->GetValueOutTrack(1.0625f, out), 0.5f, 1e-4f);
    ExpectVecNear(out, 8.5f, 0, 0);
}

TEST_F(Spline_ZTest, OutOfTrackWithoutTangentStaysAtTheEnd) {
    SplineBlock b;
    // The start handle sits on the start point, so there is no direction to move in, and
    // normalising it would divide by zero.
    b.Points = {{0, 0, 0}, {8, 0, 0}, {0, 0, 0}, {7, 0, 0}};
    b.AddSegment(0, 1, 2, 3);
    Spline_Z* s = Load<Spline_Z>("Spline_Z", "NOTANGENT", Bytes(b));
    ASSERT_NE(s, nullptr);
    Vec3f out(5, 5, 5);
    EXPECT_EQ(s->GetValueOutTrack(-0.5f, out), 0.0f);
    ExpectVecNear(out, 0, 0, 0);
}

TEST_F(Spline_ZTest, SegmentIdsFollowTheLength) {
    Spline_Z* s = ThreeAndOne();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSplineId(0.0f), 0);
    EXPECT_EQ(s->GetSplineId(0.5f), 0);
    // Ratio 0.8 is length 3.2, just past the first segment's 3. Ratios outside 0 to 1 give the
    // first or last segment.
    EXPECT_EQ(s->GetSplineId(0.8f), 1);
    EXPECT_EQ(s->GetSplineId(1.0f), 1);
    EXPECT_EQ(s->GetSplineId(3.0f), 1);
    EXPECT_EQ(s->GetSplineId(-0.5f), 0);
}

TEST_F(Spline_ZTest, TheNodeCarriesPointsAndLengthsIntoTheWorld) {
    Spline_Z* s = ThreeAndOne();
    ASSERT_NE(s, nullptr);
    Node_Z* n = NewNode("N");
    n->SetTranslation(Vec3f(10, 0, 0));
    n->SetScale(2.0f);
    // Changed and Update run after the placement is set, so the lengths and points below are
    // measured with the new transform.
    n->Changed();
    n->Update();
    const Node_ZHdl h = H(n);
    // The local length of 4 doubles with the node's scale; the translation has no effect on it.
    EXPECT_NEAR(s->GetBestLength(h), 8.0f, 1e-4f);
    Vec3f out;
    // Half of the world length 8 is 4. The local point at x 2 is scaled to 4 and then moved by 10,
    // giving 14.
    EXPECT_NEAR(s->GetValueOnTrack(h, 0.5f, out), 4.0f, 1e-4f);
    ExpectVecNear(out, 14, 0, 0);
    Vec3f first(0, 0, 0), last(0, 0, 0);
    s->GetSplineExtremity(h, first, last);
    ExpectVecNear(first, 10, 0, 0);
    ExpectVecNear(last, 18, 0, 0);
    Spline_Z empty;
    first = Vec3f(5, 5, 5);
    // With no segments there are no ends to report, and the caller's vectors stay as they were.
    empty.GetSplineExtremity(h, first, last);
    ExpectVecNear(first, 5, 5, 5);
}

TEST_F(Spline_ZTest, TheNearestPointGivesItsRatioAndDistance) {
    Spline_Z s;
    s.BuildSpline(Positions({{0, 0, 0}, {10, 0, 0}}));
    float dist = -1;
    u32 seg = 7;
    Vec3f dir;
    // A last segment of -1 means up to the end. The position lies straight above x 4, so the
    // distance is 2 and the ratio 4 / 10.
    EXPECT_NEAR(s.GetTrackRatioFromNearestPoint(Vec3f(4, 2, 0), dist, seg, dir, 0, -1, 16, 0.0f, 1.0f), 0.4f, 1e-4f);
    EXPECT_NEAR(dist, 2.0f, 1e-4f);
    EXPECT_EQ(seg, 0u);
    EXPECT_GT(dir.x, 0.0f);
}

TEST_F(Spline_ZTest, TheNearestPointStaysBelowMaxRatioAcrossSegments) {
    SplineBlock b;
    b.AddLine({0, 0, 0}, {3, 0, 0}).AddLine({3, 0, 0}, {4, 0, 0});
    Spline_Z* s = Load<Spline_Z>("Spline_Z", "TRACK", Bytes(b));
    ASSERT_NE(s, nullptr);
    float dist = -1;
    u32 seg = 7;
    Vec3f dir;
    // The first segment passes 0.4 and stops testing; the second starts at ratio 0.75.
    const float r = s->GetTrackRatioFromNearestPoint(Vec3f(3.5f, 0, 0), dist, seg, dir, 0, -1, 10, 0.0f, 0.4f);
    // Ten steps cut the first segment into chords of 0.3. The fifth ends at 1.5, ratio 0.375. The
    // sixth would give 1.8 / 4 = 0.45, over the limit, so x 1.5 stays the nearest and the distance
    // is 3.5 - 1.5 = 2.
    EXPECT_NEAR(r, 0.375f, 1e-4f);
    EXPECT_EQ(seg, 0u);
    EXPECT_NEAR(dist, 2.0f, 1e-4f);
    // From the second segment on, the ratios count the first segment's length.
    EXPECT_NEAR(s->GetTrackRatioFromNearestPoint(Vec3f(3.5f, 1, 0), dist, seg, dir, 1, 1, 10, 0.0f, 1.0f), 0.875f, 1e-4f);
    EXPECT_EQ(seg, 1u);
}

TEST_F(Spline_ZTest, AZeroLengthSplineGivesRatioZero) {
    Spline_Z s;
    // Equal positions still make a segment, but its length is 0. A ratio is a length divided by
    // the total, and 0 / 0 would give NaN.
    s.BuildSpline(Positions({{1, 1, 1}, {1, 1, 1}}));
    ASSERT_EQ(s.GetNbSegments(), 1);
    EXPECT_EQ(s.GetTotalLength(), 0.0f);
    float dist = -1;
    u32 seg = 7;
    Vec3f dir;
    const float r = s.GetTrackRatioFromNearestPoint(Vec3f(4, 2, 0), dist, seg, dir, 0, -1, 8, 0.0f, 1.0f);
    EXPECT_EQ(r, 0.0f);
    EXPECT_FALSE(std::isnan(r));
}

TEST_F(Spline_ZTest, CalcSplineLenMeasuresThePowerFormUpToU) {
    const Vec3f zero(0, 0, 0), c(4, 0, 0), d(1, 0, 0);
    EXPECT_NEAR(Spline_Z::CalcSplineLen(zero, zero, c, d, 1.0f), 4.0f, 1e-5f);
    EXPECT_NEAR(Spline_Z::CalcSplineLen(zero, zero, c, d, 0.5f), 2.0f, 1e-5f);
    EXPECT_NEAR(Spline_Z::CalcSplineLen(zero, zero, c, d, 0.3f), 1.2f, 1e-5f);
    // A quarter circle-like curve: the sum of its chords.
    const Vec3f a(0, 0, 0), b(0, 3, 0);
    const float len = Spline_Z::CalcSplineLen(a, b, c, zero, 1.0f);
    // The curve is (4u, 3u²) and runs from (0, 0) to (4, 3). Its ends are 5 apart, so a bent path
    // has to be longer, and this one bends little enough to stay under 5.3.
    EXPECT_GT(len, 5.0f);
    EXPECT_LT(len, Sqrt(16.0f + 9.0f) + 0.3f);
}

TEST_F(Spline_ZTest, CleanEmptiesTheSpline) {
    Spline_Z* s = ThreeAndOne();
    ASSERT_NE(s, nullptr);
    // The flag is raised by hand, so that the last check can see Clean lower it.
    s->EnableFlag(SPLINE_FLAG_CLEANED);
    s->Clean();
    EXPECT_EQ(s->GetNbSegments(), 0);
    EXPECT_EQ(s->GetPoints().GetSize(), 0);
    EXPECT_FALSE(s->GetFlags() & SPLINE_FLAG_CLEANED);
}

TEST_F(Spline_ZTest, BrokenBlocksAreReportedAndNotLoaded) {
    SplineBlock good;
    good.AddLine({0, 0, 0}, {3, 0, 0}).AddLine({3, 0, 0}, {4, 0, 0});
    const std::vector<uint8_t> bytes = Bytes(good);
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    std::vector<Case> cases;
    auto patched32 = [&](const char* field, uint32_t v) { return Patched(bytes, good.Offsets[field], v, 32); };
    cases.push_back({"no block", {}});
    cases.push_back({"cut in the points", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20)});
    cases.push_back({"cut in a segment", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(good.Offsets["segments"] + 100))});
    // The curve data is complete here and just the end of the block is missing, so the loader has
    // to check the tail as well.
    cases.push_back({"without the trailing bytes", std::vector<uint8_t>(bytes.begin(), bytes.end() - 20)});
    cases.push_back({"point count past the block", patched32("points", 0x10000000u)});
    // One more than the two segments stored.
    cases.push_back({"segment count past the block", patched32("segments", 3)});
    cases.push_back({"huge segment count", patched32("segments", 0xFFFFFFFFu)});
    // P1 of segment 0, past the 8 points.
    cases.push_back({"segment point past the points", Patched(bytes, good.Offsets["segments"] + 4 + 2, 8, 16)});
    for (const Case& c : cases) {
        AssertCapture capture;
        ReportCapture quiet;
        EXPECT_EQ(Load<Spline_Z>("Spline_Z", "BROKEN", c.data), nullptr) << c.what;
        EXPECT_TRUE(Reported(capture, "Spline_Z")) << c.what;
    }
    // The same bytes without a patch load, so the refusals above come from the faults.
    EXPECT_NE(Load<Spline_Z>("Spline_Z", "GOOD", bytes), nullptr);
}

}  // namespace

namespace {
// The near-point search and the point by ratio as plain walks over every sample and every segment:
// the search tables must give the very same answers, bit for bit.
struct PlainAnswer {
    f32 Ratio = 0, Distance = 0;
    u32 Segment = 0;
    Vec3f Direction;
};
// Cuts each segment into steps chords, drops the position onto each chord and keeps the nearest
// foot inside the ratio window. It is the reference for GetTrackRatioFromNearestPoint, so it has
// to follow the same rules for ranges, ties and limits.
PlainAnswer PlainNearest(const Spline_Z& sp, const Vec3f& position, s32 first, s32 last, u32 steps, f32 minRatio, f32 maxRatio) {
    PlainAnswer a;
    const s32 count = sp.GetNbSegments();
    if (first < 0) first = 0;
    if (last < 0 || last >= count) last = count - 1;
    f32 acc = 0.0f;
    // The segments before the range still count towards the ratio, which is measured along the
    // whole spline.
    for (s32 i = 0; i < first && i < count; ++i) acc += sp.GetSegment(i).Length;
    bool found = false;
    for (s32 i = first; i <= last; ++i) {
        const Spline_Z::Spline& s = sp.GetSegment(i);
        Vec3f prev = sp.GetPoints()[s.P0];
        bool skip = false;
        for (u32 k = 1; k <= steps; ++k) {
            const Vec3f p = sp.Evaluate(s, f32(k) / f32(steps));
            const Vec3f c = p - prev;
            const f32 len = c.GetNorm();
            if (!skip) {
                // A chord of almost no length is left as it is, since dividing by its length would
                // give huge or undefined values.
                const Vec3f unit = c.GetNorm2() > 0.000001f ? c * (1.0f / len) : c;
                // Clamping keeps the foot on the chord: 0 is its start and len its end.
                const f32 t = std::fmin(std::fmax((position - prev) * unit, 0.0f), len);
                const f32 e = (position - (prev + unit * t)).GetNorm();
                const f32 r = (acc + t) / sp.GetTotalLength();
                if (r >= minRatio) {
                    // Once something has been found, the first chord past maxRatio ends the
                    // testing for the rest of this segment; the next segment tries again. Before
                    // any find, a ratio over the limit is still accepted. Equal distances go to
                    // the later chord, because the comparison uses <=.
                    if (r > maxRatio && found) skip = true;
                    else if (!found || e <= a.Distance) found = true, a.Segment = u32(i), a.Distance = e, a.Direction = c, a.Ratio = r;
                }
            }
            // The length and the previous point move on even while skipping, or the ratios of
            // later segments would come out too small.
            acc += len;
            prev = p;
        }
    }
    return a;
}
}  // namespace

// A winding track of 64 segments; positions near it, far from it, on it, with ranges and ratio
// windows: the answers equal the plain walk's, and the points by ratio the plain walk's too.
TEST_F(Spline_ZTest, TheSearchTablesGiveThePlainWalksAnswers) {
    Spline_Z::PointArray points;
    // Sixty-five positions make 64 segments. The last angle is a full turn, so the track closes on
    // its start.
    for (int k = 0; k <= 64; ++k) {
        const float a = 6.2831853f * float(k) / 64.0f;
        points.Add(Vec3f(20.0f * std::cos(a) + 3.0f * std::sin(5.0f * a), 0.5f * std::sin(3.0f * a), 20.0f * std::sin(a)));
    }
    Spline_Z s;
    s.BuildSpline(points);
    ASSERT_EQ(s.GetNbNearBounds(), 64);
    struct Case {
        s32 First, Last;
        u32 Steps;
        f32 Min, Max;
    };
    // The cases cover the whole track, a range of segments, a ratio window, 16 steps where the
    // spline stores 8 chords per segment, and a narrow window combined with a late start.
    const Case cases[] = {{-1, -1, 8, 0.0f, 1.0f}, {10, 40, 8, 0.0f, 1.0f}, {-1, -1, 8, 0.3f, 0.6f}, {-1, -1, 16, 0.0f, 1.0f}, {5, -1, 8, 0.5f, 0.55f}};
    // A fixed seed gives the same sequence in each run, so a failing n can be repeated.
    u32 seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give a value from 0 up to but not including 1, and a
        // float holds 24 bits exactly.
        return float(seed >> 8) / float(1u << 24);
    };
    int checked = 0;
    for (const Case& c : cases)
        for (int n = 0; n < 200; ++n) {
            // The positions fill a box of 50 x 4 x 50 around a track about 20 from its centre, so
            // some fall close to the curve and others far away.
            const Vec3f at(50.0f * next() - 25.0f, 4.0f * next() - 2.0f, 50.0f * next() - 25.0f);
            f32 dist = -1.0f;
            u32 seg = 99;
            Vec3f dir;
            const f32 r = s.GetTrackRatioFromNearestPoint(at, dist, seg, dir, c.First, c.Last, c.Steps, c.Min, c.Max);
            const PlainAnswer p = PlainNearest(s, at, c.First, c.Last, c.Steps, c.Min, c.Max);
            ASSERT_EQ(r, p.Ratio) << n;
            ASSERT_EQ(dist, p.Distance) << n;
            ASSERT_EQ(seg, p.Segment) << n;
            ASSERT_EQ(dir, p.Direction) << n;
            ++checked;
        }
    // Five cases of 200 positions each; this catches loops that end early.
    EXPECT_EQ(checked, 1000);
    // The point by ratio: the segment found by halves is the walk's.
    for (int n = 0; n <= 1000; ++n) {
        const f32 ratio = f32(n) / 1000.0f;
        Vec3f got;
        s.GetValueOnTrack(ratio, got);
        f32 d = s.GetTotalLength() * ratio, start = 0.0f;
        // The walk stops at the last segment, so ratio 1 stays in range. A length exactly on a
        // joint belongs to the segment after it.
        s32 i = 0;
        while (i < s.GetNbSegments() - 1 && !(start + s.GetSegment(i).Length > d)) start += s.GetSegment(i++).Length;
        d -= start;
        const Spline_Z::Spline& seg = s.GetSegment(i);
        // If rounding leaves d at or past the sum of the chords, no chord is chosen and u stays at
        // the segment's end.
        f32 u = 1.0f, acc = 0.0f;
        for (u32 k = 0; k < Spline_Z::NbChords; ++k) {
            const f32 len = seg.Chords[k].Length;
            if (acc + len > d) {
                // Chord k covers the parameters from k/8 to (k + 1)/8. Halfway along chord 2 gives
                // 2.5 / 8 = 0.3125. A chord of length 0 cannot get here, because acc does not
                // exceed d.
                u = (f32(k) + (d - acc) / len) / f32(Spline_Z::NbChords);
                break;
            }
            acc += len;
        }
        ASSERT_EQ(got, s.Evaluate(seg, u)) << ratio;
    }
}
