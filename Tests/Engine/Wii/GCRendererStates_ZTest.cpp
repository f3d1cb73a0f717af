// The cached draw-state word and the blend operations of material flags.
#include <algorithm>

#include "Tests/Engine/Wii/GCRendererTestFixture.h"

using Lines = std::vector<std::string>;

TEST_F(GCRenderer_ZTest, InitAppliesTheResetDrawState) {
    EXPECT_EQ(R->GetDrawState(), DS_DEFAULT);
    // Re-applying every group from the complement issues them all, in their order.
    R->DrawState(u16(~DS_DEFAULT));
    EXPECT_EQ(Calls([&] { R->DrawState(DS_DEFAULT); }),
              (Lines{"GXSetZMode(1, 3, 1)", "GXSetAlphaCompare(4, 0, 1, 0, 0)", "GXSetDstAlpha(1, 127)",
                     "GXSetCullMode(2)", "GXSetColorUpdate(1)", "GXSetAlphaUpdate(1)"}));
}

TEST_F(GCRenderer_ZTest, DrawStateIssuesOnlyChangedGroups) {
    struct Step {
        u16 to;
        Lines calls;
    };
    const Step steps[] = {
        {DS_DEFAULT, {}},                                                     // the current word: nothing
        {DS_DEFAULT ^ DS_ALPHA_GROUP, {"GXSetAlphaCompare(4, 0, 1, 0, 0)"}},  // 0x10 alone re-issues the test
        {DS_DEFAULT, {"GXSetAlphaCompare(4, 0, 1, 0, 0)"}},
        {DS_DEFAULT | DS_NO_ALPHA_TEST | DS_ALPHA_REF_128, {"GXSetAlphaCompare(7, 128, 1, 0, 0)"}},
        // Both cull bits: the culling group changed, and it is still back faces.
        {DS_DEFAULT | DS_CULL_FRONT, {"GXSetAlphaCompare(4, 0, 1, 0, 0)", "GXSetCullMode(2)"}},
        {DS_DEFAULT_NO_CULL | DS_CULL_FRONT, {"GXSetCullMode(1)"}},
        {DS_DEFAULT_NO_CULL, {"GXSetCullMode(0)"}},
        {DS_DEFAULT_NO_CULL | DS_NO_DST_ALPHA, {"GXSetDstAlpha(0, 0)"}},
        {DS_DEPTH_ONLY | DS_NO_DST_ALPHA,
         {"GXSetZMode(1, 7, 1)", "GXSetColorUpdate(0)", "GXSetAlphaUpdate(0)"}},
        {DS_DEFAULT_NO_ALPHA,
         {"GXSetZMode(1, 3, 1)", "GXSetDstAlpha(1, 127)", "GXSetCullMode(2)", "GXSetColorUpdate(1)",
          "GXSetAlphaUpdate(0)"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.to);
        EXPECT_EQ(Calls([&] { R->DrawState(s.to); }), s.calls);
        EXPECT_EQ(R->GetDrawState(), s.to);
    }
}

TEST_F(GCRenderer_ZTest, BlendOperationTable) {
    struct Case {
        u32 flags;
        const char* blend;
        const char* zloc;
    };
    const Case cases[] = {
        {0x00000000, "GXSetBlendMode(0, 1, 0, 0)", "GXSetZCompLoc(1)"},
        {0x00800000, "GXSetBlendMode(0, 1, 0, 0)", "GXSetZCompLoc(1)"},  // default flags: opaque
        {0x00001000, "GXSetBlendMode(1, 4, 1, 0)", "GXSetZCompLoc(1)"},
        {0x00001020, "GXSetBlendMode(1, 4, 1, 0)", "GXSetZCompLoc(1)"},  // additive, not alpha blending
        {0x00004000, "GXSetBlendMode(1, 6, 1, 0)", "GXSetZCompLoc(1)"},
        {0x00004020, "GXSetBlendMode(1, 6, 1, 0)", "GXSetZCompLoc(1)"},
        {0x00002000, "GXSetBlendMode(3, 1, 1, 0)", "GXSetZCompLoc(1)"},
        {0x00002020, "GXSetBlendMode(3, 1, 1, 0)", "GXSetZCompLoc(1)"},
        {0x00000020, "GXSetBlendMode(1, 4, 5, 0)", "GXSetZCompLoc(1)"},
        {0x00000040, "GXSetBlendMode(0, 1, 0, 0)", "GXSetZCompLoc(0)"},  // cut-out: depth after texturing
        {0x00000060, "GXSetBlendMode(1, 4, 5, 0)", "GXSetZCompLoc(0)"},
        {0x00001040, "GXSetBlendMode(0, 1, 0, 0)", "GXSetZCompLoc(1)"},  // opaque, depth before texturing
        {0x00003000, "GXSetBlendMode(0, 1, 0, 0)", "GXSetZCompLoc(1)"},
        {0x0000011F, "GXSetBlendMode(0, 1, 0, 0)", "GXSetZCompLoc(1)"},  // bits outside the key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        R->SetRenderBlendOp(BLEND_KEY_MASK);  // another key first (none of the cases)
        const Lines calls = Calls([&] { R->SetRenderBlendOp(c.flags); });
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0], c.blend);
        EXPECT_EQ(calls[1], c.zloc);
        EXPECT_EQ(R->GetBlendKey(), c.flags & BLEND_KEY_MASK);
        // The same key again costs nothing.
        EXPECT_TRUE(Calls([&] { R->SetRenderBlendOp(c.flags | 0x80000000); }).empty());
    }
}

