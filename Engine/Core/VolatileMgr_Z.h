// VolatileMgr_Z: the time-limited memory blocks. (Start-up placeholder.)
#pragma once

class VolatileMgr_Z {
public:
    virtual ~VolatileMgr_Z() = default;
    virtual void Minimize() {}
};

// Ages the used blocks and frees the expired ones; run once a frame.
void UpdateVolatileBlocks(float seconds);
