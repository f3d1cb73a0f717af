// The packer's pictures: the demo disc's interface file loads through the packed-file reader and
// gives every interface texture row of the overlay layer its material; pictures from text and
// from a PNG come back as the bitmaps described; a bad statement is refused with its line and
// nothing is written.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Scene/MaterialObj_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Extras/Shop.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Tests/Support/BigFileFixture.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TempDisc.h"
#include "Tools/MakeBigFile/InterfacePictures.h"

namespace {

std::string PicturesReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the packer on a description; its exit status and what it printed on its error output.
int PicturesRunPacker(const std::string& description, const std::string& output, std::string& err) {
    const std::string cmd = std::string(TB_BUILD_DIR) + "/Tools/MakeBigFile '" + description + "' '" + output + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) err.append(buf, n);
    return pclose(p);
}

// A PNG of RGBA pixels with stored (uncompressed) deflate blocks.
std::string PicturesPng(uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba) {
    auto crc = [](const std::string& s) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : s) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    auto be = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be(uint32_t(data.size())) + type + data + be(crc(type + data));
    };
    std::string raw;
    for (uint32_t y = 0; y < h; ++y) {
        raw.push_back(0);
        raw.append(reinterpret_cast<const char*>(&rgba[y * w * 4]), w * 4);
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    std::string z = "\x78\x01";
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t len = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + len == raw.size() ? 1 : 0);
        z.push_back(char(len & 0xFF)), z.push_back(char(len >> 8));
        z.push_back(char(~len & 0xFF)), z.push_back(char((~len >> 8) & 0xFF));
        z.append(raw, at, len);
    }
    z += be((b << 16) | a);
    const std::string ihdr = be(w) + be(h) + std::string{8, 6, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}

// The engine reading a packed file of pictures from the disc stand-in.
class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        ASSERT_TRUE(aram.Init());
        engine.Make(BigFileFixture::Reader::Chunked);
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Bitmap_Z", "ResourceObject_Z", Bitmap_Z::NewObject);
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] () -> BaseObject_Z* { return new Material_Z; });
        c.RegisterClass("MaterialAnim_Z", "ResourceObject_Z", MaterialAnim_Z::NewObject);
        c.RegisterClass("MaterialObj_Z", "ResourceObject_Z", MaterialObj_Z::NewObject);
        gData.MaterialMgr = new MaterialManager_Z;
        gData.SystemDatas = new SystemDatas_Z;
    }
    void TearDown() override {
        delete gData.SystemDatas;
        gData.SystemDatas = nullptr;
        engine.Free();
        delete gData.MaterialMgr;
        gData.MaterialMgr = nullptr;
        ResetProgramState();
    }
    // Opens NAME.DRV of the disc stand-in and reads it whole.
    void Open(const std::string& name, const std::string& bytes) {
        disc.Write("disc/" + name + ".DRV", bytes);
        EXPECT_NE(gData.Cons->InterpCommand(("OpenBF " + name).c_str(), CONSOLE_SOURCE_ENGINE), 0);
        engine.RunWhile([] { return gData.ClassMgr->IsBigFileOpened(); }, 200, 1.0f);
        EXPECT_FALSE(gData.ClassMgr->IsBigFileOpened());
    }
    template <class T> T* Resource(const char* name) {
        const s32 rec = gData.ClassMgr->IsResourceRef(static_cast<s32>(Name_Z(name).ID));
        return rec < 0 ? nullptr : dynamic_cast<T*>(gData.ClassMgr->GetRecord(static_cast<u32>(rec)).ObjPtr);
    }

    AramManager_Z aram;
    TempDisc disc;
    BigFileFixture engine;
};

struct PicturesLayer : BaseInGameDatas_G {};

}  // namespace

