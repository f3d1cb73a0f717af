// The demo level as the program shows it: the demo disc's level packed file opened by the start-up
// script, its game set up by the level's own script, drawn every frame and flown through with the
// free camera from an input script. The captured frames are checked against what the scene's own
// numbers (Data/levels/demo/demo.scene) say must be seen: the floor's checker, the pillar's colour
// on the right of the start view, the far wall darker seen from afar (fog), and the pillar moving
// left when the camera moves right. Damaged level files are reported and the program runs on.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/PngRead.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tools/MakeScene/SceneText.h"

namespace {

using scenetext::V3;

const char* const kStartUp = progrun::kDemoLevelStartUp;

struct Frame {
    std::vector<uint8_t> Rgb;
    uint32_t W = 0, H = 0;
    bool Ok = false;
    // Mean of r, g, b over a (2k+1)^2 block; -1 outside the picture.
    std::array<double, 3> Mean(double x, double y, int k = 2) const {
        std::array<double, 3> m{0, 0, 0};
        int n = 0;
        for (int dy = -k; dy <= k; ++dy)
            for (int dx = -k; dx <= k; ++dx) {
                const long px = std::lround(x) + dx, py = std::lround(y) + dy;
                if (px < 0 || py < 0 || px >= long(W) || py >= long(H)) continue;
                const uint8_t* p = &Rgb[(size_t(py) * W + size_t(px)) * 3];
                for (int c = 0; c < 3; ++c) m[size_t(c)] += p[c];
                ++n;
            }
        if (!n) return {-1, -1, -1};
        for (double& v : m) v /= n;
        return m;
    }
    double Bright(double x, double y) const {
        const auto m = Mean(x, y);
        return (m[0] + m[1] + m[2]) / 3;
    }
};

// The first captured frame at or after retrace n (captured frames carry the retrace count).
Frame ReadFrame(const std::string& dir, unsigned n) {
    Frame f;
    for (unsigned r = n; r < n + 5 && !f.Ok; ++r) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", r);
        f.Ok = pngread::ReadFile(dir + name, f.Rgb, f.W, f.H);
    }
    return f;
}

// Where a point of the engine's frame lands in the picture for a camera at pos with yaw/pitch
// (degrees) and horizontal field of view fov on a 4:3 picture; false behind the camera.
bool Project(const V3& p, const V3& pos, float yaw, float pitch, float fov, const Frame& f, double& x, double& y) {
    scenetext::Camera c;
    c.Yaw = yaw, c.Pitch = pitch;
    const V3 fw = scenetext::CameraForward(c);
    const double k = 3.14159265358979323846 / 180.0;
    const V3 right{float(std::cos(yaw * k)), 0.0f, float(-std::sin(yaw * k))};
    const V3 up{fw[1] * right[2] - fw[2] * right[1], fw[2] * right[0] - fw[0] * right[2], fw[0] * right[1] - fw[1] * right[0]};
    const V3 d{p[0] - pos[0], p[1] - pos[1], p[2] - pos[2]};
    auto dot = [](const V3& a, const V3& b) { return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]; };
    const double depth = dot(d, fw);
    if (!(depth > 0.1)) return false;
    const double t = std::tan(fov * k / 2);
    // forward x right is the camera's up in the engine's left-handed frame.
    const double sx = dot(d, right) / depth / t, sy = dot(d, up) / depth / (t * 0.75);
    x = (sx + 1) * 0.5 * f.W;
    y = (1 - sy) * 0.5 * f.H;
    return x >= 0 && y >= 0 && x < f.W && y < f.H;
}

// The red pillar's horizontal centre in a picture: the mean column of strongly red pixels.
double RedColumn(const Frame& f, size_t& count) {
    double sum = 0;
    count = 0;
    for (uint32_t y = 0; y < f.H; ++y)
        for (uint32_t x = 0; x < f.W; ++x) {
            const uint8_t* p = &f.Rgb[(size_t(y) * f.W + x) * 3];
            if (p[0] > 60 && p[0] > 2 * p[1] && p[0] > 2 * p[2]) sum += x, ++count;
        }
    return count ? sum / double(count) : -1;
}

class DemoLevelRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scenetext::ParseFile(std::string(TB_SOURCE_DIR) + "/Data/levels/demo/demo.scene", Scene, error)) << error;
        ASSERT_FALSE(Scene.Cameras.empty());
        ASSERT_TRUE(std::filesystem::exists(progrun::DemoDisc() + "/WORLD/DEMO.DRV"));
    }
    scenetext::Scene Scene;
};

