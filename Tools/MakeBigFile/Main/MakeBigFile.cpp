// MakeBigFile: builds a packed resource file from a text description: the chunked layout (".DRV"),
// or with --streamed (or the statement "streamed") the streamed layout (".DRV.STR").
//
//   MakeBigFile [--streamed] <description.txt> <output>
//
// Description, one statement a line ('#' starts a comment line):
//   streamed                        writes the streamed layout (chunks are then ignored)
//   shared                          every chunk goes to one of two shared buffers (header flag 1)
//   chunk                           starts a new chunk
//   resource <Class> <Name> [packed] [nameonly]
//   link <Name>                     a link of the current resource
//   depends <Name>                  streamed layout: an entry of the current resource's dependency list
//   u32 <v> | s32 <v> | f32 <v>     a big-endian field of the data block
//   text <words...>                 the rest of the line, zero-terminated
//   text_sized <words...>           the rest of the line after its size (a text resource's data)
//   file <path>                     a binary file (relative to the description's folder)
// Pictures (Tools/MakeBigFile/InterfacePictures.h for the picture words), each its own resources:
//   picture <Name> <w> <h> <kind> ... a bitmap drawn from the words
//   png <Name> <path>               a bitmap from a PNG (relative to the description's folder)
//   material <Name> <Bitmap> [clamp] a blended material on a bitmap
//   materialanim <Name> <Material>  the material animation of a material
//   interface <Name> <w> <h> <kind> ...  a picture as bitmap <Name>_BMP, clamped material
//                                   <Name>_MAT and material animation <Name>
//   interfacepng <Name> <path>      the same from a PNG
//   materiallib <Library> [<Anim>...] the material library "LoadMaterialLib <Library>" loads:
//                                   the animations named, or every one written before it
//   font <Name> <path>              a font from a glyph source in text (Tools/MakeBigFile/FontGlyphs.h):
//                                   its page bitmap <Name>_PAGE, material <Name>_PAGE_MAT and the
//                                   font "LoadFOnt <Name>" registers (DB:><Name>.VFONT); a refused
//                                   glyph source names its own line
// Sounds:
//   tone <Name> <hz> <seconds>      a sound resource (Sound_Z) of a tone our sound tool makes
//                                   (Tools/MakeSound/SoundBlock.h: 32 kHz, dying away), such as
//                                   the interface's menu sounds the game finds by name
// A refused statement names its line; nothing is written then.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <cctype>
#include <map>
#include <sstream>
#include <string>

#include "Tools/BigFile/BigFileWriter.h"
#include "Tools/MakeSound/SoundBlock.h"
#include "Tools/Common/ToolHelp.h"
#include "Tools/Common/ToolOutput.h"
#include "Tools/MakeBigFile/FontGlyphs.h"
#include "Tools/MakeBigFile/InterfacePictures.h"

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

int Fail(const std::string& where, int line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", where.c_str(), line, why.c_str());
    return 1;
}

}  // namespace

const char kUsage[] = "usage: MakeBigFile [--streamed] <description.txt> <output>\n";

