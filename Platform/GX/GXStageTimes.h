// The stand-in's stage timers (GXHostSetStageTimers): wall time of the vertex work (decoding draw
// commands: fetching, transforming and lighting vertices, clipping and setting up triangles) and of
// the rasterisation (the drawing threads' run over the queued triangles at a flush; with more than
// one thread the workers already draw while the triangles are queued, so this is the part of the
// drawing left when the vertex work is done). Off unless the host asks; when off they cost one test
// of a flag.
#pragma once

#include <chrono>

#include "Platform/GX/GXHost.h"

namespace gx {

extern bool gStageTimers;
extern GXHostStageTimes gStageTimes;

inline u64 StageNow() {
    return u64(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Times a run of draw commands as vertex work, less any rasterisation it set off (a full queue is
// drawn from inside the decoding). Nested runs count once.
class VertexStageTimer {
public:
    VertexStageTimer() {
        if (!gStageTimers) return;
        m_Counted = true;
        if (s_Depth++) return;
        m_On = true;
        m_Start = StageNow();
        m_Raster = gStageTimes.rasterNs;
    }
    ~VertexStageTimer() {
        if (!m_Counted) return;
        --s_Depth;
        if (!m_On || !gStageTimers) return;
        const u64 all = StageNow() - m_Start, raster = gStageTimes.rasterNs - m_Raster;
        if (gStageTimes.rasterNs >= m_Raster && all >= raster) gStageTimes.vertexNs += all - raster;
    }
    VertexStageTimer(const VertexStageTimer&) = delete;
    VertexStageTimer& operator=(const VertexStageTimer&) = delete;

private:
    static inline int s_Depth = 0;
    bool m_Counted = false, m_On = false;
    u64 m_Start = 0, m_Raster = 0;
};

}  // namespace gx
