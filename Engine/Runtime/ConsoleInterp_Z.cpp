// ConsoleInterp_Z: starting and closing script files, the queue of pushed commands, and the frame's
// work (pushed commands, script lines, comments and parameters).
#include "Engine/Runtime/ConsoleInterp_Z.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The interpreter's refusals go to the debug output: they concern data, not the player.
__attribute__((format(printf, 1, 2))) void InterpReport(const char* format, ...) {
    char text[CONSOLE_FORMAT_SIZE];
    va_list args;
    va_start(args, format);
    // A longer message is cut to the buffer and still ends with a zero.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OSReport("%s\n", text);
}

bool IsBlankLine(const char* line) {
    for (; *line; ++line)
        if (!IsBlank(*line)) return false;
    return true;
}

}  // namespace

BaseObject_Z* NewConsoleInterp() { return new ConsoleInterp_Z; }

void ConsoleInterp_Z::Init() {
    Manipulator_Z::Init();
    SetGroup(INTERP_GROUP);
    StackCommNb = 0;
}

ConsoleInterp_Z::~ConsoleInterp_Z() {
    for (s32 i = 0; i < m_Files.GetSize(); ++i) {
        FileInterp_Z* file = m_Files[i];
        // A file still being read: the stream manager must never write into it again.
        if (gGlobals.StreamMgr && !file->GetID().IsIdle()) gGlobals.StreamMgr->Close(file, true);
        delete file;
    }
    m_Files.Flush();
}

// Index of the lowest pushed command that may run now: those below it were waiting when the
// current script started and stay until it ends. Without a script it is 0, the whole stack. The
// clamp keeps PushCommand from inserting above the top.
s32 ConsoleInterp_Z::Mark() const {
    const FileInterp_Z* file = GetCurrentFile();
    s32 mark = file ? file->PushedMark : 0;
    return mark > StackCommNb ? StackCommNb : mark;
}

bool ConsoleInterp_Z::PushCommand(const char* text, bool next) {
    if (!text) return false;
    // The 80 bytes include the final zero. A longer text is refused, not cut, since a shortened
    // command could mean something else.
    if (std::strlen(text) >= static_cast<size_t>(INTERP_COMMAND_SIZE)) {
        InterpReport("PushCommand: command of 80 characters or more refused: %.79s...", text);
        return false;
    }
    if (StackCommNb >= INTERP_MAX_PUSHED) {
        InterpReport("PushCommand: %d commands wait, refused: %s", INTERP_MAX_PUSHED, text);
        return false;
    }
    s32 slot = StackCommNb;
    // Commands are taken from the top, so inserting at the mark makes this one run last of its
    // group. With mark 2 and 5 commands, records 2 to 4 move to 3 to 5 and the new one takes slot
    // 2.
    if (!next) {
        slot = Mark();
        std::memmove(&m_Pushed[slot + 1], &m_Pushed[slot], sizeof(PushedCommand_Z) * static_cast<size_t>(StackCommNb - slot));
    }
    PushedCommand_Z& rec = m_Pushed[slot];
    std::memset(rec.Text, 0, sizeof rec.Text);
    // Copied without its final zero, which the memset above has already put there.
    std::memcpy(rec.Text, text, std::strlen(text));
    rec.Id = Name_Z(text).GetID();
    ++StackCommNb;
    // Update deactivates the interpreter once nothing is left to do, so each new command has to
    // wake it.
    Activate();
    return true;
}

// Compares the id of the whole text, parameters included: a queued "load a" is not found by the id
// of "load".
bool ConsoleInterp_Z::IsCommand(u32 id) const {
    for (s32 i = StackCommNb - 1; i >= 0; --i)
        if (m_Pushed[i].Id == id) return true;
    return false;
}

void ConsoleInterp_Z::Start(const char* text, s32 size) {
    if (size < 0) size = 0;
    FileInterp_Z* file = NEW_Z("FileInterp_Z") FileInterp_Z;
    if (!file) {
        InterpReport("Not enough mem to run a script buffer");
        return;
    }
    file->Owner = this;
    file->Mode = INTERP_MODE_BLOCKING;
    // Commands already waiting stay under this mark until the script has ended.
    file->PushedMark = StackCommNb;
    if (size > 0) {
        file->Text.Init(size, text);
        if (!file->Text.GetBuffer()) {
            InterpReport("Not enough mem to run a script buffer");
            delete file;
            return;
        }
    }
    // A file that did not get into the array is out of the destructor's reach, so it is deleted
    // here.
    if (m_Files.Add(file) < 0) {
        delete file;
        return;
    }
    Activate();
}

