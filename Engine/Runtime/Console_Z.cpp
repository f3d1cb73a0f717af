// The console's command list, parameters, variables and flags.
#include "Engine/Runtime/Console_Z.h"

#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/PopupMenu_Z.h"
#include "Engine/Core/Globals_Z.h"

// Keeps the registered commands, the variables and the flags, and sets up and frees the message
// buffer. AddCommand puts nodes in a linked list, FindCommand searches it by id with PrevCommand
// as a shortcut shared by all consoles, and LaunchCommand runs the function found. SetVar, UnVar
// and the parser ask BlockRuns whether the current "#IF" block is active. Init has to succeed
// before messages can be stored, as the buffer is null until then.
Command_Z* PrevCommand = nullptr;

Console_Z::Console_Z() {}

Console_Z::~Console_Z() {
    // The interpreter goes first, while the command list and the buffer still exist.
    DeleteInterp();
    Command_Z* c = m_Commands;
    while (c) {
        Command_Z* next = c->Next;
        // The cache must never outlive the node it points to.
        if (PrevCommand == c) PrevCommand = nullptr;
        Z_Free(c);
        c = next;
    }
    m_Commands = nullptr;
    if (m_Buffer) Z_Free(m_Buffer);
    m_Buffer = nullptr;
    delete m_PopupMenu;
    m_PopupMenu = nullptr;
}

bool Console_Z::Init() {
    if (m_Buffer) return true;
    m_Buffer = static_cast<char*>(Z_Alloc(CONSOLE_MESSAGE_SIZE, "Console Buffer", __FILE__, __LINE__));
    if (!m_Buffer) return false;
    m_Buffer[0] = 0;
    m_BufferLen = 0;
    SetVar("_MASTER");
    SetVar("_BIGFILE");
    return true;
}

bool Console_Z::InitConsole() { return false; }
void Console_Z::CloseConsole() {}
void Console_Z::EnableFolder(u32 bits) { m_FolderMask |= bits; }
void Console_Z::DisableFolder(u32 bits) { m_FolderMask &= ~bits; }

void Console_Z::EnableFlag(u32 bits) { m_Flag |= bits; }

// Lowering CONSOLE_PAUSED while it is set and a big file is open is reported through
// ExceptionFonc_Z; if that call returns, the bits are cleared all the same.
void Console_Z::DisableFlag(u32 bits) {
    const bool openFile = gGlobals.ClassMgr && gGlobals.ClassMgr->IsBigFileOpened();
    if ((bits & CONSOLE_PAUSED) && (m_Flag & CONSOLE_PAUSED) && openFile)
        ExceptionFonc_Z("! (Flag&(1<<5) && _Flag&(1<<5) && gGlobals.ClassMgr->IsBigFileOpened())", __FILE__, __LINE__,
                        nullptr);
    m_Flag &= ~bits;
}

void Console_Z::Update(f32 dt) {
    if (m_PopupMenu) m_PopupMenu->Update(dt);
}

void Console_Z::Draw(DrawInfo_Z&) {
    if (m_PopupMenu) m_PopupMenu->Show(16, 32);
}

PopupMenu_Z* Console_Z::GetPopupMenu() { return m_PopupMenu; }
void Console_Z::Flush() {}
void Console_Z::DisplayStatus(u32, const char*) {}
void Console_Z::SaveMessage(const char*) {}
void Console_Z::SaveWarningMessage(const char* line) { SaveMessage(line); }

