// StreamAgent_Z: the script agent that follows the reading of a packed resource file. It starts a
// StreamFile_Z reader on a path and hears from it: message 86 (the file is loaded) and 90 (a
// resumed reader has caught up), both with the value -1612.0 and the reader as sender. (Least
// form: the agents subsystem adds the stream behaviours.) Main thread only.
#pragma once

#include "Engine/Agents/ABC_Agent.h"

DECLARE_HDL_Z(StreamAgent_Z, ABC_AgentHdl);

constexpr int STREAM_MSG_LOADED = 86;
constexpr int STREAM_MSG_RESUMED = 90;
constexpr f32 STREAM_MSG_VALUE = -1612.0f;

class StreamAgent_Z : public ABC_Agent {
public:
    static BaseObject_Z* NewObject() { return new StreamAgent_Z; }
    // Creates a reader by class name, named after the path, and starts it on the disc path.
    // False when no reader can be made.
    virtual bool OpenBigFile(const char* path);
    // "OpenBF" through the script manager's stream agent, made of class streamAgentClass when the
    // current one is of another class (StreamAgent_Z when that class makes none); the class
    // registry's opener (ClassManager_Z::SetBigFileOpener). path is null when it was too long.
    static bool OpenBigFileForRegistry(const char* name, const char* path, const Name_Z& streamAgentClass);
    virtual void Resume();
    bool MarkHandles() override;

    BaseObject_ZHdl StreamFile;
};
