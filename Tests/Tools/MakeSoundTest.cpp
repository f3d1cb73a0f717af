// MakeSound: a WAV tone becomes a sound resource block that the sound loader accepts.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"
#include "Tests/Support/DspAdpcm.h"
#include "Tests/Support/SoundHostDouble.h"
#include "Tests/Support/TempDir.h"

namespace {

// Appends the low bytes of x, lowest first: 22050 (0x5622) over 4 bytes becomes 22 56 00 00 in
// hex. A count above 4 would shift past the width of x.
void PutLE(std::vector<uint8_t>& v, uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// An empty right channel selects mono. Otherwise right needs at least as many samples as left,
// because the loop runs over left's length and indexes both.
std::vector<uint8_t> Wav(const std::vector<int16_t>& left, const std::vector<int16_t>& right, uint32_t rate) {
    const uint32_t channels = right.empty() ? 1 : 2;
    std::vector<uint8_t> v;
    const uint32_t data = uint32_t(left.size()) * 2 * channels;
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 leading bytes: 2000 stereo samples give 8000 data bytes
    // and a field of 8036.
    PutLE(v, 36 + data, 4);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(v, 16, 4);
    PutLE(v, 1, 2);
    PutLE(v, channels, 2);
    PutLE(v, rate, 4);
    PutLE(v, rate * 2 * channels, 4);
    PutLE(v, 2 * channels, 2);
    PutLE(v, 16, 2);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    PutLE(v, data, 4);
    for (size_t i = 0; i < left.size(); ++i) {
        PutLE(v, uint16_t(left[i]), 2);
        if (channels == 2) PutLE(v, uint16_t(right[i]), 2);
    }
    return v;
}

std::string Tool() { return std::string(TB_BUILD_DIR) + "/Tools/MakeSound"; }

int RunTool(const std::string& args) {
    const int status = std::system((Tool() + " " + args + " 2>/dev/null").c_str());
    // A tool killed by a signal gives -1, so a crash can't pass for the exit code 1 that the
    // refusal checks expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(MakeSound, AStereoToneBecomesALoopingSoundResource) {
    TempDir temp;
    const std::string dir = temp.Path();
    const std::vector<int16_t> tone = DspTone(500.0, 8000.0, 22050, 2000);
    Write(dir + "/tone.wav", Wav(tone, tone, 22050));
    ASSERT_EQ(RunTool(dir + "/tone.wav " + dir + "/tone.snd --loop 140"), 0);
    const std::vector<uint8_t> rec = Read(dir + "/tone.snd");
    // Each 8-byte frame holds 14 samples and a partial frame counts as whole: 2000 samples take
    // 143 frames, 1144 bytes, for 1250 in total.
    ASSERT_EQ(rec.size(), 10u + 96u + (2000 + 13) / 14 * 8);
    EXPECT_EQ(LoadBE32(rec.data()), 22050u);
    EXPECT_EQ(rec[8], SOUND_FLAG_LOOP);

    // Declared before the sound so that it is destroyed after it.
    SoundHostDouble host;
    Sound_Z sound;
    ReadCursor_Z cursor(rec.data(), rec.size());
    sound.Load(cursor);
    ASSERT_FALSE(cursor.Failed());
    EXPECT_EQ(sound.SampleRate, 22050);
    // An ASSERT, since the next check dereferences this pointer.
    ASSERT_NE(sound.PlatformData, nullptr);
    EXPECT_EQ(sound.PlatformData->Addr.loopFlag, 1);
    // 106 is the 10 and 96 bytes ahead of the samples, which leaves 1144.
    EXPECT_EQ(sound.DataSize, rec.size() - 106);
    std::remove((dir + "/tone.wav").c_str());
    std::remove((dir + "/tone.snd").c_str());
}

TEST(MakeSound, RefusesWhatItCannotRead) {
    TempDir temp;
    const std::string dir = temp.Path();
    // The data chunk claims 100 bytes but the file ends there, and no fmt chunk comes before it.
    Write(dir + "/bad.wav", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 100, 0, 0, 0});
    EXPECT_EQ(RunTool(dir + "/bad.wav " + dir + "/bad.snd"), 1);
    EXPECT_EQ(RunTool(dir + "/missing.wav " + dir + "/bad.snd"), 1);
    const std::vector<int16_t> tone = DspTone(500.0, 8000.0, 22050, 100);
    Write(dir + "/short.wav", Wav(tone, {}, 22050));
    // The loop start of 500 lies past the 100 samples of the tone.
    EXPECT_EQ(RunTool(dir + "/short.wav " + dir + "/bad.snd --loop 500"), 1);
    // The same file passes without the loop option, so the refusal above came from the loop start
    // and not from the WAV.
    EXPECT_EQ(RunTool(dir + "/short.wav " + dir + "/ok.snd"), 0);
    std::remove((dir + "/bad.wav").c_str());
    std::remove((dir + "/short.wav").c_str());
    std::remove((dir + "/ok.snd").c_str());
}

}  // namespace
