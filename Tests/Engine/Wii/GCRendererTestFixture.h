// Fixture of the console renderer's tests: a renderer on the graphics stand-in with a class
// manager (for bitmap and material handles), a texture manager and system data; flat RGBA8
// bitmaps and one-triangle draws in screen pixels through vertex format 0.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Render/TextureManager_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Support/ProgramState.h"

class GCRenderer_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        MathInitTables();
        // System data made without a registry holds no built-ins: the blank material is the
        // renderer's own.
        gData.SystemDatas = new SystemDatas_Z;
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("Bitmap_Z", nullptr, &Bitmap_Z::NewObject);
        gData.ClassMgr->RegisterClass("Material_Z", nullptr, &MaterialGC_Z::NewObject);
        gData.ClassMgr->RegisterClass("Node_Z", nullptr, &Node_Z::NewObject);
        gData.ClassMgr->RegisterClass("Camera_Z", nullptr, &Camera_Z::NewObject);
        gData.TextureMgr = new TextureManager_Z;
        R = std::make_unique<GCRenderer_Z>();
        ASSERT_TRUE(R->Init(640, 480));
        R->BeginRender();
    }
    void TearDown() override {
        GXHostRecord(false);
        GXHostClearRecord();
        if (gData.MainRdr == R.get()) gData.MainRdr = nullptr;
        R.reset();
        delete gData.TextureMgr;
        gData.TextureMgr = nullptr;
        delete gData.SystemDatas;
        gData.SystemDatas = nullptr;
        gData.ClassMgr->CheckHandles();
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
    }

    // A 4 x 4 bitmap of one colour (RGBA8 tile: 16 alpha-red pairs, then 16 green-blue pairs).
    Bitmap_Z* FlatBitmap(GXColor c) {
        const Bitmap_ZHdl h = gData.ClassMgr->NewObject("Bitmap_Z");
        Bitmap_Z* b = h;
        Pixels.push_back(std::make_unique<std::vector<u8>>());
        std::vector<u8>& px = *Pixels.back();
        for (int i = 0; i < 16; ++i) px.push_back(c.a), px.push_back(c.r);
        for (int i = 0; i < 16; ++i) px.push_back(c.g), px.push_back(c.b);
        b->Data = px.data();
        b->Width = b->Height = 4;
        b->Format = BM_RGBA8;
        return b;
    }
    Material_ZHdl NewMaterial() { return gData.ClassMgr->NewObject("Material_Z"); }

    // A camera node at pos looking at target with these clips, its matrices up to date.
    Camera_Z* NewCamera(Node_ZHdl& node, const Vec3f& pos, const Vec3f& target, f32 nearz, f32 farz) {
        node = gData.ClassMgr->NewObject("Node_Z");
        Camera_Z* cam = static_cast<Camera_Z*>(gData.ClassMgr->NewObject("Camera_Z").GetPtr());
        cam->SetTarget(target);
        cam->SetNearClip(nearz);
        cam->SetFarClip(farz);
        Node_Z* n = node;
        n->SetTranslation(pos);
        n->SetObject(cam);
        n->Update();
        return cam;
    }

    // One triangle over pixels (0, 0), (8, 0), (0, 8), clockwise on the screen, with the orthographic
    // screen matrix: vertex colour v, texture coordinates 0..1 on both sets, normal +z. Answers the
    // colour of pixel (1, 1) as read back.
    GXColor Triangle(GXColor v) {
        GXSetCurrentMtx(GX_IDENTITY);
        GXSetProjection(R->Ortho, GX_ORTHOGRAPHIC);
        GXClearVtxDesc();
        for (GXAttr a : {GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_TEX0, GX_VA_TEX1}) GXSetVtxDesc(a, GX_DIRECT);
        const f32 pos[3][2] = {{0, 0}, {8, 0}, {0, 8}};
        const s16 st[3][2] = {{0, 0}, {1024, 0}, {0, 1024}};
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        for (int i = 0; i < 3; ++i) {
            GXPosition3f32(pos[i][0], pos[i][1], -0.5f);
            GXNormal3s8(0, 0, 64);
            GXColor4u8(v.r, v.g, v.b, v.a);
            GXTexCoord2s16(st[i][0], st[i][1]);
            GXTexCoord2s16(st[i][0], st[i][1]);
        }
        GXEnd();
        return GXHostPeekColor(1, 1);
    }

    // The state calls a step makes.
    template <class F> std::vector<std::string> Calls(F&& step) {
        GXHostClearRecord();
        GXHostRecord(true);
        step();
        GXHostRecord(false);
        std::vector<std::string> out = GXHostRecorded();
        GXHostClearRecord();
        return out;
    }

    std::unique_ptr<GCRenderer_Z> R;
    std::vector<std::unique_ptr<std::vector<u8>>> Pixels;
};

// The 6-bit value a channel of the embedded buffer keeps, widened back to 8 bits.
inline u8 Q6(u32 v) { return u8(((v >> 2) << 2) | (v >> 6)); }
inline GXColor Q(GXColor c) { return GXColor{Q6(c.r), Q6(c.g), Q6(c.b), Q6(c.a)}; }
inline std::string Str(GXColor c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}
