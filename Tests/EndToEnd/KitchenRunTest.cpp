// The kitchen's pre-cooking sequence, cooking session and potato station in the running program,
// in this process (ReactiveRun.h), on the potato kitchen KD2 (KITCHEN2.VSC; Data/levels/kitchen2/potato.scene):
// the hero walks back from his plot through the pre-cooking sequence's volume (the sequence starts)
// into its end volume (it opens the cooking session, which starts at once and opens the
// potato station), then on into the potato station's volume; there the remote peels (gesture token
// "stroke") and cuts ("chop") eight potatoes of eight strokes and eight chops each. The mission
// events of the trace show the potato station won, then the session. A second run gives the same
// outcome and the same pictures at the station; the session ends after its win cutscene RTCWIN has played. A process run on the soup kitchen KD (KITCHEN.VSC) plays nothing: the hero steps into
// the session's volume and stands, short of every station; at the time-out he plays the
// disappointed 431 and, once it is over, the lose cutscene RTCLOSE plays, then the session is
// failed; twice, the same trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Characters/Player_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/Mission_CookingFenworth.h"
#include "Game/MiniGames/Mission_CuttingPotatoes.h"
#include "Game/MiniGames/Mission_FenworthMaking.h"
#include "Game/Missions/MissionManager_G.h"
#include "Platform/AX/AXHost.h"
#include "Tests/Support/CapturedAudio.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/HeroSteer.h"
#include "Tests/Support/ProgramRun.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

std::string KitchenStartUp(const char* script) {
    std::ifstream in(progrun::DemoDisc() + "/" + script);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class M> M* KitchenRunning(MISSION_TYPE type) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(type, &m) ? static_cast<M*>(m) : nullptr;
}

std::vector<std::string> gKitchenEvents;
void KitchenTrace(const char* line) {
    const std::string s(line);
    if (s.find(" MISSION ") != std::string::npos) gKitchenEvents.push_back(s.substr(s.find(" MISSION ") + 9));
}

struct KitchenPlay {
    long PreCooking = -1, Session = -1, Potato = -1;
    bool Scripted = false;
    s32 BestDone = 0;
    bool SessionMode = false;
    long Waited = 0;
    bool Play = true;  // false: stand still in the station
    s32 TextBoxes = 0;
    // The win cutscene: the first and last frames it played; the frame the session's win was traced.
    long CutsceneFrom = -1, CutsceneTo = -1, SessionOver = -1;
    // The cup's gold on the screen: the most before the cutscene, half way through it, and after it.
    size_t GoldBefore = 0, GoldDuring = 0, GoldAfter = 0;
    // The potato page on the screen: frames looked at, those whose gesture picture had its
    // stage's colour, and those whose marks showed (the current potato's, the last done one's).
    s32 PageShots = 0, PictureRight = 0, MarksRight = 0, DoneMarksSeen = 0;
    // Every fiftieth frame from the station's start, the picture's hash: a second run, the same frames.
    std::string Frames;
};

// The centre of potato slot i on the page (right column 0-3, left 4-7, each from the bottom up).
void KitchenSlotCentre(s32 i, f32& x, f32& y) {
    x = (i < 4 ? 0.885f : 0.795f) + 0.0375f;
    y = 0.101f + static_cast<f32>(3 - i % 4) * 0.0999975f + 0.05f;
}

