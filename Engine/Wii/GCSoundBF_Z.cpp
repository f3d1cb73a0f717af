// The ".SGC" header reader.
#include "Engine/Wii/GCSoundBF_Z.h"

#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

u8 GCSoundBF_Z::gSbfHeader[SBF_HEADER_SIZE];

namespace {
constexpr u32 kEntries = 16;
constexpr u32 kCoefficients = 16384;
constexpr u32 kPredScales = 49120;
constexpr u32 kLoopPredScales = 51166;
}  // namespace

GCSoundBF_Z::~GCSoundBF_Z() { Close(); }

s32 GCSoundBF_Z::Open(String_Z<256>& name) {
    Close();
    m_Path.Sprintf("%s.SGC", name.Get());
    // The stream manager opens the file and answers through Opened, then Readed with the header;
    // until then every look-up fails, as for a missing file.
    m_Client.Owner = this;
    if (!FileHdl_Z::DoFileExists(m_Path)) {
        Console_Z::PrintErrorString(0, "Dialog bank %s: not found on the disc; no dialogue plays from it", m_Path.Get());
        return 1;
    }
    m_Streaming = gData.StreamMgr && gData.StreamMgr->Open(m_Path, &m_Client, nullptr, 0, -1);
    return 1;
}

void GCSoundBF_Z::Opened(s32 error, s32 size, s32) {
    if (error) return;  // the header stays empty
    if (size < static_cast<s32>(SBF_HEADER_SIZE)) {
        // An empty or cut bank has no header: its read would never end.
        Console_Z::PrintErrorString(0, "Dialog bank %s: %d bytes, shorter than its header of %u: refused", m_Path.Get(),
                                    size, static_cast<u32>(SBF_HEADER_SIZE));
        Close();
        return;
    }
    m_Open = true;
    m_FileSize = size > 0 ? static_cast<u32>(size) : 0;
    if (m_Streaming && gData.StreamMgr)
        gData.StreamMgr->Read(gSbfHeader, 0, static_cast<s32>(SBF_HEADER_SIZE), &m_Client, 0);
}

void GCSoundBF_Z::Readed(s32 error, s32 size, s32) {
    if (error || size < static_cast<s32>(SBF_HEADER_SIZE) || LoadBE32(gSbfHeader) != SBF_IDENTIFICATION) {
        Close();
        return;
    }
    m_Open = true;
    // The header holds 1,023 entries: a larger count is damage, and only those are searched.
    const s32 count = static_cast<s32>(LoadBE32(gSbfHeader + 4));
    m_EntryCount = count > SBF_MAX_ENTRIES ? SBF_MAX_ENTRIES : count;
}

s32 GCSoundBF_Z::Get(const char* name, SBFEntry& entry) {
    if (m_EntryCount < 1 || !name) return -1;
    const u32 id = Name_Z::GetID(name, 0);
    for (s32 i = 0; i < m_EntryCount; ++i) {
        const u8* e = gSbfHeader + kEntries + 16 * i;
        if (LoadBE32(e) != id) continue;
        entry.NameId = id;
        entry.SampleRate = LoadBE16(e + 4);
        entry.LipSyncSize = LoadBE16(e + 6);
        entry.Offset = LoadBE32(e + 8);
        entry.Size = LoadBE32(e + 12);
        for (int c = 0; c < 16; ++c)
            entry.Coefficients[c] = static_cast<s16>(LoadBE16(gSbfHeader + kCoefficients + 32 * i + 2 * c));
        entry.PredScale = LoadBE16(gSbfHeader + kPredScales + 2 * i);
        entry.LoopPredScale = LoadBE16(gSbfHeader + kLoopPredScales + 2 * i);
        return i;
    }
    return -1;
}

void GCSoundBF_Z::Close() {
    if (m_Streaming && gData.StreamMgr) gData.StreamMgr->Close(&m_Client, true);
    m_Streaming = false;
    m_FileSize = 0;
    m_EntryCount = 0;
    m_Open = false;
}
