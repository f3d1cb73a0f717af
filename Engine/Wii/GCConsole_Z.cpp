// The platform console: folders, and the message buffer emptied after each line.
#include "Engine/Wii/GCConsole_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/PopupMenu_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"

namespace {
}

GCConsole_Z::GCConsole_Z() { m_PopupMenu = new PopupMenu_Z; }

GCConsole_Z::~GCConsole_Z() { m_Folders.Flush(); }

bool GCConsole_Z::InitConsole() {
    InitFolders();
    EnableFlag(CONSOLE_STARTED);
    return true;
}

void GCConsole_Z::CloseConsole() {}

void GCConsole_Z::InitFolders() {
    static const char* const names[4] = {"System Infos", "Message", "Script", ""};
    void (GCConsole_Z::*const draws[4])(f32) = {&GCConsole_Z::SystemDraw, &GCConsole_Z::MessageDraw,
                                                &GCConsole_Z::ScriptDraw, nullptr};
    // When the array cannot be sized, the folder mask is left untouched as well.
    if (!m_Folders.SetSize(4, false)) return;
    for (s32 i = 0; i < 4; ++i) {
        StrCopyBounded_Z(m_Folders[i].Name, sizeof m_Folders[i].Name, names[i]);
        m_Folders[i].Draw = draws[i];
    }
    InitConsoleSystem();
    // Bit i of the mask stands for folder i. All four are set explicitly, so the outcome does not
    // depend on the earlier mask: only bit 0 remains of them.
    DisableFolder(1u << 1);
    DisableFolder(1u << 2);
    DisableFolder(1u << 3);
    EnableFolder(1u << 0);
}

void GCConsole_Z::Update(f32 dt) {
    Console_Z::Update(dt);
    // The mask has 32 bits and a shift by 32 or more is undefined, hence the bound. The last
    // folder has no draw function, hence the null test.
    for (s32 i = 0; i < m_Folders.GetSize() && i < 32; ++i)
        if ((m_FolderMask & (1u << i)) && m_Folders[i].Draw) (this->*m_Folders[i].Draw)(dt);
}

void GCConsole_Z::Flush() {
    if (gData.DebugFlags & DEBUG_INGAME_CONSOLE) return;
    // Text and length are reset together, so that the next line starts at the beginning of the
    // buffer.
    if (m_Buffer) m_Buffer[0] = 0;
    m_BufferLen = 0;
}

void GCConsole_Z::DisplayStatus(u32, const char*) {}

void GCConsole_Z::SaveMessage(const char* line) {
    // Reported before the records are emptied, so a line held in them would still be readable.
    ExceptionReport(line);
    m_Lines.Empty();
}
