// CreaturesMove_G: the AI command stack, its dispatcher and its builders. The command functions
// are in CreaturesMovePathCommands_G.cpp (moving, waiting, restarting) and the enemy commands'.
#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"

namespace {
char gLastCommandReport[160] = {};

// The creature for a report.
const char* CreatureName(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastNode ? "creature" : "creature without node";
}

void ReportFault(CreaturesMove_G* c, u32& faults, u32 fault, const char* what, s32 type) {
    if (faults & fault) return;
    faults |= fault;
    std::snprintf(gLastCommandReport, sizeof gLastCommandReport, "%s: %s (command type %d)", CreatureName(c), what,
                  static_cast<int>(type));
    ExceptionReport(gLastCommandReport);
    std::fprintf(stderr, "Error: %s\n", gLastCommandReport);
}
}  // namespace

const char* CreaturesMove_G::GetLastCommandReport() { return gLastCommandReport; }

Vec3f CreaturesMove_G::GetCommandPosition() {
    UpdateFastPtrs();
    return FastNode ? FastNode->GetWorldTranslation() : VEC3F_NULL;
}

void CreaturesMove_G::GetCurrentCommand(f32 dt, PCommand_Z& pad) { GetMachineCommand(dt, pad); }

bool CreaturesMove_G::GetMachineCommand(f32 dt, PCommand_Z& pad) {
    // Commands that all end at once would be dispatched for ever: at most one call per record and
    // one more in a frame, then the frame is held with a neutral pad.
    s32 calls = 0;
    for (;;) {
        if (CommandIndex < 0 || CommandIndex >= CommandStack.GetSize()) return false;
        if (calls > CommandStack.GetSize()) {
            ReportFault(this, CommandFaults, COMMAND_FAULT_LOOP, "every command of the stack ends in the same frame",
                        CommandStack[CommandIndex].Type);
            pad = PCommand_Z();
            break;
        }
        if (CommandLastIndex != CommandIndex) {
            CommandIsNew = true;
            CommandLastIndex = CommandIndex;
            CommandTime = 0.0f;
        } else {
            CommandIsNew = false;
        }
        PCom_Z& record = CommandStack[CommandIndex];
        ++calls;
        bool moved;
        if (record.Type < 0 || record.Type >= COMMAND_FUNC_COUNT) {
            // Records come from data: an unknown command ends.
            ReportFault(this, CommandFaults, COMMAND_FAULT_TYPE, "unknown command ended", record.Type);
            ++CommandIndex;
            moved = true;
        } else {
            moved = CommandFuncs[record.Type](this, dt, pad, record);
        }
        if (!moved) break;
    }
    CommandTime += dt;
    return true;
}

void CreaturesMove_G::PCom_AddCommand(bool clear, PCom_Z& command) {
    // A record filled elsewhere may carry a name without its terminator: looking it up would read
    // past the record, and cutting it would name another node. The stack is left as it is.
    if (!std::memchr(command.Name, 0, sizeof command.Name)) {
        ReportFault(this, CommandFaults, COMMAND_FAULT_NAME, "target name without terminator, command refused",
                    command.Type);
        return;
    }
    if (clear) ResetCommandStack();
    if (CommandIndex == CommandStack.GetSize()) CommandLastIndex = -1;
    if (!CommandStack.Add(command))
        ReportFault(this, CommandFaults, COMMAND_FAULT_FULL, "command stack full, command refused", command.Type);
}

void CreaturesMove_G::ResetCommandStack() {
    CommandStack.Empty();
    CommandIndex = 0;
    CommandLastIndex = -1;
}

void CreaturesMove_G::ReStartCommandStack() {
    CommandIndex = 0;
    CommandLastIndex = -1;
}

namespace {
// Fills a record of the type; false (reported, nothing to push) when the name does not fit.
bool BuildRecord(CreaturesMove_G* c, u32& faults, PCom_Z& r, s32 type, const char* name) {
    r = PCom_Z();
    r.Type = type;
    if (!name) return true;
    const size_t len = std::strlen(name);
    if (len >= sizeof r.Name) {
        // A cut name would name another node.
        ReportFault(c, faults, COMMAND_FAULT_NAME, "target name longer than 31 characters, command refused", type);
        return false;
    }
    std::memcpy(r.Name, name, len + 1);
    return true;
}
}  // namespace

void CreaturesMove_G::PCom_WAITFOR(bool clear, f32 time) {
    PCom_Z r;
    BuildRecord(this, CommandFaults, r, 3, nullptr);
    r.Speed = time;
    PCom_AddCommand(clear, r);
}

void CreaturesMove_G::PCom_RESTART(bool clear) {
    PCom_Z r;
    BuildRecord(this, CommandFaults, r, 5, nullptr);
    PCom_AddCommand(clear, r);
}

void CreaturesMove_G::PCom_GOTOABSPOS(bool clear, const Vec3f& pos, f32 speed, f32 precision) {
    PCom_Z r;
    BuildRecord(this, CommandFaults, r, 0, nullptr);
    r.Pos = pos;
    r.Speed = speed;
    r.Precision = precision;
    PCom_AddCommand(clear, r);
}

void CreaturesMove_G::PCom_FOLLOWSPLINE(bool clear, const char* spline, f32 speed, f32 wander) {
    PCom_Z r;
    if (!BuildRecord(this, CommandFaults, r, 7, spline)) return;
    r.Speed = speed;
    r.Precision = wander;
    PCom_AddCommand(clear, r);
}

void CreaturesMove_G::PCom_FS_CONST(bool clear, const char* spline, f32 speed, f32 wander) {
    PCom_Z r;
    if (!BuildRecord(this, CommandFaults, r, 8, spline)) return;
    r.Speed = speed;
    r.Precision = wander;
    PCom_AddCommand(clear, r);
}

void CreaturesMove_G::PCom_GOTONODE(bool clear, const char* node, f32 speed, f32 precision) {
    PCom_Z r;
    if (!BuildRecord(this, CommandFaults, r, 2, node)) return;
    r.Speed = speed;
    r.Precision = precision;
    PCom_AddCommand(clear, r);
}

void CreaturesMove_G::PCom_AVOIDNODE(bool clear, const char* node, f32 speed, f32 precision, f32 param) {
    PCom_Z r;
    if (!BuildRecord(this, CommandFaults, r, 6, node)) return;
    r.Speed = speed;
    r.Precision = precision;
    r.Param = param;
    PCom_AddCommand(clear, r);
}

void CreaturesMove_G::PCom_RaceRaft(bool clear) {
    PCom_Z r;
    BuildRecord(this, CommandFaults, r, 19, nullptr);
    PCom_AddCommand(clear, r);
}