TEST_F(GCRenderer_ZTest, DoubleSidedTouchesOnlyTheCullingBits) {
    R->DrawState(DS_DEFAULT | DS_NO_DST_ALPHA | DS_ALPHA_REF_128);
    R->SetRenderBlendOp(0x20040);
    EXPECT_EQ(R->GetDrawState(), (DS_DEFAULT | DS_NO_DST_ALPHA | DS_ALPHA_REF_128) & ~(DS_CULL_BACK | DS_CULL_FRONT));
    R->DrawState(u16(R->GetDrawState() | DS_CULL_FRONT));
    R->SetRenderBlendOp(0x40);
    EXPECT_EQ(R->GetDrawState(), DS_DEFAULT | DS_NO_DST_ALPHA | DS_ALPHA_REF_128 | DS_CULL_FRONT);
}

TEST_F(GCRenderer_ZTest, AlphaTestedMaterialDecidesTheDepthWrite) {
    // A cut-out texel of alpha 0 behind an alpha test > 0 leaves the depth buffer alone because the
    // depth compare runs after texturing.
    R->SetActiveTexture(FlatBitmap(GXColor{255, 255, 255, 0}), 0);
    R->SetRenderBlendOp(0x40);
    R->DrawState(DS_DEFAULT | DS_NO_DST_ALPHA);
    R->SetRenderContext(RC_2D);
    const u32 before = GXHostPeekZ(1, 1);
    Triangle(GXColor{255, 255, 255, 255});
    EXPECT_EQ(GXHostPeekZ(1, 1), before);
    // Opaque flags compare before texturing: the same draw writes depth.
    R->SetRenderBlendOp(0);
    Triangle(GXColor{255, 255, 255, 255});
    EXPECT_NE(GXHostPeekZ(1, 1), before);
}

// A frame's worth of mixed requests, with the runs of repeats drawing code makes: every request
// that repeats the current draw state, blend key or context key reaches no GX call, and every
// other one does.
TEST_F(GCRenderer_ZTest, RepeatedRequestsOfAReplayedListIssueNoCall) {
    const u16 states[] = {DS_DEFAULT, DS_DEFAULT_NO_ALPHA, DS_DEFAULT_NO_CULL, DS_DEPTH_ONLY, 0x1D, 0x11};
    const u32 blends[] = {0x0, 0x20, 0x40, 0x60, 0x1020, 0x2000, 0x4000, 0x20020};
    const u32 contexts[] = {RC_PATCH, RC_MESH, RC_MESH_CUTOUT, RC_2D, RC_SPRITE, RC_FLAT};
    u32 seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    int repeats = 0, changes = 0;
    for (int i = 0; i < 1000; ++i) {
        const u32 kind = next() % 3;
        // Three in four requests repeat the current value.
        const bool repeat = next() % 4 != 0;
        std::vector<std::string> calls;
        bool same = false;
        if (kind == 0) {
            const u16 to = repeat ? R->GetDrawState() : states[next() % 6];
            same = to == R->GetDrawState();
            calls = Calls([&] { R->DrawState(to); });
        } else if (kind == 1) {
            const u32 key = R->GetBlendKey();
            const u32 to = repeat && key != ~0u ? key : blends[next() % 8];
            same = (to & BLEND_KEY_MASK) == key;
            calls = Calls([&] { R->SetRenderBlendOp(to); });
        } else {
            const u32 key = R->GetRenderContextKey();
            const u32 to = repeat && key != ~0u ? (key & RC_MASK & ~0xFFu) : contexts[next() % 6];
            same = (to | 1u) == key;
            calls = Calls([&] { R->SetRenderContext(to); });
        }
        SCOPED_TRACE(i);
        if (same) {
            EXPECT_TRUE(calls.empty());
            ++repeats;
        } else {
            EXPECT_FALSE(calls.empty());
            ++changes;
        }
    }
    EXPECT_GT(repeats, 600);
    EXPECT_GT(changes, 100);
}
