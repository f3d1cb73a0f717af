// The editor data of a level node: its user-define lines split into words (EXT_InterpLine), a
// setting looked up by its key (EXT_Getparameter) and the class its object is a clone of
// (IsCloned). Every game folder reads its nodes through these, so they sit in the lowest game
// folder; the framework's script tools include them. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"

class Node_Z;

// A user-define word: at most 63 characters and its terminator.
constexpr s32 EXT_WORD_SIZE = 64;
constexpr s32 EXT_LINE_WORDS = 5;

// Splits a line of length characters (it ends there or at a line feed) into five words separated
// by runs of blanks and tabs; every buffer (64 bytes, may be null) is set to "" first. A carriage
// return is an ordinary character. A longer word is cut to 63 characters and the line reported
// once; words past the fifth are ignored.
void EXT_InterpLine(const char* line, u32 length, char* w1, char* w2, char* w3, char* w4, char* w5);
// The same on a zero-terminated line.
void EXT_InterpLine(const char* line, char* w1, char* w2, char* w3, char* w4, char* w5);

// The node's setting key (any case): words 2 to 4 of the first matching line (index < 0) or of
// match number index (from 0) among the lines of that key, into the buffers given (64 bytes each,
// null: not filled). Without a match on the node, the user-define of its Lod is searched the same
// way and gives word 2 only. 1 when found, else 0 (also for a null node or key).
s32 EXT_Getparameter(Node_Z* node, const char* key, char* value1, s32 index, char* value2, char* value3);

// True when the node's object exists and its class is a clone of the class named className.
bool IsCloned(const Node_Z* node, const Name_Z& className);