// The potato page as the screen shows it: the gesture picture (peeling green 0.20 0.75 0.30 in
// stage 0, cutting red 0.85 0.25 0.20 in stage 1) in its frame, the current potato's mark (yellow
// 1 0.9 0.1) and the last done one's (green 0.2 0.85 0.2) in their slots.
void KitchenSeePotatoPage(KitchenPlay& p, const Mission_CuttingPotatoes& potato) {
    const capframe::Picture pic = capframe::OnScreen();
    if (!pic.Ok) return;
    auto at = [&](f32 fx, f32 fy) { return &pic.Rgb[(size_t(fy * f32(pic.H)) * pic.W + size_t(fx * f32(pic.W))) * 3]; };
    auto green = [](const uint8_t* c) { return c[1] > c[0] + 80 && c[1] > c[2] + 80; };
    auto red = [](const uint8_t* c) { return c[0] > c[1] + 80 && c[0] > c[2] + 80; };
    auto yellow = [](const uint8_t* c) { return c[0] > 200 && c[1] > 180 && c[2] < 90; };
    ++p.PageShots;
    const uint8_t* picture = at(0.1f, 0.866f);
    p.PictureRight += potato.Stage == 0 ? green(picture) : red(picture);
    f32 x, y;
    KitchenSlotCentre(potato.PotatoesDone, x, y);
    bool marks = yellow(at(x, y));
    if (potato.PotatoesDone > 0) {
        KitchenSlotCentre(potato.PotatoesDone - 1, x, y);
        marks = marks && green(at(x, y));
        p.DoneMarksSeen += green(at(x, y));
    }
    p.MarksRight += marks;
}

// Gold in the middle of the screen now, where the win cutscene's camera shows its golden cup
// (Data/cutscenes/rtcwin: 0.95 0.78 0.18, lit; 380 to 600 pixels, by how far it has risen). The yellow potato pieces on the
// board count too, but they are small (under 50 pixels in any view of the run).
size_t KitchenGold() {
    const capframe::Picture pic = capframe::OnScreen();
    if (!pic.Ok) return 0;
    return pic.Count(200, 120, 440, 300, [](const uint8_t* c) { return c[0] > 150 && c[1] > 100 && c[1] < c[0] && c[2] < c[1] / 3; });
}

// The hash of the picture on the screen now.
std::string KitchenHash() {
    const capframe::Picture pic = capframe::OnScreen();
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : pic.Rgb) h = (h ^ b) * 1099511628211ull;
    char text[24];
    std::snprintf(text, sizeof text, "#%016llx", static_cast<unsigned long long>(h));
    return pic.Ok ? text : "#none";
}

// The gestures of eight potatoes: eight strokes, then eight chops, each.
std::string KitchenGestures() {
    std::string s;
    for (int k = 0; k < 8; ++k) s += "8*stroke\n8*chop\n";
    return s + ".\n";
}

// The won station's information text opens the text box, a pause menu the player closes: the test
// closes it as the player would, once it is up.
void KitchenCloseTextBox(KitchenPlay& p) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    auto* logic = scripts ? dynamic_cast<LogicAgent_G*>(scripts->GetGameLogicAgent().GetPtr()) : nullptr;
    MenuManager_G* menus = logic ? logic->GetMenuManager() : nullptr;
    if (!menus || menus->GetCurrentMenu() != MenuManager_G::MENU_TEXTBOX || menus->GetState() != MenuManager_G::MENUSTATE_RUNNING) return;
    menus->KillMenu();
    ++p.TextBoxes;
}

std::string KitchenStep(KitchenPlay& p, uint32_t frame) {
    if (!gFrameTraceSink) gFrameTraceSink = &KitchenTrace;
    KitchenCloseTextBox(p);
    if (p.PreCooking < 0 && KitchenRunning<MissionTemplate_G>(MISSION_TYPE_PREFENWORTHMAKING)) p.PreCooking = long(frame);
    if (p.Session < 0 && KitchenRunning<Mission_FenworthMaking>(MISSION_TYPE_FENWORTHMAKING)) p.Session = long(frame);
    if (p.SessionOver < 0)
        for (const std::string& e : gKitchenEvents)
            if (e.rfind("WON FENWORTHMAKING ", 0) == 0) p.SessionOver = long(frame);
    if (RtcScriptAgent_G::IsPlayingRtc()) {
        if (p.CutsceneFrom < 0) p.CutsceneFrom = long(frame);
        p.CutsceneTo = long(frame);
        if (long(frame) == p.CutsceneFrom + 60) p.GoldDuring = KitchenGold();
    } else if (p.CutsceneFrom < 0 && p.Potato >= 0 && frame % 50 == 0) {
        p.GoldBefore = std::max(p.GoldBefore, KitchenGold());
    } else if (p.SessionOver >= 0 && long(frame) == p.SessionOver + 10) {
        p.GoldAfter = KitchenGold();
    }
    auto* potato = KitchenRunning<Mission_CuttingPotatoes>(MISSION_TYPE_CUTTINGPOTATOES);
    if (potato) {
        if (p.Potato < 0) p.Potato = long(frame);
        if ((long(frame) - p.Potato) % 50 == 0) p.Frames += std::to_string(long(frame) - p.Potato) + " " + KitchenHash() + "\n";
        p.BestDone = std::max<s32>(p.BestDone, potato->PotatoesDone);
        p.SessionMode = p.SessionMode || potato->SessionMode;
        if (frame % 40 == 0 && potato->PotatoesDone < 8) KitchenSeePotatoPage(p, *potato);
        if (!p.Play) return ".\n";
        if (!p.Scripted && frame > uint32_t(p.Potato + 30)) {
            p.Scripted = true;
            return KitchenGestures();
        }
        return "";
    }
    if (p.Potato >= 0 || frame < 300) return p.Scripted ? "" : ".\n";
    // Walk back; once the session runs, stand a moment (the station opens), then walk on.
    if (p.Session >= 0 && p.Waited < 25) {
        ++p.Waited;
        return ".\n";
    }
    return "stick=0,-1\n";
}

