// File_Z: opening, memory and handle reads, writes and the cursor.
#include "Engine/Core/File_Z.h"

#include <cstring>

#include "Engine/Core/MemoryManager_Z.h"

namespace {
// Next multiple of 32: 33 gives 64, 64 stays 64, and 0 stays 0.
u32 Rounded32(s32 size) { return (static_cast<u32>(size) + 31u) & ~31u; }
}  // namespace

// The buffer belongs to this class, so it is freed here; the base destructor closes only the
// platform file.
File_Z::~File_Z() { Close(); }

void File_Z::FreeBuffer() {
    if (m_Buffer) Z_Free(m_Buffer);
    m_Buffer = nullptr;
}

bool File_Z::Open(const char* name, u32 flags) {
    // A file already in memory stays as it is, and the new name is ignored.
    if (m_Buffer) return true;
    if (!FileHdl_Z::Open(name, flags)) return false;
    m_Name.StrCpy(name);
    m_Cursor = 0;
    m_Size = 0;
    if ((flags & FILE_WRITE) || !(flags & FILE_READ)) return true;
    m_Size = FileHdl_Z::GetSize();
    // The handle stays open and reads go through it; no buffer is made.
    if (flags & FILE_HANDLE) return true;
    // An empty file counts as a failed open when it is to be loaded whole.
    if (m_Size <= 0) {
        m_Size = 0;
        FileHdl_Z::Close();
        return false;
    }
    const u32 rounded = Rounded32(m_Size);
    m_Buffer = static_cast<u8*>(Z_Alloc(rounded, "File_Z", __FILE__, __LINE__, 32));
    if (!m_Buffer) {
        m_Size = 0;
        FileHdl_Z::Close();
        return false;
    }
    // Clears the padding behind the data: for 33 bytes, the last 31 of the 64 allocated.
    std::memset(m_Buffer + m_Size, 0, rounded - static_cast<u32>(m_Size));
    const bool ok = FileHdl_Z::Read(m_Buffer, m_Size) == m_Size;
    const u32 error = m_Error;
    // Once the handle is closed, IsOpened is false, and that is what sends Read and the seeks to
    // the buffer.
    FileHdl_Z::Close();
    if (!ok) {
        // A drive error: nothing of the file may be parsed. The handle keeps the reason.
        FreeBuffer();
        m_Size = 0;
        // A short host read fails without setting a code, so the general one is used.
        m_Error = error ? error : FILE_ERROR_OPEN;
        return false;
    }
    m_Cursor = 0;
    return true;
}

void File_Z::Init(s32 size, const char* data) {
    FreeBuffer();
    if (size < 0) size = 0;
    m_Size = size;
    m_Cursor = 0;
    // A size of 0 still gets 32 bytes, so the buffer exists for an empty memory file. Null data
    // leaves the content all zero.
    const u32 rounded = Rounded32(size) ? Rounded32(size) : 32u;
    m_Buffer = static_cast<u8*>(Z_Alloc(rounded, "File_Z", __FILE__, __LINE__, 32));
    if (!m_Buffer) {
        m_Size = 0;
        return;
    }
    std::memset(m_Buffer, 0, rounded);
    if (data && size > 0) std::memcpy(m_Buffer, data, static_cast<size_t>(size));
}

bool File_Z::Read(void* dest, u32 n) {
    if (n == 0) return true;
    if (IsOpened()) {
        const bool ok = FileHdl_Z::Read(dest, static_cast<s32>(n)) == static_cast<s32>(n);
        // In handle mode the cursor moves by n even if the read failed.
        m_Cursor += static_cast<s32>(n);
        return ok;
    }
    if (!m_Buffer || m_Cursor >= m_Size || !dest) return false;
    // A read that runs past the end copies what is there, and fails.
    const u32 left = static_cast<u32>(m_Size - m_Cursor);
    const u32 count = n < left ? n : left;
    if (count < 32) {
        u8* d = static_cast<u8*>(dest);
        for (u32 i = 0; i < count; ++i) d[i] = m_Buffer[m_Cursor + i];
    } else {
        std::memcpy(dest, m_Buffer + m_Cursor, count);
    }
    m_Cursor += static_cast<s32>(count);
    return count == n;
}

bool File_Z::Write(const void* src, u32 n) {
    if (n == 0) return true;
    return FileHdl_Z::Write(src, static_cast<s32>(n)) == static_cast<s32>(n);
}

void File_Z::Close() {
    FileHdl_Z::Close();
    FreeBuffer();
    m_Size = 0;
    m_Cursor = 0;
}

s32 File_Z::SeekTo(s32 offset, u32 whence) {
    if (IsOpened()) {
        // A failed seek leaves -1 in the cursor as well as in the result.
        m_Cursor = FileHdl_Z::Seek(offset, static_cast<s32>(whence));
        return m_Cursor;
    }
    // Added in 64 bits so that a large offset cannot overflow before the clamp. With a size of 100
    // and whence 2, -10 gives 90 and +10 gives 100.
    s64 pos = whence == 1 ? static_cast<s64>(m_Cursor) + offset : whence == 2 ? static_cast<s64>(m_Size) + offset : offset;
    if (pos < 0) pos = 0;
    if (pos > m_Size) pos = m_Size;
    m_Cursor = static_cast<s32>(pos);
    return m_Cursor;
}

void File_Z::SetCurPos(u32 pos) {
    if (IsOpened()) {
        m_Cursor = static_cast<s32>(pos);
        FileHdl_Z::Seek(static_cast<s32>(pos), 0);
        return;
    }
    // Compared unsigned, so a negative position cast to u32 lands at the end, not before the
    // start.
    m_Cursor = pos > static_cast<u32>(m_Size) ? m_Size : static_cast<s32>(pos);
}
