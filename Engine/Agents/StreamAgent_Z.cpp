/*
 * Starts the reading of a packed file and turns the reader's messages into calls of overridable
 * hooks. OpenBigFile creates the reader, starts it with this agent as its listener and switches on
 * one category, under which four behaviours each wait for one message. The loaded and aborted
 * messages lead to hooks that switch the category off, while an error asks the reader to go on and
 * leaves it on. The methods share the reader through a general object handle, which is cast at
 * each use, so a missing reader makes Resume and Abort do nothing.
 */
#include "Engine/Agents/StreamAgent_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Path_Z.h"
#include "Engine/Runtime/StreamFile_Z.h"

namespace {
// Shared by all four behaviours, so a single category call switches them on or off together.
void DeclareStreamCategory(ABC_Behavior* bhv) { bhv->AddPublicCategory(CAT_RUNNING_STREAM, "cat_running_stream"); }

StreamFile_Z* ReaderOf(const BaseObject_ZHdl& h) { return dynamic_cast<StreamFile_Z*>(h.GetPtr()); }
}  // namespace

void StreamAgent_Z::InitClass() {
    ABC_Agent::InitClass();
    StreamAgent_Z temp;
    // A behaviour has to be declared here as well as defined below; the temporary agent serves
    // only to make these calls.
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(StreamAgent_Z::StreamEnd));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(StreamAgent_Z::StreamAborted));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(StreamAgent_Z::StreamError));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(StreamAgent_Z::StreamResumed));
}

// Each starts at once, never ends, and has one step: its message, then its hook.
int StreamAgent_Z::StreamEnd(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(StreamAgent_Z::StreamEnd), DeclareStreamCategory, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(STREAM_MSG_LOADED);
        // The hook is virtual, so a derived agent's End runs here; one that does not call this
        // class's End must switch the category off itself.
        if (code == BHV_STEP_ACTION(0)) End();
        return BHV_DEFAULT;
    });
}

int StreamAgent_Z::StreamAborted(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(StreamAgent_Z::StreamAborted), DeclareStreamCategory, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(STREAM_MSG_ABORTED);
        if (code == BHV_STEP_ACTION(0)) Aborted();
        return BHV_DEFAULT;
    });
}

int StreamAgent_Z::StreamError(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(StreamAgent_Z::StreamError), DeclareStreamCategory, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(STREAM_MSG_ERROR);
        if (code == BHV_STEP_ACTION(0)) {
            const StreamFile_Z* reader = ReaderOf(StreamFile);
            // The reader's step is passed for overriding classes, with 0 when the reader is gone;
            // the Resume of this class ignores it.
            Resume(reader ? reader->GetStep() : 0);
        }
        return BHV_DEFAULT;
    });
}

int StreamAgent_Z::StreamResumed(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(StreamAgent_Z::StreamResumed), DeclareStreamCategory, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(STREAM_MSG_RESUMED);
        if (code == BHV_STEP_ACTION(0)) Resumed();
        return BHV_DEFAULT;
    });
}

void StreamAgent_Z::End() { DeactivateCategory(CAT_RUNNING_STREAM); }

void StreamAgent_Z::Resume(s32) {
    if (StreamFile_Z* reader = ReaderOf(StreamFile)) reader->Resume();
}

void StreamAgent_Z::Abort() {
    // Only asks the reader to stop. The category stays on, so that StreamAborted can still receive
    // the reader's message and call Aborted.
    if (StreamFile_Z* reader = ReaderOf(StreamFile)) reader->Abort();
}

void StreamAgent_Z::Aborted() { DeactivateCategory(CAT_RUNNING_STREAM); }

bool StreamAgent_Z::OpenBigFile(const char* path) {
    if (!gGlobals.ClassMgr || !path) return false;
    StreamFile = gGlobals.ClassMgr->NewObject(Name_Z("StreamFile_Z"), Name_Z(path));
    StreamFile_Z* reader = ReaderOf(StreamFile);
    // Without a reader neither the Start hook nor the category is reached, so no behaviour waits
    // for messages that cannot come.
    if (!reader) return false;
    char disc[256];
    // The reader is named after the path as given but started on the converted system path.
    PathKDBToSys(path, disc);
    reader->Start(disc, StreamAgent_ZHdl(GetHandle()));
    // This is the agent's own hook and not the reader's Start; it runs after the reader was
    // started and before the behaviours are switched on.
    Start();
    ActivateCategory(CAT_RUNNING_STREAM);
    return true;
}

bool StreamAgent_Z::MarkHandles() {
    if (!ABC_Agent::MarkHandles()) return false;
    // Passes the marking on to the reader, which this agent refers to only through its handle.
    if (gGlobals.ClassMgr && StreamFile.IsValid()) gGlobals.ClassMgr->MarkHandles(StreamFile);
    return true;
}
