// Speed of one menu frame: the menu manager's update of its 72 dialogs (every one stepped, one of
// them focused) and its draw of the focused dialog, COMMANDS, whose 30 buttons the script gives a
// text, a box and a picture each, easing towards their looks, the selected one pulsing in its
// cyclic animation, into the console renderer's 2D batcher. Against a plain loop that hands the
// batcher (Draw2D_Z::Request / JoinStrip) the same quads, recorded once from the menu's own frame:
// the menu's cost over the batcher's own. Both end the batch each frame (no pixels filled). "quads"
// counts a frame's quads, "buttons" the focused dialog's, "allocs" the engine allocations of the
// timed frames (Tests/Support/ZAllocSpy.h), which must stay 0. The passes of the script itself
// (the disc's and a generated 3,000-line one, from the text and from the packed copy) are timed by
// MenuScriptBench.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/MenuScriptCommands.h"
#include "Platform/GX/GXHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

constexpr s32 kButtons = 30;
constexpr f32 kStep = 1.0f / 60.0f;

// The menu of the benchmark: the script is run by the scene, no pointer, no movie, no camera.
struct BenchMenus : MenuManager_G {
    void RunMenuScript() override {}
    bool IsMoviePlaying() override { return false; }
    f32 GetCameraNearClip() override { return -1.0f; }
    bool ReadPointer(s32& pad, Vec2f& pos) override {
        pad = -1;
        pos = Vec2f(-1000.0f, -1000.0f);
        return false;
    }
    void PlayMenuSound(s32) override {}
    void Running() { State = MENUSTATE_RUNNING; }
};

// The COMMANDS dialog: 30 of its buttons on a grid of three columns, each with a text of its own
// style, a box and a picture, selectable and pulsing when selected; three text, box and picture
// styles with six state colours each.
std::string FrameScript() {
    static const char* kNames[kButtons] = {
        "TMENU", "CADRE1", "CADRE2", "JUMP", "DOUBLE", "ATTACK", "SMELLO", "DROP", "HUD", "MOVE",
        "MOVEL", "CAM", "CAMR", "CAMTEXT", "SELECT", "START", "JUMPTEXT", "DOUBLETEXT", "ATTACKTEXT", "SMELLOTEXT",
        "CANCELTEXT", "HUDTEXT", "MOVETEXT", "SELECTTEXT", "STARTTEXT", "RUN", "RUNTEXT", "CAMRESET", "CAMRESETR",
        "CAMRESETTEXT"};
    std::ostringstream o;
    o << "StartMENUDefinition\n";
    for (int i = 0; i < 3; ++i) {
        o << "MENUStyleText text_" << i
          << " 1.0 BIG FALSE FALSE FALSE r0g0b0a255 r255g255b255a255 r255g220b60a255 r255g160b40a255 "
             "r120g120b120a200 r255g160b40a255 r120g120b120a200\n";
        o << "MENUStyleBox box_" << i
          << " MENU01 r255g255b255a200 SELECT r255g255b255a255 MENU02 r255g255b255a255 MENU_GRIS r255g255b255a160 "
             "SELECT r255g255b255a255 MENU_GRIS r255g255b255a160\n";
        o << "MENUStyleBITmapColor tint_" << i
          << " r255g255b255a255 r255g255b255a255 r255g255b255a255 r255g255b255a255 r160g160b160a255 r160g160b160a255\n";
    }
    o << "MENUStyleCyclicAnimation pulse 1.0 r255g220b60a255 FALSE r0g0b0a255 1.15 r255g255b120a255 FALSE r0g0b0a255 "
         "SELECTED PUSHEDSELECTED\n";
    o << "MENUDialog COMMANDS 0.05 0.05 0.9 0.9\n";
    for (s32 b = 0; b < kButtons; ++b) {
        const f32 x = 0.02f + 0.33f * static_cast<f32>(b % 3), y = 0.02f + 0.095f * static_cast<f32>(b / 3);
        o << "MENUButton " << kNames[b] << " " << x << " " << y << " 0.3 0.085\n"
          << "MENUButtonText " << 610 + b % 8 << " text_" << b % 3 << " ALIGN_CENTER\n"
          << "MENUButtonBox box_" << b % 3 << "\n"
          << "MENUButtonBITmap tint_" << b % 3 << " INT_WHITE\n"
          << "MENUButtonSelectable\n"
          << "MENUStateAnimation pulse\nMENUButtonAnimateCyclicTRUE\n";
    }
    o << "EndMENUDialog\nEndMENURessourceParsing\n";
    return o.str();
}

struct MenuScene {
    std::unique_ptr<GCRenderer_Z> R = std::make_unique<GCRenderer_Z>();
    std::unique_ptr<Console_Z> Cons = std::make_unique<Console_Z>();
    BenchMenus* Menus = nullptr;
    Dialog_G* Focused = nullptr;
    Fonts_Z* Font = nullptr;
    std::vector<u8> Pixels = std::vector<u8>(256 * 256 * 4, 0xFF);
    s32 Reports = 0;

