// StreamManager_Z: the file-reading service and its reading thread.
#pragma once

#include "Engine/Includes/Types_Z.h"

class StreamManager_Z {
public:
    StreamManager_Z() = default;
    virtual ~StreamManager_Z() = default;
    // Starts the reading thread; false when it cannot.
    virtual bool Init();
    // Announces finished opens and reads to their clients; once a frame on the main thread.
    virtual void Update();
};