void Console_Z::AddCommand(const char* name, bool (*function)(), const char*) {
    if (!name) return;
    char shortName[CONSOLE_SHORT_MAX + 1];
    s32 n = 0;
    // The short form keeps capitals and digits in order: "EnableDebugMOuse" becomes "EDMO".
    // Changing the capitals of a name therefore changes its short form.
    for (const char* p = name; *p && n < CONSOLE_SHORT_MAX; ++p)
        if ((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) shortName[n++] = *p;
    shortName[n] = 0;

    auto* c = static_cast<Command_Z*>(Z_Alloc(sizeof(Command_Z), "Command_Z", __FILE__, __LINE__));
    if (!c) return;
    c->Id = Name_Z::GetID(name, 0);
    c->ShortId = Name_Z::GetID(shortName, 0);
    c->HasShort = n > 0;
    c->Function = function;
    c->Next = m_Commands;
    c->Owner = this;
    m_Commands = c;
}

// Full names and short forms share one id space, so in a list walk the first node that matches by
// either one wins.
static bool Answers(const Command_Z* c, u32 id) { return c->Id == id || (c->HasShort && c->ShortId == id); }

Command_Z* Console_Z::FindCommand(u32 id) {
    // The cache may hold a node of another console: it is used only for one of ours.
    if (PrevCommand && PrevCommand->Owner == this && Answers(PrevCommand, id)) return PrevCommand;
    for (Command_Z* c = m_Commands; c; c = c->Next) {
        if (Answers(c, id)) {
            PrevCommand = c;
            return c;
        }
    }
    return nullptr;
}

bool Console_Z::LaunchCommand(const char*, const char* name, u32 source, Command_Z* command) {
    if (!command) {
        if (!name || !*name) return false;
        command = FindCommand(Name_Z::GetID(name, 0));
        if (!command) return false;
    }
    if (!command->Function) return false;
    // The function may run other command lines, each setting m_Source; restoring it lets the outer
    // command still read its own source afterwards.
    const u32 previous = m_Source;
    m_Source = source;
    const bool result = command->Function();
    m_Source = previous;
    return result;
}

const char* Console_Z::GetParamStr(u32 i) const {
    // An index that was negative before its conversion to u32 becomes very large and also ends
    // here.
    if (i >= static_cast<u32>(m_NbParam) || !m_Param[i]) return "";
    return m_Param[i];
}

bool Console_Z::IsParamFloat(u32 i) const { return i < static_cast<u32>(m_NbParam) && m_ParamIsFloat[i]; }

f32 Console_Z::GetParamFloat(u32 i) const { return IsParamFloat(i) ? m_ParamFloat[i] : 0.0f; }

bool Console_Z::BlockRuns() const {
    if (m_IfOverflow > 0) return false;
    // The innermost condition is enough, because each "#IF" stores 0 when its parent is skipped.
    return m_IfLevel == 0 || m_IfCond[m_IfLevel - 1] != 0;
}

// Setting a name twice keeps one entry. A name of 32 characters or more, or a 33rd variable, is
// refused with an error message and never shortened.
void Console_Z::SetVar(const char* name) {
    if (!name || !BlockRuns() || IsVar(name)) return;
    if (std::strlen(name) >= static_cast<size_t>(CONSOLE_VAR_SIZE)) {
        PrintErrorString(0, "Console variable name too long: %.40s...", name);
        return;
    }
    if (m_NbVar >= CONSOLE_MAX_VARS) {
        PrintErrorString(0, "Too many console variables: %s not set", name);
        return;
    }
    StrCopyBounded_Z(m_Var[m_NbVar++], CONSOLE_VAR_SIZE, name);
}

void Console_Z::UnVar(const char* name) {
    if (!name || !BlockRuns()) return;
    for (s32 i = 0; i < m_NbVar; ++i) {
        if (stricmp(m_Var[i], name) != 0) continue;
        // Closing the gap keeps the names packed in slots 0 to m_NbVar - 1, the range IsVar
        // searches and SetVar appends to.
        for (s32 j = i + 1; j < m_NbVar; ++j) std::memcpy(m_Var[j - 1], m_Var[j], CONSOLE_VAR_SIZE);
        --m_NbVar;
        std::memset(m_Var[m_NbVar], 0, CONSOLE_VAR_SIZE);
        return;
    }
}

bool Console_Z::IsVar(const char* name) const {
    if (!name) return false;
    // Case is ignored, as in UnVar, so "#SET foo" satisfies "#IF FOO".
    for (s32 i = 0; i < m_NbVar; ++i)
        if (stricmp(m_Var[i], name) == 0) return true;
    return false;
}
