// Console_Z: the engine's command interpreter (commands, variables, flags) and its message entries.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Console_Z {
public:
    Console_Z() = default;
    virtual ~Console_Z() = default;
    virtual bool Init();
    virtual bool InitConsole();
    virtual void CloseConsole();
    virtual void Update(f32 dt);

    void AddCommand(const char* name, bool (*function)(), const char* help);
    // Parses and runs one command; source 0 engine code, 1 queued, 2 script line.
    s32 InterpCommand(const char* line, u32 source);
    void SetVar(const char* name);

    // The words of the command being run (word 0 is the command), without their quotes.
    s32 GetNbParam() const { return m_NbParam; }
    const char* GetParamStr(u32 i) const { return i < static_cast<u32>(m_NbParam) ? m_Params[i] : ""; }
    bool IsVar(const char* name) const;

    // A titled message for the debug output (fatal start-up errors); does not touch the console.
    static void PrintBoxString(const char* title, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // An error line; before a console shows messages, to the debug output.
    static void PrintErrorString(u64 errorFlags, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // An error line meant to pop up, with the error kinds in force.
    static void PopErrorString(u64 errorFlags, const char* text);

protected:
    struct Command {
        char name[64];
        bool (*function)();
    };
    Command m_Commands[64] = {};
    s32 m_CommandCount = 0;
    char m_Vars[32][32] = {};
    char m_Params[20][256] = {};
    s32 m_NbParam = 0;
    s32 m_VarCount = 0;
};