bool ConsoleInterp_Z::Start(const char* name, const char* const* words, s32 count) {
    Console_Z* cons = gGlobals.Cons;
    const bool blocking = cons && cons->IsFlagEnable(CONSOLE_BLOCKING_NEXT);
    // Cleared before any check, so a refused start does not make some later script blocking.
    if (cons) cons->DisableFlag(CONSOLE_BLOCKING_NEXT);

    if (!name || !name[0]) {
        InterpReport("Source: no script file given");
        return false;
    }
    if (std::strlen(name) >= static_cast<size_t>(INTERP_NAME_SIZE)) {
        InterpReport("Source: script file name of %d characters or more refused: %.63s...",
                                    INTERP_NAME_SIZE, name);
        return false;
    }
    // The parameters start at words[2]: a count of 5 gives 3 of them, a count of 2 or less gives
    // none.
    const s32 nbParam = count > 2 ? count - 2 : 0;
    if (nbParam > INTERP_MAX_FILE_PARAMS) {
        InterpReport("Source %s: more than %d parameters refused", name, INTERP_MAX_FILE_PARAMS);
        return false;
    }
    // These lengths are checked before anything is allocated, because the strcpy into the 64-byte
    // slots further down has no bound of its own.
    for (s32 i = 0; i < nbParam; ++i) {
        const char* word = words[i + 2] ? words[i + 2] : "";
        if (std::strlen(word) >= static_cast<size_t>(INTERP_NAME_SIZE)) {
            InterpReport("Source %s: parameter %d of %d characters or more refused", name, i + 1,
                                        INTERP_NAME_SIZE);
            return false;
        }
    }
    if (m_Files.GetSize() >= INTERP_MAX_NESTED) {
        InterpReport("Source: script file %s refused: %d scripts nested already", name, INTERP_MAX_NESTED);
        return false;
    }
    if (!File_Z::DoFileExists(name)) {
        InterpReport("Source: script file %s not found", name);
        return false;
    }

    FileInterp_Z* file = NEW_Z("FileInterp_Z") FileInterp_Z;
    if (!file) {
        InterpReport("Not enough mem to start %s", name);
        return false;
    }
    file->Owner = this;
    file->Mode = blocking ? INTERP_MODE_BLOCKING : 0;
    file->PushedMark = StackCommNb;
    std::strcpy(file->Name, name);
    file->NbParam = nbParam;
    for (s32 i = 0; i < nbParam; ++i) std::strcpy(file->Params[i], words[i + 2] ? words[i + 2] : "");
    // The file goes on the stack before it is opened, since DropLoadingFile finds it there when
    // the open fails.
    if (m_Files.Add(file) < 0) {
        InterpReport("Not enough mem to start %s", name);
        delete file;
        return false;
    }

    if (!gGlobals.StreamMgr) {
        // No reading thread (tools, tests): the text is read at once.
        if (!file->Text.Open(name, FILE_READ)) {
            InterpReport("Source: script file %s cannot be read", name);
            DropLoadingFile(file);
            return false;
        }
        // Loading is still false here, so the next Update can read lines straight away.
        Activate();
        return true;
    }
    // PushCommand may reactivate the interpreter during the read; this flag then keeps Update away
    // from the unfinished text.
    file->Loading = true;
    if (!gGlobals.StreamMgr->Open(name, file, nullptr, 0, 0)) {
        InterpReport("Source: the stream manager refused to open %s", name);
        DropLoadingFile(file);
        return false;
    }
    // Sleeps until Readed or DropLoadingFile wakes it.
    Deactivate();
    return true;
}

// Removes the file wherever it stands in the stack and deletes it, so the caller must not touch it
// afterwards. The stream is closed first because the manager holds the file's address.
void ConsoleInterp_Z::DropLoadingFile(FileInterp_Z* file) {
    for (s32 i = m_Files.GetSize() - 1; i >= 0; --i) {
        if (m_Files[i] != file) continue;
        if (gGlobals.StreamMgr && !file->GetID().IsIdle()) gGlobals.StreamMgr->Close(file, true);
        m_Files.Remove(i);
        delete file;
        break;
    }
    // Whatever waited behind the dropped file goes on.
    if (m_Files.GetSize() || StackCommNb) Activate();
    else Deactivate();
}

