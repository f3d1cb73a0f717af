// Console_Z: the engine's command interpreter and its message buffer.
//
// Almost everything after start-up is a console command line: typed into scripts, queued by game
// code or built by menus. The console holds the registered commands (a list with a one-entry cache
// in front), parses one line into at most 16 words, runs the command found, and keeps the variables
// that the pre-processor words ("#IF" and its kin) test. It also keeps the message buffer that the
// in-game console shows.
//
// One console per program (`Globals::Cons`), created by the program's entry, used on the main thread
// only. Commands may run other command lines from their handler; the parameters then describe the
// line parsed last.
#pragma once

#include <cstdarg>

#include "Engine/Core/ConsoleHooks_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"

class ConsoleInterp_Z;
class PopupMenu_Z;
class DrawInfo_Z;

// Console flags (`Console_Z::IsFlagEnable`).
constexpr u32 CONSOLE_HOLD_SCRIPT = 1;     // the script interpreter reads no new line
constexpr u32 CONSOLE_SKIP_FRAME = 2;      // skip one frame of script reading
constexpr u32 CONSOLE_BLOCKING_NEXT = 16;  // the next script started by name runs blocking
constexpr u32 CONSOLE_PAUSED = 32;         // scripts and queued commands wait
constexpr u32 CONSOLE_STARTED = 64;        // raised once by the platform console's start-up

// Where a line comes from (`InterpCommand`); it does not change parsing.
constexpr u32 CONSOLE_SOURCE_ENGINE = 0;
constexpr u32 CONSOLE_SOURCE_QUEUED = 1;
constexpr u32 CONSOLE_SOURCE_SCRIPT = 2;

constexpr s32 CONSOLE_MAX_PARAMS = 16;
constexpr s32 CONSOLE_WORD_SIZE = 1024;     // a word holds at most 1,023 characters
constexpr s32 CONSOLE_PIECE_SIZE = 1088;    // a command between ';' holds at most 1,087 characters
constexpr s32 CONSOLE_MAX_VARS = 32;
constexpr s32 CONSOLE_VAR_SIZE = 32;        // a variable name holds at most 31 characters
constexpr s32 CONSOLE_MAX_IF = 8;
constexpr s32 CONSOLE_MESSAGE_SIZE = 24576;
constexpr s32 CONSOLE_FORMAT_SIZE = 1024;   // a formatted message holds at most 1,023 characters
constexpr s32 CONSOLE_SHORT_MAX = 15;

class Console_Z;

// One registered command: a node of the console's list.
struct Command_Z {
    u32 Id;          // Name_Z id of the full name
    u32 ShortId;     // Name_Z id of the capitals and digits of the name (at most 15)
    bool HasShort;   // false when the name has no capital and no digit: it has no short form
    bool (*Function)();
    Command_Z* Next;
    const Console_Z* Owner;  // the console whose list holds the node
};

// One line of the message buffer.
struct ConsoleLine {
    char* Start;  // first character, inside the buffer
    s32 Length;   // without the "\r\n"
};

// The command found by the last successful lookup, tried first by the next one.
extern Command_Z* PrevCommand;

class Console_Z {
public:
    Console_Z();
    virtual ~Console_Z();
    // Creates the message buffer and sets "_MASTER" and "_BIGFILE"; a second call changes nothing.
    virtual bool Init();
    virtual bool InitConsole();
    virtual void CloseConsole();
    virtual void EnableFolder(u32 bits);
    virtual void DisableFolder(u32 bits);
    virtual void EnableFlag(u32 bits);
    virtual void DisableFlag(u32 bits);
    // Forwards to the pop-up menu, when there is one.
    virtual void Update(f32 dt);
    virtual void Draw(DrawInfo_Z& info);
    virtual PopupMenu_Z* GetPopupMenu();
    virtual void Flush();
    virtual void DisplayStatus(u32 status, const char* text);
    virtual void MessageStatus(u32 status, const char* format, ...) __attribute__((format(printf, 3, 4)));
    virtual void SaveMessage(const char* line);
    virtual void SaveWarningMessage(const char* line);
    virtual void MessageError(bool pop, u64 errorFlags, const char* format, va_list& args);

    // Registration and lookup. The help text is not kept; a name registered twice keeps both nodes
    // and the later one is found first.
    void AddCommand(const char* name, bool (*function)(), const char* help);
    // Runs command, or the command named name when it is null; 0 when none is found.
    bool LaunchCommand(const char* line, const char* name, u32 source, Command_Z* command);
    // The node answering to this id (full name or short form), or null. Updates PrevCommand.
    Command_Z* FindCommand(u32 id);
    Command_Z* GetCommandList() const { return m_Commands; }

