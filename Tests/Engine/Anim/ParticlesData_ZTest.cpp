// ParticlesData_Z::Draw: the distance fade of an instance into the draw context's object alpha.
#include <gtest/gtest.h>

#include "Engine/Render/DrawInfo_Z.h"
#include "Tests/Engine/Anim/ParticlesFixture.h"

TEST_F(ParticlesTest, TheDistanceFade) {
    // The node at the origin with scale 2; distance scale 0.5; the renderer's factor 3: the far
    // distance is FarFade x 0.5 x 2 x 3, the near one NearFade x 0.5 x 2.
    Node_Z* n = NewNode("FXNODE");
    n->SetScale(2.0f);
    n->Changed();
    n->Update();
    ASSERT_FLOAT_EQ(n->GetWorldScale(), 2.0f);
    const struct {
        const char* rule;
        f32 farFade, nearFade, alpha, dist, want;
    } cases[] = {
        {"at the far distance: whole", 10.0f, 0.0f, 1.0f, 30.0f, 1.0f},
        {"half a unit further: half", 10.0f, 0.0f, 1.0f, 30.5f, 0.5f},
        {"one unit further: invisible", 10.0f, 0.0f, 1.0f, 31.0f, 0.0f},
        {"nearer than the near distance: invisible", 0.0f, 4.0f, 1.0f, 3.5f, 0.0f},
        {"half a unit past the near distance: half", 0.0f, 4.0f, 1.0f, 4.5f, 0.5f},
        {"far fade below 1 skips the near test", 1.0f, 100.0f, 1.0f, 3.25f, 0.75f},
        {"both, in between: whole", 10.0f, 4.0f, 1.0f, 20.0f, 1.0f},
        {"the instance alpha multiplies", 10.0f, 0.0f, 0.5f, 30.5f, 0.25f},
        {"no distances, alpha below 1: the alpha", 0.0f, 0.0f, 0.4f, 500.0f, 0.4f},
    };
    for (const auto& c : cases) {
        ParticlesData_Z d;
        d.FarFade = c.farFade, d.NearFade = c.nearFade;
        d.SetDfltColorAlpha(c.alpha);
        DrawInfo_Z di;
        di.CurNode = n;
        di.CamPos = Vec4f(0.0f, 0.0f, c.dist, 1.0f);
        di.DistScale = 0.5f;
        di.ParticlesFadeDist = 3.0f;
        di.Alpha = -1.0f;
        d.Draw(di);
        EXPECT_FLOAT_EQ(di.Alpha, c.want) << c.rule;
    }
    // No distances and full alpha: the context is left as it was.
    ParticlesData_Z d;
    DrawInfo_Z di;
    di.CurNode = n;
    di.CamPos = Vec4f(0.0f, 0.0f, 1000.0f, 1.0f);
    di.Alpha = 0.3f;
    d.Draw(di);
    EXPECT_EQ(di.Alpha, 0.3f);
}