TEST_F(PicturesTest, TheDemoDiscsInterfaceFileGivesEveryTextureRowItsMaterial) {
    const std::string bytes = PicturesReadFile(std::string(TB_BUILD_DIR) + "/disc/INTERFACE.DRV");
    ASSERT_FALSE(bytes.empty());
    Open("INTERFACE", bytes);
    ASSERT_TRUE(gData.SystemDatas->LoadMaterialLib("DB:>INTERFACE.VARNOBITMAP"));
    PicturesLayer layer;
    layer.InitAfterSharedLoad();
    for (s32 i = 0; i < NB_INTERFACE_TEXTURES; ++i) {
        Material_Z* m = layer.InterfaceTextures[i];
        ASSERT_NE(m, nullptr) << STC_TextureNames[i];
        EXPECT_NE(m->Bitmaps[0].GetPtr(), nullptr) << STC_TextureNames[i];
        EXPECT_TRUE(m->RdrFlags & MAT_CLAMP_S) << STC_TextureNames[i];
        EXPECT_TRUE(m->RdrFlags & MAT_CLAMP_T) << STC_TextureNames[i];
    }
    // A frame of the box kinds: a 32 x 32 picture with blended edges.
    Bitmap_Z* frame = Resource<Bitmap_Z>("INT_MENU01_BMP");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width, 32);
    EXPECT_EQ(frame->Height, 32);
    EXPECT_EQ(frame->Transparency, 2);
}

// The big font every text window draws with comes off the built disc's packed interface file the way
// the program's "LoadFOnt BIG_FONT" takes it: it resolves, and French (accents, ligatures) and
// Japanese (kana) characters of the text tables find their glyphs in it.
TEST_F(PicturesTest, TheDemoDiscsInterfaceFileGivesTheBigFontWithItsGlyphs) {
    gData.ClassMgr->RegisterClass("Fonts_Z", nullptr, &Fonts_Z::NewObject);
    const std::string bytes = PicturesReadFile(std::string(TB_BUILD_DIR) + "/disc/INTERFACE.DRV");
    ASSERT_FALSE(bytes.empty());
    Open("INTERFACE", bytes);
    ASSERT_TRUE(gData.SystemDatas->LoadFont("DB:>BIG_FONT.VFONT"));
    Fonts_Z* font = Resource<Fonts_Z>("DB:>BIG_FONT.VFONT");
    ASSERT_NE(font, nullptr);
    s32 glyphs = 0;
    for (const char* text : {"\xC3\xA9t\xC3\xA9\xC3\xA0No\xC3\xABl", "C\xC5\x93ur\xC5\x92UVREL\xC3\xBF",
                             "\xE3\x82\xBF\xE3\x83\xB3\xE3\x83\x96\xE3\x83\xAC\xE3\x83\xAB"}) {
        for (const char* s = text; *s;) {
            const FontToken_Z t = FontNextToken(s);
            ASSERT_EQ(t.kind, FontToken_Z::Char) << text;
            EXPECT_NE(font->FindGlyph(t.code), nullptr) << std::hex << t.code;
            ++glyphs;
            s += t.length;
        }
    }
    EXPECT_EQ(glyphs, 8 + 11 + 5);
    // A code no table uses has none.
    EXPECT_EQ(font->FindGlyph(0x2603u), nullptr);
}

// The credits' emblem: the interface library every start-up loads holds the material of the credits'
// "BITMAP_TAMBOURELLE" line, with a picture to draw.
TEST_F(PicturesTest, TheDemoDiscsInterfaceFileGivesTheCreditsEmblem) {
    const std::string bytes = PicturesReadFile(std::string(TB_BUILD_DIR) + "/disc/INTERFACE.DRV");
    ASSERT_FALSE(bytes.empty());
    EXPECT_FALSE(gData.SystemDatas->GetMaterialByName(Name_Z("BITMAP_TAMBOURELLE")).IsValid());
    Open("INTERFACE", bytes);
    ASSERT_TRUE(gData.SystemDatas->LoadMaterialLib("DB:>INTERFACE.VARNOBITMAP"));
    const MaterialAnim_ZHdl emblem = gData.SystemDatas->GetMaterialByName(Name_Z("BITMAP_TAMBOURELLE"));
    ASSERT_TRUE(emblem.IsValid());
    MaterialAnim_Z* anim = emblem;
    ASSERT_NE(anim, nullptr);
    Material_Z* material = *anim->GetMaterial();
    ASSERT_NE(material, nullptr);
    Bitmap_Z* picture = Resource<Bitmap_Z>("CREDITS_EMBLEM_BMP");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(material->Bitmaps[0].GetPtr(), picture);
    EXPECT_EQ(picture->Width, 32);
    EXPECT_EQ(picture->Height, 32);
}

