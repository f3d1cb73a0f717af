// InGameObjectsGC_Z: the console draw of a HUD 3D object through the graphics stand-in: its
// projection, the restored viewport state, no GX call when it draws nothing, and pixels and depth
// only inside its rectangle.
#include "Engine/Wii/InGameObjectsGC_Z.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {

// A flat quad in camera space, 5 units in front of the eye and wider than the view.
struct QuadObject : Object_Z {
    static BaseObject_Z* New() { return new QuadObject; }
    // Static because the quad is made by the class manager and the fixture keeps no pointer to it;
    // SetUp zeroes it since it outlives each test.
    static inline s32 Draws = 0;
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {
        ++Draws;
        // With the identity matrix the positions below are already in camera space, so no node or
        // camera transform moves the quad.
        GXSetCurrentMtx(GX_IDENTITY);
        GXClearVtxDesc();
        // The five attributes are sent directly, so each vertex in the loop must supply all five
        // in this order: position, normal, colour and two texture coordinates.
        for (GXAttr a : {GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_TEX0, GX_VA_TEX1}) GXSetVtxDesc(a, GX_DIRECT);
        // Clockwise on the screen (the front face).
        const f32 pos[4][2] = {{-50, 50}, {50, 50}, {-50, -50}, {50, -50}};
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
        for (const auto& p : pos) {
            GXPosition3f32(p[0], p[1], -5.0f);
            GXNormal3s8(0, 0, 64);
            GXColor4u8(200, 100, 50, 255);
            GXTexCoord2s16(0, 0);
            GXTexCoord2s16(0, 0);
        }
        GXEnd();
    }
};

class InGameObjectsGC_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the class manager and the renderer R are used right
        // after it.
        GCRenderer_ZTest::SetUp();
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.ClassMgr->RegisterClass("QuadObject", nullptr, &QuadObject::New);
        // Registered under the generic name, so NewObject("InGameObjects_Z") yields the console
        // class and the static_cast to it below holds.
        gData.ClassMgr->RegisterClass("InGameObjects_Z", nullptr, &InGameObjectsGC_Z::NewObject);
        R->Draw(6, 0.0f);  // the screen set-up of viewport 6
        gData.MainRdr = R.get();
        hud = InGameObjects_ZHdl(gData.ClassMgr->NewObject("InGameObjects_Z"));
        obj = static_cast<InGameObjectsGC_Z*>(hud.GetPtr());
        Node_ZHdl root = gData.ClassMgr->NewObject("Node_Z");
        static_cast<Node_Z*>(root)->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject("QuadObject").GetPtr()));
        obj->SetRoot(root);
        obj->GetAllNodes();
        obj->SetPosAndSize(0.25f, 0.25f, 0.25f, 0.25f);  // (160, 120) to (320, 240)
        QuadObject::Draws = 0;
    }
    void TearDown() override {
        // The matrix buffer is deleted after the base tear-down, so it is still there while that
        // runs; the pointer is then cleared so that it does not dangle.
        GCRenderer_ZTest::TearDown();
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
    }
    const Viewport_Z* Vp() { return R->GetViewport(6); }
    // Gives the last recorded call that begins with the prefix, or an empty string when there is
    // none. Later matches overwrite earlier ones, which is how the state left behind by a draw is
    // found.
    static std::string Last(const std::vector<std::string>& calls, const std::string& prefix) {
        std::string last;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) last = c;
        return last;
    }

    InGameObjects_ZHdl hud;
    InGameObjectsGC_Z* obj = nullptr;
};

TEST_F(InGameObjectsGC_ZTest, NothingDrawnIssuesNoGXCall) {
    EXPECT_TRUE(Calls([&] { obj->Draw(Vp()); }).empty()) << "inactive";
    obj->ActivateDatas(6);
    // The cast gives the null the type that Vp() returns, so the call resolves to the same
    // overload as the other draws.
    EXPECT_TRUE(Calls([&] { obj->Draw(static_cast<const Viewport_Z*>(nullptr)); }).empty());
    // Only the width is out of range here: y + h is 0.4, while x + w passes the right edge of the
    // screen.
    obj->SetPosAndSize(0.8f, 0.1f, 0.3f, 0.3f);
    EXPECT_TRUE(Calls([&] { obj->Draw(Vp()); }).empty()) << "x + w = 1.1";
    EXPECT_EQ(QuadObject::Draws, 0);
}