s32 KitchenIndex(const std::string& event) {
    for (size_t i = 0; i < gKitchenEvents.size(); ++i)
        if (gKitchenEvents[i].rfind(event, 0) == 0) return s32(i);
    return -1;
}

TEST(KitchenRun, ThePreCookingSequenceLeadsIntoTheSessionWhosePotatoStationIsWon) {
    progrun::DiscCopy disc("kitchen_potato", KitchenStartUp("KITCHEN2.VSC"));
    std::vector<std::string> first;
    std::string firstFrames;
    for (int pass = 0; pass < 2; ++pass) {
        KitchenPlay p;
        gKitchenEvents.clear();
        std::string error;
        reactiverun::Run(disc.root, 2100, [&](uint32_t frame) { return KitchenStep(p, frame); }, error);
        gFrameTraceSink = nullptr;
        ASSERT_TRUE(error.empty()) << error;
        std::string all;
        for (const std::string& e : gKitchenEvents) all += e + "\n";
        ASSERT_GT(p.PreCooking, 300) << all;
        ASSERT_GT(p.Session, p.PreCooking) << all;
        ASSERT_GT(p.Potato, p.Session) << all;
        EXPECT_TRUE(p.SessionMode);
        EXPECT_EQ(p.BestDone, 8) << all;
        EXPECT_EQ(p.TextBoxes, 1) << "the station's text 3630";
        // Captured: the page's gesture picture and the potatoes' marks show in their colours.
        EXPECT_GT(p.PageShots, 20);
        EXPECT_EQ(p.PictureRight, p.PageShots);
        EXPECT_EQ(p.MarksRight, p.PageShots);
        EXPECT_GT(p.DoneMarksSeen, 15);
        const s32 potatoWon = KitchenIndex("WON CUTTINGPOTATOES ");
        const s32 sessionWon = KitchenIndex("WON FENWORTHMAKING ");
        EXPECT_GE(potatoWon, 0) << all;
        EXPECT_GT(sessionWon, potatoWon) << all;
        // The session's win cutscene RTCWIN (Data/cutscenes/rtcwin, two seconds) plays once the
        // potato station is won, and the session ends only when it is over.
        EXPECT_GT(p.CutsceneFrom, p.Potato) << all;
        EXPECT_GE(p.CutsceneTo - p.CutsceneFrom, 90) << "two seconds of cutscene";
        EXPECT_GT(p.SessionOver, p.CutsceneTo) << all;
        EXPECT_LE(p.SessionOver, p.CutsceneTo + 5) << all;
        // On the screen: the cup, the cutscene's own node seen through its own camera, shows only
        // while it plays (its clones are taken out of the level at its end).
        EXPECT_LT(p.GoldBefore, 100u);
        EXPECT_GT(p.GoldDuring, 300u);
        EXPECT_LT(p.GoldAfter, 100u);
        EXPECT_GT(std::count(p.Frames.begin(), p.Frames.end(), '\n'), 15);
        if (pass == 0) {
            first = gKitchenEvents;
            firstFrames = p.Frames;
        } else {
            EXPECT_EQ(gKitchenEvents, first);
            EXPECT_EQ(p.Frames, firstFrames) << "the station's frames";
        }
    }
}

}  // namespace

