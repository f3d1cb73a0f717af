// The ".VAI" header reader, the dialogue entry check, and our writers of both files.
#include "Engine/Wii/GCSndStreamFile_Z.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/DspAdpcm.h"
#include "Tests/Support/StreamSoundWriter.h"

namespace {
// Writes v most significant byte first over four existing bytes. The index is unchecked, so at + 3
// must lie inside the vector.
void Patch32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24), b[at + 1] = uint8_t(v >> 16), b[at + 2] = uint8_t(v >> 8), b[at + 3] = uint8_t(v);
}
}  // namespace

// The size follows from the coding: 14 samples fill an 8-byte frame, so 20,000 samples need 1,429
// frames, or 11,432 bytes.
TEST(VaiHeader_Z, ReadsTheWrittenHeaderAndInterleavesTheChannels) {
    const auto left = DspTone(440.0, 8000.0, 32000, 20000);
    const auto right = DspTone(660.0, 8000.0, 32000, 20000);
    // Marker offsets are positions in the file, not in the sound data: 16480 is the first data
    // byte, and 16480 + 32768 is the end of the file.
    const auto file = WriteVai(32000, left, right, {{"INTRO", 16480}, {"LOOP", 16480 + 32768}});
    // 20,000 samples are 11,432 bytes a channel: one 16 KiB block each.
    ASSERT_EQ(file.size(), 16480u + 32768u);
    VaiHeader_Z h;
    ASSERT_TRUE(ReadVaiHeader(file.data(), uint32_t(file.size()), uint32_t(file.size()), h));
    EXPECT_EQ(h.SampleRate, 32000u);
    EXPECT_EQ(h.DataSize, 32768u);
    ASSERT_EQ(h.MarkerCount, 2u);
    EXPECT_EQ(h.GetMarker(1).NameId, Name_Z::GetID("LOOP", 0));
    EXPECT_EQ(h.GetMarker(1).Offset, 16480u + 32768u);
    EXPECT_EQ(h.GetMarker(2).NameId, 0u);  // beyond the count
    // Encoding each channel again on its own gives the expected header values and bytes, so the
    // comparisons check where the writer puts them.
    const DspAdpcmSound l = DspAdpcmEncode(left.data(), left.size());
    const DspAdpcmSound r = DspAdpcmEncode(right.data(), right.size());
    EXPECT_EQ(h.Left.PredScale, l.predScale);
    EXPECT_EQ(h.Right.PredScale, r.predScale);
    EXPECT_EQ(h.Right.Coefficients[0], r.coefficients[0]);
    EXPECT_EQ(0, std::memcmp(file.data() + 16480, l.data.data(), l.data.size()));
    EXPECT_EQ(0, std::memcmp(file.data() + 16480 + 16384, r.data.data(), r.data.size()));
    EXPECT_EQ(file[16480 + l.data.size()], 0);  // the block's padding is silence
}

TEST(VaiHeader_Z, RefusesShortHeadersAndTooManyMarkers) {
    auto file = WriteVai(32000, DspTone(440.0, 8000.0, 32000, 100), DspTone(440.0, 8000.0, 32000, 100));
    VaiHeader_Z h;
    // The two sizes are checked separately: 16479 in either one, a byte less than the header, is
    // refused even when the other is large enough.
    EXPECT_FALSE(ReadVaiHeader(file.data(), 16479, uint32_t(file.size()), h));
    EXPECT_FALSE(ReadVaiHeader(file.data(), uint32_t(file.size()), 16479, h));
    EXPECT_FALSE(ReadVaiHeader(nullptr, 16480, 16480, h));
    // The word at byte 8 is the marker count. 2048 is accepted although the file was written
    // without markers; 2049 is refused, and the writer keeps the same limit by returning an empty
    // file.
    Patch32(file, 8, 2048);
    EXPECT_TRUE(ReadVaiHeader(file.data(), uint32_t(file.size()), uint32_t(file.size()), h));
    Patch32(file, 8, 2049);
    EXPECT_FALSE(ReadVaiHeader(file.data(), uint32_t(file.size()), uint32_t(file.size()), h));
    EXPECT_TRUE(WriteVai(32000, {}, {}, std::vector<VaiMarker>(2049)).empty());
}

