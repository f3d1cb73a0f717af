// Data-base paths and system paths.
//
// Engine data name their files "DB:" followed by folders separated by ">"; "DB:" stands for the
// data root Globals::DBPath (set by "SetDBPath"). System paths separate with "\"; the file layer
// turns them into the disc's form. Every output is bounded by its size and truncated there.
// Main thread only: the conversions may print through the console and read the globals.
#pragma once

#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Types_Z.h"

// "DB:>A>B.X" -> DBPath + "\A\B.X"; a path without "DB:" only has its ">" turned into "\".
void PathKDBToSys(const char* dbPath, char* out, u32 outSize);
// DBPath + "\A\B.X" -> "DB:>A>B.X"; a path outside the root is reported and kept (">" for "\").
void PathSysToDB(const char* sysPath, char* out, u32 outSize);
template <size_t N> void PathKDBToSys(const char* dbPath, char (&out)[N]) { PathKDBToSys(dbPath, out, N); }
template <size_t N> void PathSysToDB(const char* sysPath, char (&out)[N]) { PathSysToDB(sysPath, out, N); }
template <int N> void PathKDBToSys(const char* dbPath, String_Z<N>& out) { PathKDBToSys(dbPath, out.Get(), N); }
template <int N> void PathSysToDB(const char* sysPath, String_Z<N>& out) { PathSysToDB(sysPath, out.Get(), N); }
// A data-base path as a flat name in the application folder ("A\B\F.EXT" -> AppPath + "A#B#F.EXT").
// With refresh (the flat copy would be brought up to date; there are no file dates here) the
// answer is false and out keeps the system path.
bool PathKDBToApp(const char* dbPath, String_Z<256>& out, bool refresh);
// Splits "D:\X\Y.Z" into "D:", "\X\", "Y", ".Z". Any output may be null; each holds 256 bytes.
// An empty path leaves the outputs untouched.
void SplitPath(const char* path, char* drive, char* dir, char* name, char* ext);
// True when a relative system path stays inside its root: no leading "\" or "/", no drive, no
// ";", and no ".." that climbs above where it starts.
bool PathStaysInRoot(const char* path);

// Registers "SetDBPath", "SetDFPath", "SetBFPath" and "EnableBF" with the console.
void RegisterPathCommands();
bool SetDBPath_Command();
bool SetDFPath_Command();
bool SetBFPath_Command();
bool EnableBF_Command();
