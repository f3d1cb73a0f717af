// Speed of one frame of the per-player HUD with every page shown at once: the HUD's update and draw
// (pages' rules, layouts, icons, boxes and pies) into the console renderer's 2D batcher, against a
// plain loop that hands the batcher (Draw2D_Z::Request / JoinStrip) the same quads, recorded once
// from the HUD's own frame: the HUD's cost over the batcher's own. The HUD answers the game's
// questions from fixed doubles: every mission kind active, the stations keeping materials, the
// pointer on a key, the gauges in their throb. Both end the batch. "quads" counts a frame's quads,
// "pages" the pages drawn, "allocs" the engine allocations of the timed frames
// (Tests/Support/ZAllocSpy.h), which must stay 0.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

struct BenchSemaphore : SemaphoreHudStation {
    void GetPointer(f32& x, f32& y) override { x = 0.5f, y = 0.5f; }
    bool GetSignalKey(s32& key) override {
        key = 2;
        return true;
    }
    Material_ZHdl GetSignalMaterial() override { return Mat; }
    Material_ZHdl GetCursorMaterial() override { return Mat; }
    Material_ZHdl Mat;
};
struct BenchShoot : ShootTargetHudStation {
    Material_ZHdl GetListTargetMatByIndex(u8) override { return Mat; }
    s32 GetTargetNumber() override { return 3; }
    Material_ZHdl GetFrameMaterial() override { return Mat; }
    Material_ZHdl GetDoneMaterial() override { return Mat; }
    Material_ZHdl Mat;
};
struct BenchPanel : ControlPanelHudStation {
    bool IsPanelOn() override { return true; }
    s32 GetNbSwitches() override { return 8; }
    bool IsSwitchOn(s32 k) override { return k % 3 == 0; }
    Material_ZHdl GetSwitchOnMaterial() override { return Mat; }
    Material_ZHdl GetSwitchOffMaterial() override { return Mat; }
    s32 GetScore() override { return 3; }
    s32 GetTargetScore() override { return 12; }
    Material_ZHdl Mat;
};

// The HUD of the benchmark: every question answered at once, nothing of the game reached.
struct BenchHud : InGamePlayer_G {
    static BaseObject_Z* New() { return new BenchHud; }
    bool HasMainPlayer() override { return true; }
    bool IsStreaming() override { return false; }
    bool IsMoviePlaying() override { return false; }
    bool HudInteractionsFrozen() override { return false; }
    bool HudHasMainPlayer() override { return true; }
    bool HudMainPlayerFenworth() override { return false; }
    s32 HudNbPlayers() override { return 1; }
    bool HudMissionActive(MISSION_TYPE) override { return true; }
    bool HudMissionStarted(MISSION_TYPE) override { return true; }
    bool HudContainerCounterOn() override { return true; }
    s32 HudChasePreload() override { return -1; }
    void HudHealth(s32& h, s32& m) override { h = 2, m = 5; }
    bool HudActionPressed() override { return false; }
    bool HudReadPointer(HudPointerInput& in) override {
        in.X = 0.5f, in.Y = 0.5f;
        return true;
    }
    bool HudHasPointerCamera() override { return false; }
    void HudSetPointerInput(u8, f32, f32) override {}
    void HudEcoMode(s32, bool) override {}
    bool HudSight(HudSightState& out) override {
        out.Detection = 0.6f, out.Seen = true, out.Danger = true;
        return true;
    }
    s32 HudWatchers(Vec3f* out, s32 max) override {
        const s32 n = max < 3 ? max : 3;
        for (s32 i = 0; i < n; ++i) out[i] = Vec3f(f32(i) * 3.0f, 0.0f, -5.0f);
        return n;
    }
    bool HudCameraDirection(Vec3f& dir) override {
        dir = Vec3f(0.0f, 0.0f, -1.0f);
        return true;
    }
    void HudSightAlarm() override {}
    s32 HudRadarTargets(HudRadarTarget* out, s32 max) override {
        const s32 n = max < 4 ? max : 4;
        for (s32 i = 0; i < n; ++i) out[i].Pos = Vec3f(f32(i) * 4.0f, 0.0f, 6.0f), out[i].Won = i == 1;
        return n;
    }
    bool HudLevelAgentFound() override { return true; }
    bool HudBonusTimes(f32& t, f32& m, f32& i) override {
        t = m = i = 2.0f;
        return true;
    }
    bool HudOwnerPosition(Vec3f& pos) override {
        pos = Vec3f(0.4f, 0.6f, 1.0f);
        return true;
    }
    bool HudProjectMain(const Vec3f& w, f32& sx, f32& sy) override {
        sx = w.x, sy = w.y;
        return w.z >= 0.0f;
    }
    bool HudHasPlayerAgent() override { return true; }
    bool HudCaughtByHuman() override { return true; }
    SemaphoreHudStation* HudSemaphore() override { return &Sema; }
    ShootTargetHudStation* HudShootTarget() override { return &Shoot; }
    ControlPanelHudStation* HudControlPanel() override { return &Panel; }
    BenchSemaphore Sema;
    BenchShoot Shoot;
    BenchPanel Panel;
};

