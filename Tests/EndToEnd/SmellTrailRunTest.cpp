// The level managers in the running program, on the virtual clock. In the demo level the hero
// sniffs (SEARCH held) at his plot: the smell trail searches its way on the level's path graph to
// the doorway of the course (opened by the disc's rules) and its ribbons glow on the floor ahead of
// him, from the hero towards the doorway, fading out once he stops; then he wins the check mission
// and the banner over the doorway, a condition object hidden until then, shows its text. In the
// course the trail leads to its condition object "SMELLO", and the jet of liquid washes the dirty
// plate away. One captured run and one trace-only run.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

// The disc's own start-up script (DEMO.VSC, which starts the demo level, or COURSE.VSC) without the caution movie: the level is up
// by frame 100.
std::string WithoutMovie(const char* script) {
    std::ifstream f(progrun::DemoDisc() + "/" + script);
    std::stringstream text;
    text << f.rdbuf();
    std::string s = text.str();
    const size_t at = s.find("PlayCautionMovie\n");
    if (at != std::string::npos) s.erase(at, 17);
    return s;
}

// The ribbons' glow: clearly more blue than red and green.
bool IsTrailColour(int r, int g, int b) { return b > r + 50 && b > g + 30; }
// The banner's yellow text.
bool IsBannerColour(int r, int g, int b) { return r > 150 && g > 130 && b < 90; }

// The pixels of a kind in the picture's upper half (the far wall, above the floor's horizon).
template <class Is> capframe::Blob UpperHalf(const capframe::Picture& p, Is is) {
    capframe::Picture top = p;
    top.H = p.H / 2;
    top.Rgb.resize(size_t(top.W) * top.H * 3);
    return capframe::Find(top, is);
}

long FirstStateFrame(const traceread::Trace& t, const std::string& state) {
    for (const traceread::Line& l : t.Lines)
        if (l.HasCreature && l.State == state) return long(l.Frame);
    return -1;
}

long VolumeFrame(const traceread::Trace& t, const std::string& event, const char* node) {
    char id[16];
    std::snprintf(id, sizeof id, "#%08X", static_cast<unsigned>(Name_Z(node).ID));
    for (const traceread::VolumeEvent& e : t.Volumes)
        if (e.Event == event && e.Node == id) return long(e.Frame);
    return -1;
}

}  // namespace

TEST(SmellTrailRun, TheTrailLeadsToTheDoorwayAndTheBannerShowsOnceTheCheckMissionIsWon) {
    progrun::DiscCopy disc("smell_demo", WithoutMovie(progrun::kDemoLevelScript));
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt", capture = dir.Path() + "/frames";
    // Standing while the level comes up, sniffing for 2 s, standing; then right into the row (the
    // checkpoint, the check mission), a stop, and a turn back towards the doorway.
    ASSERT_TRUE(progrun::WriteText(input, "120*.\n100*2\n30*.\n22*stick=1,0\n60*stick=0,1\n10*.\n24*stick=-1,0\n40*.\n"));
    const unsigned frames = 120 + 100 + 30 + 22 + 60 + 10 + 24 + 40;
    const progrun::ProgramRun run = progrun::Run("--headless --frames " + std::to_string(frames) + " --disc " + disc.root.string() +
                                                     " --input " + input + " --trace " + trace + " --capture " + capture +
                                                     " --capture-frames",
                                                 420);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;

    // One path a sniffing, from the hero's plot to the doorway's change-level volume, on the graph.
    EXPECT_EQ(progrun::Count(run.err, "Smell trail: "), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "from (0.0, -6.0) to (0.0, 1.0, 9.6)"), 1u) << run.err;
    const long sniff = FirstStateFrame(t, "SMELLOSEARCH");
    ASSERT_GT(sniff, 120);
    ASSERT_LT(sniff, 180);

    // Before the sniffing nothing glows; once the trail has faded in (1.25 s), its ribbons lie
    // ahead of the hero in the middle of the picture, between him (bottom) and the doorway; once he
    // stopped, they fade out.
    const capframe::Picture before = capframe::Read(capture, unsigned(sniff - 5));
    const capframe::Picture glowing = capframe::Read(capture, unsigned(sniff + 70));
    const capframe::Picture after = capframe::Read(capture, 120 + 100 + 30 + 20);
    ASSERT_TRUE(before.Ok && glowing.Ok && after.Ok);
    EXPECT_EQ(capframe::Find(before, IsTrailColour).Count, 0u);
    const capframe::Blob trail = capframe::Find(glowing, IsTrailColour);
    EXPECT_GT(trail.Count, 200u);
    EXPECT_NEAR(trail.X, glowing.W / 2.0, glowing.W / 8.0);
    EXPECT_GT(trail.Y, glowing.H * 0.35);
    EXPECT_EQ(capframe::Find(after, IsTrailColour).Count, 0u);
    // While the trail glows the scene's light turns blue: the far wall and the floor's upper part
    // (no ribbons there) lose red and green and keep their blue.
    const capframe::MeanColour plain = capframe::Mean(before, 0, before.H / 3);
    const capframe::MeanColour blue = capframe::Mean(glowing, 0, glowing.H / 3);
    EXPECT_LT(blue.R, plain.R * 0.9) << plain.R << " " << blue.R;
    EXPECT_LT(blue.G, plain.G * 0.9) << plain.G << " " << blue.G;
    EXPECT_GT(blue.B, plain.B * 0.9) << plain.B << " " << blue.B;

    // The banner: hidden while the doorway is in view during the sniffing, shown over it once the
    // check mission is won and the hero looks that way again.
    EXPECT_EQ(UpperHalf(glowing, IsBannerColour).Count, 0u);
    const long won = VolumeFrame(t, "WON", "MISSION_CHECK1");
    ASSERT_GT(won, sniff);
    const capframe::Picture last = capframe::Read(capture, frames);
    ASSERT_TRUE(last.Ok);
    const capframe::Blob banner = UpperHalf(last, IsBannerColour);
    EXPECT_GT(banner.Count, 30u);
    EXPECT_NEAR(banner.X, last.W / 2.0, last.W / 4.0);
}

TEST(SmellTrailRun, InTheCourseTheTrailLeadsToSmelloAndTheJetWashesThePlateAway) {
    progrun::DiscCopy disc("smell_course", WithoutMovie(progrun::kDemoLevelScript));
    std::ofstream(disc.root / "User.vsc", std::ios::trunc) << WithoutMovie("COURSE.VSC");
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt";
    // Sniffing once the level is up (the course's start-up declares its missions first, a frame a
    // line); the jet has washed the plate away within 3 s of its start.
    ASSERT_TRUE(progrun::WriteText(input, "120*.\n60*2\n"));
    const progrun::ProgramRun run =
        progrun::Run("--headless --no-raster --frames 300 --disc " + disc.root.string() + " --input " + input, 180);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Smell trail: "), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, ", -6.0) to (-3.0, 0.0, 12.0)"), 1u) << run.err;
    char washed[64];
    std::snprintf(washed, sizeof washed, "Liquid flow: node %08x washed away", static_cast<unsigned>(Name_Z("PLATE").ID));
    EXPECT_EQ(progrun::Count(run.err, washed), 1u) << run.err;
}
