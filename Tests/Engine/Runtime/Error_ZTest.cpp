#include "Engine/Runtime/Error_Z.h"

#include <gtest/gtest.h>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"

TEST(Error_Z, ScopesRaiseTheirKindsAndClearThemAtTheEnd) {
    ResetProgramState();
    ReportCapture report;
    {
        Error_Z outer(ERROR_SOUND_FILE | ERROR_MUSIC, "Sound_Z");
        EXPECT_STREQ(outer.GetText(), " From Sound_Z");
        {
            Error_Z inner(ERROR_MUSIC, nullptr);
            EXPECT_STREQ(inner.GetText(), "");
            EXPECT_EQ(gData.ErrorFlags, ERROR_SOUND_FILE | ERROR_MUSIC);
        }
        // The inner scope cleared the kind both raised.
        EXPECT_EQ(gData.ErrorFlags, ERROR_SOUND_FILE);
        Error_Z empty(ERROR_FILE_NAME_REFUSED, "");
        EXPECT_STREQ(empty.GetText(), "");
    }
    EXPECT_EQ(gData.ErrorFlags, 0u);
    EXPECT_NE(report.Text().find(" From Sound_Z"), std::string::npos);
}
