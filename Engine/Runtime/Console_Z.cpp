// The console's commands, variables and message entries.
#include "Engine/Runtime/Console_Z.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Platform/OS/OS.h"

bool Console_Z::Init() { return true; }
bool Console_Z::InitConsole() { return false; }
void Console_Z::CloseConsole() {}
void Console_Z::Update(f32) {}

void Console_Z::AddCommand(const char* name, bool (*function)(), const char*) {
    if (!name || m_CommandCount >= 64) return;
    Command& c = m_Commands[m_CommandCount++];
    std::snprintf(c.name, sizeof c.name, "%s", name);
    c.function = function;
}

s32 Console_Z::InterpCommand(const char* line, u32) {
    if (!line) return 0;
    // Words are separated by blanks; a double-quoted word keeps its blanks and loses its quotes.
    m_NbParam = 0;
    const char* p = line;
    while (*p && m_NbParam < 20) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
        if (!*p) break;
        char* out = m_Params[m_NbParam];
        u32 n = 0;
        if (*p == '"') {
            ++p;
            while (*p && *p != '"') {
                if (n < 255) out[n++] = *p;
                ++p;
            }
            if (*p == '"') ++p;
        } else {
            while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
                if (n < 255) out[n++] = *p;
                ++p;
            }
        }
        out[n] = 0;
        ++m_NbParam;
    }
    if (m_NbParam == 0) return 0;
    for (s32 i = m_CommandCount - 1; i >= 0; --i)
        if (strcasecmp(m_Commands[i].name, m_Params[0]) == 0) return m_Commands[i].function() ? 1 : 0;
    return 0;
}

void Console_Z::SetVar(const char* name) {
    if (!name || IsVar(name) || m_VarCount >= 32) return;
    std::snprintf(m_Vars[m_VarCount++], 32, "%s", name);
}

bool Console_Z::IsVar(const char* name) const {
    for (s32 i = 0; i < m_VarCount; ++i)
        if (strcasecmp(m_Vars[i], name) == 0) return true;
    return false;
}

void Console_Z::PrintBoxString(const char* title, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OSReport("%s\r\n", title ? title : "");
    OSReport("%s\r\n", text);
}

void Console_Z::PrintErrorString(u64, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    OSReport("%s\r\n", text);
}

void Console_Z::PopErrorString(u64, const char* text) {
    if (text && *text) OSReport("%s\r\n", text);
}