namespace {

// The timed stations game (KITCHENTIMED.VSC; Data/levels/kitchen2/timed.scene): the hero, on its start
// base, walks into the game's volume; the game opens its three stations with whole open times of
// 20 to 35 s, their icons reach the page, whose rings shrink from one frame to a later one.
struct TimedPlay {
    long Started = -1;
    s32 Stations = 0;
    bool WholeTimes = true, Icons = false;
    f32 FirstRatio = -1.0f, LaterRatio = -1.0f;
};

TEST(KitchenRun, TheTimedGameOpensItsThreeStations) {
    progrun::DiscCopy disc("kitchen_timed", KitchenStartUp("KITCHENTIMED.VSC"));
    TimedPlay p;
    std::string error;
    reactiverun::Run(disc.root, 700, [&](uint32_t frame) -> std::string {
        auto* m = KitchenRunning<Mission_CookingFenworth>(MISSION_TYPE_COOKINGFENWORTH);
        Player_G* hero = Player_G::GetIndAgent(0);
        auto* hud = hero ? dynamic_cast<InGamePlayer_G*>(hero->GetHud()) : nullptr;
        if (!m) return frame > 300 && p.Started < 0 ? "stick=0,1\n" : ".\n";
        if (p.Started < 0) {
            p.Started = long(frame);
            p.Stations = m->StationCount;
            for (s32 i = 0; i < m->StationCount; ++i) {
                const f32 t = m->OpenTime[i];
                // Drawn whole, then counted down by the frames run since.
                p.WholeTimes = p.WholeTimes && t > 19.9f && t <= 35.0f && f32(s32(t) + 1) - t < 0.1f;
            }
        }
        if (hud && hud->CookingFenworth.Active) {
            p.Icons = hud->CookingFenworth.Icons[0] && hud->CookingFenworth.Icons[1] && hud->CookingFenworth.Icons[2];
            if (p.FirstRatio < 0.0f) p.FirstRatio = hud->CookingFenworth.Ratios[0];
            p.LaterRatio = hud->CookingFenworth.Ratios[0];
        }
        return ".\n";
    }, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 300);
    EXPECT_EQ(p.Stations, 3);
    EXPECT_TRUE(p.WholeTimes);
    EXPECT_TRUE(p.Icons);
    EXPECT_GT(p.FirstRatio, p.LaterRatio) << "the time ring shrinks";
}

TEST(KitchenRun, ASessionPlayedWithoutAStationEndsWithTheDisappointedBoyThenTheFailure) {
    progrun::DiscCopy disc("kitchen_nothing", KitchenStartUp("KITCHEN.VSC"));
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt";
    // Up at 340; 18 frames forward take him into the session's volume, not as far as the soup's.
    ASSERT_TRUE(progrun::WriteText(input, "340*.\n18*stick=0,1\n"));
    std::vector<std::string> traces;
    for (int pass = 0; pass < 2; ++pass) {
        const std::string trace = dir.Path() + "/trace" + std::to_string(pass) + ".txt";
        // The session's 180 s as the difficulty stretches them: the time-out near frame 12,160.
        const progrun::ProgramRun run = progrun::Run(
            "--headless --no-raster --frames 12400 --disc " + disc.root.string() + " --input " + input + " --trace " + trace, 240);
        ASSERT_EQ(run.status, 0) << run.err;
        const traceread::Trace t = traceread::ReadFile(trace);
        ASSERT_TRUE(t.Ok()) << t.Error;
        long started = -1, failed = -1, stationStarted = -1;
        for (const traceread::MissionEvent& e : t.Missions) {
            if (e.Kind == "FENWORTHMAKING" && e.Event == "STARTED" && started < 0) started = long(e.Frame);
            if (e.Kind == "FENWORTHMAKING" && e.Event == "FAILED" && failed < 0) failed = long(e.Frame);
            if (e.Kind != "FENWORTHMAKING" && e.Kind != "GLOBAL" && e.Event == "STARTED") stationStarted = long(e.Frame);
        }
        ASSERT_GT(started, 340) << "the hero walked into the session";
        EXPECT_EQ(stationStarted, -1) << "no station was played";
        ASSERT_GT(failed, started + 180 * 50) << "the session fails at its time-out";
        // The disappointed boy: 431 from the time-out until the failure, a second of it.
        long first431 = -1, last431 = -1;
        for (const traceread::Line& l : t.Lines)
            if (l.HasCreature && l.Anim == 431) {
                if (first431 < 0) first431 = long(l.Frame);
                last431 = long(l.Frame);
            }
        ASSERT_GT(first431, started) << "431 played";
        EXPECT_LT(first431, failed) << "431 first, the failure after it";
        // Then the session's lose cutscene RTCLOSE (Data/cutscenes/rtclose, two seconds): the
        // failure comes once it is over.
        EXPECT_GE(failed - last431, 2 * 50) << "the failure waits for the animation's end and the lose cutscene";
        EXPECT_LE(failed - last431, 2 * 50 + 40) << "and comes as soon as the cutscene is over";
        EXPECT_GT(failed - first431, 40) << "the whole second of the animation";
        std::ifstream in(trace);
        std::stringstream s;
        s << in.rdbuf();
        traces.push_back(s.str());
    }
    EXPECT_EQ(traces[0], traces[1]);
}

// The timed game with a station won: the hero walks to an open board (steered by the screen's
// direction to it), cuts its eight potatoes and the game counts the win; its page's score then
// reads "1 / 5", in the page's text and on the screen, and the rings shrink on the screen.
struct TimedWinPlay {
    long Started = -1, PotatoStarted = -1, Won = -1;
    bool Scripted = false;
    s32 Target = -1;
    std::string ScoreAfter;
    // The page on the screen before the first board (its score "0 / 5") and after the win.
    std::vector<std::vector<std::string>> ScoreBefore, ScoreOnScreen;
    size_t RingBefore = 0, RingAfter = 0;
};

// The score's figures on the screen: the white pixels of the score item's rectangle (x 0.05 to
// 0.2, y 0.05 to 0.2 of the picture), cut into glyphs at the columns holding none; each glyph is
// its rows from the top of the rectangle, '#' a lit pixel.
std::vector<std::vector<std::string>> KitchenScoreGlyphs(const capframe::Picture& pic) {
    std::vector<std::vector<std::string>> glyphs;
    if (!pic.Ok) return glyphs;
    const uint32_t x0 = pic.W / 20, x1 = pic.W / 5, y0 = pic.H / 20, y1 = pic.H / 5;
    auto lit = [&](uint32_t x, uint32_t y) {
        const uint8_t* c = pic.At(x, y);
        return c[0] > 220 && c[1] > 220 && c[2] > 220;
    };
    bool inGlyph = false;
    for (uint32_t x = x0; x < x1; ++x) {
        bool any = false;
        for (uint32_t y = y0; y < y1 && !any; ++y) any = lit(x, y);
        if (!any) {
            inGlyph = false;
            continue;
        }
        if (!inGlyph) glyphs.emplace_back(y1 - y0);
        inGlyph = true;
        for (uint32_t y = y0; y < y1; ++y) glyphs.back()[y - y0] += lit(x, y) ? '#' : '.';
    }
    return glyphs;
}

size_t KitchenGlyphPixels(const std::vector<std::string>& glyph) {
    size_t n = 0;
    for (const std::string& row : glyph) n += size_t(std::count(row.begin(), row.end(), '#'));
    return n;
}

// The time ring of station slot 2 on the screen: its green-to-red pixels between the ring's inner
// and outer radius (gauge item 8: x 0.7125, y 0.8, 0.15 wide; inner radius 0.7 of the outer).
size_t KitchenRingPixels(const capframe::Picture& pic) {
    if (!pic.Ok) return 0;
    const f32 cx = (0.7125f + 0.075f) * f32(pic.W), cy = 0.875f * f32(pic.H), outer = 0.075f * f32(pic.W);
    size_t n = 0;
    for (uint32_t y = 0; y < pic.H; ++y)
        for (uint32_t x = 0; x < pic.W; ++x) {
            const f32 dx = f32(x) + 0.5f - cx, dy = f32(y) + 0.5f - cy, d = std::sqrt(dx * dx + dy * dy);
            if (d < 0.7f * outer + 2.0f || d > outer - 2.0f) continue;
            const uint8_t* c = pic.At(x, y);
            const bool green = c[1] > c[0] + 60 && c[1] > c[2] + 60, red = c[0] > c[1] + 60 && c[0] > c[2] + 60;
            n += green || red;
        }
    return n;
}

TEST(KitchenRun, AWonTimedStationCountsOneOfFiveOnThePage) {
    progrun::DiscCopy disc("kitchen_timed_win", KitchenStartUp("KITCHENTIMED.VSC"));
    // The boards' places (timed.scene), in the order of the game's stations.
    static const f32 kBoards[3][2] = {{3.2f, 3.8f}, {4.2f, 4.6f}, {5.2f, 3.8f}};
    // The potato kitchen's station tones (SOUND_SOUP, Data/CMakeLists.txt): a stroke of the peeler 33
    // at 1.76 kHz, a cut 31 at 520 Hz, the end of the game 110 at 880 Hz.
    struct Tone {
        s32 Sound;
        double Hz;
    };
    static const Tone kTones[3] = {{33, 1760.0}, {31, 520.0}, {110, 880.0}};
    std::string frames[2];
    long won[2] = {-1, -1};
    for (int pass = 0; pass < 2; ++pass) {
        TimedWinPlay p;
        KitchenPlay box;
        capaudio::HeardByFrame heard;
        // The frames each tone plays in (the first pass listens).
        std::vector<uint32_t> playing[3];
        if (pass == 0) {
            AXHostSetOutputHook(capaudio::Listen, &heard);
        }
        std::string error;
        reactiverun::Run(disc.root, 3000, [&](uint32_t frame) -> std::string {
            heard.Frame = frame;
            KitchenCloseTextBox(box);
            auto* m = KitchenRunning<Mission_CookingFenworth>(MISSION_TYPE_COOKINGFENWORTH);
            Player_G* hero = Player_G::GetIndAgent(0);
            auto* hud = hero ? dynamic_cast<InGamePlayer_G*>(hero->GetHud()) : nullptr;
            if (!m || !hud) return frame > 300 && p.Started < 0 ? "stick=0,1\n" : ".\n";
            if (p.Started < 0) p.Started = long(frame);
            // Every fiftieth frame of the game the picture's hash: the second run, the same frames.
            if ((long(frame) - p.Started) % 50 == 0) frames[pass] += std::to_string(long(frame) - p.Started) + " " + KitchenHash() + "\n";
            if (auto* potato = KitchenRunning<Mission_CuttingPotatoes>(MISSION_TYPE_CUTTINGPOTATOES))
                for (int t = 0; t < 3; ++t)
                    if (potato->GetSoundIsPlaying(kTones[t].Sound)) playing[t].push_back(frame);
            if (m->Wins >= 1) {
                if (p.Won < 0) p.Won = long(frame);
                if (long(frame) == p.Won + 25) {
                    p.ScoreAfter = hud->CookingFenworth.Score;
                    const capframe::Picture pic = capframe::OnScreen();
                    p.ScoreOnScreen = KitchenScoreGlyphs(pic);
                    p.RingAfter = KitchenRingPixels(pic);
                    frames[pass] += "after " + KitchenHash() + "\n";
                }
                if (long(frame) > p.Won + 30) OSHostPressPower();
                return ".\n";
            }
            if (KitchenRunning<Mission_CuttingPotatoes>(MISSION_TYPE_CUTTINGPOTATOES)) {
                if (p.PotatoStarted < 0) p.PotatoStarted = long(frame);
                if (p.Scripted) return "";
                p.Scripted = true;
                return KitchenGestures();
            }
            if (p.Scripted) return ".\n";
            if (long(frame) == p.Started + 30) {
                const capframe::Picture pic = capframe::OnScreen();
                p.ScoreBefore = KitchenScoreGlyphs(pic);
                p.RingBefore = KitchenRingPixels(pic);
                frames[pass] += "before " + KitchenHash() + "\n";
            }
            // An open board: walk to it.
            if (p.Target < 0 || !m->Stations[p.Target] || !m->Stations[p.Target]->IsOpened(false))
                for (s32 i = 0; i < m->StationCount && i < 3; ++i)
                    if (m->Stations[i] && m->Stations[i]->IsOpened(false)) {
                        p.Target = i;
                        break;
                    }
            if (p.Target < 0 || long(frame) < p.Started + 35) return ".\n";
            return herosteer::Towards(kBoards[p.Target][0], kBoards[p.Target][1]);
        }, error);
        AXHostSetOutputHook(nullptr, nullptr);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_GT(p.Started, 300);
        ASSERT_GT(p.PotatoStarted, p.Started) << "the hero reached an open board";
        ASSERT_GT(p.Won, p.PotatoStarted) << "the board's potatoes were cut";
        won[pass] = p.Won - p.Started;
        EXPECT_EQ(p.ScoreAfter, "1 / 5");
        // On the screen, 25 frames after the win (the page is back once no station game is in play):
        // the score's three figures "1", "/", "5"; the "/" and the "5" lit pixel for pixel as in
        // "0 / 5" before the first board, the first figure a narrower one with fewer pixels than the 0.
        ASSERT_EQ(p.ScoreBefore.size(), 3u) << "0 / 5 drawn before the first board";
        ASSERT_EQ(p.ScoreOnScreen.size(), 3u) << "the page's score drawn after the win";
        EXPECT_EQ(p.ScoreOnScreen[1], p.ScoreBefore[1]);
        EXPECT_EQ(p.ScoreOnScreen[2], p.ScoreBefore[2]);
        EXPECT_NE(p.ScoreOnScreen[0], p.ScoreBefore[0]);
        EXPECT_LT(p.ScoreOnScreen[0][0].size(), p.ScoreBefore[0][0].size()) << "a 1 is narrower than a 0";
        EXPECT_LT(KitchenGlyphPixels(p.ScoreOnScreen[0]), KitchenGlyphPixels(p.ScoreBefore[0]));
        // The third station's time ring, drawn on both frames, is shorter on the later one.
        EXPECT_GT(p.RingAfter, 200u);
        EXPECT_GT(p.RingBefore, p.RingAfter) << "the time ring shrinks";
        if (pass > 0) continue;
        // Heard: while each tone plays, its own pitch is in the mix, louder there than the other
        // two tones' pitches, in nearly every frame it plays in (19 in 20: a frame where two tones
        // overlap may hold more of the other).
        for (int t = 0; t < 3; ++t) {
            s32 loud = 0, own = 0;
            for (uint32_t f : playing[t]) {
                const double mine = heard.Power(f, kTones[t].Hz);
                if (mine < 1e4) continue;
                ++loud;
                bool highest = true;
                for (int o = 0; o < 3; ++o)
                    if (o != t && heard.Power(f, kTones[o].Hz) >= mine) highest = false;
                own += highest ? 1 : 0;
            }
            EXPECT_GE(playing[t].size(), 3u) << "sound " << kTones[t].Sound << " played";
            EXPECT_GE(loud, s32(playing[t].size()) / 2) << "sound " << kTones[t].Sound << " heard";
            EXPECT_GE(own * 20, loud * 19) << "sound " << kTones[t].Sound << " at its own pitch: " << own << " of " << loud;
        }
    }
    // The second run: the same pictures at the same frames of the game, the same win.
    EXPECT_EQ(won[0], won[1]);
    EXPECT_GT(std::count(frames[0].begin(), frames[0].end(), '\n'), 20);
    EXPECT_EQ(frames[0], frames[1]);
}

}  // namespace