    MenuScene() {
        MemHostUseHostAllocator(true);
        OSHostSetQuietReport(true);
        MathInitTables();
        GXHostSetRaster(false);
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Bitmap_Z", nullptr, &Bitmap_Z::NewObject);
        c.RegisterClass("Material_Z", nullptr, &MaterialGC_Z::NewObject);
        c.RegisterClass("Fonts_Z", nullptr, &Fonts_Z::NewObject);
        c.RegisterClass("BenchMenus", "InGameDatas", [] { return static_cast<BaseObject_Z*>(new BenchMenus); });
        gData.SystemDatas = new SystemDatas_Z;
        R->Init(640, 480);
        R->BeginRender();
        R->Draw(6, 0.0f);
        gData.MainRdr = R.get();
        // One white page: the font's glyphs, the boxes and the pictures all sample it.
        const Material_ZHdl page = c.NewResource(Name_Z("Material_Z"), Name_Z("PAGE"));
        Bitmap_Z* b = static_cast<Bitmap_Z*>(c.NewObject("Bitmap_Z").GetPtr());
        b->Data = Pixels.data();
        b->Width = b->Height = 256;
        b->Format = BM_RGBA8;
        static_cast<Material_Z*>(page)->Bitmaps[0] = b->GetHandle();
        ByteWriter w;
        w.U32(96);
        for (u32 i = 0; i < 96; ++i) {
            const f32 x = f32(i % 16 * 16), y = f32(i / 16 * 16);
            w.U32(0x20 + i).S32(0).F32(-12.0f).F32(x).F32(y).F32(x + 9.0f).F32(y + 14.0f);
        }
        w.U32(1).U32(Name_Z("PAGE").ID);
        Font = static_cast<Fonts_Z*>(c.NewObject("Fonts_Z").GetPtr());
        ReadCursor_Z cursor(w.Vector().data(), w.Vector().size());
        Font->Load(cursor);
        Font->EndLoad();
        gData.SystemDatas->Fonts.Add(Fonts_ZHdl(Font->GetHandle()));
        BaseInGameDatas_G::BigFontID = 0;

        gData.Cons = Cons.get();
        Cons->Init();
        for (s32 i = 0; i < NB_MENU_SCRIPT_COMMANDS; ++i)
            Cons->AddCommand(GetMenuCommandName(i), GetMenuCommandHandler(i), "No Comment");
        Menus = static_cast<BenchMenus*>(c.NewObject(Name_Z("BenchMenus")).GetPtr());
        Menus->Init();
        Menus->ActivateDatas(6);
        Menus->VpW = 640, Menus->VpH = 480;
        for (s32 i = 0; i < NB_INTERFACE_TEXTURES; ++i) Menus->InterfaceTextures[i] = page;
        // The pass, as an activation runs it.
        MenuScript::ResetParser();
        Menus->InitAllDialogs();
        const std::string script = FrameScript();
        ConsoleInterp_Z* interp = GetOrCreateConsoleInterp();
        interp->Start(script.c_str(), static_cast<s32>(script.size()));
        for (int frame = 0; frame < 8 && interp->GetNbFiles(); ++frame) interp->Update(kStep);
        Reports = MenuScript::GetNbReports();
        Menus->Running();
        // COMMANDS opened and focused, its fourth button selected, the looks eased for a second.
        Focused = Menus->GetDialog(FindDialogId(Name_Z("COMMANDS")));
        if (Focused) {
            Focused->SetTransitionFlags(0);
            Focused->ChangeState(DIAL_OPENING);
            Focused->SelectButton(FindButtonId(Name_Z("COMMANDS"), Name_Z("JUMP")));
        }
        for (s32 i = 0; i < 60; ++i) Frame();
        R->Vtx2D.End();
    }
    ~MenuScene() {
        gData.ClassMgr->DeleteHandle(Menus->GetHandle());
        gData.Cons = nullptr;
        Cons.reset();
        gData.MainRdr = nullptr;
        R.reset();
    }
    // One frame: the 72 dialogs updated (the focused one eases and pulses), the menu drawn.
    void Frame() {
        Menus->Update(kStep);
        Menus->Draw(R->GetViewport(6));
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

MenuScene& Scene() {
    static MenuScene scene;
    return scene;
}

void BM_MenuFrameFocusedDialog(benchmark::State& state) {
    MenuScene& s = Scene();
    s32 quads = 0;
    s.CaptureVertices(quads);
    ZAllocSpy spy;
    for (auto _ : state) {
        s.Frame();
        s.R->Vtx2D.End();
    }
    state.counters["quads"] = quads;
    state.counters["buttons"] = s.Focused ? s.Focused->GetNbButtons() : 0;
    state.counters["reports"] = s.Reports;
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
}
BENCHMARK(BM_MenuFrameFocusedDialog)->Unit(benchmark::kMicrosecond);

void BM_MenuFramePlainBatcher(benchmark::State& state) {
    MenuScene& s = Scene();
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
BENCHMARK(BM_MenuFramePlainBatcher)->Unit(benchmark::kMicrosecond);

}  // namespace