TEST_F(PicturesTest, PicturesFromTextAndFromAPngComeBackAsDescribed) {
    TempDir dir;
    std::vector<uint8_t> rgba(8 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 200, rgba[i + 1] = 10, rgba[i + 2] = 20, rgba[i + 3] = 255;
    { std::ofstream(dir.Path() + "/red.png", std::ios::binary) << PicturesPng(8, 4, rgba); }
    {
        std::ofstream d(dir.Path() + "/pics.txt");
        d << "# pictures\n"
             "interface SQUARE 16 16 flat 00FF00FF\n"
             "interfacepng REDPNG red.png\n"
             "picture HALF 16 4 gradient 000000FF FFFFFFFF horizontal\n"
             "material HALF_MAT HALF\n"
             "materialanim HALF_ANIM HALF_MAT\n"
             "interface RING 32 32 ring FFFFFFFF 0.5 1 0 90\n"
             "materiallib PICS\n";
    }
    std::string err;
    ASSERT_EQ(PicturesRunPacker(dir.Path() + "/pics.txt", dir.Path() + "/PICS.DRV", err), 0) << err;
    Open("PICS", PicturesReadFile(dir.Path() + "/PICS.DRV"));
    ASSERT_TRUE(gData.SystemDatas->LoadMaterialLib("DB:>PICS.VARNOBITMAP"));
    for (const char* anim : {"SQUARE", "REDPNG", "HALF_ANIM", "RING"})
        EXPECT_TRUE(gData.SystemDatas->GetMaterialByName(Name_Z(anim)).IsValid()) << anim;
    Bitmap_Z* png = Resource<Bitmap_Z>("REDPNG_BMP");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->Width, 8);
    EXPECT_EQ(png->Height, 4);
    EXPECT_EQ(png->Transparency, 255);
    Color c;
    ASSERT_TRUE(png->GetPoint(5, 2, c));  // a 16-bit format: read back directly
    EXPECT_NEAR(c.r, 200.0f / 255.0f, 0.05f);
    EXPECT_LT(c.g, 0.1f);
    EXPECT_EQ(Resource<Bitmap_Z>("SQUARE_BMP")->Width, 16);
    EXPECT_EQ(Resource<Bitmap_Z>("HALF")->Height, 4);
    EXPECT_TRUE(Resource<Material_Z>("SQUARE_MAT")->RdrFlags & MAT_CLAMP_S);
    EXPECT_FALSE(Resource<Material_Z>("HALF_MAT")->RdrFlags & MAT_CLAMP_S);
    EXPECT_EQ(Resource<Material_Z>("HALF_MAT")->Bitmaps[0].GetPtr(), Resource<Bitmap_Z>("HALF"));
}

// The shapes, drawn in-process: the pixels each kind of picture gives.
TEST(MakeBigFilePictures, EachKindOfPictureDrawsItsShape) {
    auto draw = [](const char* words, pictures::Picture& p) {
        std::istringstream in(words);
        std::string error;
        const bool ok = pictures::DrawPicture(in, p, error);
        EXPECT_TRUE(ok) << words << ": " << error;
        return ok;
    };
    auto at = [](const pictures::Picture& p, int x, int y, int k) { return int(p.Rgba[(size_t(y) * p.Width + x) * 4 + k]); };
    pictures::Picture p;
    ASSERT_TRUE(draw("16 8 flat 10203040", p));
    EXPECT_EQ(p.Width, 16);
    EXPECT_EQ(at(p, 3, 3, 0), 0x10);
    EXPECT_EQ(at(p, 15, 7, 3), 0x40);
    // A frame: border at the edges' middles, fill inside, clear in the rounded corners.
    ASSERT_TRUE(draw("32 32 frame 0000FFFF FF0000FF 2 8", p));
    EXPECT_EQ(at(p, 16, 0, 0), 255);
    EXPECT_EQ(at(p, 16, 0, 3), 255);
    EXPECT_EQ(at(p, 16, 16, 2), 255);
    EXPECT_EQ(at(p, 16, 16, 0), 0);
    EXPECT_EQ(at(p, 0, 0, 3), 0);
    EXPECT_EQ(at(p, 31, 31, 3), 0);
    // A disc: opaque at the centre, clear in the corners.
    ASSERT_TRUE(draw("16 16 disc FFFFFFFF", p));
    EXPECT_EQ(at(p, 8, 8, 3), 255);
    EXPECT_EQ(at(p, 0, 0, 3), 0);
    // A ring segment from 0 to 90 degrees: the lower right quarter (y down), not its hole.
    ASSERT_TRUE(draw("32 32 ring FFFFFFFF 0.5 1 0 90", p));
    EXPECT_EQ(at(p, 22, 26, 3), 255);
    EXPECT_EQ(at(p, 22, 5, 3), 0);
    EXPECT_EQ(at(p, 5, 26, 3), 0);
    EXPECT_EQ(at(p, 17, 17, 3), 0);
    // An arrow to the right: its base fills the left edge, its tip the right middle only.
    ASSERT_TRUE(draw("16 16 arrow FFFFFFFF right", p));
    EXPECT_EQ(at(p, 0, 8, 3), 255);
    EXPECT_EQ(at(p, 14, 1, 3), 0);
    EXPECT_EQ(at(p, 15, 0, 3), 0);
    ASSERT_TRUE(draw("16 16 arrow FFFFFFFF up", p));
    EXPECT_EQ(at(p, 8, 15, 3), 255);
    EXPECT_EQ(at(p, 1, 1, 3), 0);
    // A vertical gradient from black to white.
    ASSERT_TRUE(draw("4 16 gradient 000000FF FFFFFFFF vertical", p));
    EXPECT_LT(at(p, 1, 0, 0), 16);
    EXPECT_GT(at(p, 1, 15, 0), 239);
    EXPECT_NEAR(at(p, 1, 8, 0), 136, 9);
}

