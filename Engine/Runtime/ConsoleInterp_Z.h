// ConsoleInterp_Z: the command-script interpreter, a manipulator of group 2 owned by the console.
//
// It keeps a stack of open script files (the last one runs; a script that starts another waits
// for it to end) and a stack of pushed commands, the lines game and engine code queue for later
// frames. A normal script runs one command line per frame; a blocking one runs to its end in one
// frame unless a command raises console flag 1 or 32. Script lines carry comments ("/*" .. "*/"
// and "//") and the parameters "%1" to "%14", filled from the words after the file name.
//
// A script file is read whole by the stream manager; while it is being read the interpreter is
// inactive and touches nothing of the file. The files are held by pointer: the stream manager
// keeps the address of the file it reads into. Main thread only.
#pragma once

#include "Engine/Core/File_Z.h"
#include "Engine/Core/Stream_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

constexpr s32 INTERP_MAX_PUSHED = 2048;
constexpr s32 INTERP_COMMAND_SIZE = 80;       // a pushed command holds at most 79 characters
constexpr s32 INTERP_NAME_SIZE = 64;          // a file name or a parameter holds at most 63
constexpr s32 INTERP_MAX_FILE_PARAMS = 14;    // "%1" to "%14"
constexpr s32 INTERP_LINE_SIZE = 1120;        // a script line holds at most 1,119 characters
constexpr s32 INTERP_EXPANDED_SIZE = 1088;    // a line after its parameters are filled in
constexpr s32 INTERP_MAX_NESTED = 64;         // scripts open at once (one started by another)
constexpr u32 INTERP_MODE_BLOCKING = 0x10000;
constexpr ActivableGroup_Z INTERP_GROUP = 2;

class ConsoleInterp_Z;

// One open script file; the stream manager calls it back while it is read from disc.
class FileInterp_Z : public BaseStream_Z, public Alloc_Z {
public:
    void StreamOpened(s32 size, s32 userValue) override { Opened(size, userValue); }
    void StreamReaded(s32 size, s32 userValue) override { Readed(size, userValue); }
    // The file is open: make the memory file and read it whole into it.
    void Opened(s32 size, s32 context);
    // The text is in memory: the interpreter runs again.
    void Readed(s32 size, s32 context);

    // Fills "%n" from the parameters into out; false when the line has no "%", a "%" is not followed
    // by a digit, or the result does not fit (the line is then run as it stands).
    bool ReplaceParams(const char* line, String_Z<INTERP_EXPANDED_SIZE>& out) const;
    bool IsBlocking() const { return (Mode & INTERP_MODE_BLOCKING) != 0; }

    File_Z Text;
    s32 Line = 0;          // lines handled so far
    s32 CommentDepth = 0;  // open "/*" at the current line
    s32 PushedMark = 0;    // StackCommNb when the file was started
    u32 Mode = 0;
    char Name[INTERP_NAME_SIZE] = {};
    s32 NbParam = 0;
    char Params[CONSOLE_MAX_PARAMS][INTERP_NAME_SIZE] = {};
    // True from the open request until the whole text is in memory.
    bool Loading = false;
    // A line of it held a command (a script with none is said when it ends).
    bool HadCommand = false;
    ConsoleInterp_Z* Owner = nullptr;
};

class ConsoleInterp_Z : public Manipulator_Z {
public:
    struct PushedCommand_Z {
        u32 Id;  // Name_Z id of the whole text
        char Text[INTERP_COMMAND_SIZE];
    };

    ConsoleInterp_Z() = default;
    void Init() override;
    ~ConsoleInterp_Z() override;
    void Update(f32 dt) override;

    // Runs a text held in memory (a copy of size bytes) as a blocking script.
    void Start(const char* text, s32 size);
    // Starts a script file: words[1] is the file name, words[2..count-1] its parameters. The file
    // runs blocking when console flag 16 was set (it is cleared). False, with a report and nothing
    // changed, when the name or a parameter does not fit, the file is not on the disc, 64 scripts
    // are open already (a script that sources itself would run for ever), or the stream manager
    // refuses the open.
    bool Start(const char* name, const char* const* words, s32 count);

    // Strips comments, fills parameters (script lines) and runs the line; noCommand tells whether
    // anything was left to run. The line is modified in place.
    bool DoCommand(u32 source, char* line, s32& depth, bool& noCommand, FileInterp_Z* file);

    // Queues a command: with next on the top (run next), else below every command queued since the
    // running file started. False, with a report, when the text has 80 characters or more or 2,048
    // commands wait.
    bool PushCommand(const char* text, bool next);
    bool IsCommand(u32 id) const;
    s32 GetNbPushed() const { return StackCommNb; }
    // Record i (0 the bottom, GetNbPushed() - 1 the top, the next one run).
    const PushedCommand_Z& GetPushed(s32 i) const { return m_Pushed[i]; }

    s32 GetNbFiles() const { return m_Files.GetSize(); }
    // The running file, or null.
    FileInterp_Z* GetCurrentFile() const { return m_Files.GetSize() ? m_Files[m_Files.GetSize() - 1] : nullptr; }
    // The stream has given up on the running file (refused, missing or unreadable): it is dropped.
    void DropLoadingFile(FileInterp_Z* file);

private:
    void CloseCurrentFile();
    s32 Mark() const;

    s32 StackCommNb = 0;
    PushedCommand_Z m_Pushed[INTERP_MAX_PUSHED];
    DynArray_Z<FileInterp_Z*, 8, 0, 0, 4> m_Files;
};

// The console's interpreter, made through the class registry on first use (or directly when there
// is no registry); null when it cannot be made.
ConsoleInterp_Z* GetOrCreateConsoleInterp();
BaseObject_Z* NewConsoleInterp();
