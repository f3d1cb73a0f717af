// The ".SGC" and ".VAI" writers.
#include "Tests/Support/StreamSoundWriter.h"

#include <algorithm>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/DspAdpcm.h"

namespace {
// Builds both file kinds in memory as a zeroed fixed-size header followed by encoded sound. Header
// fields are patched in by absolute offset through Put16 and Put32, while sound data is appended
// at the end, so the vector's current size doubles as the next file offset. Names are stored as
// the IDs that Name_Z::GetID gives, not as text.
constexpr size_t kSgcHeader = 53248;
// The tables touch, which is where the limit of 1,023 comes from: 16 + 16 * 1023 = 16384, 16384 +
// 32 * 1023 = 49120 and 49120 + 2 * 1023 = 51166.
constexpr size_t kSgcEntries = 16, kSgcCoefficients = 16384, kSgcPredScales = 49120, kSgcLoopPredScales = 51166;
constexpr size_t kVaiHeader = 16480, kVaiBlock = 16384;

// High byte first whatever the machine's own order: 0x1234 is stored as 12 34.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, uint16_t(v >> 16));
    Put16(b, at + 2, uint16_t(v));
}
}  // namespace

std::vector<uint8_t> WriteSgc(const std::vector<SgcLine>& lines) {
    if (lines.size() > 1023) return {};
    std::vector<uint8_t> file(kSgcHeader, 0);
    Put32(file, 0, 0x000103EB);
    Put32(file, 4, uint32_t(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const SgcLine& l = lines[i];
        const DspAdpcmSound s = DspAdpcmEncode(l.samples.data(), l.samples.size());
        const std::string key = l.name + ".DSP";
        const size_t e = kSgcEntries + 16 * i;
        Put32(file, e, Name_Z::GetID(key.c_str(), 0));
        Put16(file, e + 4, uint16_t(l.sampleRate));
        Put16(file, e + 6, uint16_t(l.lipSync.size()));
        // Has to be read before the line's bytes are appended, while the file's end is still this
        // line's start.
        Put32(file, e + 8, uint32_t(file.size()));
        // Leaves out the padding to 32 bytes: 10 lip-sync and 100 sound bytes are recorded as 110,
        // but the next line starts 128 bytes on.
        Put32(file, e + 12, uint32_t(l.lipSync.size() + s.data.size()));
        for (int c = 0; c < 16; ++c) Put16(file, kSgcCoefficients + 32 * i + 2 * c, uint16_t(s.coefficients[c]));
        Put16(file, kSgcPredScales + 2 * i, s.predScale);
        Put16(file, kSgcLoopPredScales + 2 * i, s.predScale);
        file.insert(file.end(), l.lipSync.begin(), l.lipSync.end());
        file.insert(file.end(), s.data.begin(), s.data.end());
        while (file.size() % 32) file.push_back(0);
    }
    return file;
}

std::vector<uint8_t> WriteVai(uint32_t sampleRate, const std::vector<int16_t>& left,
                              const std::vector<int16_t>& right, const std::vector<VaiMarker>& markers) {
    if (markers.size() > 2048) return {};
    DspAdpcmSound ch[2] = {DspAdpcmEncode(left.data(), left.size()), DspAdpcmEncode(right.data(), right.size())};
    size_t blocks = 0;
    for (DspAdpcmSound& s : ch) {
        // Rounds up to whole blocks: 20,000 bytes become 2 blocks, 32,768 bytes.
        s.data.resize((s.data.size() + kVaiBlock - 1) / kVaiBlock * kVaiBlock, 0);
        blocks = std::max(blocks, s.data.size() / kVaiBlock);
    }
    // The shorter channel is extended to the longer one's block count, as the interleaving below
    // takes every block from both.
    for (DspAdpcmSound& s : ch) s.data.resize(blocks * kVaiBlock, 0);
    std::vector<uint8_t> file(kVaiHeader, 0);
    Put32(file, 0, sampleRate);
    Put32(file, 4, uint32_t(2 * blocks * kVaiBlock));
    Put32(file, 8, uint32_t(markers.size()));
    for (int k = 0; k < 2; ++k) {
        for (int c = 0; c < 16; ++c) Put16(file, 12 + 32 * k + 2 * c, uint16_t(ch[k].coefficients[c]));
        Put16(file, 16460 + 2 * k, ch[k].predScale);
    }
    for (size_t i = 0; i < markers.size(); ++i) {
        Put32(file, 76 + 8 * i, Name_Z::GetID(markers[i].name.c_str(), 0));
        // Stored as given; the header's size is not added here.
        Put32(file, 80 + 8 * i, markers[i].offset);
    }
    // Two blocks give left 0, right 0, left 1, right 1, so the last starts at 16480 + 3 * 16384 =
    // 65632.
    for (size_t b = 0; b < blocks; ++b)
        for (const DspAdpcmSound& s : ch)
            file.insert(file.end(), s.data.begin() + b * kVaiBlock, s.data.begin() + (b + 1) * kVaiBlock);
    return file;
}
