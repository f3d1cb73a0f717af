// StreamAgent_Z: the script agent that follows the reading of a packed resource file. It starts a
// StreamFile_Z reader on a path, runs its four stream behaviours (category 4, "cat_running_stream")
// while the file streams and answers the reader's messages: 86 the file is loaded (End), 88 a read
// error (Resume), 90 reading resumed (Resumed), 93 the reading was aborted or failed (Aborted); each
// with the value -1612.0 and the reader as sender. End and Aborted switch the behaviours off until
// the next OpenBigFile. It has no node and is pause-independent: it runs while the game is paused.
// The game's level loader derives from it. Main thread only.
#pragma once

#include "Engine/Agents/ABC_Agent.h"

DECLARE_HDL_Z(StreamAgent_Z, ABC_AgentHdl);

constexpr int STREAM_MSG_LOADED = 86;
constexpr int STREAM_MSG_ERROR = 88;
constexpr int STREAM_MSG_RESUMED = 90;
constexpr int STREAM_MSG_ABORTED = 93;
constexpr f32 STREAM_MSG_VALUE = -1612.0f;
constexpr int CAT_RUNNING_STREAM = 4;

class StreamAgent_Z : public ABC_Agent {
public:
    ABC_AGENT_CATEGORIES(StreamAgent_Z, ABC_Agent)

    StreamAgent_Z() { AgentFlags |= AGENT_FLAG_PAUSE_INDEPENDENT; }
    static BaseObject_Z* NewObject() { return new StreamAgent_Z; }
    // Declares the four stream behaviours in category 4.
    static void InitClass();

    bool MarkHandles() override;

    ABC_BEHAVIOR_DECL(StreamEnd);
    ABC_BEHAVIOR_DECL(StreamAborted);
    ABC_BEHAVIOR_DECL(StreamError);
    ABC_BEHAVIOR_DECL(StreamResumed);
    // Hooks of a reading: after it started, when it ended (86), to resume it after an error (88;
    // the argument is not used), when it resumed (90), to stop it, once it was stopped (93).
    virtual void Start() {}
    virtual void End();
    virtual void Resume(s32 value);
    virtual void Resumed() {}
    virtual void Abort();
    virtual void Aborted();

    // Creates a reader by class name, named after the path, starts it on the disc path, then Start
    // and the stream behaviours. False when no reader can be made.
    virtual bool OpenBigFile(const char* path);
    // "OpenBF" through the script manager's stream agent, made of class streamAgentClass when the
    // current one is of another class (StreamAgent_Z when that class makes none); the class
    // registry's opener (ClassManager_Z::SetBigFileOpener). path is null when it was too long.
    static bool OpenBigFileForRegistry(const char* name, const char* path, const Name_Z& streamAgentClass);
    // Kept for callers of the least form: Resume(0).
    void Resume() { Resume(0); }

    BaseObject_ZHdl StreamFile;
};
