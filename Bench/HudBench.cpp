// Speed of the HUD 3D object's draw: InGameObjects_Z::Draw over 500 nodes carrying a counting test
// object, against a plain loop that fills one draw context per node and calls the same object's
// draw (what the tree's draw adds: the camera, lights, hide tests). Reported as nodes per second.
// Also one 32-item menu's layout (UpdateItems) and display texts (MakeString with one agent value
// per item), reported as items per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/InGameObjects_Z.h"
#include "Engine/Render/Menu2D_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {

constexpr int kNodes = 500;

struct CountingObject : Object_Z {
    static BaseObject_Z* New() { return new CountingObject; }
    // Shared by all instances and never reset, so a reader must take the difference between two
    // readings.
    static inline u64 Draws = 0;
    static inline f32 Sum = 0.0f;
    void Draw(DrawInfo_Z& di, ObjectDatas_Z*) override {
        ++Draws;
        // Reads one value from the matrix and one from the sphere, so each draw depends on the
        // context filled for it.
        Sum += di.ModelView.m[3][2] + di.ClipSphere.Radius;
    }
};

struct ValueAgent : Agent_Z {
    static BaseObject_Z* New() { return new ValueAgent; }
    // The same number for any pair of names, so each menu text has four digits to format.
    s32 GetDisplayValue(const Name_Z&, const Name_Z&) override { return 1234; }
};

// The one scene all three benchmarks share: the node tree under the HUD object and the menu. gData
// keeps the address of the member Rdr, so the scene must stay alive as long as anything draws.
struct HudScene {
    Renderer_Z Rdr;
    InGameObjects_Z* Hud = nullptr;
    std::vector<Node_Z*> Nodes;
    Menu2D_Z* Menu = nullptr;

    HudScene() {
        MathInitTables();
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.SystemDatas = new SystemDatas_Z;
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Node_Z", nullptr, &Node_Z::NewObject);
        c.RegisterClass("Camera_Z", nullptr, &Camera_Z::NewObject);
        c.RegisterClass("CountingObject", nullptr, &CountingObject::New);
        c.RegisterClass("ValueAgent", nullptr, &ValueAgent::New);
        c.RegisterClass("InGameObjects_Z", nullptr, [] () -> BaseObject_Z* { return new InGameObjects_Z; });
        gData.MainRdr = &Rdr;
        Rdr.SetSize(640, 480);
        Hud = static_cast<InGameObjects_Z*>(c.NewObject("InGameObjects_Z").GetPtr());
        Node_ZHdl root = c.NewObject("Node_Z");
        for (int i = 0; i < kNodes; ++i) {
            // Node 0 is the root itself, so the tree holds the root and 499 sons, 500 nodes in
            // all.
            Node_ZHdl h = i == 0 ? root : c.NewObject("Node_Z");
            Node_Z* n = h;
            n->SetObject(static_cast<Object_Z*>(c.NewObject("CountingObject").GetPtr()));
            // A grid of 10 x 10 x 5: node 237 stands at (7, 3, 2).
            n->SetTranslation(Vec3f(f32(i % 10), f32(i / 10 % 10), f32(i / 100)));
            n->Changed();
            if (i > 0) static_cast<Node_Z*>(root)->AddSon(h, false, true);
            Nodes.push_back(n);
        }
        // Done once the tree is complete. The 6 is the viewport number that both draw benchmarks
        // use too.
        Hud->SetRoot(root);
        Hud->GetAllNodes();
        Hud->ActivateDatas(6);
        s32 x, y, w, hh;
        f32 a, b, cc, d;
        Hud->GetInGameVpDrawParams(Rdr.GetViewport(6), x, y, w, hh, a, b, cc, d);

        Menu = new Menu2D_Z;
        for (int i = 0; i < 32; ++i) {
            MenuItem it;
            StrCopyBounded_Z(it.Text, sizeof it.Text, "Score %d points");
            it.Params[0] = Name_Z("SCORE");
            it.NbParams = 1;
            // Every fourth item is centred and the others are left-aligned, 8 against 24, so the
            // layout goes through both cases.
            it.Flags = MENU_ITEM_ACCESS | (i % 4 == 0 ? MENU_ITEM_CENTRE_POINT : MENU_ITEM_LEFT);
            it.CentreX = u8(10 * (i % 8));
            it.CentreY = 50;
            Menu->AddItem(it);
        }
        Menu->Agent = Agent_ZHdl(c.NewObject("ValueAgent"));
        Menu->InitMenu(0);
    }
};

// Built on the first call, which each benchmark makes before its timed loop, and kept until the
// program ends.
HudScene& Scene() {
    static HudScene* s = new HudScene;
    return *s;
}

void BM_InGameObjectsDraw(benchmark::State& state) {
    HudScene& s = Scene();
    const Viewport_Z* vp = s.Rdr.GetViewport(6);
    // Draws also holds what earlier runs and the plain loop added, so the count starts from here.
    const u64 before = CountingObject::Draws;
    for (auto _ : state) {
        s.Hud->Draw(vp);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    // A result of 500 means every node was drawn, the same work as the plain loop. Less means some
    // were rejected, though the items per second still count all 500.
    state.counters["draws_per_pass"] = f64(CountingObject::Draws - before) / f64(state.iterations());
}
BENCHMARK(BM_InGameObjectsDraw);

// The baseline: one draw context filled per node by a plain loop, the same object draw called.
void BM_PlainContextLoop(benchmark::State& state) {
    HudScene& s = Scene();
    Camera_Z* cam = s.Hud->GetCamera();
    // One context serves all nodes: the viewport, camera and view matrix are set once, the rest is
    // overwritten for each node.
    DrawInfo_Z di;
    di.Vp = s.Rdr.GetViewport(6);
    di.Cam = cam;
    di.ViewMatrix = cam->GetInvMatrix(0);
    for (auto _ : state) {
        for (Node_Z* n : s.Nodes) {
            di.CurNode = n;
            di.ModelView = di.ViewMatrix * n->GetWorldMatrix();
            di.HFog = n->GetHFog();
            di.Alpha = 1.0f;
            const Sphere_Z& sp = n->GetWorldBSphere();
            di.ClipSphere.Center = di.ViewMatrix * sp.Center;
            // Copied as it is, which is right for a view matrix that does not scale.
            di.ClipSphere.Radius = sp.Radius;
            n->GetObject()->Draw(di, n->GetObjectDatas());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_PlainContextLoop);

void BM_MenuLayoutAndTexts(benchmark::State& state) {
    HudScene& s = Scene();
    char out[MENU_STRING_SIZE];
    for (auto _ : state) {
        s.Menu->UpdateItems(false, false);
        // The texts are made after the layout, each overwriting the last in the same buffer.
        for (s32 i = 0; i < s.Menu->GetNbItems(); ++i) s.Menu->MakeString(u32(i), out, sizeof out);
        benchmark::DoNotOptimize(out);
    }
    // Must match the number of items HudScene adds to the menu.
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_MenuLayoutAndTexts);

}  // namespace

// Defines the program's main, so no other file linked with this one may define it.
BENCHMARK_MAIN();
