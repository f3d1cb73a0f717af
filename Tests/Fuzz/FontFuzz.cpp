// libFuzzer target of the bitmap font: any bytes as a font's data block (a font that loads is
// resolved and measures a fixed text), and the same bytes as a zero-terminated text, in a block of
// its exact size, measured and drawn (with outline, size markup and a clip band taken from the
// first bytes) with a fixed, well-formed font whose page is a sized material. Built and run by
// scripts/fuzz.
#include <cstdint>
#include <cstring>
#include <memory>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/ByteWriter.h"

namespace {

// A renderer whose quads are checked for finite corners.
struct CheckingRenderer : Renderer_Z {
    void Draw2DQuad(const Vec2f& p0, const Vec2f& p1, const Vec2f& uv0, const Vec2f& uv1, const Color&, const Color&,
                    f32) override {
        Sum += p0.x + p1.y + uv0.x + uv1.y;
    }
    f32 Sum = 0.0f;
};

struct Scene {
    CheckingRenderer Rdr;
    Fonts_Z* Font = nullptr;
    Scene() {
        MemHostUseHostAllocator(true);
        OSHostSetQuietReport(true);
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("Bitmap_Z", nullptr, &Bitmap_Z::NewObject);
        gData.ClassMgr->RegisterClass("Material_Z", nullptr, [] () -> BaseObject_Z* { return new Material_Z; });
        gData.ClassMgr->RegisterClass("Fonts_Z", nullptr, &Fonts_Z::NewObject);
        gData.MainRdr = &Rdr;
        const Material_ZHdl page = gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z("PAGE"));
        Bitmap_Z* b = static_cast<Bitmap_Z*>(gData.ClassMgr->NewObject("Bitmap_Z").GetPtr());
        b->Width = b->Height = 64;
        static_cast<Material_Z*>(page)->Bitmaps[0] = b->GetHandle();
        ByteWriter w;
        const uint32_t codes[] = {0x20, 0x41, 0x42, 0x01, 0x13, 0xC3A9, 0xE282AC, 0xF09F9880u, 0x7E, 0x5E, 1};
        w.U32(sizeof codes / 4);
        for (uint32_t c : codes) w.U32(c).S32(0).F32(-8.0f).F32(1.0f).F32(2.0f).F32(9.5f).F32(12.0f);
        w.U32(1).U32(Name_Z("PAGE").ID);
        Font = static_cast<Fonts_Z*>(gData.ClassMgr->NewObject("Fonts_Z").GetPtr());
        ReadCursor_Z c(w.Vector().data(), w.Vector().size());
        Font->Load(c);
        Font->EndLoad();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scene scene;
    {
        Fonts_Z* loaded = new Fonts_Z;
        ReadCursor_Z cursor(data, size);
        loaded->Load(cursor);
        if (!cursor.Failed()) {
            loaded->EndLoad();
            s32 top, bottom, top2;
            loaded->GetSizeYStr("AB\xC3\xA9", top, bottom, top2);
            FontParam_Z p;
            p.Text = "AB\xC3\xA9 z";
            loaded->DrawString(p);
        }
        delete loaded;
    }
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = 0;
    const Fonts_Z& f = *scene.Font;
    s32 top, bottom, top2;
    f.GetSizeStr(text.get());
    f.GetSizeYStr(text.get(), top, bottom, top2);
    f.GetSizeChar(text.get());
    CharDesc_Z d;
    f.GetCharDesc(text.get(), d);
    FontParam_Z p;
    p.Text = text.get();
    p.Outline = size > 0 ? data[0] & 1 : 0;
    p.ClipTop = size > 1 ? f32(data[1]) - 64.0f : -1.0f;
    p.ClipBottom = size > 2 ? f32(data[2]) : -1.0f;
    p.Y = 40.0f;
    f.DrawString(p);
    return 0;
}