TEST(VaiHeader_Z, CutsADataSizeBeyondTheFile) {
    auto file = WriteVai(32000, DspTone(440.0, 8000.0, 32000, 100), DspTone(440.0, 8000.0, 32000, 100));
    // The word at byte 4 is the data size. A value that is too large does not fail the read; it is
    // reduced to the bytes that follow the header.
    Patch32(file, 4, 0x7FFFFFFF);
    VaiHeader_Z h;
    ASSERT_TRUE(ReadVaiHeader(file.data(), uint32_t(file.size()), uint32_t(file.size()), h));
    EXPECT_EQ(h.DataSize, file.size() - 16480u);
}

TEST(GCSoundBF_Z, ReadsTheWrittenDialogueBank) {
    SgcLine a{"HELLO", 32000, DspTone(440.0, 8000.0, 32000, 1400), std::vector<uint8_t>(5, 7)};
    SgcLine b{"BYE", 16000, DspTone(220.0, 8000.0, 16000, 700), {}};
    const auto file = WriteSgc({a, b});
    // Readed is given no pointer: it takes the header from this static buffer, so the copy has to
    // come first.
    std::memcpy(GCSoundBF_Z::gSbfHeader, file.data(), SBF_HEADER_SIZE);
    GCSoundBF_Z bf;
    bf.Readed(0, SBF_HEADER_SIZE, 0);
    ASSERT_EQ(bf.GetEntryCount(), 2);
    SBFEntry e;
    // Get answers the entry's index in written order, or -1 for an unknown name. Entries are found
    // with the .DSP ending, which the lines given to the writer lack.
    ASSERT_EQ(bf.Get("BYE.DSP", e), 1);
    const DspAdpcmSound s = DspAdpcmEncode(b.samples.data(), b.samples.size());
    EXPECT_EQ(e.SampleRate, 16000);
    EXPECT_EQ(e.LipSyncSize, 0);
    EXPECT_EQ(e.Size, s.data.size());
    EXPECT_EQ(e.PredScale, s.predScale);
    EXPECT_EQ(e.Coefficients[3], s.coefficients[3]);
    ASSERT_LE(e.Offset + e.Size, file.size());
    EXPECT_EQ(0, std::memcmp(file.data() + e.Offset, s.data.data(), s.data.size()));
    ASSERT_EQ(bf.Get("HELLO.DSP", e), 0);
    EXPECT_EQ(e.Offset, SBF_HEADER_SIZE);
    EXPECT_EQ(e.LipSyncSize, 5);
    // Lip-sync values lie at the start of the entry, ahead of the sound, so byte 4 is the last of
    // the five sevens.
    EXPECT_EQ(file[e.Offset + 4], 7);
    EXPECT_TRUE(SBFEntryFits(e, uint32_t(file.size())));
    EXPECT_EQ(bf.Get("HELLO", e), -1);
    EXPECT_TRUE(WriteSgc(std::vector<SgcLine>(1024)).empty());
}

TEST(GCSoundBF_Z, RefusesEntriesOutsideTheirFile) {
    struct Case { u32 offset, size; u16 lipSync; u32 fileSize; bool fits; };
    // In the lip-sync case 53248 + 100 is well inside 60000, so only 101 > 100 can refuse it. In
    // the last case a 32-bit sum would wrap to 0x100 and seem to fit.
    const Case cases[] = {
        {53248, 1000, 40, 54248, true},         // up to the last byte
        {53248, 1001, 40, 54248, false},        // one past it
        {53248, 100, 101, 60000, false},        // lip-sync values larger than the entry
        {60001, 0, 0, 60000, false},            // starting past the end
        {0xFFFFFF00u, 0x200, 0, 60000, false},  // offset and size wrapping around
    };
    for (const Case& c : cases) {
        SBFEntry e;
        e.Offset = c.offset, e.Size = c.size, e.LipSyncSize = c.lipSync;
        EXPECT_EQ(SBFEntryFits(e, c.fileSize), c.fits) << c.offset << " " << c.size;
    }
}
