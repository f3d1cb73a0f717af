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
    bool IsVar(const char* name) const;

    // The words of the line being run (word 0 is the command); valid until the next line is parsed.
    s32 GetNbParam() const { return m_NbParam; }
    const char* GetParamStr(u32 i) const { return i < static_cast<u32>(m_NbParam) ? m_Params[i] : ""; }
    bool IsParamFloat(u32 i) const { return i < static_cast<u32>(m_NbParam) && m_ParamIsFloat[i]; }
    f32 GetParamFloat(u32 i) const { return IsParamFloat(i) ? m_ParamFloat[i] : 0.0f; }

    // Console flags (32: scripts and queued commands wait).
    void EnableFlag(u32 bits) { m_Flag |= bits; }
    void DisableFlag(u32 bits) { m_Flag &= ~bits; }
    u32 IsFlagEnable(u32 bits) const { return m_Flag & bits; }

    // Marks the objects the console holds for the collection of unreferenced objects.
    void MarkHandles() {}

    // A titled message for the debug output (fatal start-up errors); does not touch the console.
    static void PrintBoxString(const char* title, const char* format, ...) __attribute__((format(printf, 2, 3)));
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
    s32 m_VarCount = 0;

    static constexpr s32 MaxParams = 16;
    s32 m_NbParam = 0;
    char m_ParamText[MaxParams][256] = {};
    const char* m_Params[MaxParams] = {};
    bool m_ParamIsFloat[MaxParams] = {};
    f32 m_ParamFloat[MaxParams] = {};
    u32 m_Flag = 0;
};
