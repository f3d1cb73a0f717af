// The console's message entries and its message buffer.
#include <cstdio>
#include <cstring>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"
#include "Platform/OS/OS.h"

namespace {


// Formats console messages and sends them to the message buffer, to OSReport, or to both, dropping
// them while DEBUG_DISABLE_CONSOLE is set. PrintErrorString and PopErrorString reach the buffer
// through MessageError of the current console, which passes the arguments on to MessageBold.
// MessageBold asks AddString for room, then records the line and appends it. m_Buffer, m_BufferLen
// and m_Lines have to change together, because each record points into the buffer.
bool Silenced() { return (gGlobals.DebugFlags & DEBUG_DISABLE_CONSOLE) != 0; }

// MessageBold takes its va_list by reference, so a caller with loose arguments needs this wrapper
// to build one.
void BoldLine(Console_Z& c, const char* format, ...) {
    va_list args;
    va_start(args, format);
    c.MessageBold(format, args);
    va_end(args);
}

} // namespace

void Console_Z::PrintErrorString(u64 errorFlags, const char* format, ...) {
    if (Silenced() || !format) return;
    va_list args;
    va_start(args, format);
    if (gGlobals.Cons) {
        gGlobals.Cons->MessageError(false, errorFlags, format, args);
    } else {
        char text[CONSOLE_FORMAT_SIZE];
        std::vsnprintf(text, sizeof text, format, args);
        OSReport("%s\r\n", text);
    }
    va_end(args);
}

void Console_Z::PopErrorString(u64 errorFlags, const char* format, ...) {
    if (Silenced() || !format || !gGlobals.Cons) return;
    va_list args;
    va_start(args, format);
    gGlobals.Cons->MessageError(true, errorFlags, format, args);
    va_end(args);
}

void Console_Z::PrintBoxString(const char* title, const char* format, ...) {
    if (Silenced() || !format) return;
    char text[CONSOLE_FORMAT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OSReport("%s\r\n", title ? title : "");
    OSReport("%s\r\n", text);
}

void Console_Z::MessageStatus(u32 status, const char* format, ...) {
    if (Silenced() || !format) return;
    char text[CONSOLE_FORMAT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DisplayStatus(status, text);
}

// An error line goes to the buffer and, marked as an error, to the debug output (standard error and
// the --log file on the host): a headless run shows what went wrong in its scripts and commands.
void Console_Z::MessageError(bool, u64, const char* format, va_list& args) {
    if (Silenced() || !format) return;
    char text[CONSOLE_FORMAT_SIZE];
    // The arguments are read twice, here and in MessageBold, and a va_list cannot be read again
    // after vsnprintf, so this pass uses a copy.
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    MessageBold(format, args);
    OSReport("Error: %s\n", text);
}

void Console_Z::PrintWarning(const char* format, ...) {
    if (Silenced() || !format) return;
    char text[CONSOLE_FORMAT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OSReport("Warning: %s\n", text);
    // The prefix takes 9 of the 1,023 characters MessageBold keeps, so a full-length text loses
    // its last 9 in the buffer.
    BoldLine(*this, "Warning: %s", text);
}

void Console_Z::MessageBold(const char* format, va_list& args) {
    if (!m_Buffer || Silenced() || !format) return;
    // The line with room for its "\r\n".
    char line[CONSOLE_FORMAT_SIZE + 2];
    std::vsnprintf(line, CONSOLE_FORMAT_SIZE, format, args);
    const s32 length = static_cast<s32>(std::strlen(line));

    // Room is made first: trimming changes m_BufferLen, from which the new record takes its start.
    AddString(line);
    ConsoleLine record{m_Buffer + m_BufferLen, length};
    m_Lines.Add(record);

    line[length] = '\r';
    line[length + 1] = '\n';
    line[length + 2] = 0;
    SaveMessage(line);
    // The terminator is copied too but not counted in m_BufferLen, so the next line overwrites it
    // and the buffer stays one string.
    std::memcpy(m_Buffer + m_BufferLen, line, static_cast<size_t>(length) + 3);
    m_BufferLen += length + 2;
    Flush();
}

void Console_Z::AddString(const char* text) {
    if (!m_Buffer || !text) return;
    if (m_BufferLen == 0) m_Lines.Empty();
    const s32 textLen = static_cast<s32>(std::strlen(text));
    // The 4 covers the "\r\n", the terminator and one spare byte. For a text of 1,000 characters,
    // lines leave the front until at most 23,572 are held.
    while (m_BufferLen > 0 && m_BufferLen + textLen + 4 > CONSOLE_MESSAGE_SIZE) {
        // The first line, its carriage return and the line feed after it; the whole text when it
        // holds no carriage return.
        const char* cr = static_cast<const char*>(std::memchr(m_Buffer, '\r', static_cast<size_t>(m_BufferLen)));
        s32 removed = cr ? static_cast<s32>(cr - m_Buffer) + 1 : m_BufferLen;
        if (removed < m_BufferLen && m_Buffer[removed] == '\n') ++removed;

        // The extra byte moves the terminator along with the text.
        std::memmove(m_Buffer, m_Buffer + removed, static_cast<size_t>(m_BufferLen - removed) + 1);
        m_BufferLen -= removed;
        // Walking backwards lets Remove act without an unvisited record being skipped. Records
        // that start before the cut belong to removed text; the others slide down with theirs.
        for (s32 i = m_Lines.GetSize() - 1; i >= 0; --i) {
            if (m_Lines[i].Start < m_Buffer + removed) m_Lines.Remove(i);
            else m_Lines[i].Start -= removed;
        }
    }
}
