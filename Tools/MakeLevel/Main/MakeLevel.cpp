// MakeLevel: builds a level's packed resource file from a designer's scene (glTF 2.0 or OBJ/MTL).
//   MakeLevel [--format IMAGE=FORMAT]... [--prefix NAME] [--library PATH] [--character NAME] [--effects FILE] [--skinned FIGURE=SCENE]... [-v] SCENE -o OUT.DRV
// On any error: one line naming the file and what is wrong, status 1, nothing written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Tools/Common/ToolHelp.h"
#include "Tools/MakeLevel/LevelCutscene.h"
#include "Tools/MakeLevel/MakeLevel.h"

namespace {

// Printed through ToolAnswersHelp; an option added to the loop in main needs its line here too,
// since unknown options send the user to --help.
const char* const kUsage =
    "usage: MakeLevel [options] SCENE -o OUT.DRV\n"
    "Builds a level's packed resource file from a glTF 2.0 (.gltf, .glb) or OBJ/MTL scene:\n"
    "bitmaps, materials, meshes with their console drawing part and collision tree, nodes,\n"
    "omni lights, the directional light, height fog and the start camera.\n"
    "  -o FILE               the packed file to write\n"
    "  --prefix NAME         resource names start with NAME_ (default: the output's name, upper case)\n"
    "  --format IMAGE=FMT    force an image's texture format: RGB5A3, RGBA8, CMPR or I8\n"
    "                        (IMAGE is the image's file name, e.g. floor.png)\n"
    "  --library PATH        the shadow material's library as \"LoadMaterialLib\" names it\n"
    "                        (default WORLD\\PREFIX; written only with a #shadow material)\n"
    "  --character NAME      a character's object library instead of a level: the scene\n"
    "                        under a node NAME listed by GAMEOBJ\\NAME (no world)\n"
    "  --effects FILE        particle effects written with the level or character, each\n"
    "                        found by its own name (see Tools/MakeLevel/README.md)\n"
    "  --skinned FIGURE=SCENE  a skinned figure the scene's objects show (\"skinned FIGURE\",\n"
    "                        \"shows FIGURE\"): SCENE is MakeCharacter's glTF, its .keys beside it\n"
    "  --sound CLASS:ID=FILE a sound of the class whose objects show a figure: FILE (MakeSound's\n"
    "                        output) packed and named ID in the class's sound dictionary\n"
    "  --no-default-light    leave out the default light a scene without lights gets\n"
    "                        (an ambient of 0.35 and a sun of 0.65 from above)\n"
    "  --cutscene NAME=TEXT  an in-level cutscene instead of a level: the scene's nodes and\n"
    "                        the cutscene DB:>RTC>NAME_RTC.VRTC moving them as TEXT says\n"
    "                        (see Tools/MakeLevel/README.md, \"In-level cutscenes\")\n"
    "  -v                    say what was written\n"
    "  --help                this text\n"
    "Node name suffixes: #hidden, #colonly, #nocol, #fog, #named (see Tools/MakeLevel/README.md).\n";

// Matches the whole word with case, so "cmpr" is refused. On false, f keeps whatever it held, so a
// caller must not read it then.
bool ParseFormat(const std::string& text, level::TexFormat& f) {
    if (text == "RGB5A3") f = level::TexFormat::RGB5A3;
    else if (text == "RGBA8") f = level::TexFormat::RGBA8;
    else if (text == "CMPR") f = level::TexFormat::CMPR;
    else if (text == "I8") f = level::TexFormat::I8;
    else return false;
    return true;
}

// Hands back the exit status, so main can report and stop in one statement: return Fail(...).
int Fail(const std::string& what) {
    std::fprintf(stderr, "MakeLevel: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the loop, which has no branch for --help and would report it as an
    // unknown option.
    if (ToolAnswersHelp(argc, argv, kUsage)) return 0;
    level::Options options;
    // Kept outside options because they choose the builder after the loop; an empty cutscene name
    // means an ordinary level or character build.
    std::string cutscene, cutsceneText;  // --cutscene NAME=TEXT
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the word after the option and moves i onto it, so the loop does not read it again
        // as an option or a scene. The word is taken even when it starts with a dash. With no word
        // left it answers false and leaves out as it was.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "-o") {
            // An empty name passes here and is caught by the check on Output after the loop.
            if (!value(options.Output)) return Fail("-o needs a file name");
        } else if (a == "--prefix") {
            if (!value(options.Prefix) || options.Prefix.empty()) return Fail("--prefix needs a name");
        } else if (a == "--library") {
            if (!value(options.Library) || options.Library.empty()) return Fail("--library needs a path");
        } else if (a == "--effects") {
            if (!value(options.Effects) || options.Effects.empty()) return Fail("--effects needs a file");
        } else if (a == "--character") {
            if (!value(options.Character) || options.Character.empty()) return Fail("--character needs a name");
        } else if (a == "--skinned") {
            std::string pair;
            if (!value(pair)) return Fail("--skinned needs FIGURE=SCENE");
            // The split is at the first '=', so a scene path may contain more of them. A
            // FIGURE:SKELETON word stays whole in the first half of the pair.
            const size_t eq = pair.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size()) return Fail("--skinned " + pair + ": expected FIGURE=SCENE");
            // Repeated options add up in command-line order; a figure given twice is not merged
            // here.
            options.SkinnedFigures.push_back({pair.substr(0, eq), pair.substr(eq + 1)});
        } else if (a == "--sound") {
            std::string word;
            if (!value(word)) return Fail("--sound needs CLASS:ID=FILE");
            // Positions in HERO:12=hit.bin: colon is 4 and eq is 7, so the class is "HERO", the ID
            // text is the 2 characters from 5, and the file starts at 8.
            const size_t colon = word.find(':'), eq = word.find('=');
            level::Options::ClassSound sound;
            char* end = nullptr;
            // The ID is cut out only when the colon comes before the '='. A missing colon or '=',
            // or a colon found only in the file's path, leaves it empty, which the check below
            // refuses.
            const std::string id = colon < eq && eq != std::string::npos ? word.substr(colon + 1, eq - colon - 1) : "";
            const unsigned long n = id.empty() ? 0 : std::strtoul(id.c_str(), &end, 10);
            // The empty test comes before *end because end is still null when strtoul was not
            // called. A non-zero *end means characters after the number, as in "12x". A number too
            // large for strtoul comes back as its maximum, which the upper limit refuses.
            if (colon == 0 || id.empty() || !end || *end || n == 0 || n > 0x7FFFFFFFul || eq + 1 == word.size())
                return Fail("--sound " + word + ": expected CLASS:ID=FILE (ID a number above 0)");
            sound.Class = word.substr(0, colon);
            sound.Id = uint32_t(n);
            sound.File = word.substr(eq + 1);
            options.Sounds.push_back(sound);
        } else if (a == "--format") {
            std::string pair;
            if (!value(pair)) return Fail("--format needs IMAGE=FORMAT");
            const size_t eq = pair.find('=');
            level::TexFormat f;
            // f starts without a value; it is read below only once ParseFormat has answered true
            // and set it.
            if (eq == std::string::npos || eq == 0 || !ParseFormat(pair.substr(eq + 1), f))
                return Fail("--format " + pair + ": expected IMAGE=RGB5A3|RGBA8|CMPR|I8");
            // Keyed by image name, so a later --format for the same image replaces the earlier
            // one.
            options.Formats[pair.substr(0, eq)] = f;
        } else if (a == "--cutscene") {
            std::string pair;
            if (!value(pair)) return Fail("--cutscene needs NAME=TEXT");
            const size_t eq = pair.find('=');
            // Refusing an empty NAME matters beyond the message: the test after the loop takes a
            // non-empty name as the sign that --cutscene was given.
            if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size()) return Fail("--cutscene " + pair + ": expected NAME=TEXT");
            cutscene = pair.substr(0, eq);
            cutsceneText = pair.substr(eq + 1);
        } else if (a == "--no-default-light") {
            options.DefaultLight = false;
        } else if (a == "-v") {
            options.Verbose = true;
        } else if (!a.empty() && a[0] == '-') {
            return Fail("unknown option " + a + " (see --help)");
        } else if (options.Input.empty()) {
            options.Input = a;
        } else {
            return Fail("more than one scene given (" + options.Input + ", " + a + ")");
        }
    }
    // Required arguments are checked after the whole line is read, so options, scene and output
    // may come in any order.
    if (options.Input.empty()) return Fail("no scene given (see --help)");
    if (options.Output.empty()) return Fail("no output file given (-o FILE)");
    std::string error;
    if (!cutscene.empty()) {
        // Tested here and not in the loop, so the clash is found whichever of the two options came
        // first.
        if (!options.Character.empty()) return Fail("--cutscene and --character cannot go together");
        if (!level::MakeCutscene(options, cutscene, cutsceneText, error)) return Fail(error);
        return 0;
    }
    if (!level::MakeLevel(options, error)) return Fail(error);
    return 0;
}
