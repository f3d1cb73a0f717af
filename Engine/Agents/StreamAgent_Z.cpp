#include "Engine/Agents/StreamAgent_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Path_Z.h"
#include "Engine/Runtime/StreamFile_Z.h"
#include "Engine/Core/Globals_Z.h"

bool StreamAgent_Z::OpenBigFile(const char* path) {
    if (!gGlobals.ClassMgr || !path) return false;
    StreamFile = gGlobals.ClassMgr->NewObject(Name_Z("StreamFile_Z"), Name_Z(path));
    StreamFile_Z* reader = dynamic_cast<StreamFile_Z*>(StreamFile.GetPtr());
    if (!reader) return false;
    char disc[256];
    PathKDBToSys(path, disc);
    reader->Start(disc, StreamAgent_ZHdl(GetHandle()));
    return true;
}

void StreamAgent_Z::Resume() {
    if (StreamFile_Z* reader = dynamic_cast<StreamFile_Z*>(StreamFile.GetPtr())) reader->Resume();
}

bool StreamAgent_Z::MarkHandles() {
    if (!ABC_Agent::MarkHandles()) return false;
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->MarkHandles(StreamFile);
    return true;
}
