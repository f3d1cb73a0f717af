// A known picture on screen for the presentation tests: a few flat quads copied to an external
// frame buffer that the video stand-in shows.
#pragma once

#include <vector>

#include "Platform/VI/VI.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Platform/GX/GXTestScene.h"

namespace hosttest {

inline std::vector<u8>& ShowTestPicture() {
    static std::vector<u8> xfb(640 * 480 * 2);
    VIHostReset();
    VIConfigure(&GXNtsc480IntDf);
    gxtest::ScreenSetup();
    gxtest::Quad(0, 0, 640, 480, 0.9f, GXColor{20, 40, 120, 255});
    gxtest::Quad(100, 80, 300, 240, 0.5f, GXColor{240, 200, 16, 255});
    gxtest::Quad(250, 200, 600, 460, 0.4f, GXColor{200, 16, 40, 255});
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, 480);
    GXSetDispCopyYScale(1.0f);
    GXCopyDisp(xfb.data(), GX_TRUE);
    VISetNextFrameBuffer(xfb.data());
    VISetBlack(false);
    VIFlush();
    return xfb;
}

}  // namespace hosttest
