// File_Z: a file read whole into a 32-byte aligned memory buffer (a memory file) or, for writing
// and reads through the handle (FILE_HANDLE), kept open as a handle file; with the text readers
// of scripts, parameter files and text resources.
//
// Every text reader takes the capacity of its output (the String_Z and array overloads pass it):
// a longer token or line is truncated, still consumed whole, and reported.
// A File_Z belongs to one thread at a time.
#pragma once

#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Includes/String_Z.h"

class File_Z : public FileHdl_Z {
public:
    File_Z() = default;
    ~File_Z() override;

    // Flags FILE_READ, FILE_WRITE, FILE_HANDLE. A memory file is read whole; a failed read of it
    // (a drive error) frees the buffer, keeps the error code and answers false.
    bool Open(const char* name, u32 flags);
    // Makes a memory file of size bytes, a copy of data when data is given (else zeros).
    void Init(s32 size, const char* data);
    // Reads n bytes; false past the end (a memory read never goes beyond the buffer).
    bool Read(void* dest, u32 n);
    // Writes n bytes through the handle; false when not all of them were written (no handle file).
    bool Write(const void* src, u32 n);
    void Close();
    void Flush() {
        if (IsOpened()) FileHdl_Z::Flush();
    }

    s32 GetCurPos() const { return IsOpened() ? FileHdl_Z::GetCurPos() : m_Cursor; }
    s32 GetSize() { return IsOpened() ? FileHdl_Z::GetSize() : m_Size; }
    s32 SeekTo(s32 offset, u32 whence);
    void SetCurPos(u32 pos);
    bool IsEOF() const { return m_Cursor >= m_Size; }
    // The bytes a read file holds past the cursor (memory or handle file); 0 for a write file.
    s32 GetBytesLeft() const { return m_Size > m_Cursor ? m_Size - m_Cursor : 0; }
    const u8* GetBuffer() const { return m_Buffer; }
    const char* GetName() const { return m_Name; }

    // Text readers; blanks are space, tab, carriage return and line feed.
    char ReadChar();
    bool GotoNextString();
    bool ReadString(char* out, u32 capacity);
    bool ReadStringNumber(char* out, u32 capacity);
    bool ReadInt(s32* value);
    bool ReadInt(u32* value);
    bool ReadShort(u16* value);
    bool ReadFloat(f32* value);
    bool ReadStringUnderQuote(char* out, u32 capacity);
    bool ReadLine(char* out, u32 capacity);
    // Cut tokens: with reports off the readers stay silent and a caller that reports cuts itself
    // (with its own context) asks TakeCut whether a read since the last TakeCut was cut.
    void SetCutReports(bool on) { m_CutReports = on; }
    bool TakeCut() {
        const bool cut = m_LastCut;
        m_LastCut = false;
        return cut;
    }

    template <int N> bool ReadString(String_Z<N>& s) { return ReadString(s.Get(), N); }
    template <int N> bool ReadStringNumber(String_Z<N>& s) { return ReadStringNumber(s.Get(), N); }
    template <int N> bool ReadStringUnderQuote(String_Z<N>& s) { return ReadStringUnderQuote(s.Get(), N); }
    template <int N> bool ReadLine(String_Z<N>& s) { return ReadLine(s.Get(), N); }
    template <size_t N> bool ReadString(char (&s)[N]) { return ReadString(s, static_cast<u32>(N)); }
    template <size_t N> bool ReadStringNumber(char (&s)[N]) { return ReadStringNumber(s, static_cast<u32>(N)); }
    template <size_t N> bool ReadStringUnderQuote(char (&s)[N]) { return ReadStringUnderQuote(s, static_cast<u32>(N)); }
    template <size_t N> bool ReadLine(char (&s)[N]) { return ReadLine(s, static_cast<u32>(N)); }

    static bool DoFileExists(const char* name) { return FileHdl_Z::DoFileExists(name); }
    static bool DoFolderExists(const char* name) { return FileHdl_Z::DoFolderExists(name); }
    static s32 GetFileDate(const char* name) { return FileHdl_Z::GetFileDate(name); }
    static void SetFileDate(const char* name, s32 date) { FileHdl_Z::SetFileDate(name, date); }

private:
    void FreeBuffer();
    void Back() { SetCurPos(static_cast<u32>(m_Cursor - 1)); }

    u8* m_Buffer = nullptr;
    s32 m_Size = 0;
    s32 m_Cursor = 0;
    String_Z<512> m_Name;
    bool m_CutReports = true;
    bool m_LastCut = false;

    void NoteCut(bool cut) { m_LastCut = m_LastCut || cut; }
    bool CutReports() const { return m_CutReports; }
};