    // Parses and runs one command; source 0 engine code, 1 queued, 2 script line.
    s32 InterpCommand(const char* line, u32 source);
    // Splits text at ';' outside double quotes and runs each piece.
    s32 InterpCommandLine(const char* text, u32 source);
    s32 NewCommand(const char* text, u32 source);
    // The console's number reader: digits, one '.', an optional leading '-', an 'f' after a '.'.
    static bool InterpFloat(const char* word, f32& value);

    // The words of the line being run; word 0 is the command. Out-of-range words read as "" and 0.
    s32 GetNbParam() const { return m_NbParam; }
    const char* GetParamStr(u32 i) const;
    bool IsParamFloat(u32 i) const;
    // The value of word i; 0.0 when the word is not a number.
    f32 GetParamFloat(u32 i) const;
    // Where the command being run comes from.
    u32 GetSource() const { return m_Source; }

    // Variables: names without values, tested by the pre-processor words. SetVar and UnVar act only
    // while the innermost open "#IF" block runs its lines.
    void SetVar(const char* name);
    void UnVar(const char* name);
    bool IsVar(const char* name) const;
    s32 GetNbVar() const { return m_NbVar; }
    s32 GetIfLevel() const { return m_IfLevel + m_IfOverflow; }

    u32 IsFlagEnable(u32 bits) const { return m_Flag & bits; }

    void DisplayHelp() {}
    // Marks the script interpreter for the handle collection, when it exists.
    void MarkHandles();

    // Command scripts and the queue of pushed commands (run by the script interpreter).
    bool PushCommand(const char* text, bool next);
    bool IsCommand(u32 id);
    s32 NbPushedCommand();
    void InterpFileBuffer(const char* text, s32 size);
    const char* GetCurrentInterpBuffer();
    s32 GetCurrentInterpSize();
    ConsoleInterp_Z* GetInterp() const { return m_Interp; }
    void SetInterp(ConsoleInterp_Z* interp) { m_Interp = interp; }
    // Deletes the interpreter (the console owns it); the destructor calls it.
    void DeleteInterp();

    // Messages. The static entries work before the console exists (to the debug output); every
    // entry is silent while Globals::DebugFlags has 0x40.
    static void PrintErrorString(u64 errorFlags, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void PopErrorString(u64 errorFlags, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void PrintBoxString(const char* title, const char* format, ...) __attribute__((format(printf, 2, 3)));
    void MessageBold(const char* format, va_list& args);
    // One line "Warning: <text>" in the message buffer and on the debug output: input a command
    // ignored while still answering success.
    void PrintWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Makes room in the buffer for a line of this text, trimming whole lines from the front.
    void AddString(const char* text);
    const char* GetMessageBuffer() const { return m_Buffer; }
    s32 GetNbLine() const { return m_Lines.GetSize(); }
    const ConsoleLine& GetLine(s32 i) const { return m_Lines[i]; }
    u32 GetFolderMask() const { return m_FolderMask; }

protected:
    bool BlockRuns() const;
    s32 Preprocess();

    Command_Z* m_Commands = nullptr;

    s32 m_NbParam = 0;
    const char* m_Param[CONSOLE_MAX_PARAMS] = {};
    u8 m_ParamIsFloat[CONSOLE_MAX_PARAMS] = {};
    f32 m_ParamFloat[CONSOLE_MAX_PARAMS] = {};
    // The words the parameters point to; valid until the next line is parsed.
    char m_Words[CONSOLE_MAX_PARAMS][CONSOLE_WORD_SIZE] = {};

    s32 m_NbVar = 0;
    char m_Var[CONSOLE_MAX_VARS][CONSOLE_VAR_SIZE] = {};

    s32 m_IfLevel = 0;
    u8 m_IfCond[CONSOLE_MAX_IF] = {};
    // "#IF" blocks opened beyond the eighth level: they skip every line, both branches.
    s32 m_IfOverflow = 0;

    u32 m_Flag = 0;
    u32 m_Source = 0;

    ConsoleInterp_Z* m_Interp = nullptr;
    PopupMenu_Z* m_PopupMenu = nullptr;

    char* m_Buffer = nullptr;
    s32 m_BufferLen = 0;
    DynArray_Z<ConsoleLine, 16, 0, 0, 4> m_Lines;
    u32 m_FolderMask = 2;
};

// The table the program installs so that the engine core reaches the console (GCGlobals).
extern const ConsoleHooks_Z EngineConsoleHooks;

// "SouRCe" and "BSouRCe": start a command script, "BSouRCe" in blocking mode.
bool SouRCe_Command();
bool BSouRCe_Command();
// A console number as a pad, seed or count: truncated toward zero, clamped to the s32 range.
s32 TruncToS32(f32 value);
// A console number as a count or a setting: truncated toward zero, clamped to the u32 range (a
// negative number or NaN gives 0).
u32 TruncToU32(f32 value);
