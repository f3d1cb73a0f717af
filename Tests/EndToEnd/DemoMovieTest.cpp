// The demo disc's caution video, made by our movie tool, played through the console's movies:
// its colours show in the pillarboxed rectangle, in order, and the console goes on after it.
#include <gtest/gtest.h>

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCMovie_Z.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/Movie/MovieHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/SoftMovieCanvas.h"

namespace {

TEST(DemoMovie, CautionVideoOfTheDemoDiscPlaysThrough) {
    ResetProgramState();
    Language_Z::ResetForTests();
    MovieHostReset();
    DVDHostSetRoot(TB_BUILD_DIR "/disc");
    Renderer_Z::ScreenRatio = 16.0f / 9.0f;
    Console_Z cons;
    gData.Cons = &cons;
    cons.Init();
    gData.PlatformFlags = 0x181;
    Language_Z::LangLoaded = LANG_ENGLISH;
    ManipulatorManager_Z manips;
    gData.ManipulatorMgr = &manips;
    GCMovie_Z movies;
    gData.MovieMgr = &movies;
    ASSERT_TRUE(movies.Init());
    ASSERT_EQ(cons.InterpCommand("PlayCautionMovie", CONSOLE_SOURCE_SCRIPT), 1);
    ASSERT_TRUE(movies.IsPlaying());
    EXPECT_TRUE(cons.IsFlagEnable(CONSOLE_PAUSED));

    // Red, green and blue for two thirds of a second each, at 50 frames a second.
    SoftCanvas canvas;
    int frame = 0;
    std::vector<char> seen;
    while (movies.IsPlaying() && frame < 500) {
        OSHostAdvanceTicks(OS_TIMER_CLOCK / 50);
        manips.Update(1.0f / 50.0f);
        movies.DrawMovies({0, 0, 640, 480}, canvas);
        ++frame;
        const u8* c = canvas.At(320, 240);
        char colour = c[0] > 200 && c[1] < 40 ? 'R' : c[1] > 200 && c[0] < 40 ? 'G' : c[2] > 200 && c[0] < 40 ? 'B' : '?';
        if (canvas.pictures > 0 && (seen.empty() || seen.back() != colour)) seen.push_back(colour);
        if (canvas.pictures > 0) {
            EXPECT_EQ(canvas.At(40, 240)[0] + canvas.At(600, 240)[1], 0) << frame;  // the bars
            EXPECT_EQ(canvas.At(81, 240)[0] + canvas.At(81, 240)[1] + canvas.At(81, 240)[2] > 200, true) << frame;
        }
    }
    EXPECT_EQ(std::string(seen.begin(), seen.end()), "RGB");
    EXPECT_NEAR(frame, 100, 3);
    EXPECT_FALSE(cons.IsFlagEnable(CONSOLE_PAUSED));
    movies.Shut();
    gData.MovieMgr = nullptr;
    gData.ManipulatorMgr = nullptr;
    gData.Cons = nullptr;
    MovieHostReset();
}

}  // namespace
