// GCConsole_Z: the console class that the program's entry creates.
//
// It empties the message buffer after each line unless the in-game console is on (debug flag
// 0x800), passes each line to the exception reporter, and keeps the display folders.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Console_Z.h"

class GCConsole_Z;

// One display folder: a name and the function that draws it, or none.
struct Folder_Z {
    char Name[128];
    void (GCConsole_Z::*Draw)(f32 dt);
};

class GCConsole_Z : public Console_Z {
public:
    // Also creates the console's pop-up menu.
    GCConsole_Z();
    ~GCConsole_Z() override;
    // The folders, then console flag 64; answers 1.
    bool InitConsole() override;
    void CloseConsole() override;
    // The pop-up menu, then the draw function of every shown folder.
    void Update(f32 dt) override;
    // Empties the message buffer unless Globals::DebugFlags has 0x800.
    void Flush() override;
    void DisplayStatus(u32 status, const char* text) override;
    // To the exception reporter; then the line records are emptied.
    void SaveMessage(const char* line) override;

    // Exactly four folders: "System Infos", "Message", "Script" and an empty one; only folder 0 shown.
    void InitFolders();
    void InitConsoleSystem() {}
    void SystemDraw(f32) {}
    void MessageDraw(f32) {}
    void ScriptDraw(f32) {}

    s32 GetNbFolder() const { return m_Folders.GetSize(); }
    const Folder_Z& GetFolder(s32 i) const { return m_Folders[i]; }

private:
    DynArray_Z<Folder_Z, 16, 0, 0, 4> m_Folders;
};
