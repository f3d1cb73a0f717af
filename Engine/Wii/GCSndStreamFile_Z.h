// The streamed files' layouts: the ".VAI" music header (16,480 bytes: rate, data size, markers,
// the two channels' ADPCM parameters) and the check of a ".SGC" dialogue entry against its file.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Wii/GCSoundBF_Z.h"

constexpr u32 VAI_HEADER_SIZE = 16480;
constexpr u32 VAI_MAX_MARKERS = 2048;
constexpr u32 VAI_BLOCK = 16384;  // bytes of one channel before the other's in the interleave

struct VaiMarkerEntry_Z {
    u32 NameId = 0;  // Name_Z of the marker's name
    u32 Offset = 0;  // in the file
};

struct VaiChannel_Z {
    s16 Coefficients[16] = {};
    u16 PredScale = 0;
};

struct VaiHeader_Z {
    u32 SampleRate = 0;
    u32 DataSize = 0;    // both channels, from VAI_HEADER_SIZE on
    u32 MarkerCount = 0;
    VaiChannel_Z Left, Right;
    const u8* Markers = nullptr;  // MarkerCount records of 8 bytes inside the header read
    VaiMarkerEntry_Z GetMarker(u32 i) const;
};

// Reads the header of a music file of fileSize bytes. False for a short header or a marker count
// above the header's 2,048 records; a data size beyond the file is cut to what the file holds.
bool ReadVaiHeader(const u8* header, u32 size, u32 fileSize, VaiHeader_Z& out);

// Whether a dialogue entry's lip-sync values and samples lie inside a file of fileSize bytes (a
// lip-sync size above the entry's size, or data past the end, would make the stream read beyond it).
bool SBFEntryFits(const SBFEntry& entry, u32 fileSize);
