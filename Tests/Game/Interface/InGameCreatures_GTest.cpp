// The creature trail: messages 182 to 185, the curve's point counts by the tip's speed and its
// points against a double-precision B-spline, the head and body bands and alphas, the samples'
// ageing with the fade, 183 hiding at once and the fade rising again from where it fell, and a
// deleted creature or a foreign bone emptying the trail.
#include <cmath>
#include <vector>

#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Interface/InGameCreatures_G.h"
#include "Tests/Game/Creatures/CreatureBonesFixture.h"

namespace {
// The faces handed to the renderer.
struct TrailFaces : Renderer_Z {
    std::vector<Vertex3D> V;
    Material_Z* Mat = nullptr;
    void DrawFace(Vertex3D& a, Vertex3D& b, Vertex3D& c) override {
        V.push_back(a), V.push_back(b), V.push_back(c);
        Mat = CurMaterial;
    }
};

struct TrailPoint {
    double x, y, z;
};
// The reference: the uniform cubic B-spline in double precision.
TrailPoint TrailReference(const Vec3f* p, double t) {
    const double w[4] = {(1 - t) * (1 - t) * (1 - t) / 6, (3 * t * t * t - 6 * t * t + 4) / 6,
                         (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6, t * t * t / 6};
    TrailPoint r{0, 0, 0};
    for (int k = 0; k < 4; ++k) r.x += w[k] * p[k].x, r.y += w[k] * p[k].y, r.z += w[k] * p[k].z;
    return r;
}

class InGameCreaturesTest : public CreatureBonesTest {
protected:
    void SetUp() override {
        CreatureBonesTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
        c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        Mat = static_cast<Material_Z*>(c.NewObject(Name_Z("Material_Z"), Name_Z("FX_TRAINEE_MAT")).GetPtr());
        Mat->SetDiffuse(Vec3f(0.9f, 0.3f, 0.1f));
        auto* anim = static_cast<MaterialAnim_Z*>(c.NewObject(Name_Z("MaterialAnim_Z"), Name_Z("FX_TRAINEE")).GetPtr());
        anim->SetMaterial(Material_ZHdl(Mat->GetHandle()));
        Trail.TrailMat = MaterialAnim_ZHdl(anim->GetHandle());
        View.SetIdentity();
    }
    // Fills both paths with n samples: path 1 at y 0, path 2 at y 1, x stepping by step.
    void Paths(s32 n, f32 step) {
        Trail.Path1.Empty(), Trail.Path2.Empty(), Trail.Times.Empty();
        for (s32 i = 0; i < n; ++i) {
            Trail.Path1.Add(Vec3f(step * i, 0, 5));
            Trail.Path2.Add(Vec3f(step * i, 1, 5 + 0.1f * i * i));
            Trail.Times.Add(0.0f);
        }
    }
    // A creature with the trail on bones 10 and 50.
    Creatures_G* Swinger() {
        Creatures_G* a = NewBodyCreature("Creatures_G", Vec3f(0, 0, 4));
        if (!a) return nullptr;
        Trail.CreatureHdl = BaseObject_ZHdl(a->GetHandle());
        Skel_Z* skel = CreatureSkeleton(static_cast<Node_Z*>(a->GetNode().GetPtr()));
        Low = skel ? skel->GetBoneNode(10) : nullptr;
        High = skel ? skel->GetBoneNode(50) : nullptr;
        return a;
    }
    void MoveTo(Creatures_G* a, const Vec3f& p) {
        Node_Z* n = static_cast<Node_Z*>(a->GetNode().GetPtr());
        n->SetTranslation(p);
        n->Changed();
        n->Update();
    }

    InGameCreatures_G Trail;
    TrailFaces Faces;
    Material_Z* Mat = nullptr;
    BoneNode_Z* Low = nullptr;
    BoneNode_Z* High = nullptr;
    Mat4x4 View;
};

TEST_F(InGameCreaturesTest, TheFourMessagesSetAndClearTheBones) {
    BoneNode_Z a, b;
    struct Step {
        s32 Message;
        BoneNode_Z* Bone;
        bool Bone1, Bone2;
        s32 Active;
    } steps[] = {{182, &a, true, false, 0}, {184, &b, true, true, 1}, {185, nullptr, true, false, 0},
                 {184, &b, true, true, 1},  {183, nullptr, false, true, 0}, {182, &a, true, true, 1}};
    for (const Step& s : steps) {
        EXPECT_TRUE(Trail.OnMessage(s.Message, s.Bone));
        EXPECT_EQ(Trail.Bone1 != nullptr, s.Bone1) << s.Message;
        EXPECT_EQ(Trail.Bone2 != nullptr, s.Bone2) << s.Message;
        EXPECT_EQ(Trail.Active, s.Active) << s.Message;
    }
    EXPECT_FALSE(Trail.OnMessage(186, &a));
    Trail.Bone1 = Trail.Bone2 = nullptr;
}

TEST_F(InGameCreaturesTest, OneSegmentGivesOneToFourPointsByTheTipsSpeed) {
    struct Case {
        f32 D2;
        s32 Points;
    } cases[] = {{0.05f, 1}, {0.09f, 1}, {0.11f, 2}, {0.14f, 2}, {0.16f, 4}, {0.5f, 4}};
    for (const Case& c : cases) {
        Trail.Path1.Empty(), Trail.Path2.Empty();
        for (s32 i = 0; i < 4; ++i) {
            Trail.Path1.Add(Vec3f(0, 0, static_cast<f32>(i)));
            // Samples 1 and 2 of path 2 apart by sqrt(D2).
            Trail.Path2.Add(Vec3f(i >= 2 ? std::sqrt(c.D2) : 0.0f, 1, static_cast<f32>(i) * 0.0f));
        }
        EXPECT_EQ(Trail.BuildCurves(View), c.Points) << c.D2;
    }
    Paths(3, 0.5f);
    EXPECT_EQ(Trail.BuildCurves(View), 0);
}

TEST_F(InGameCreaturesTest, TheCurvePointsEqualADoublePrecisionReference) {
    Paths(9, 0.3f);
    Mat4x4 view;
    view.SetIdentity();
    view.SetMatrixTrans(Vec3f(0.5f, -0.25f, 1.0f));
    const s32 m = Trail.BuildCurves(view);
    s32 k = 0;
    for (s32 i = 1; i <= 9 - 3; ++i) {
        const f32 d2 = (Trail.Path2[i] - Trail.Path2[i + 1]).GetNorm2();
        for (double t : {0.0, 0.25, 0.5, 0.75}) {
            if ((t == 0.25 || t == 0.75) && !(d2 > 0.15f)) continue;
            if (t == 0.5 && !(d2 > 0.1f)) continue;
            ASSERT_LT(k, m);
            const TrailPoint r1 = TrailReference(&Trail.Path1[i - 1], t);
            const TrailPoint r2 = TrailReference(&Trail.Path2[i - 1], t);
            EXPECT_NEAR(Trail.Curve1[k].x, r1.x + 0.5, 1e-5);
            EXPECT_NEAR(Trail.Curve1[k].y, r1.y - 0.25, 1e-5);
            EXPECT_NEAR(Trail.Curve2[k].z, r2.z + 1.0, 1e-4);
            EXPECT_NEAR(Trail.Curve2[k].y, r2.y - 0.25, 1e-5);
            ++k;
        }
    }
    EXPECT_EQ(k, m);
    EXPECT_GT(m, 6);  // the fast end gives more than one point a segment
}

TEST_F(InGameCreaturesTest, TheHeadAndBodyBandsAndAlphas) {
    Creatures_G* a = Swinger();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(Low, nullptr);
    Trail.OnMessage(182, Low);
    Trail.OnMessage(184, High);
    // Three samples: nothing yet; a fourth: the head and one body strip at least.
    for (s32 i = 0; i < 3; ++i) {
        MoveTo(a, Vec3f(0.2f * i, 0, 4));
        Trail.Heartbeat(0.02f);
    }
    Trail.DrawWith(&Faces, View);
    EXPECT_TRUE(Faces.V.empty());
    for (s32 i = 3; i < 8; ++i) {
        MoveTo(a, Vec3f(0.2f * i, 0, 4));
        Trail.Heartbeat(0.02f);
    }
    ASSERT_EQ(Trail.Path1.GetSize(), 8);
    Trail.DrawWith(&Faces, View);
    const s32 m = Trail.Curve1.GetSize();
    ASSERT_GT(m, 1);
    ASSERT_EQ(static_cast<s32>(Faces.V.size()), 6 * m);  // the head, then m - 1 body quads
    EXPECT_EQ(Faces.Mat, Mat);
    // The head: the newest raw samples, band 0.02 to 0.25, alpha 0.8, the material's colour.
    const Vec3f head2 = Trail.Path2[7];
    EXPECT_NEAR(Faces.V[0].x, head2.x, 1e-5f);
    EXPECT_NEAR(Faces.V[0].y, head2.y, 1e-5f);
    EXPECT_EQ(Faces.V[0].u, 0.02f);
    EXPECT_EQ(Faces.V[1].u, 0.25f);
    EXPECT_EQ(Faces.V[2].v, 1.0f);
    for (s32 i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(Faces.V[i].a, 0.8f);
    EXPECT_FLOAT_EQ(Faces.V[0].r, 0.9f);
    EXPECT_FLOAT_EQ(Faces.V[0].b, 0.1f);
    // The body: band 0.5 to 0.95, alpha 0.8 j / m, transparent at the old end.
    for (s32 j = 0; j + 1 < m; ++j) {
        const Vertex3D* q = &Faces.V[6 + 6 * j];
        EXPECT_EQ(q[0].u, 0.5f);
        EXPECT_EQ(q[1].u, 0.95f);
        EXPECT_NEAR(q[0].a, 0.8f * j / m, 1e-6f);
        EXPECT_NEAR(q[1].a, 0.8f * (j + 1) / m, 1e-6f);
        EXPECT_NEAR(q[0].x, Trail.Curve2[j].x, 1e-6f);
        EXPECT_NEAR(q[2].y, Trail.Curve1[j].y, 1e-6f);
    }
}

TEST_F(InGameCreaturesTest, SamplesAgeOutWithTheFadeAndAHiddenTrailRestartsFromItsFade) {
    Creatures_G* a = Swinger();
    ASSERT_NE(a, nullptr);
    Trail.OnMessage(182, Low);
    Trail.OnMessage(184, High);
    const f32 dt = 0.02f;
    // The fade rises by dt each frame up to 0.2; the length is 0.4 x fade / 0.2.
    for (s32 i = 0; i < 60; ++i) {
        Trail.Heartbeat(dt);
        const f32 length = 0.4f * Trail.Fade / 0.2f;
        EXPECT_LE(Trail.GetTime() - Trail.Times[0], length + 1e-5f) << i;
        EXPECT_EQ(Trail.Path1.GetSize(), Trail.Times.GetSize());
        EXPECT_EQ(Trail.Path2.GetSize(), Trail.Times.GetSize());
    }
    EXPECT_FLOAT_EQ(Trail.Fade, 0.2f);
    EXPECT_NEAR(static_cast<f32>(Trail.Times.GetSize()), 0.4f / dt, 1.5f);
    // 183: no draw at once; the fade falls.
    Trail.OnMessage(183, nullptr);
    Trail.DrawWith(&Faces, View);
    EXPECT_TRUE(Faces.V.empty());
    for (s32 i = 0; i < 4; ++i) Trail.Heartbeat(dt);
    EXPECT_NEAR(Trail.Fade, 0.2f - 4 * dt, 1e-5f);
    // Again on: the fade rises from where it fell.
    Trail.OnMessage(182, Low);
    EXPECT_EQ(Trail.Active, 1);
    Trail.Heartbeat(dt);
    EXPECT_NEAR(Trail.Fade, 0.2f - 3 * dt, 1e-5f);
    // The next samples drop the old ones beyond the shorter length.
    EXPECT_LE(Trail.GetTime() - Trail.Times[0], 0.4f * Trail.Fade / 0.2f + 1e-5f);
}

TEST_F(InGameCreaturesTest, ADeletedCreatureOrAForeignBoneEmptiesTheTrail) {
    Creatures_G* a = Swinger();
    ASSERT_NE(a, nullptr);
    Trail.OnMessage(182, Low);
    Trail.OnMessage(184, High);
    for (s32 i = 0; i < 10; ++i) Trail.Heartbeat(0.02f);
    ASSERT_EQ(Trail.Path1.GetSize(), 10);
    // A bone of another skeleton.
    BoneNode_Z stray;
    Trail.Bone2 = &stray;
    Trail.Heartbeat(0.02f);
    EXPECT_EQ(Trail.Path1.GetSize(), 0);
    EXPECT_EQ(Trail.Bone1, nullptr);
    EXPECT_EQ(Trail.Fade, 0.0f);
    // The creature deleted: emptied, memory kept.
    Trail.OnMessage(182, Low);
    Trail.OnMessage(184, High);
    for (s32 i = 0; i < 10; ++i) Trail.Heartbeat(0.02f);
    ASSERT_EQ(Trail.Path1.GetSize(), 10);
    Node_Z* node = static_cast<Node_Z*>(a->GetNode().GetPtr());
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(a->GetHandle()));
    (void)node;
    Trail.OnMessage(182, Low);
    Trail.Heartbeat(0.02f);
    EXPECT_EQ(Trail.Path1.GetSize(), 0);
    EXPECT_EQ(Trail.Bone1, nullptr);
    Trail.Reset();
}
}  // namespace
