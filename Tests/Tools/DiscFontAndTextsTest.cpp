// The demo disc's big font and its eight text tables: the glyph source packs and loads as a font
// with a glyph for every character of every table; a broken glyph source is refused with its line
// and the packer writes nothing; every table holds the same ids in lines the console takes, in
// UTF-8; a text window in the disc's font, drawn through the console renderer and the graphics
// stand-in, lights glyph pixels inside its window only.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "Engine/Render/Fonts_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Game/Extras/Shop.h"
#include "Tests/Support/TestPaths.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tools/MakeBigFile/FontGlyphs.h"

namespace {

std::string DiscFile(const std::string& rel) {
    std::ifstream in(std::string(TB_SOURCE_DIR) + "/Data/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The code points of a UTF-8 text; false at the first byte that is not UTF-8.
bool CodePoints(const std::string& s, std::vector<uint32_t>& out) {
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (!n || i + size_t(n) > s.size()) return false;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) {
            const uint8_t t = static_cast<uint8_t>(s[i + size_t(k)]);
            if ((t >> 6) != 2) return false;
            cp = cp << 6 | (t & 0x3F);
        }
        out.push_back(cp);
        i += size_t(n);
    }
    return true;
}

// The texts of one table by id; a line that is neither a comment, a blank nor a text line the
// console takes (id 0 to 16383, the text in quotes without a quote or ";", at most 1,023 bytes) is
// reported in bad.
std::map<int, std::string> ReadTable(const std::string& text, std::vector<std::string>& bad) {
    std::map<int, std::string> out;
    std::istringstream in(text);
    std::string line;
    const std::regex textLine(R"re(^TransText (\d+) "([^";]*)"$)re");
    while (std::getline(in, line)) {
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        std::smatch m;
        const int id = std::regex_match(line, m, textLine) ? std::stoi(m[1]) : -1;
        if (id < 0 || id > 16383 || m[2].length() > 1023 || out.count(id)) {
            bad.push_back(line);
            continue;
        }
        out[id] = m[2];
    }
    return out;
}

fonts::GlyphSource DiscGlyphs() {
    fonts::GlyphSource g;
    std::string error;
    EXPECT_TRUE(fonts::ReadGlyphSource(DiscFile("bigfiles/BIG_FONT.glyphs"), g, error)) << error;
    return g;
}

TEST(DiscTexts, EveryTableHoldsTheSameIdsInLinesTheConsoleTakesInUtf8) {
    std::map<int, std::string> first;
    for (int lang = 0; lang < 8; ++lang) {
        SCOPED_TRACE(lang);
        char name[32];
        std::snprintf(name, sizeof name, "disc/TRTEXT/TT%02d.REV", lang);
        const std::string text = DiscFile(name);
        ASSERT_FALSE(text.empty());
        std::vector<uint32_t> cps;
        EXPECT_TRUE(CodePoints(text, cps));
        std::vector<std::string> bad;
        const std::map<int, std::string> table = ReadTable(text, bad);
        EXPECT_TRUE(bad.empty()) << bad.front();
        ASSERT_TRUE(table.count(0));
        EXPECT_EQ(table.at(0), "");  // text 0 is empty everywhere
        ASSERT_TRUE(table.count(1));
        if (lang == 0) first = table;
        std::set<int> ids, firstIds;
        for (const auto& [id, t] : table) ids.insert(id);
        for (const auto& [id, t] : first) firstIds.insert(id);
        EXPECT_EQ(ids, firstIds);
    }
    // The checks fail as they should: a missing id, a refused line, bytes that are not UTF-8.
    std::vector<std::string> bad;
    ReadTable("TransText 1 \"a;b\"\nTransText 99999 \"x\"\nTransText 2 x\n", bad);
    EXPECT_EQ(bad.size(), 3u);
    std::vector<uint32_t> cps;
    EXPECT_FALSE(CodePoints("a\xC3", cps));
    EXPECT_FALSE(CodePoints("\xE3\x81", cps));
}

// The quit question asked outside the story (838) reads as the story's own (263) in every language;
// the first main menu's title names the label "Main menu", its own text 897, not the question.
TEST(DiscTexts, TheQuitQuestionOutsideTheStoryIsTheStorysQuestionAndTheMainMenuTitleItsOwnLabel) {
    for (int lang = 0; lang < 8; ++lang) {
        SCOPED_TRACE(lang);
        char name[32];
        std::snprintf(name, sizeof name, "disc/TRTEXT/TT%02d.REV", lang);
        std::vector<std::string> bad;
        const std::map<int, std::string> table = ReadTable(DiscFile(name), bad);
        ASSERT_TRUE(table.count(263) && table.count(838) && table.count(897));
        EXPECT_EQ(table.at(838), table.at(263));
        EXPECT_EQ(table.at(897), "Main menu");
    }
    const std::string script = DiscFile("disc/Resrce.vsc");
    const size_t dialog = script.find("MENUDialog MAINMENUFIRST ");
    ASSERT_NE(dialog, std::string::npos);
    const size_t title = script.find("MENUButton TMENU ", dialog);
    ASSERT_NE(title, std::string::npos);
    EXPECT_EQ(script.compare(script.find('\n', title) + 1, 26, "MENUButtonText 897 text_ti"), 0);
}

// Every text the extras' catalogue shows (each item's name and description, the game modes', the
// pictures', sketches' and videos' names, the shop's lines) is in every table; a cheat found by its
// code has a code of at most 16 characters, each a key of the language's code keyboard (its letters
// text 7700, and the Japanese second set 7701), all different from each other in the table.
TEST(DiscTexts, EveryTextTheExtrasCatalogueShowsIsInEveryTableAndEachCodeCanBeTyped) {
    Shop shop;
    ASSERT_TRUE(shop.Init());
    std::set<int> ids = {166, 7042, 7043, 7044, 7557, 7558, 7559, 6266};
    for (s32 i = 0; i < Shop::NB_GAMEMODES; ++i) {
        ids.insert(shop.GetGameModePurchase(i)->GetName());
        ids.insert(shop.GetGameModePurchase(i)->GetDescription());
    }
    for (s32 i = 0; i < 26; ++i) ids.insert(shop.GetMinigamePurchase(i)->GetDescription());
    for (s32 i = 0; i < Shop::NB_IMAGES; ++i) ids.insert(shop.GetImagePurchase(i)->GetName());
    for (s32 i = 0; i < Shop::NB_ROUGHS; ++i) ids.insert(shop.GetRoughPurchase(i)->GetName());
    for (s32 i = 0; i < Shop::NB_VIDEOS; ++i) ids.insert(shop.GetVideoPurchase(i)->GetName());
    std::vector<int> codes;
    for (s32 i = 0; i < Shop::NB_CHEATS; ++i) {
        const CheatPurchase* c = shop.GetCheatPurchase(i);
        ids.insert(c->GetName());
        ids.insert(c->GetDescription());
        if (c->GetPrice() == -1) codes.push_back(c->GetName());
    }
    ids.erase(-1);
    ASSERT_EQ(codes.size(), 19u);
    for (int lang = 0; lang < 8; ++lang) {
        SCOPED_TRACE(lang);
        char name[32];
        std::snprintf(name, sizeof name, "disc/TRTEXT/TT%02d.REV", lang);
        std::vector<std::string> bad;
        const std::map<int, std::string> table = ReadTable(DiscFile(name), bad);
        for (int id : ids) EXPECT_TRUE(table.count(id) && !table.at(id).empty()) << id;
        std::vector<uint32_t> keys, more;
        ASSERT_TRUE(table.count(7700) && CodePoints(table.at(7700), keys));
        if (lang == 0 && table.count(7701) && CodePoints(table.at(7701), more)) keys.insert(keys.end(), more.begin(), more.end());
        const std::set<uint32_t> keyboard(keys.begin(), keys.end());
        std::set<std::string> seen;
        for (int id : codes) {
            ASSERT_TRUE(table.count(id)) << id;
            std::vector<uint32_t> code;
            ASSERT_TRUE(CodePoints(table.at(id), code)) << id;
            EXPECT_GE(code.size(), 1u) << id;
            EXPECT_LE(code.size(), 16u) << id;
            for (uint32_t c : code) EXPECT_TRUE(keyboard.count(c)) << id << " " << table.at(id);
            EXPECT_TRUE(seen.insert(table.at(id)).second) << id << " " << table.at(id);
        }
    }
}

// Every cheat's description is in the table's own language: the sold cheats' and the code-only ones'
// alike differ from the English table's wording in every other table (the Japanese table writes the
// English wording in capitals where the disc's font has no kana or kanji for it).
TEST(DiscTexts, EveryCheatsDescriptionIsInItsTablesLanguage) {
    Shop shop;
    ASSERT_TRUE(shop.Init());
    std::vector<std::map<int, std::string>> tables;
    for (int lang = 0; lang < 8; ++lang) {
        char name[32];
        std::snprintf(name, sizeof name, "disc/TRTEXT/TT%02d.REV", lang);
        std::vector<std::string> bad;
        tables.push_back(ReadTable(DiscFile(name), bad));
    }
    const std::map<int, std::string>& english = tables[1];
    int codeOnly = 0;
    for (s32 i = 0; i < Shop::NB_CHEATS; ++i) {
        const CheatPurchase* c = shop.GetCheatPurchase(i);
        const int id = c->GetDescription();
        if (id < 0) continue;
        codeOnly += c->GetPrice() == -1;
        ASSERT_TRUE(english.count(id)) << id;
        for (int lang = 0; lang < 8; ++lang) {
            if (lang == 1) continue;
            ASSERT_TRUE(tables[size_t(lang)].count(id)) << lang << " " << id;
            EXPECT_NE(tables[size_t(lang)].at(id), english.at(id)) << "language " << lang << " text " << id;
        }
        std::string capitals = english.at(id);
        for (char& ch : capitals) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(tables[0].at(id), capitals) << id;
    }
    EXPECT_EQ(codeOnly, 19);
}

TEST(DiscFont, EveryCharacterOfTheEightTablesHasAGlyph) {
    const fonts::GlyphSource g = DiscGlyphs();
    std::set<uint32_t> codes;
    for (const fonts::Glyph& glyph : g.Glyphs) codes.insert(glyph.CodePoint);
    for (uint32_t icon = 1; icon <= 19; ++icon) EXPECT_TRUE(codes.count(icon)) << icon;
    for (int lang = 0; lang < 8; ++lang) {
        char name[32];
        std::snprintf(name, sizeof name, "disc/TRTEXT/TT%02d.REV", lang);
        std::vector<std::string> bad;
        for (const auto& [id, text] : ReadTable(DiscFile(name), bad)) {
            std::vector<uint32_t> cps;
            ASSERT_TRUE(CodePoints(text, cps));
            for (uint32_t cp : cps) EXPECT_TRUE(codes.count(cp)) << "language " << lang << " text " << id << " U+" << std::hex << cp;
        }
    }
}

TEST(DiscFont, ABrokenGlyphSourceIsRefusedWithItsLine) {
    const std::string head = "height 16\nbaseline 14\n";
    const std::string rows16 = [] {
        std::string r;
        for (int i = 0; i < 16; ++i) r += "..X.\n";
        return r;
    }();
    struct Case {
        std::string Text;
        const char* Said;
    };
    const Case cases[] = {
        {head + "glyph U+0041 4\n" + rows16.substr(0, 20) + "..X\n" + rows16.substr(25), "line 8: a row of 3 pixels"},
        {head + "glyph U+0041 4\n" + rows16 + "glyph U+0041 4\n" + rows16, "line 20: code U+0041 given twice"},
        {head + "glyph U+0041 0\n", "line 3: bad advance 0"},
        {head + "glyph U+0041 99\n", "line 3: bad advance 99"},
        {head + "glyph U+0041 4\n..X.\n", "line 3: the glyph has 1 of its 16 rows"},
        {"height 8\n", "line 1: height needs 16"},
        {head + "glyph A 4\n", "line 3: glyph needs a code"},
    };
    for (const Case& c : cases) {
        fonts::GlyphSource g;
        std::string error;
        EXPECT_FALSE(fonts::ReadGlyphSource(c.Text, g, error));
        EXPECT_NE(error.find(c.Said), std::string::npos) << error;
    }
    // Through the packer: refused with the glyph source's line, nothing written.
    const std::string dir = TB_BUILD_DIR;
    std::ofstream(dir + "/bad.glyphs") << head << "glyph U+0041 4\n" << rows16 << "glyph U+0041 4\n" << rows16;
    std::ofstream(dir + "/bad-font.txt") << "font BAD bad.glyphs\n";
    const std::string out = dir + "/bad-font.DRV";
    std::remove(out.c_str());
    std::string said;
    FILE* p = popen((dir + "/Tools/MakeBigFile " + dir + "/bad-font.txt " + out + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) said.append(buf, n);
    EXPECT_NE(pclose(p), 0);
    EXPECT_NE(said.find(":1: bad.glyphs line 20: code U+0041 given twice"), std::string::npos) << said;
    EXPECT_FALSE(std::ifstream(out).good());
}

TEST(DiscFont, TheFontCodeIsTheUtf8BytesPacked) {
    EXPECT_EQ(fonts::FontCode(0x41), 0x41u);
    EXPECT_EQ(fonts::FontCode(0xE9), 0xC3A9u);
    EXPECT_EQ(fonts::FontCode(0x3042), 0xE38182u);
    EXPECT_EQ(fonts::FontCode(0x1F600), 0xF09F9880u);
}

struct FontPixelsLayer : BaseInGameDatas_G {};

class DiscFontPixelsTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        ASSERT_TRUE(aram.Init());
        gData.ClassMgr->RegisterClass("Fonts_Z", nullptr, &Fonts_Z::NewObject);
    }
    // The disc's font packed by the packer's code and loaded as the engine loads it.
    Fonts_Z* LoadDiscFont() {
        const std::vector<BigFileResource> made = fonts::FontResources("BIG_FONT", DiscGlyphs());
        std::vector<ResourceRecord> records;
        for (const BigFileResource& r : made) {
            ResourceRecord rec(r.ClassName.c_str(), r.Name);
            rec.ResourceLinks();
            rec.Data().Bytes(r.Data.data(), r.Data.size());
            records.push_back(rec);
        }
        loaded = LoadRecords(records);
        if (loaded.size() != 3) return nullptr;
        if (!gData.SystemDatas->LoadFont("DB:>BIG_FONT.VFONT")) return nullptr;
        return static_cast<Fonts_Z*>(loaded[2].GetPtr());
    }
    AramManager_Z aram;
    std::vector<BaseObject_ZHdl> loaded;
};

TEST_F(DiscFontPixelsTest, AWindowInTheDiscsFontLightsGlyphPixelsInsideItOnly) {
    Fonts_Z* font = LoadDiscFont();
    ASSERT_NE(font, nullptr);
    // French with accents (the ligatures and y diaeresis too) and Japanese in kana: a glyph for
    // every character.
    for (const char* text : {"Ramasse toutes les \xC3\xA9toiles \xC3\xA0 Tambourelle !", "C\xC5\x93ur \xC5\x92UVRE L\xC3\xBF",
                             "\xE3\x82\xBF\xE3\x83\xB3\xE3\x83\x96\xE3\x83\xAC\xE3\x83\xAB\xE3\x81\xB8\xE3\x80\x80"
                             "\xE3\x82\x88\xE3\x81\x86\xE3\x81\x93\xE3\x81\x9D\xEF\xBC\x81"}) {
        for (const char* s = text; *s;) {
            const FontToken_Z t = FontNextToken(s);
            ASSERT_EQ(t.kind, FontToken_Z::Char);
            EXPECT_NE(font->FindGlyph(t.code), nullptr) << std::hex << t.code;
            s += t.length;
        }
    }
    gData.MainRdr = R.get();
    R->Draw(6, 0.0f);
    GXHostRecord(false);
    auto* layer = new FontPixelsLayer;
    layer->VpW = 640, layer->VpH = 480;
    layer->InitAfterSharedLoad();
    ASSERT_EQ(BaseInGameDatas_G::BigFontID, 0);
    TEXTWINDOW w;
    w.Text = "Bienvenue \xC3\xA0 Tambourelle !";
    w.X1 = 100, w.Y1 = 100, w.X2 = 300, w.Y2 = 200;
    w.TopColor = w.BottomColor = COLOR_WHITE;
    layer->DrawTextInWindow(R->GetViewport(6), w);
    R->FlushActiveViewport();
    s32 inside = 0, outside = 0;
    const GXColor clear = GXHostPeekColor(2, 2);
    for (u32 y = 0; y < 480; y += 1)
        for (u32 x = 0; x < 640; x += 1) {
            const GXColor c = GXHostPeekColor(x, y);
            const bool lit = c.r > clear.r + 60 && c.g > clear.g + 60;
            if (!lit) continue;
            (x >= 100 && x < 300 && y >= 100 && y < 200 ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    EXPECT_GE(w.DrawnLeft, 100);
    EXPECT_LE(w.DrawnRight, 300);
    delete layer;
    BaseInGameDatas_G::BigFontID = 255;
}

}  // namespace
