// What the menu script's handlers share: their words, the platform filter, the word counts, the
// reports and the parser state's storage. Internal to the menu script's files.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"

class Dialog_G;
class Button_G;
class Frame_G;
class MenuManager_G;

namespace MenuScript {
// The number of words after the command (0 without a console).
s32 NbWords();
// Word i as text ("" outside the line); word 0 is the command.
const char* Word(s32 i);
// Word i as the console's number: 0 for a word that is not a number.
f32 WordFloat(s32 i);
// Word i read as text (strtod in the C locale's form; 0 for a word that is not a number).
f32 WordAtof(s32 i);
// Word i as an integer text id (its number truncated).
s32 WordInt(s32 i);
// Word i as a name (case-insensitive id).
Name_Z WordName(s32 i);
// The two words are equal without regard to case.
bool SameWord(const char* a, const char* b);
// The line is for the running program.
bool ForThisPlatform();
// The count of words after the command is `expected`; otherwise reported, and false.
bool CheckWords(s32 expected);
bool CheckWordsBetween(s32 lowest, s32 highest);
// One report naming the script file and line when one is being read; %s is the word given.
void Report(const char* format, const char* word);

// The parser state.
extern Dialog_G* CurrentDialog;
void SetCurrentButton(Dialog_G* dialog, s32 index);
void SetCurrentFrame(Dialog_G* dialog, s32 index);
void ClearCurrentButton();
void ClearCurrentFrame();
}  // namespace MenuScript
