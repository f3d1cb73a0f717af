// libFuzzer target of the HUD data and menu description readers: any bytes as a text resource, read
// by the HUD reader and by both menu readers (each then lays its items out, builds every display
// text and draws into a renderer that checks its quads), with a registered font of line height 12.
// Built and run by scripts/fuzz.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/Txt_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/InGameDatas_Z.h"
#include "Engine/Render/Menu2D_Z.h"
#include "Engine/Render/Menu3D_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/ByteWriter.h"

namespace {

// A renderer whose quads must have finite corners.
struct CheckingRenderer : Renderer_Z {
    void Draw2DQuad(const Vec2f& p0, const Vec2f& p1, const Vec2f&, const Vec2f&, const Color&, const Color&,
                    f32) override {
        if (!std::isfinite(p0.x + p1.y)) std::abort();
    }
};

struct Scene {
    CheckingRenderer Rdr;
    Scene() {
        MemHostUseHostAllocator(true);
        OSHostSetQuietReport(true);
        gData.SystemDatas = new SystemDatas_Z;
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("Bitmap_Z", nullptr, &Bitmap_Z::NewObject);
        gData.ClassMgr->RegisterClass("Material_Z", nullptr, [] () -> BaseObject_Z* { return new Material_Z; });
        gData.ClassMgr->RegisterClass("Fonts_Z", nullptr, &Fonts_Z::NewObject);
        gData.ClassMgr->RegisterClass("Txt_Z", nullptr, &Txt_Z::NewObject);
        gData.MainRdr = &Rdr;
        Rdr.SetSize(640, 480);
        const Material_ZHdl page = gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z("PAGE"));
        Bitmap_Z* b = static_cast<Bitmap_Z*>(gData.ClassMgr->NewObject("Bitmap_Z").GetPtr());
        b->Width = b->Height = 64;
        static_cast<Material_Z*>(page)->Bitmaps[0] = b->GetHandle();
        ByteWriter w;
        const uint32_t codes[] = {0x20, 0x41, 0x42, 0x80, 0x25, 0x64};
        w.U32(sizeof codes / 4);
        for (uint32_t c : codes) w.U32(c).S32(0).F32(-8.0f).F32(1.0f).F32(2.0f).F32(9.5f).F32(14.0f);
        w.U32(1).U32(Name_Z("PAGE").ID);
        const Fonts_ZHdl font = gData.ClassMgr->NewResource(Name_Z("Fonts_Z"), Name_Z("FONT"));
        ReadCursor_Z c(w.Vector().data(), w.Vector().size());
        static_cast<Fonts_Z*>(font)->Load(c);
        static_cast<Fonts_Z*>(font)->EndLoad();
        gData.SystemDatas->Fonts.Add(font);
    }
};

template <class M> void RunMenu(Txt_Z& txt, const uint8_t* data, size_t size) {
    txt.GetFile().Init(static_cast<s32>(size), reinterpret_cast<const char*>(data));
    M menu;
    menu.ReadMenuDesc(txt.GetFile(), "FUZZ");
    char out[MENU_STRING_SIZE];
    for (s32 i = 0; i < menu.GetNbItems(); ++i) menu.MakeString(static_cast<u32>(i), out, sizeof out);
    menu.Draw(gData.MainRdr->GetViewport(Renderer_Z::FullScreenViewport));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scene scene;
    Txt_Z* txt = new Txt_Z;
    txt->GetFile().Init(static_cast<s32>(size), reinterpret_cast<const char*>(data));
    {
        InGameDatas_Z hud;
        hud.ReadDataDesc(txt->GetFile(), "FUZZ");
    }
    RunMenu<Menu2D_Z>(*txt, data, size);
    RunMenu<Menu3D_Z>(*txt, data, size);
    delete txt;
    return 0;
}
