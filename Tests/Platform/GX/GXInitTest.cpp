// Start-up and sync calls: draw-sync tokens.
#include <gtest/gtest.h>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"

TEST(GXInit, DrawSyncTokenIsReadBackAndResetByInit) {
    GXInit(nullptr, 0);
    EXPECT_EQ(GXReadDrawSync(), 0);
    GXSetDrawSync(0x4445);
    EXPECT_EQ(GXReadDrawSync(), 0x4445);
    GXSetDrawSync(0x4444);
    EXPECT_EQ(GXReadDrawSync(), 0x4444);  // the last token placed
    GXInit(nullptr, 0);
    EXPECT_EQ(GXReadDrawSync(), 0);
}
