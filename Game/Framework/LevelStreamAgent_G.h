// LevelStreamAgent_G: the stream agent that opens a level's packed file ("OpenBF WORLD\DEMO
// LevelStreamAgent_G") and, once the file is loaded (message 86 from its reader, answered by the
// inherited stream behaviour in the script manager's next update), runs the level's
// set-up script named after it ("WORLD\DEMO.VSC": the game on the level's world, its viewport and
// camera), blocking: all its lines in one frame, so that the level's first drawn frame is already
// the one its script set up. A file that never loads runs nothing. Main thread only.
#pragma once

#include "Engine/Agents/StreamAgent_Z.h"

class LevelStreamAgent_G : public StreamAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new LevelStreamAgent_G; }
    bool OpenBigFile(const char* path) override;
    // On message 86 from its own reader: the set-up script, then the inherited end.
    void End() override;

    // The set-up script of the file being read ("" when its name did not fit).
    char SetUpScript[64] = {};
};
