/*
 * Checks that a scoped error raises its kind bits in gData.ErrorFlags while it lives and that its
 * text reaches the console behind " From ". Both tests lend gData a console on their own stack and
 * null the pointer before that console dies.
 */
#include "Engine/Runtime/Error_Z.h"

#include <gtest/gtest.h>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"

TEST(Error_Z, ScopesRaiseTheirKindsAndClearThemAtTheEnd) {
    ResetProgramState();
    ReportCapture report;
    Console_Z console;
    console.Init();
    gData.Cons = &console;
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
        // An empty source acts like the null one above: no " From " prefix.
        Error_Z empty(ERROR_FILE_NAME_REFUSED, "");
        EXPECT_STREQ(empty.GetText(), "");
    }
    EXPECT_EQ(gData.ErrorFlags, 0u);
    EXPECT_NE(std::string(console.GetMessageBuffer()).find(" From Sound_Z"), std::string::npos);
    gData.Cons = nullptr;
}

TEST(Error_Z, TextIsNeverUsedAsAFormat) {
    ResetProgramState();
    Console_Z console;
    console.Init();
    gData.Cons = &console;
    { Error_Z scope(ERROR_FILE_NAME_REFUSED, "%s%n%x"); }
    // Read as a format, %s and %n would fetch arguments that were not passed.
    EXPECT_NE(std::string(console.GetMessageBuffer()).find(" From %s%n%x"), std::string::npos);
    gData.Cons = nullptr;
}