int main(int argc, char** argv) {
    if (ToolAnswersHelp(argc, argv, kUsage)) return 0;
    bool streamed = argc == 4 && std::strcmp(argv[1], "--streamed") == 0;
    if (argc != 3 && !streamed) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (streamed) ++argv;
    const std::string source = argv[1];
    std::string refused;
    if (!ToolOutputCheck(argv[2], refused)) {
        std::fprintf(stderr, "MakeBigFile: %s\n", refused.c_str());
        return 1;
    }
    std::ifstream in(source);
    if (!in) return Fail(source, 0, "cannot be read");
    std::string folder = source.substr(0, source.find_last_of('/') == std::string::npos ? 0 : source.find_last_of('/') + 1);

    BigFileWriter writer;
    BigFileResource current;
    bool open = false;
    // Resource names and the line of each; names match ignoring case, as the engine's names do.
    std::map<std::string, int> names;
    std::vector<std::pair<std::string, int>> depends;
    auto folded = [](std::string name) {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    auto flush = [&]() {
        if (open) writer.Add(current);
        current = BigFileResource();
        open = false;
    };
    std::vector<std::string> anims;  // the material animations written, in order
    // Adds a whole resource of a picture statement; false when its name is taken.
    std::string taken;
    auto addWhole = [&](const BigFileResource& r, int at) {
        const auto [known, added] = names.emplace(folded(r.Name), at);
        if (!added) {
            taken = "resource " + r.Name + " is already the resource of line " + std::to_string(known->second);
            return false;
        }
        if (r.ClassName == "MaterialAnim_Z") anims.push_back(r.Name);
        writer.Add(r);
        return true;
    };
    auto pathOf = [&](const std::string& p) { return p[0] == '/' ? p : folder + p; };
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        std::istringstream line(text);
        std::string word;
        if (!(line >> word) || word[0] == '#') continue;
        if (word == "streamed") {
            streamed = true;
        } else if (word == "shared") {
            writer.SharedBuffers = true;
        } else if (word == "chunk") {
            flush();
            writer.NewChunk();
        } else if (word == "resource") {
            flush();
            if (!(line >> current.ClassName >> current.Name)) return Fail(source, lineNo, "resource needs a class and a name");
            // Two resources of one name in one file: the reader would keep one of them silently.
            const auto [known, added] = names.emplace(folded(current.Name), lineNo);
            if (!added)
                return Fail(source, lineNo, "resource " + current.Name + " is already the resource of line " +
                                                std::to_string(known->second));
            std::string opt;
            while (line >> opt) {
                if (opt == "packed") current.Packed = true;
                else if (opt == "nameonly") current.NameOnly = true;
                else return Fail(source, lineNo, "unknown option " + opt);
            }
            open = true;
        } else if (word == "picture" || word == "png" || word == "interface" || word == "interfacepng") {
            flush();
            std::string name, why;
            if (!(line >> name)) return Fail(source, lineNo, word + " needs a name");
            pictures::Picture pic;
            if (word == "picture" || word == "interface") {
                if (!pictures::DrawPicture(line, pic, why)) return Fail(source, lineNo, why);
            } else {
                std::string path;
                if (!(line >> path)) return Fail(source, lineNo, word + " needs a PNG path");
                if (!pictures::ReadPicturePng(pathOf(path), pic, why)) return Fail(source, lineNo, why);
            }
            if (word == "picture" || word == "png") {
                if (!addWhole(pictures::BitmapResource(name, pic), lineNo)) return Fail(source, lineNo, taken);
            } else if (!addWhole(pictures::BitmapResource(name + "_BMP", pic), lineNo) ||
                       !addWhole(pictures::MaterialResource(name + "_MAT", name + "_BMP", true), lineNo) ||
                       !addWhole(pictures::MaterialAnimResource(name, name + "_MAT"), lineNo)) {
                return Fail(source, lineNo, taken);
            }
        } else if (word == "material" || word == "materialanim") {
            flush();
            std::string name, of, opt;
            if (!(line >> name >> of)) return Fail(source, lineNo, word + " needs a name and what it is made of");
            bool clamp = false;
            while (line >> opt) {
                if (word == "material" && opt == "clamp") clamp = true;
                else return Fail(source, lineNo, "unknown option " + opt);
            }
            const BigFileResource r = word == "material" ? pictures::MaterialResource(name, of, clamp)
                                                         : pictures::MaterialAnimResource(name, of);
            if (!addWhole(r, lineNo)) return Fail(source, lineNo, taken);
        } else if (word == "font") {
            flush();
            std::string name, path;
            if (!(line >> name >> path)) return Fail(source, lineNo, "font needs a name and a glyph source");
            std::ifstream glyphs(pathOf(path), std::ios::binary);
            if (!glyphs) return Fail(source, lineNo, "cannot read " + path);
            const std::string body((std::istreambuf_iterator<char>(glyphs)), std::istreambuf_iterator<char>());
            fonts::GlyphSource font;
            std::string why;
            if (!fonts::ReadGlyphSource(body, font, why)) return Fail(source, lineNo, path + " " + why);
            for (const BigFileResource& r : fonts::FontResources(name, font))
                if (!addWhole(r, lineNo)) return Fail(source, lineNo, taken);
        } else if (word == "materiallib") {
            flush();
            std::string library, anim;
            if (!(line >> library)) return Fail(source, lineNo, "materiallib needs a library name");
            std::vector<std::string> listed;
            while (line >> anim) listed.push_back(anim);
            if (listed.empty()) listed = anims;
            if (!addWhole(pictures::MaterialLibResource(library, listed), lineNo)) return Fail(source, lineNo, taken);
        } else if (word == "tone") {
            flush();
            std::string name, hzWord, secondsWord;
            if (!(line >> name >> hzWord >> secondsWord)) return Fail(source, lineNo, "tone needs a name, a frequency and a length");
            char* end = nullptr;
            const double hz = std::strtod(hzWord.c_str(), &end);
            const bool hzRead = end && !*end;
            const double seconds = std::strtod(secondsWord.c_str(), &end);
            if (!hzRead || !end || *end || !ToneInRange(hz, seconds))
                return Fail(source, lineNo, "tone " + name + ": 10 to 16000 Hz and 0.01 to 10 seconds");
            BigFileResource r;
            r.ClassName = "Sound_Z";
            r.Name = name;
            constexpr uint32_t kToneRate = 32000;
            r.Data = MakeSoundBlock(MakeTone(hz, seconds, kToneRate, false), kToneRate, false, 0, false);
            if (!addWhole(r, lineNo)) return Fail(source, lineNo, taken);
        } else if (!open) {
            static const char* const inner[] = {"link", "depends", "u32", "s32", "f32", "text", "text_sized", "file"};
            const bool known = std::find(std::begin(inner), std::end(inner), word) != std::end(inner);
            return Fail(source, lineNo, known ? word + " outside a resource" : "unknown statement " + word);
        } else if (word == "link") {
            std::string name;
            if (!(line >> name)) return Fail(source, lineNo, "link needs a name");
            current.Links.push_back(name);
        } else if (word == "depends") {
            std::string name;
            if (!(line >> name)) return Fail(source, lineNo, "depends needs a name");
            current.Depends.push_back(name);
            depends.emplace_back(name, lineNo);
        } else if (word == "u32" || word == "s32" || word == "f32") {
            std::string value;
            if (!(line >> value)) return Fail(source, lineNo, word + " needs a value");
            char* end = nullptr;
            uint32_t bits = 0;
            if (word == "f32") {
                const float f = std::strtof(value.c_str(), &end);
                std::memcpy(&bits, &f, 4);
            } else {
                bits = static_cast<uint32_t>(std::strtoll(value.c_str(), &end, 0));
            }
            if (!end || *end) return Fail(source, lineNo, "bad number " + value);
            PutU32(current.Data, bits);
        } else if (word == "text" || word == "text_sized") {
            std::string rest;
            std::getline(line >> std::ws, rest);
            if (word == "text_sized") PutU32(current.Data, static_cast<uint32_t>(rest.size()));
            current.Data.insert(current.Data.end(), rest.begin(), rest.end());
            if (word == "text") current.Data.push_back(0);
        } else if (word == "file") {
            std::string path;
            if (!(line >> path)) return Fail(source, lineNo, "file needs a path");
            std::ifstream bin(path[0] == '/' ? path : folder + path, std::ios::binary);
            if (!bin) return Fail(source, lineNo, "cannot read " + path);
            current.Data.insert(current.Data.end(), std::istreambuf_iterator<char>(bin), std::istreambuf_iterator<char>());
        } else {
            return Fail(source, lineNo, "unknown statement " + word);
        }
    }
    flush();
    for (const auto& [name, at] : depends)
        if (!names.count(folded(name))) return Fail(source, at, "depends on " + name + ", not a resource of this file");
    const std::vector<uint8_t> bytes = streamed ? writer.BuildStreamed() : writer.Build();
    std::string error;
    if (!ToolWriteFile(argv[2], bytes, error)) {
        std::fprintf(stderr, "MakeBigFile: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
