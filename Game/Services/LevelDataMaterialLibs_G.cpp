// LevelData_G: the level's material libraries and its mission-briefing library, loaded and freed
// through console lines.
#include "Game/Services/LevelData_G.h"

#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {
// A console line holds at most 79 characters.
constexpr s32 kMatLibLineSize = 80;

// Formats a library line; false, with one report, when it would not fit a console line.
bool MatLibLine(char (&line)[kMatLibLineSize], const char* format, const char* a, const char* b) {
    // snprintf returns the length the whole text needs, without its terminator, so 79 still fits
    // and 80 or more means the line was cut. A negative result, a formatting error, is refused the
    // same way.
    const int n = b ? std::snprintf(line, sizeof line, format, a, b) : std::snprintf(line, sizeof line, format, a);
    if (n >= 0 && n < kMatLibLineSize) return true;
    ExceptionFonc_Z("MaterialLib", __FILE__, __LINE__, "material lib line too long");
    return false;
}

// Built on the first call and then shared by the three briefing methods, so they all look up the
// same key.
const Name_Z& BriefName() {
    static const Name_Z name("BRIEF");
    return name;
}

// With now true the line is interpreted before this returns; otherwise it only joins the console's
// queue. Without a console the line is dropped silently.
void RunOrQueue(const char* line, bool now) {
    Console_Z* c = gData.Cons;
    if (!c) return;
    if (now) c->InterpCommand(line, 0);
    else c->PushCommand(line, false);
}
}  // namespace

LevelMatLib_G* LevelData_G::GetMaterialLib(const Name_Z& name) {
    for (s32 i = 0; i < MatLibs.GetSize(); ++i)
        if (MatLibs[i].Name == name) return &MatLibs[i];
    return nullptr;
}

bool LevelData_G::IsMaterialLibLoaded(const LevelMatLib_G* lib) {
    // The object is looked up by the packed file's name, not by the record's Name, so an empty
    // File can never count as loaded.
    if (!lib || !lib->File.Get()[0] || !gData.ClassMgr) return false;
    return gData.ClassMgr->GetObjectByName(Name_Z(lib->File.Get()), Name_Z("MaterialObj_Z")).IsValid();
}

bool LevelData_G::IsMaterialLibLoaded(const Name_Z& name) {
    const LevelMatLib_G* lib = GetMaterialLib(name);
    return lib && lib->File.Get()[0] && IsMaterialLibLoaded(lib);
}

// Goes on past a record whose library is not in memory: with two records of one name and only the
// second loaded, GetMaterialLib gives the first and this gives the second.
LevelMatLib_G* LevelData_G::GetMaterialLibLoaded(const Name_Z& name) {
    for (s32 i = 0; i < MatLibs.GetSize(); ++i)
        if (MatLibs[i].Name == name && IsMaterialLibLoaded(&MatLibs[i])) return &MatLibs[i];
    return nullptr;
}

void LevelData_G::LoadMaterialLib(const Name_Z& name) {
    const LevelMatLib_G* lib = GetMaterialLib(name);
    if (!lib || !lib->File.Get()[0]) return;
    // All three lines are formed first: a library is loaded whole or not at all.
    char open[kMatLibLineSize], load[kMatLibLineSize];
    if (!MatLibLine(open, "OpenBF DATAS\\%s", lib->File.Get(), nullptr)) return;
    // This line can be refused although the open line fits: 16 characters of command, a
    // 64-character prefix and an 8-character file make 88.
    if (!MatLibLine(load, "LoadMaterialLib %s%s", lib->Prefix.Get(), lib->File.Get())) return;
    // Queued in this order so that the load falls between the opening and the closing of its
    // packed file. The library is not yet in memory when this returns.
    RunOrQueue(open, false);
    RunOrQueue(load, false);
    RunOrQueue("CloseBF", false);
}

void LevelData_G::FreeMaterialLib(const LevelMatLib_G* lib, bool now) {
    if (!lib) return;
    char line[kMatLibLineSize];
    if (!MatLibLine(line, "RemoveMaterialLib %s%s", lib->Prefix.Get(), lib->File.Get())) return;
    RunOrQueue(line, now);
    // Takes the same now as the removal, so the check never runs ahead of a removal that is still
    // queued.
    RunOrQueue("CheckHandles", now);
}

void LevelData_G::FreeMaterialLib(const Name_Z& name, bool now) {
    const LevelMatLib_G* lib = GetMaterialLib(name);
    if (!lib || !lib->File.Get()[0]) return;
    FreeMaterialLib(lib, now);
}

void LevelData_G::loadMissionBriefing() {
    LoadMaterialLib(BriefName());
    BriefingPending = true;
}

bool LevelData_G::IsMissionBriefingLoaded() {
    const LevelMatLib_G* lib = GetMaterialLib(BriefName());
    if (!lib || !lib->File.Get()[0]) return true;
    // An open packed file may mean that loading is still under way, so the answer is no even if
    // the object exists, and BriefingPending keeps its value.
    if (gData.ClassMgr && gData.ClassMgr->IsBigFileOpened()) return false;
    const bool present = IsMaterialLibLoaded(lib);
    BriefingPending = !present;
    return present;
}

void LevelData_G::FreeMissionBriefing() {
    BriefingPending = false;
    const LevelMatLib_G* lib = GetMaterialLib(BriefName());
    if (lib && lib->File.Get()[0]) FreeMaterialLib(lib, false);
}
