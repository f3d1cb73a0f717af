// Fixture of the HUD and menu description tests: the font fixture's registry and recording
// renderer, the text resource class, and text resources written as records.
#pragma once

#include <string>

#include "Engine/Core/Txt_Z.h"
#include "Tests/Engine/Render/FontFixture.h"
#include "Tests/Support/ProgramState.h"

class DescTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        gData.ClassMgr->RegisterClass("Txt_Z", "ResourceObject_Z", Txt_Z::NewObject);
    }
    // A text resource of that name holding text (with its terminating zero, as the packer writes it).
    static Txt_Z* Text(const std::string& name, const std::string& text) {
        ResourceRecord r("Txt_Z", name);
        r.ResourceLinks();
        r.Data().U32(static_cast<uint32_t>(text.size() + 1));
        r.Data().Bytes(text.data(), text.size());
        r.Data().U8(0);
        const auto made = LoadRecords({r});
        return made.size() == 1 ? dynamic_cast<Txt_Z*>(made[0].GetPtr()) : nullptr;
    }
    // A font of one glyph "A" (8 wide) whose line is h high, registered in the system font list
    // under that name; its index in the list.
    s32 LineFont(const std::string& name, f32 h) {
        FontBlock b;
        b.Glyphs = {{0x41, 0, -h, 0, 0, 8, h}, {0x20, 0, 0, 0, 0, 4, 1}};
        b.Pages = {RscId("PAGE0"), RscId("PAGE1")};
        Fonts_Z* f = LoadFont(b, name);
        if (!f) return -1;
        return Sys().Fonts.Add(Fonts_ZHdl(f->GetHandle()));
    }
};