TEST_F(DemoLevelRun, TheLevelIsDrawnTexturedAndFlownThrough) {
    // Idle while the level loads (it is shown from about frame 21), strafe right, rest.
    const unsigned startView = 29, rightView = 58;
    const int strafeFrames = 20;
    progrun::DiscCopy disc("demo_level", kStartUp);
    TempDir capture;
    const std::string input = capture.Path() + "/input.txt";
    ASSERT_TRUE(progrun::WriteText(input, "31*.\n" + std::to_string(strafeFrames) + "*stick=1,0\n10*.\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --frames 61 --disc " + disc.root.string() + " --input " + input +
                                                     " --capture " + capture.Path() + " --capture-frames",
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("BigFile WORLD\\DEMO.DRV: loaded"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;

    const scenetext::Camera& cam = Scene.Cameras[0];
    const Frame start = ReadFrame(capture.Path(), startView), right = ReadFrame(capture.Path(), rightView);
    ASSERT_TRUE(start.Ok && right.Ok);

    // The floor: the checker's squares (one metre each) alternate bright and dark.
    {
        double b[2][2];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                double x, y;
                ASSERT_TRUE(Project({-0.5f + float(i), 0.0f, -4.5f + float(j)}, cam.Pos, cam.Yaw, cam.Pitch, cam.Fov, start, x, y));
                b[i][j] = start.Bright(x, y);
            }
        const double same1 = b[0][0], same2 = b[1][1], other1 = b[0][1], other2 = b[1][0];
        const bool firstBright = same1 > other1;
        const double lo = firstBright ? std::max(other1, other2) : std::max(same1, same2);
        const double hi = firstBright ? std::min(same1, same2) : std::min(other1, other2);
        EXPECT_LT(lo, hi * 0.6) << b[0][0] << " " << b[0][1] << " " << b[1][0] << " " << b[1][1];
        EXPECT_GT(hi, 40.0);
        // Neighbouring squares share their light and their fog: the step from the dark square to
        // the bright one is the texture's step between its two colours times that light, so its
        // channels stand in the texture's proportions (within the lights' own tints).
        const scenetext::Material* floorMat = Scene.FindMaterial(Scene.FindBox("FLOOR")->Material);
        ASSERT_NE(floorMat, nullptr);
        const scenetext::Texture* checker = Scene.FindTexture(floorMat->Texture);
        ASSERT_NE(checker, nullptr);
        const V3 light = checker->A[0] > checker->B[0] ? checker->A : checker->B;
        const V3 dark = checker->A[0] > checker->B[0] ? checker->B : checker->A;
        double x0, y0, x1, y1;
        ASSERT_TRUE(Project({-0.5f, 0.0f, -4.5f}, cam.Pos, cam.Yaw, cam.Pitch, cam.Fov, start, x0, y0));
        ASSERT_TRUE(Project({-0.5f, 0.0f, -3.5f}, cam.Pos, cam.Yaw, cam.Pitch, cam.Fov, start, x1, y1));
        auto cb = start.Mean(x0, y0), cd = start.Mean(x1, y1);
        if (!firstBright) std::swap(cb, cd);
        const double step0 = cb[0] - cd[0], want0 = double(light[0]) - double(dark[0]);
        ASSERT_GT(step0, 40.0);
        for (size_t k = 1; k < 3; ++k) {
            const double want = (double(light[k]) - double(dark[k])) / want0, got = (cb[k] - cd[k]) / step0;
            EXPECT_NEAR(got, want, 0.15 * want) << "channel " << k << ": " << cb[k] << " over " << cd[k];
        }
        for (size_t k = 0; k < 3; ++k) EXPECT_LT(cb[k], 250.0) << "channel " << k;  // not saturated
    }

    // The pillar: red where it stands, on the right of the start view (+x is the right).
    const scenetext::Box* pillar = Scene.FindBox("PILLAR");
    ASSERT_NE(pillar, nullptr);
    {
        const V3 face{pillar->Center[0], pillar->Center[1], pillar->Center[2] - pillar->Size[2] / 2};
        double x, y;
        ASSERT_TRUE(Project(face, cam.Pos, cam.Yaw, cam.Pitch, cam.Fov, start, x, y));
        EXPECT_GT(x, start.W / 2.0);
        const auto c = start.Mean(x, y);
        EXPECT_GT(c[0], 1.5 * c[1]) << c[0] << " " << c[1] << " " << c[2];
        EXPECT_GT(c[0], 1.5 * c[2]) << c[0] << " " << c[1] << " " << c[2];
    }

    // The ramp: a plain material without texture shows its own colour's hue (green), not white.
    const scenetext::Box* ramp = Scene.FindBox("RAMP");
    ASSERT_NE(ramp, nullptr);
    const scenetext::Material* green = Scene.FindMaterial(ramp->Material);
    ASSERT_NE(green, nullptr);
    ASSERT_TRUE(green->Texture.empty());
    {
        const V3 top{ramp->Center[0], ramp->Center[1] + ramp->Size[1] / 2, ramp->Center[2]};
        double x, y;
        ASSERT_TRUE(Project(top, cam.Pos, cam.Yaw, cam.Pitch, cam.Fov, start, x, y));
        const auto c = start.Mean(x, y);
        // The strongest channel of the material colour is the strongest drawn, by its ratio to
        // the others less a margin for the warm and cold lights; far from saturated.
        EXPECT_GT(c[1], 1.25 * c[0]) << c[0] << " " << c[1] << " " << c[2];
        EXPECT_GT(c[1], 1.25 * c[2]) << c[0] << " " << c[1] << " " << c[2];
        EXPECT_LT(c[1], 240.0) << c[0] << " " << c[1] << " " << c[2];
        EXPECT_GT(c[1], 40.0) << c[0] << " " << c[1] << " " << c[2];
    }

    // Moving right moves the pillar left.
    size_t n0 = 0, n1 = 0;
    const double col0 = RedColumn(start, n0), col1 = RedColumn(right, n1);
    ASSERT_GT(n0, 50u);
    ASSERT_GT(n1, 50u);
    EXPECT_GT(col0, start.W / 2.0);
    EXPECT_LT(col1, col0 - 20);

}

// Fog: the same point of the far wall is darker seen from afar than from closer.
TEST_F(DemoLevelRun, TheFarWallIsDarkerFromAfar) {
    // The fog's range ends at the fog box's centre, seen from the camera: it shortens as the camera
    // comes closer, so the wall is seen again from 8 metres nearer for the fog to differ clearly.
    const unsigned startView = 29, forwardView = 186;
    const int strafeFrames = 25, forwardFrames = 100;
    progrun::DiscCopy disc("demo_level_fog", kStartUp);
    TempDir capture;
    const std::string input = capture.Path() + "/input.txt";
    ASSERT_TRUE(progrun::WriteText(input, "31*.\n" + std::to_string(strafeFrames) + "*stick=1,0\n15*.\n" +
                                              std::to_string(forwardFrames) + "*stick=0,1\n20*.\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --frames 196 --disc " + disc.root.string() + " --input " + input +
                                                     " --capture " + capture.Path() + " --capture-frames",
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    const scenetext::Camera& cam = Scene.Cameras[0];
    const Frame start = ReadFrame(capture.Path(), startView), ahead = ReadFrame(capture.Path(), forwardView);
    ASSERT_TRUE(start.Ok && ahead.Ok);
    const float dt = start.H > 500 ? 1.0f / 50 : 1.0f / 60;
    const float speed = 4.0f;
    // Fog: the same point of the far wall is darker seen from afar than from closer.
    {
        const V3 wall{-3.0f, 2.0f, 10.0f - 0.02f};
        const V3 rightPos{cam.Pos[0] + speed * dt * strafeFrames, cam.Pos[1], cam.Pos[2]};
        const V3 aheadPos{rightPos[0], rightPos[1], rightPos[2] + speed * dt * forwardFrames};
        double x0, y0, x1, y1;
        ASSERT_TRUE(Project(wall, cam.Pos, cam.Yaw, cam.Pitch, cam.Fov, start, x0, y0));
        ASSERT_TRUE(Project(wall, aheadPos, cam.Yaw, cam.Pitch, cam.Fov, ahead, x1, y1));
        const double far = start.Bright(x0, y0), near = ahead.Bright(x1, y1);
        EXPECT_LT(far, near * 0.9) << far << " " << near;
        EXPECT_GT(near, 20.0);
    }
}

// A level file cut short or with flipped bytes is reported, and the program runs on to its end.
TEST_F(DemoLevelRun, ADamagedLevelFileIsReportedAndTheProgramRunsOn) {
    std::vector<uint8_t> good;
    {
        std::string text;
        ASSERT_TRUE(progrun::ReadText(progrun::DemoDisc() + "/WORLD/DEMO.DRV", text));
        good.assign(text.begin(), text.end());
    }
    ASSERT_GT(good.size(), 3u * 2048u);
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
    };
    std::vector<Case> cases;
    for (size_t cut : {size_t(100), good.size() / 2, good.size() - 2048}) {
        cases.push_back({"cut", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut))});
    }
    // Flipped bytes in the file's header and in the first resource's header.
    for (size_t at : {size_t(2048), size_t(40)}) {  // the second one, a wrong version, keeps its reader waiting: last
        std::vector<uint8_t> b = good;
        for (size_t i = at; i < at + 24; ++i) b[i] ^= 0xA5;
        cases.push_back({"flipped", b});
    }
    // One run opens the whole file, then every damaged copy.
    std::string script = "OpenBF WORLD\\DEMO\n";
    for (size_t i = 0; i < cases.size(); ++i) script += "OpenBF WORLD\\BAD" + std::to_string(i) + "\n";
    progrun::DiscCopy disc("demo_level_bad", script);
    for (size_t i = 0; i < cases.size(); ++i) disc.Write("WORLD/BAD" + std::to_string(i) + ".DRV", cases[i].Bytes);
    const progrun::ProgramRun run = progrun::RunHeadless(disc.root.string(), 60);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("OS: power off"), std::string::npos) << run.err;
    const std::string whole = "BigFile WORLD\\DEMO.DRV: loaded, ";
    const size_t at = run.err.find(whole);
    ASSERT_NE(at, std::string::npos) << run.err;
    const std::string count = run.err.substr(at + whole.size(), run.err.find('\n', at) - at - whole.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].Name) + " " + std::to_string(i));
        const std::string name = "WORLD\\BAD" + std::to_string(i) + ".DRV";
        // Reported with its name, and not as a whole level.
        EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("BigFile " + name + ": loaded, " + count + "\n"), std::string::npos) << run.err;
    }
}

}  // namespace