TEST_F(InGameObjectsGC_ZTest, ItsProjectionThenTheViewportsStateAgain) {
    obj->ActivateDatas(6);
    // What the viewport sets when restored by itself is recorded first, as the reference for the
    // state the object must leave behind.
    const std::vector<std::string> restore = Calls([&] { R->RestoreViewport(); });
    const std::vector<std::string> calls = Calls([&] { obj->Draw(Vp()); });
    ASSERT_EQ(QuadObject::Draws, 1);
    // The object's projection, viewport and scissor, in that order, after the depth clear.
    const f32 n = 0.1f, f = 20.0f;
    char projection[128];
    // The expected call is built as text and compared whole, so its values must be computed in f32
    // as here to print the same digits. With n = 0.1 and f = 20 the depth terms are about -0.005
    // and -0.1005.
    std::snprintf(projection, sizeof projection, "GXSetProjection(0, %g, %g, %g, %g, %g, %g)", 1.0f / obj->HRatio, 0.0f,
                  1.0f / obj->VRatio, 0.0f, -n / (f - n), -(f * n) / (f - n));
    // Gives the index of the first exact match, or calls.size() when the call is absent. The chain
    // done < proj < view < scissor < size below therefore proves both that each call was made and
    // their order.
    const auto at = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
    const auto done = at("GXDrawDone()");
    const auto proj = at(projection);
    const auto view = at("GXSetViewport(160, 120, 160, 120, 0, 1)");
    const auto scissor = at("GXSetScissor(160, 120, 160, 120)");
    ASSERT_LT(proj, static_cast<long>(calls.size())) << projection;
    EXPECT_LT(done, proj);
    EXPECT_LT(proj, view);
    EXPECT_LT(view, scissor);
    EXPECT_LT(scissor, static_cast<long>(calls.size()));
    EXPECT_NEAR(-n / (f - n), -0.1 / 19.9, 1e-7);
    EXPECT_NEAR(-(f * n) / (f - n), -2.0 / 19.9, 1e-6);
    // Afterwards: the viewport's own.
    EXPECT_EQ(Last(calls, "GXSetProjection"), Last(restore, "GXSetProjection"));
    EXPECT_EQ(Last(calls, "GXSetViewport"), "GXSetViewport(0, 0, 640, 480, 0, 1)");
    EXPECT_EQ(Last(calls, "GXSetScissor"), "GXSetScissor(0, 0, 640, 480)");
}

TEST_F(InGameObjectsGC_ZTest, PixelsAndDepthChangeOnlyInsideTheRectangle) {
    obj->ActivateDatas(6);
    // The scene: a grey picture at a near depth everywhere.
    for (u32 y = 100; y < 260; y += 4)
        for (u32 x = 140; x < 340; x += 4) {
            // The sampled area reaches 20 pixels beyond the rectangle on each side, so a spill
            // over any edge would be seen.
            GXHostPokeColor(x, y, GXColor{40, 40, 40, 255});
            // This depth is nearer than the quad's, so the quad can show only if the draw first
            // clears the depth inside its rectangle.
            GXHostPokeZ(x, y, 0x100);
        }
    obj->Draw(Vp());
    R->FlushActiveViewport();
    ASSERT_EQ(QuadObject::Draws, 1);
    s32 inside = 0, litInside = 0;
    for (u32 y = 100; y < 260; y += 4)
        for (u32 x = 140; x < 340; x += 4) {
            // The right and bottom edges are excluded: x runs from 160 to 316 and y from 120 to
            // 236 in steps of 4, which gives 40 x 30 = 1200 inside samples.
            const bool in = x >= 160 && x < 320 && y >= 120 && y < 240;
            const GXColor c = GXHostPeekColor(x, y);
            if (in) {
                ++inside;
                // The quad's red is 200 and the scene's is 40, so a value above 100 tells the quad
                // from the grey picture.
                litInside += c.r > 100;
            } else {
                EXPECT_EQ(c.r, Q6(40)) << x << "," << y;
                EXPECT_EQ(GXHostPeekZ(x, y), 0x100u) << x << "," << y;
            }
        }
    EXPECT_EQ(litInside, inside) << Str(GXHostPeekColor(200, 200)) << " z " << GXHostPeekZ(200, 200) << " the quad covers the whole rectangle over the scene's near depth";
}

}  // namespace