void FileInterp_Z::Opened(s32 size, s32) {
    // Nothing to read: the load is finished at once, without a request to the stream manager.
    if (size <= 0) {
        Readed(0, 0);
        return;
    }
    // No source text is given; the read below fills the buffer.
    Text.Init(size, nullptr);
    u8* buffer = const_cast<u8*>(Text.GetBuffer());
    if (!buffer) {
        InterpReport("Not enough mem to read %s", Name);
        Owner->DropLoadingFile(this);  // deletes this
        return;
    }
    if (!gGlobals.StreamMgr->Read(buffer, 0, size, this, 0)) {
        InterpReport("Source: the stream manager refused to read %s", Name);
        Owner->DropLoadingFile(this);  // deletes this
    }
}

void FileInterp_Z::Readed(s32, s32) {
    Loading = false;
    // The stream is closed as soon as the text is in memory, which is why CloseCurrentFile can
    // delete a finished script without closing it.
    if (gGlobals.StreamMgr && !GetID().IsIdle()) gGlobals.StreamMgr->Close(this, true);
    Owner->Activate();
}

// Takes the top script off the stack; the one that started it becomes current again and goes on
// from its next line.
void ConsoleInterp_Z::CloseCurrentFile() {
    const s32 last = m_Files.GetSize() - 1;
    if (last < 0) return;
    FileInterp_Z* file = m_Files[last];
    m_Files.Remove(last);
    delete file;
    m_Files.Minimize();
}

// With parameters "lvl1" and "3", "load %1 x%2" becomes "load lvl1 x3". On false, out may be
// partly filled and must not be used.
bool FileInterp_Z::ReplaceParams(const char* line, String_Z<INTERP_EXPANDED_SIZE>& out) const {
    if (!std::strchr(line, '%')) return false;
    char* dst = out.Get();
    s32 len = 0;
    auto put = [&](const char* s, size_t n) {
        // Equality is refused too, which leaves room for the final zero: at most 1,087 characters
        // fit.
        if (len + static_cast<s32>(n) >= INTERP_EXPANDED_SIZE) return false;
        std::memcpy(dst + len, s, n);
        len += static_cast<s32>(n);
        return true;
    };
    const char* p = line;
    for (;;) {
        const char* pc = std::strchr(p, '%');
        if (!pc) break;
        if (!put(p, static_cast<size_t>(pc - p))) return false;
        const char* d = pc + 1;
        if (*d < '0' || *d > '9') return false;
        // All the digits are taken, so "%12" is parameter 12 and not parameter 1 followed by a 2.
        // Growth stops at 1,000, so n never passes 9,999 and a long run of digits cannot overflow.
        s32 n = 0;
        for (; *d >= '0' && *d <= '9'; ++d)
            if (n < 1000) n = n * 10 + (*d - '0');
        // A number out of range is dropped.
        if (n >= 1 && n <= NbParam && !put(Params[n - 1], std::strlen(Params[n - 1]))) return false;
        // Goes on in the source line, so a "%" inside a parameter's value is not expanded again.
        p = d;
    }
    if (!put(p, std::strlen(p))) return false;
    dst[len] = 0;
    return true;
}

// Returns true when nothing was left to run, otherwise whether NewCommand gave a non-zero result.
// The caller keeps depth from line to line, which is how a block comment can span several.
bool ConsoleInterp_Z::DoCommand(u32 source, char* line, s32& depth, bool& noCommand, FileInterp_Z* file) {
    noCommand = true;
    if (!line[0]) return true;
    // Each pass removes at least one marker, so the loop ends when none is left.
    for (;;) {
        char* open = std::strstr(line, "/*");
        char* closeAfter = open ? std::strstr(open + 2, "*/") : nullptr;
        if (closeAfter) {
            std::memmove(open, closeAfter + 2, std::strlen(closeAfter + 2) + 1);
            continue;
        }
        char* close = std::strstr(line, "*/");
        // A close that comes before any open ends a comment from an earlier line, so everything up
        // to it goes.
        if (close && (!open || close < open)) {
            std::memmove(line, close + 2, std::strlen(close + 2) + 1);
            if (depth > 0) --depth;  // a stray "*/" opens nothing
            continue;
        }
        if (open) {
            if (depth > 0) line[0] = 0;
            else *open = 0;
            ++depth;
            continue;
        }
        break;
    }
    // Looked for after the block comments, so a "//" inside a closed one no longer counts.
    if (char* comment = std::strstr(line, "//")) {
        if (comment == line) return true;
        *comment = 0;
    }
    if (IsBlankLine(line) || depth > 0) return true;
    noCommand = false;
    if (source == CONSOLE_SOURCE_SCRIPT && file) {
        String_Z<INTERP_EXPANDED_SIZE> expanded;
        if (std::strchr(line, '%') && std::strlen(line) < static_cast<size_t>(INTERP_EXPANDED_SIZE)) {
            if (file->ReplaceParams(line, expanded)) return gGlobals.Cons->NewCommand(expanded, source) != 0;
        }
    }
    return gGlobals.Cons->NewCommand(line, source) != 0;
}