TEST(MakeBigFilePictures, ABadStatementIsRefusedWithItsLineAndNothingIsWritten) {
    TempDir dir;
    { std::ofstream(dir.Path() + "/broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\nnot really"; }
    struct Case {
        const char* Text;
        int Line;
        const char* Says;
    } cases[] = {
        {"interface A 16 16 flat FFFFFFFF\nfrobnicate A\n", 2, "unknown statement frobnicate"},
        {"interface A 17 16 flat FFFFFFFF\n", 1, "bad size"},
        {"picture A 2048 16 flat FFFFFFFF\n", 1, "bad size"},
        {"interface A 16 16 flat FFFFFFF\n", 1, "bad colour"},
        {"interface A 16 16 star FFFFFFFF\n", 1, "unknown picture kind"},
        {"interface A 16 16 ring FFFFFFFF 0.8 0.5 0 90\n", 1, "bad ring"},
        {"interface A 16 16 flat FFFFFFFF extra\n", 1, "unexpected word"},
        {"\ninterfacepng A missing.png\n", 2, "missing.png"},
        {"interfacepng A broken.png\n", 1, "broken.png"},
        {"interface A 16 16 flat FFFFFFFF\npicture A_BMP 16 16 flat FFFFFFFF\n", 2, "already the resource of line 1"},
        {"picture B 16 16 flat FFFFFFFF\nmaterial B B\n", 2, "already the resource of line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        { std::ofstream(dir.Path() + "/bad.txt") << c.Text; }
        const std::string out = dir.Path() + "/BAD.DRV";
        std::string err;
        EXPECT_NE(PicturesRunPacker(dir.Path() + "/bad.txt", out, err), 0);
        EXPECT_NE(err.find("bad.txt:" + std::to_string(c.Line) + ":"), std::string::npos) << err;
        EXPECT_NE(err.find(c.Says), std::string::npos) << err;
        EXPECT_FALSE(std::ifstream(out).good());
    }
}

// The extras' picture libraries on the built disc: each packed file loads its material library the
// way the menu level's "LoadMaterialLib EXTRAS\NAME" takes it and holds the library object named after
// the file (by which the menu level knows it is in memory); every small and full-size picture the
// shop's catalogue names for the images, videos and roughs then resolves with a bitmap to draw.
TEST_F(PicturesTest, TheDemoDiscsExtrasLibrariesGiveEveryCataloguePictureItsMaterial) {
    Shop shop;
    ASSERT_TRUE(shop.Init());
    struct Library {
        const char* File;
        std::vector<Name_Z> Names;
    };
    std::vector<Library> libraries = {{"LRHR", {}}, {"HRHR_01", {}}, {"HRHR_02", {}}, {"HRHR_03", {}},
                                      {"HRHR_04", {}}, {"LRVD", {}}, {"LRRG", {}}, {"HRRG", {}}};
    for (s32 i = 0; i < Shop::NB_IMAGES; ++i) {
        ImagePurchase* p = shop.GetImagePurchase(static_cast<IMAGE_ID>(i));
        libraries[0].Names.push_back(p->GetImage().Name);
        for (size_t l = 1; l <= 4; ++l) libraries[l].Names.push_back(p->GetHiRes().Name);
    }
    for (s32 i = 0; i < Shop::NB_VIDEOS; ++i)
        libraries[5].Names.push_back(shop.GetVideoPurchase(static_cast<VIDEO_ID>(i))->GetImage().Name);
    for (s32 i = 0; i < Shop::NB_ROUGHS; ++i) {
        RoughPurchase* p = shop.GetRoughPurchase(static_cast<ROUGH_ID>(i));
        libraries[6].Names.push_back(p->GetImage().Name);
        libraries[7].Names.push_back(p->GetHiRes().Name);
    }
    for (const Library& lib : libraries) {
        const std::string bytes = PicturesReadFile(std::string(TB_BUILD_DIR) + "/disc/DATAS/" + lib.File + ".DRV");
        ASSERT_FALSE(bytes.empty()) << lib.File;
        ASSERT_EQ(lib.Names.size(), std::string(lib.File).rfind("HRHR", 0) == 0 || std::string(lib.File) == "LRHR"
                                        ? size_t(Shop::NB_IMAGES)
                                        : std::string(lib.File) == "LRVD" ? size_t(Shop::NB_VIDEOS)
                                                                          : size_t(Shop::NB_ROUGHS))
            << lib.File;
        for (const Name_Z& name : lib.Names)
            EXPECT_FALSE(gData.SystemDatas->GetMaterialByName(name).IsValid()) << name.ID << " before";
        Open(lib.File, bytes);
        EXPECT_NE(Resource<MaterialObj_Z>(lib.File), nullptr) << lib.File;
        ASSERT_TRUE(gData.SystemDatas->LoadMaterialLib(("DB:>EXTRAS\\" + std::string(lib.File) + ".VARNOBITMAP").c_str()))
            << lib.File;
        for (const Name_Z& name : lib.Names) {
            const MaterialAnim_ZHdl anim = gData.SystemDatas->GetMaterialByName(name);
            ASSERT_TRUE(anim.IsValid()) << lib.File << " " << name.ID;
            MaterialAnim_Z* a = anim;
            Material_Z* m = *a->GetMaterial();
            ASSERT_NE(m, nullptr) << name.ID;
            EXPECT_NE(m->Bitmaps[0].GetPtr(), nullptr) << name.ID;
        }
        ASSERT_TRUE(gData.SystemDatas->RemoveMaterialLib(("DB:>EXTRAS\\" + std::string(lib.File) + ".VARNOBITMAP").c_str()))
            << lib.File;
        // A fresh engine for the next file: the languages' full-size libraries share their names, as
        // only one of them is ever in memory.
        TearDown();
        SetUp();
    }
}

// The catalogue's button pictures are in the interface library every start-up loads: the padlock
// of an item not owned, the championship's random pick, and each game mode's, solo game's,
// championship's and multiplayer game's own picture.
TEST_F(PicturesTest, TheDemoDiscsInterfaceFileGivesTheShopButtonsTheirPictures) {
    Shop shop;
    ASSERT_TRUE(shop.Init());
    std::vector<Name_Z> names = {Name_Z("CADENAS"), Name_Z("RANDOM")};
    for (s32 i = 0; i < Shop::NB_GAMEMODES; ++i) names.push_back(shop.GetGameModePurchase(i)->GetImage().Name);
    for (s32 i = 0; i < 26; ++i) names.push_back(shop.GetMinigamePurchase(i)->GetImage().Name);
    for (s32 i = 0; i < Shop::NB_CHAMPIONSHIPS; ++i)
        names.push_back(shop.GetChampionshipPurchase(static_cast<CHAMPIONSHIP_ID>(i))->GetImage().Name);
    ASSERT_EQ(names.size(), 2u + 4u + 26u + 4u);
    const std::string bytes = PicturesReadFile(std::string(TB_BUILD_DIR) + "/disc/INTERFACE.DRV");
    ASSERT_FALSE(bytes.empty());
    Open("INTERFACE", bytes);
    ASSERT_TRUE(gData.SystemDatas->LoadMaterialLib("DB:>INTERFACE.VARNOBITMAP"));
    for (const Name_Z& name : names) {
        ASSERT_NE(name.ID, 0u);
        const MaterialAnim_ZHdl anim = gData.SystemDatas->GetMaterialByName(name);
        ASSERT_TRUE(anim.IsValid()) << name.ID;
        MaterialAnim_Z* a = anim;
        Material_Z* m = *a->GetMaterial();
        ASSERT_NE(m, nullptr) << name.ID;
        EXPECT_NE(m->Bitmaps[0].GetPtr(), nullptr) << name.ID;
    }
}
