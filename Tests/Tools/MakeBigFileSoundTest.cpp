// The packer's tones: a "tone" statement writes a sound resource the engine's reader loads under its
// name (the way the interface's menu sounds are found), and a tone it cannot make is refused with
// its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "Engine/Runtime/Sound_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Tests/Support/SoundHostDouble.h"
#include "Tests/Tools/MakeLevelFixture.h"

namespace {
using namespace leveltest;

// Runs the packer on a description; its exit status, what it printed in err.
int ToneRunPacker(const std::string& description, const std::string& out, std::string& err) {
    const std::string log = out + ".log";
    const int status = std::system((std::string(TB_BUILD_DIR) + "/Tools/MakeBigFile " + description + " " + out + " 2>" + log).c_str());
    std::ifstream f(log);
    err.assign(std::istreambuf_iterator<char>(f), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> ToneFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The name the menus look their sound of that row up by.
std::string MenuSoundName(s32 row) { return std::string(INTERFACE_SOUND_FOLDER) + arraySoundsName[row] + ".WAV"; }
}  // namespace

TEST(MakeBigFileSound, AToneIsASoundResourceLoadedUnderTheNameTheMenusLookUp) {
    SceneDir d;
    const std::string description = d.Write("menu.txt", "# two menu sounds\ntone " + MenuSoundName(0) + " 1250 0.08\ntone " +
                                                             MenuSoundName(5) + " 2100 0.2\n");
    const std::string out = d.dir.Path() + "/MENU.DRV";
    std::string err;
    ASSERT_EQ(ToneRunPacker(description, out, err), 0) << err;
    SoundHostDouble host;
    LoadedLevel file(ToneFileBytes(out), true);
    ASSERT_TRUE(file.Opened);
    Sound_Z* change = file.Get<Sound_Z>(MenuSoundName(0));
    Sound_Z* page = file.Get<Sound_Z>(MenuSoundName(5));
    ASSERT_NE(change, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(file.Get<Sound_Z>(MenuSoundName(1)), nullptr);
    // 0.08 s and 0.2 s at 32 kHz: 2560 and 6400 samples, 14 to an 8-byte frame (the 96-byte header apart).
    EXPECT_EQ(change->SampleRate, 32000);
    EXPECT_EQ(change->DataSize, (2560u + 13u) / 14u * 8u);
    EXPECT_EQ(page->DataSize, (6400u + 13u) / 14u * 8u);
    EXPECT_NE(change->PlatformData, nullptr);
    EXPECT_FALSE(change->IsLooping());
}

TEST(MakeBigFileSound, AToneItCannotMakeIsRefusedWithItsLine) {
    for (const char* line : {"tone A 5 0.1", "tone A 1000 20", "tone A 1000x 0.1", "tone A 1000", "tone A 1000 0.1\ntone a 900 0.1"}) {
        SceneDir d;
        const std::string description = d.Write("bad.txt", std::string("# a bad tone\n") + line + "\n");
        std::string err;
        EXPECT_EQ(ToneRunPacker(description, d.dir.Path() + "/BAD.DRV", err), 1) << line;
        EXPECT_NE(err.find("bad.txt:"), std::string::npos) << err;
    }
}
