// The console's entries to the command-script interpreter and its queue of pushed commands, and
// the script commands "SouRCe" and "BSouRCe".
//
// The interpreter is made on first use: by the first script started, or by the first command
// queued (so that commands queued during start-up are kept).
#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Core/Globals_Z.h"

// Gives the console its script interpreter on demand and forwards script and queue requests to it.
// This function returns the console's interpreter or makes one, through the class manager when the
// class is registered there and through NewConsoleInterp otherwise, then stores it and deactivates
// it. PushCommand and the two script commands come through here, while the query methods never
// create one and answer false, 0 or null without it.
ConsoleInterp_Z* GetOrCreateConsoleInterp() {
    Console_Z* cons = gGlobals.Cons;
    if (!cons) return nullptr;
    if (ConsoleInterp_Z* interp = cons->GetInterp()) return interp;
    ConsoleInterp_Z* interp = nullptr;
    if (gGlobals.ClassMgr && gGlobals.ClassMgr->GetClassIndex(Name_Z("ConsoleInterp_Z")) >= 0) {
        BaseObject_ZHdl h = gGlobals.ClassMgr->NewObject(Name_Z("ConsoleInterp_Z"), Name_Z("ConsoleInterp"));
        interp = static_cast<ConsoleInterp_Z*>(h.GetPtr());
    } else {
        interp = static_cast<ConsoleInterp_Z*>(NewConsoleInterp());
        if (interp) interp->Init();
    }
    if (!interp) {
        Console_Z::PrintErrorString(0, "Not enough mem for the script interpreter");
        return nullptr;
    }
    cons->SetInterp(interp);
    interp->Deactivate();
    return interp;
}

void Console_Z::DeleteInterp() {
    ConsoleInterp_Z* interp = m_Interp;
    if (!interp) return;
    // Cleared before the deletion, so that code reached from it finds no interpreter instead of a
    // dying one.
    m_Interp = nullptr;
    // A handle that leads back to this object means the class manager holds it and must delete it;
    // otherwise plain delete is used.
    if (gGlobals.ClassMgr && interp->GetHandle().GetPtr() == interp) gGlobals.ClassMgr->DeleteHandle(interp->GetHandle());
    else delete interp;
}

bool Console_Z::PushCommand(const char* text, bool next) {
    ConsoleInterp_Z* interp = GetOrCreateConsoleInterp();
    return interp && interp->PushCommand(text, next);
}

bool Console_Z::IsCommand(u32 id) { return m_Interp && m_Interp->IsCommand(id); }

s32 Console_Z::NbPushedCommand() { return m_Interp ? m_Interp->GetNbPushed() : 0; }

// Without an interpreter the text is dropped; unlike PushCommand, this does not create one.
void Console_Z::InterpFileBuffer(const char* text, s32 size) {
    if (m_Interp && text) m_Interp->Start(text, size);
}

const char* Console_Z::GetCurrentInterpBuffer() {
    const FileInterp_Z* file = m_Interp ? m_Interp->GetCurrentFile() : nullptr;
    // A file still loading counts as no file, here and in GetCurrentInterpSize, so pointer and
    // size agree.
    if (!file || file->Loading) return nullptr;
    return reinterpret_cast<const char*>(file->Text.GetBuffer());
}

s32 Console_Z::GetCurrentInterpSize() {
    FileInterp_Z* file = m_Interp ? m_Interp->GetCurrentFile() : nullptr;
    if (!file || file->Loading) return 0;
    return file->Text.GetSize();
}

void Console_Z::MarkHandles() {
    if (m_Interp && gGlobals.ClassMgr && m_Interp->GetHandle() != 0) m_Interp->MarkHandles();
}

bool SouRCe_Command() {
    Console_Z* cons = gGlobals.Cons;
    ConsoleInterp_Z* interp = GetOrCreateConsoleInterp();
    if (!interp) {
        // Lowers the flag BSouRCe_Command may have raised, or a later script would run blocking in
        // place of this one.
        cons->DisableFlag(CONSOLE_BLOCKING_NEXT);
        return true;
    }
    const s32 count = cons->GetNbParam();
    const char* words[CONSOLE_MAX_PARAMS];
    // These pointers lead into the console's own words and hold only until the next line is
    // parsed. Word 0, the command itself, is included.
    for (s32 i = 0; i < count && i < CONSOLE_MAX_PARAMS; ++i) words[i] = cons->GetParamStr(static_cast<u32>(i));
    interp->Start(cons->GetParamStr(1), words, count);
    return true;
}

bool BSouRCe_Command() {
    gGlobals.Cons->EnableFlag(CONSOLE_BLOCKING_NEXT);
    return SouRCe_Command();
}