struct HudScene {
    std::unique_ptr<GCRenderer_Z> R = std::make_unique<GCRenderer_Z>();
    ManipulatorManager_Z Manips;
    BenchHud* Hud = nullptr;
    f32 Time = 0.0f;
    HudScene() {
        MathInitTables();
        R->Init(640, 480);
        R->BeginRender();
        R->Draw(6, 0.0f);
        gData.MainRdr = R.get();
        gData.ManipulatorMgr = &Manips;
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
        c.RegisterClass("BenchHud", "InGameDatas", &BenchHud::New);
        Hud = static_cast<BenchHud*>(c.NewObject(Name_Z("BenchHud")).GetPtr());
        Hud->Init();
        Hud->SetViewPort(6);
        Hud->ShowInGameInt(true);
        const Material_ZHdl mat = c.NewResource(Name_Z("Material_Z"), Name_Z("BENCH_STATION"));
        Hud->Sema.Mat = Hud->Shoot.Mat = Hud->Panel.Mat = mat;
        for (s32 i = 0; i < NB_INTERFACE_TEXTURES; ++i) Hud->InterfaceTextures[i] = mat;
        // The pages' setters as the missions call them.
        Hud->DrawTimer.SetOn(true);
        Hud->DrawTimer.SetTime(8.6f);
        Hud->TimeCount.SetTimeCount(125.75f, 33.3f);
        Hud->Heist.SetCountdown(12.0f, 1.6f, Color(1.0f, 1.0f, 0.0f, 1.0f));
        Hud->Semaphore.SetSignalText("Signal");
        Hud->Semaphore.SetArms(mat, mat);
        for (s32 k = 0; k < SEMAPHORE_NB_KEYS; ++k) Hud->Semaphore.SetKey3DMousePos(k, Vec3f(0.1f + 0.1f * f32(k), 0.5f, 2.0f));
        Hud->ShootTarget.SetOverlay(mat, 0.45f, 0.45f, 0.55f, 0.55f);
        Hud->MGJauge.SetValue(0.97f);
        Hud->JaugeVorsham.SetInterfaceValue(0.9f);
        Hud->JaugeVorsham.SetInterfaceValue(0.5f);
        Hud->Collect.SetValCollected(3, 10, nullptr);
        Hud->UpdateNeedToBeDrawn();
        // The pages that answer false by rule (switched off, or raised directly by their missions).
        for (s32 i = 0; i < Hud->GetNbPages(); ++i) Hud->GetPage(i)->NeedDraw = true;
        for (s32 i = 0; i < 30; ++i) Frame();  // every page through its fade in
        R->Vtx2D.End();
    }
    ~HudScene() {
        gData.ClassMgr->DeleteHandle(Hud->GetHandle());
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        gData.ManipulatorMgr = nullptr;
        gData.MainRdr = nullptr;
    }
    void Frame() {
        // The values the missions write each frame, kept in their interesting bands.
        Time += 0.02f;
        if (Time > 0.9f) Time = 0.0f;
        Hud->DrawTimer.SetTime(8.6f - Time);
        Hud->MGJauge.SetValue(0.93f + 0.07f * Time);
        Hud->Update(0.02f);
        Hud->Draw(R->GetViewport(6));
    }
    s32 PagesDrawn() const {
        s32 n = 0;
        for (s32 i = 0; i < Hud->GetNbPages(); ++i) n += Hud->GetPage(i)->State != PAGE_HIDDEN && Hud->GetPage(i)->State != PAGE_MINIMIZED;
        return n;
    }
    // The quads of one frame, read back from the batcher's lists before they are drawn, with the
    // material of each.
    std::vector<u8> CaptureVertices(s32& quads, std::vector<Material_Z*>* materials = nullptr) {
        Frame();
        std::vector<u8> out;
        quads = 0;
        for (s32 b = 0; b < R->Vtx2D.GetNbBatches(); ++b) {
            const u8* list = R->Vtx2D.GetList(R->Vtx2D.GetBatch(b).ListIndex);
            const s32 n = LoadBE16(list + 1);
            for (s32 at = 0; at < n;) {
                out.insert(out.end(), list + Draw2D_Z::HeaderBytes + at * Draw2D_Z::VertexBytes,
                           list + Draw2D_Z::HeaderBytes + (at + 4) * Draw2D_Z::VertexBytes);
                ++quads;
                if (materials) materials->push_back(R->Vtx2D.GetBatch(b).Mat);
                at += 6;
            }
        }
        R->Vtx2D.End();
        return out;
    }
};

void BM_HudFrameEveryPage(benchmark::State& state) {
    HudScene s;
    s32 quads = 0;
    s.CaptureVertices(quads);
    ZAllocSpy spy;
    for (auto _ : state) {
        s.Frame();
        s.R->Vtx2D.End();
    }
    state.counters["quads"] = quads;
    state.counters["pages"] = s.PagesDrawn();
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
}
BENCHMARK(BM_HudFrameEveryPage)->Unit(benchmark::kMicrosecond);

void BM_HudFramePlainBatcher(benchmark::State& state) {
    HudScene s;
    s32 quads = 0;
    std::vector<Material_Z*> materials;
    const std::vector<u8> vertices = s.CaptureVertices(quads, &materials);
    const size_t quadBytes = 4 * Draw2D_Z::VertexBytes;
    ZAllocSpy spy;
    for (auto _ : state) {
        for (size_t at = 0, q = 0; at < vertices.size(); at += quadBytes, ++q) {
            u8* to = s.R->Vtx2D.Request(materials[q], false, 4);
            std::memcpy(to, &vertices[at], quadBytes);
            s.R->Vtx2D.JoinStrip(to);
        }
        s.R->Vtx2D.End();
    }
    state.counters["quads"] = quads;
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
}
BENCHMARK(BM_HudFramePlainBatcher)->Unit(benchmark::kMicrosecond);

}  // namespace
