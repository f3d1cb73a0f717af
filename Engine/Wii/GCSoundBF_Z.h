// GCSoundBF_Z: the reader of the sound resource file (".SGC"): a 53,248-byte header of up to 1,023
// dialogue entries, then the dialogue lines (lip-sync bytes and mono ADPCM) the streams read.
//
// The header lives in one static buffer, so one file is open at a time. Open hands the file to
// the stream manager; its completions (Opened, Readed) arrive on the main thread.
#pragma once

#include "Engine/Core/Stream_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Types_Z.h"

constexpr u32 SBF_HEADER_SIZE = 53248;
constexpr u32 SBF_IDENTIFICATION = 0x000103EB;
constexpr s32 SBF_MAX_ENTRIES = 1023;

// One dialogue entry.
struct SBFEntry {
    u32 NameId = 0;        // Name_Z of the line's name followed by ".DSP"
    u16 SampleRate = 0;
    u16 LipSyncSize = 0;
    u32 Offset = 0;        // of the line's data in the file
    u32 Size = 0;          // lip-sync bytes and ADPCM samples
    s16 Coefficients[16] = {};
    u16 PredScale = 0;
    u16 LoopPredScale = 0;
};

class GCSoundBF_Z {
public:
    GCSoundBF_Z() = default;
    ~GCSoundBF_Z();

    // Opens name + ".SGC" through the stream manager; the answer comes later (Opened, Readed).
    s32 Open(String_Z<256>& name);
    void Close();
    // The entry of a dialogue line by its name (".DSP" appended by the caller): its index, or -1.
    s32 Get(const char* name, SBFEntry& entry);

    // The stream manager's completions.
    void Opened(s32 error, s32 size, s32 userValue);
    void Readed(s32 error, s32 size, s32 userValue);

    s32 GetEntryCount() const { return m_EntryCount; }
    // The size of the open file (entries are checked against it), and its stream: dialogue streams
    // take over its identifier to read from the same file.
    u32 GetFileSize() const { return m_FileSize; }
    BaseStream_Z& GetStream() { return m_Client; }
    const char* GetPath() const { return m_Path; }
    bool IsOpen() const { return m_Open; }

    static u8 gSbfHeader[SBF_HEADER_SIZE];

private:
    struct Client : BaseStream_Z {
        GCSoundBF_Z* Owner = nullptr;
        void StreamOpened(s32 size, s32 userValue) override { Owner->Opened(0, size, userValue); }
        void StreamReaded(s32 size, s32 userValue) override { Owner->Readed(0, size, userValue); }
    };
    Client m_Client;
    u32 m_FileSize = 0;
    bool m_Streaming = false;  // the stream manager holds the file
    String_Z<256> m_Path;
    s32 m_EntryCount = 0;
    bool m_Open = false;
};