void ConsoleInterp_Z::Update(f32 dt) {
    // A dt of 0 makes the line loop below run on without waiting for the next frame, as it does
    // for a blocking script.
    if (GetTime() == 0.0f) dt = 0.0f;
    Console_Z* cons = gGlobals.Cons;
    if (!cons) return;
    FileInterp_Z* file = GetCurrentFile();
    // The running file's text is still on its way: nothing of it, nor what waits behind it, runs.
    if (file && file->Loading) return;

    // A blocking script holds back the pushed commands. Otherwise one of them runs per frame, and
    // script lines wait until none is left above the mark.
    if (!file || !file->IsBlocking()) {
        if (cons->IsFlagEnable(CONSOLE_PAUSED)) return;
        if (StackCommNb > Mark()) {
            // Taken off the stack and copied before it runs, because the command may push others
            // into the same slot.
            --StackCommNb;
            char text[INTERP_COMMAND_SIZE];
            std::memcpy(text, m_Pushed[StackCommNb].Text, sizeof text);
            // A depth of its own keeps an unclosed comment in a queued command from affecting the
            // script.
            s32 depth = 0;
            bool noCommand = false;
            DoCommand(CONSOLE_SOURCE_QUEUED, text, depth, noCommand, nullptr);
            if (!GetCurrentFile() && StackCommNb == 0) Deactivate();
            return;
        }
    }

    bool readLines = file != nullptr;
    // The hold lasts until the flag is cleared elsewhere, while the skip costs one frame and
    // clears itself. Both stop only script lines; pushed commands have had their turn above.
    if (cons->IsFlagEnable(CONSOLE_HOLD_SCRIPT)) {
        readLines = false;
    } else if (cons->IsFlagEnable(CONSOLE_SKIP_FRAME)) {
        cons->DisableFlag(CONSOLE_SKIP_FRAME);
        readLines = false;
    }

    if (readLines) {
        char line[INTERP_LINE_SIZE];
        while (file->Text.ReadLine(line)) {
            bool noCommand = true;
            // A refused line leaves noCommand true, so the next line is read in the same frame.
            if (std::strlen(line) >= static_cast<size_t>(INTERP_LINE_SIZE - 1)) {
                InterpReport("%s line %d: line of %d characters or more not run", file->Name,
                                            file->Line + 1, INTERP_LINE_SIZE - 1);
            } else {
                DoCommand(CONSOLE_SOURCE_SCRIPT, line, file->CommentDepth, noCommand, file);
                if (!noCommand) file->HadCommand = true;
            }
            ++file->Line;
            // The command started another script (or dropped this one): the frame ends here.
            if (!IsActive() || GetCurrentFile() != file) return;
            const bool hold = cons->IsFlagEnable(CONSOLE_HOLD_SCRIPT | CONSOLE_PAUSED) != 0;
            if (hold && !file->IsBlocking()) return;
            if (hold) {
                // The script stays a normal one from here on, as nothing sets the bit again.
                // Leaving by break still lets the end test below close it if this was its last
                // line.
                file->Mode &= ~INTERP_MODE_BLOCKING;
                break;
            }
            // Blank lines and comments cost no frame.
            if (noCommand) continue;
            if (file->Text.IsEOF()) break;
            if (dt == 0.0f || file->IsBlocking()) continue;
            break;
        }
        // Tested after the loop as well, so a script closes in the frame of its last command.
        if (file->Text.IsEOF()) {
            if (file->CommentDepth > 0)
                Console_Z::PrintErrorString(0, "%s: a comment opened with /* is not closed at its end", file->Name);
            // An empty start-up or level script leaves the screen black with nothing to say why.
            if (!file->HadCommand && file->Name[0])
                cons->PrintWarning("script %s is empty: no command in it", file->Name);
            // This deletes file, so the test below asks for the current file anew.
            CloseCurrentFile();
        }
    }

    // A script underneath or a waiting command keeps the interpreter active.
    if (!GetCurrentFile() && StackCommNb == 0) Deactivate();
}
