// UserDefine_Z: the text's record, its conversion into lines and the line walk.
#include "Engine/Scene/UserDefine_Z.h"

#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/ReadCursor_Z.h"

namespace {
// Turns a stored command text into a buffer of lines and hands them out one by one. Load finds the
// text in the data block, Set copies it, MakeCommandList replaces the copy with the converted
// buffer, and GetNextCommand moves Position through it. A returned line stays usable only until
// the buffer is replaced or freed.
constexpr u32 kZeroTerminated = 0xFFFFFFFFu;
constexpr char kLineFeed = 10;
constexpr char kReturn = 13;
}  // namespace

void UserDefineCmd_Z::Free() {
    if (Text) Z_Free(Text);
    Text = nullptr;
    Length = 0;
    Position = 0;
}

bool UserDefineCmd_Z::Set(const char* raw, u32 n) {
    Free();
    // An empty text counts as success and leaves no text. The upper bound keeps n, and n + 1 for
    // the final zero, within a signed 32-bit length.
    if (n == 0 || n >= 0x7FFFFFFFu) return n == 0;
    char* copy = static_cast<char*>(Z_Alloc(n + 1, "UserDefine_Z", __FILE__, __LINE__, 4));
    if (!copy) return false;
    std::memcpy(copy, raw, n);
    copy[n] = 0;
    Text = copy;
    Length = static_cast<s32>(n);
    MakeCommandList();
    // MakeCommandList frees the text when its own allocation fails, so a null Text is the sign of
    // failure.
    return Text != nullptr;
}

void UserDefineCmd_Z::MakeCommandList() {
    if (!Text) return;
    u32 count = 0;
    // This first pass measures exactly what the second writes: "[a;b]" has 5 characters and gives
    // 4, namely a, line feed, carriage return, b.
    for (s32 i = 0; i < Length; ++i) {
        const char c = Text[i];
        if (c == '[' || c == ']') continue;
        count += c == ';' ? 2 : 1;
    }
    char* lines = static_cast<char*>(Z_Alloc(count + 1, "UserDefine_Z", __FILE__, __LINE__, 4));
    if (!lines) {
        Free();
        return;
    }
    u32 at = 0;
    for (s32 i = 0; i < Length; ++i) {
        const char c = Text[i];
        if (c == '[' || c == ']') continue;
        if (c == ';') {
            lines[at++] = kLineFeed;
            lines[at++] = kReturn;
        } else {
            lines[at++] = c;
        }
    }
    lines[at] = 0;
    Z_Free(Text);
    Text = lines;
    Length = static_cast<s32>(count);
    Position = 0;
}

char* UserDefineCmd_Z::GetNextCommand(u32& length) {
    length = 0;
    if (!Text || Position >= Length) return nullptr;
    const s32 start = Position;
    s32 end = start;
    while (end < Length && Text[end] != kLineFeed) ++end;
    length = static_cast<u32>(end - start);
    // Skipping the whole run of separators and spaces merges empty lines, so "a;;b" gives "a" then
    // "b". A text that starts with ';' still gives a first line of length 0 with a non-null
    // pointer, so the pointer, not the length, marks the end.
    Position = end;
    while (Position < Length && (Text[Position] == kReturn || Text[Position] == kLineFeed || Text[Position] == ' ')) ++Position;
    return Text + start;
}

void UserDefine_Z::Load(ReadCursor_Z& cursor) {
    const u32 stated = cursor.ReadU32();
    // The former text goes before any check, so a failed read leaves no text rather than an old
    // one.
    Cmd.Free();
    if (cursor.Failed() || stated == 0) return;
    if (stated == kZeroTerminated) {
        // The text runs to its zero byte, which must lie inside the block.
        const u8* at = cursor.Current();
        const void* zero = std::memchr(at, 0, cursor.Remaining());
        // Without it the record is broken: the cursor fails and the class manager reports it.
        if (!zero) {
            cursor.Fail();
            return;
        }
        const u32 n = static_cast<u32>(static_cast<const u8*>(zero) - at);
        Cmd.Set(reinterpret_cast<const char*>(at), n);
        cursor.Skip(n + 1);
        return;
    }
    const u8* text = cursor.Take(stated);
    if (!text) return;
    Cmd.Set(reinterpret_cast<const char*>(text), stated);
}
