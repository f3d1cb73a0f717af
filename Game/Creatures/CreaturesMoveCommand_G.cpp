// CreaturesMove_G: the AI command stack's records (the command functions come with the commands).
#include "Game/Creatures/CreaturesMove_G.h"

void CreaturesMove_G::GetCurrentCommand(f32 dt, PCommand_Z& pad) { GetMachineCommand(dt, pad); }

bool CreaturesMove_G::GetMachineCommand(f32, PCommand_Z&) {
    // No command function is written yet: a stack holds no frame, the pad stays neutral.
    return false;
}

void CreaturesMove_G::PCom_AddCommand(bool clear, PCom_Z& command) {
    if (clear) ResetCommandStack();
    if (CommandIndex == CommandStack.GetSize()) CommandLastIndex = -1;
    CommandStack.Add(command);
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
