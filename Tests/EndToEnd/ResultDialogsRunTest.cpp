// The solo result dialog in the running program (in this process, ReactiveRun.h) on a copy of the
// demo disc: the demo level's timed run (MISSION_TIMECOUNT1) is started from its volume, the game
// is then marked as launched from the mini-game menu (as the extras' solo start marks it; the
// volume only runs in the story, so the mark comes once it runs) and the run is won 2.4 s after
// its start. The mission manager asks for menu 4 and the result dialog (40) opens: the time line
// (label, ": 00:02"), a first place on the fresh best-times table (row 1 in "text_record", notice
// 7530, the run's time in row 1), and its first exit, restart (A on the selected
// RESTART), closes the menu and starts the run again. The start-up is the disc's own, so the frame
// shows the dialog as a player sees it: the record's row in gold, the others in white. Played twice,
// the frames from the dialog's opening to the restart are the same. The multiplayer result below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Extras/MultiGameToBePlayed.h"
#include "Game/Extras/ResultDialogs.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/MiniGames/Mission_Multi_Collect.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TraceLines.h"

namespace {
// The disc's own demo-level start-up (the interface's pictures and font, the timed run declared, the
// extras' multiplayer games), English: DEMO.VSC where the disc boots into its front end, else User.vsc.
std::string SoloResultStartUp() {
    std::string text;
    if (!progrun::ReadText(progrun::DemoDisc() + "/DEMO.VSC", text)) progrun::ReadText(progrun::DemoDisc() + "/User.vsc", text);
    if (text.find("SouRCe MULTIGAMES.VSC") == std::string::npos) text += "SouRCe MULTIGAMES.VSC\n";
    return "SetLanguage 1\n" + text;
}

MenuManager_G* ResultMenus(ScriptManager_G* s) {
    const LogicAgent_G* logic = s ? static_cast<const LogicAgent_G*>(s->GetGameLogicAgent()) : nullptr;
    return logic ? logic->GetMenuManager() : nullptr;
}

struct SoloResultSeen {
    bool Started = false, Won = false, Opened = false, Closed = false, RunningAgain = false;
    long OpenedAt = -1, StartedAt = -1;
    s32 MenuAfter = -1, StateAfter = -1, MenuType = -1, Notice = -1, RecordStyle = -2, RecordRowStyle = -1, OtherRowStyle = -1;
    std::string TimeLine, FirstTime, SecondTime;
    // The frame on screen when the texts were read, the rectangles of the first two rows' times,
    // and every frame's hash from the dialog's opening to the restart.
    capframe::Picture Picture;
    f32 Rows[2][4] = {};
    std::vector<size_t> FrameHashes;
};

// The pixels of a rectangle (fractions of the screen) for which is(rgb) holds.
template <class Is> size_t PixelsIn(const capframe::Picture& p, const f32* r, Is is) {
    const auto px = [&](f32 v, uint32_t n) { return uint32_t(std::lround(double(v) * n)); };
    return p.Count(px(r[0], p.W), px(r[1], p.H), px(r[0] + r[2], p.W), px(r[1] + r[3], p.H), is);
}
bool IsRecordGold(const uint8_t* c) { return c[0] > 220 && c[1] > 160 && c[1] < 230 && c[2] < 100; }
bool IsNearWhite(const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

// A button's rectangle on the screen: the dialog's place and size carry its fractions.
void ScreenRect(const Dialog_G* d, const Button_G* b, f32* out) {
    f32 dx = 0, dy = 0, dw = 1, dh = 1;
    if (d) d->GetPosAndSize(dx, dy, dw, dh);
    f32 x = 0, y = 0, w = 0, h = 0;
    if (b) b->GetPosAndSize(x, y, w, h);
    out[0] = dx + x * dw, out[1] = dy + y * dh, out[2] = w * dw, out[3] = h * dh;
}

SoloResultSeen PlayTheTimedRunToItsResult(const std::filesystem::path& disc, std::string& error) {
    MissionDef_G* def = nullptr;
    SoloResultSeen seen;
    // From the frame the hero stands in the level: the run started, marked as launched from the
    // mini-game menu, won 120 frames (2.4 s) after its start; the dialog read a second after it
    // opens, then restarted.
    long up = -1, read = -1;
    // The game's frames before the menu are not drawn.
    GXHostSetRaster(false);
    reactiverun::Run(
        disc, 600,
        [&](uint32_t frame) -> std::string {
            ScriptManager_G* s = ScriptManager_G::Get();
            MissionManager_G* m = s ? s->GetMissionManagerPtr() : nullptr;
            MenuManager_G* menus = ResultMenus(s);
            GXHostSetRaster(menus && menus->GetState() != MenuManager_G::MENUSTATE_KILLED &&
                            menus->GetState() != MenuManager_G::MENUSTATE_LOADING);
            if (up < 0 && s && m && s->GetMainPlayer(0)) {
                def = s->GetMission("DEMO_WORLD", "MISSION_TIMECOUNT1");
                if (def && MissionVolumeAgent_G::GetVolumeForMissionDef(def)) up = long(frame);
            }
            if (up < 0) return "";
            const long at = long(frame) - up;
            if (at == 20) {
                if (MissionVolumeAgent_G* v = MissionVolumeAgent_G::GetVolumeForMissionDef(def))
                    v->StartMission(false, s->GetMainPlayer(0));
                seen.Started = m && m->GetMissionTemplate(def);
                seen.StartedAt = long(frame);
            }
            if (at == 90) MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
            if (m && def && at == 140) seen.Won = m->WinMission(def);
            auto* d = menus ? dynamic_cast<Dialog_MINIGAMESUCCESS*>(menus->GetDialog(DIALOG_ID_MINIGAMESUCCESS)) : nullptr;
            if (d && d->IsToBeDrawn() && seen.OpenedAt < 0) seen.OpenedAt = long(frame), read = long(frame) + 50;
            if (seen.OpenedAt >= 0 && long(frame) <= read + 10) {
                const capframe::Picture p = capframe::OnScreen();
                seen.FrameHashes.push_back(std::hash<std::string>{}(std::string(p.Rgb.begin(), p.Rgb.end())));
            }
            if (d && long(frame) == read) {
                seen.Opened = d->IsToBeDrawn();
                seen.MenuType = menus->GetCurrentMenu();
                const Button_G* time = d->GetButton(Dialog_MINIGAMESUCCESS::TIME_BUTTON);
                const Button_G* notice = d->GetButton(Dialog_MINIGAMESUCCESS::RECORD_NOTICE);
                const Button_G* t1 = d->GetButton(Dialog_MINIGAMESUCCESS::FIRST_TIME);
                const Button_G* t2 = d->GetButton(Dialog_MINIGAMESUCCESS::FIRST_TIME + 1);
                seen.TimeLine = time && time->GetAddText() ? time->GetAddText() : "";
                seen.Notice = notice ? notice->GetTextId() : -1;
                seen.FirstTime = t1 && t1->GetAddText() ? t1->GetAddText() : "";
                seen.SecondTime = t2 && t2->GetAddText() ? t2->GetAddText() : "";
                seen.RecordStyle = menus->GetStyleTextIdByName(Name_Z("text_record"));
                seen.RecordRowStyle = t1 ? t1->GetTextStyle() : -1;
                seen.OtherRowStyle = t2 ? t2->GetTextStyle() : -1;
                seen.Picture = capframe::OnScreen();
                ScreenRect(d, t1, seen.Rows[0]);
                ScreenRect(d, t2, seen.Rows[1]);
            }
            if (read >= 0 && long(frame) == read + 10) return "3*A\n.\n";
            if (read >= 0 && long(frame) == read + 130) {
                seen.Closed = menus && menus->GetState() == MenuManager_G::MENUSTATE_KILLED;
                seen.MenuAfter = menus ? menus->GetCurrentMenu() : -1, seen.StateAfter = menus ? menus->GetState() : -1;
                seen.RunningAgain = m && def && m->GetMissionTemplate(def);
            }
            return "";
        },
        error);
    GXHostSetRaster(true);
    return seen;
}
}  // namespace

TEST(ResultDialogsRun, ASoloMiniGameWonShowsItsTimeAndRecordAndRestarts) {
    progrun::DiscCopy disc("result_solo", SoloResultStartUp());
    std::vector<SoloResultSeen> runs;
    for (int pass = 0; pass < 2; ++pass) {
        std::string error;
        runs.push_back(PlayTheTimedRunToItsResult(disc.root, error));
        ASSERT_TRUE(error.empty()) << error;
    }
    const SoloResultSeen& seen = runs[0];
    ASSERT_TRUE(seen.Started);
    ASSERT_TRUE(seen.Won);
    ASSERT_GT(seen.OpenedAt, seen.StartedAt + 120);
    EXPECT_TRUE(seen.Opened);
    EXPECT_EQ(seen.MenuType, s32(MenuManager_G::MENU_MINIGAMESUCCESS));
    // 120 frames of the run at 50 a second: 2.4 s, whole seconds truncated.
    ASSERT_GE(seen.TimeLine.size(), 7u) << seen.TimeLine;
    EXPECT_EQ(seen.TimeLine.substr(seen.TimeLine.size() - 7), ": 00:02") << seen.TimeLine;
    EXPECT_EQ(seen.Notice, TT_RESULT_RECORD);
    EXPECT_FALSE(seen.FirstTime.empty());
    EXPECT_NE(seen.FirstTime, seen.SecondTime);
    EXPECT_GE(seen.RecordStyle, 0);
    EXPECT_EQ(seen.RecordRowStyle, seen.RecordStyle);
    EXPECT_NE(seen.OtherRowStyle, seen.RecordStyle);
    // On the frame: the record's row in the record's gold, the next row in the small style's white.
    ASSERT_TRUE(seen.Picture.Ok);
    EXPECT_GT(PixelsIn(seen.Picture, seen.Rows[0], IsRecordGold), 30u);
    EXPECT_EQ(PixelsIn(seen.Picture, seen.Rows[1], IsRecordGold), 0u);
    EXPECT_GT(PixelsIn(seen.Picture, seen.Rows[1], IsNearWhite), 30u);
    EXPECT_EQ(PixelsIn(seen.Picture, seen.Rows[0], IsNearWhite), 0u);
    EXPECT_TRUE(seen.Closed) << seen.MenuAfter << " " << seen.StateAfter;
    EXPECT_TRUE(seen.RunningAgain);
    // The second play: the same texts and the same frames from the dialog's opening to the restart.
    const SoloResultSeen& again = runs[1];
    EXPECT_EQ(again.TimeLine, seen.TimeLine);
    EXPECT_EQ(again.FirstTime, seen.FirstTime);
    EXPECT_EQ(again.OpenedAt, seen.OpenedAt);
    EXPECT_EQ(again.StartedAt, seen.StartedAt);
    EXPECT_GT(seen.FrameHashes.size(), 30u);
    EXPECT_EQ(again.FrameHashes, seen.FrameHashes);
    EXPECT_EQ(again.Picture.Rgb, seen.Picture.Rgb);
}

// ---- the multiplayer result
//
// A multiplayer game of the extras played to its end on a copy of the demo disc, in this process:
// the disc's own start-up, whose extras' record of the collect duel (MULTIGAMES.VSC) names its
// level and no computer players, the demo level played first. In the demo level's pause menu the session is made and
// played as the extras' set-up and name entry make and play it (two players, ANNA and BRUNO, two
// rounds): the menu closes, the duel's level comes with both players, and player 0 walks onto the
// chosen collectables until he has won the duel. The round's result (37) shows its title, the
// finishing order, the game time and the prompt; A restarts with one round fewer; the second
// duel's result asks for the totals, A shows them with the two exits, and the back-to-main exit
// fades to black. The dialog's frames are captured (the raster runs while a menu is open) and the
// game is played a second time up to its first result: the same frames.
namespace {
// The same start-up: its extras' collect duel has its level and two human players.
std::string DuelResultStartUp() { return SoloResultStartUp(); }

// One result screen as shown: the texts of its buttons, which of them show, and its frame.
struct MultiScreen {
    std::string Title, Rows[4], Time;
    s32 Prompt = -1, Phase = -1, RowsShown = 0, Selected = -1;
    bool TimeShown = false, MainShown = false, MiniShown = false;
    s32 Points[2] = {-1, -1};
    long Frame = -1;
    capframe::Picture Picture;
    f32 Rect[6][4] = {};  // rows 460 and 461, the time line, the prompt, the two exits
};

struct DuelResultRun {
    std::vector<MultiScreen> Screens;
    std::vector<size_t> FrameHashes;
    s32 RoundsAfterRestart = -1, DuelsStarted = 0;
    bool LeftForMain = false, BlackAfterLeaving = false;
    // The language table's rank and time words, read while the program runs.
    std::string First, Second, TimeWord;
};

const char* ButtonAdd(const Button_G* b) { return b && b->GetAddText() ? b->GetAddText() : ""; }

size_t WhiteIn(const capframe::Picture& p, const f32* r) { return PixelsIn(p, r, IsNearWhite); }

// The stick toward the nearest collectable the duel shows.
std::string TowardTheNearestCollectable(Mission_Multi_Collect* duel, CreaturesMove_G* move) {
    const Vec3f at = move->GetPos(0);
    f32 best = -1.0f;
    Vec3f goal = at;
    for (s32 k = 0; k < duel->NbChosen; ++k) {
        Node_Z* n = duel->GetObjectClonedId(Name_Z("IT_COLLECT_G"), duel->Chosen[k], false);
        if (!n || (n->GetFlag() & NODE_HIDDEN)) continue;
        const Vec3f d = n->GetWorldTranslation() - at;
        const f32 d2 = d.x * d.x + d.z * d.z;
        if (best < 0.0f || d2 < best) best = d2, goal = n->GetWorldTranslation();
    }
    if (best < 0.0f) return ".\n";
    f32 dx = goal.x - at.x, dz = goal.z - at.z;
    const f32 len = std::sqrt(dx * dx + dz * dz);
    if (len > 1e-3f) dx /= len, dz /= len;
    char line[64];
    std::snprintf(line, sizeof line, "stick=%.3f,%.3f\n", static_cast<double>(dx), static_cast<double>(dz));
    return line;
}

DuelResultRun PlayTheDuelToItsResults(const std::filesystem::path& disc, uint32_t frames, std::string& error) {
    DuelResultRun seen;
    bool launched = false, armed = true, wasDuel = false;
    long pauseAt = -1, focusedAt = -1, leftAt = -1;
    MultiGameToBePlayed* session = nullptr;
    GXHostSetRaster(false);
    reactiverun::Run(
        disc, frames,
        [&](uint32_t frame) -> std::string {
            ScriptManager_G* s = ScriptManager_G::Get();
            MissionManager_G* m = s ? s->GetMissionManagerPtr() : nullptr;
            MenuManager_G* menus = ResultMenus(s);
            const bool menuOpen = menus && menus->GetState() != MenuManager_G::MENUSTATE_KILLED &&
                                  menus->GetState() != MenuManager_G::MENUSTATE_LOADING;
            // The menus' frames are drawn and kept; the game's between them are not drawn.
            if (launched && menuOpen != GXHostGetRaster()) GXHostSetRaster(menuOpen);
            if (launched && GXHostGetRaster()) {
                const capframe::Picture p = capframe::OnScreen();
                seen.FrameHashes.push_back(std::hash<std::string>{}(std::string(p.Rgb.begin(), p.Rgb.end())));
            }
            // The demo level's pause menu, then the game made and played as the name entry plays it.
            if (!launched) {
                if (menus && menus->GetCurrentMenu() == MenuManager_G::MENU_PAUSE &&
                    menus->GetState() == MenuManager_G::MENUSTATE_RUNNING) {
                    if (pauseAt < 0) pauseAt = long(frame);
                    if (long(frame) == pauseAt + 30) {
                        session = NEW_Z("MultiGameToBePlayed") MultiGameToBePlayed(2, 2, Name_Z("ITEMCOLLECTIONMULTIGAME"), 0);
                        HVBGameMgr_G::GetCurrent()->SetIsToBePlayed(session);
                        session->AddPlayerName(String_Z<256>("ANNA"));
                        session->AddPlayerName(String_Z<256>("BRUNO"));
                        session->FillIAPlayersNames();
                        session->Play();
                        launched = true;
                        return "3*PLUS\n.\n";
                    }
                    return "";
                }
                return pauseAt < 0 && frame >= 260 && frame % 40 == 0 ? "3*PLUS\n.\n" : "";
            }
            MissionTemplate_G* t = nullptr;
            auto* duel = m && m->IsMissionActive(MISSION_TYPE_MULTI_COLLECT, &t) ? dynamic_cast<Mission_Multi_Collect*>(t) : nullptr;
            // A duel starts: the level's first, or the one a restart plays again after the won one.
            const bool running = duel && !duel->Won;
            if (running && !wasDuel) ++seen.DuelsStarted;
            wasDuel = running;
            if (seen.Screens.size() == 1 && !menuOpen && seen.RoundsAfterRestart < 0 && session)
                seen.RoundsAfterRestart = session->GetNbWins();
            if (leftAt >= 0) {
                if (long(frame) == leftAt + 60) {
                    const capframe::Picture p = capframe::OnScreen();
                    seen.BlackAfterLeaving = p.Ok && p.Mean() < 2.0;
                }
                return "";
            }
            auto* d = menus ? dynamic_cast<Dialog_SUCCESSMULTI*>(menus->GetDialog(DIALOG_ID_SUCCESSMULTI)) : nullptr;
            if (d && menuOpen && d->IsToBeDrawn()) {
                if (d->GetState() != DIAL_FOCUSED) {
                    armed = true, focusedAt = -1;
                    return "";
                }
                if (!armed) return "";
                if (focusedAt < 0) focusedAt = long(frame);
                if (long(frame) < focusedAt + 30) return "";
                MultiScreen screen;
                seen.First = TT(207), seen.Second = TT(208), seen.TimeWord = TT(275);
                screen.Title = ButtonAdd(d->GetButton(Dialog_SUCCESSMULTI::TITLE));
                for (s32 i = 0; i < 4; ++i) {
                    const Button_G* row = d->GetButton(Dialog_SUCCESSMULTI::FIRST_ROW + i);
                    if (row && !row->IsHidden()) screen.Rows[screen.RowsShown++] = ButtonAdd(row);
                }
                const Button_G* time = d->GetButton(Dialog_SUCCESSMULTI::TIME_LINE);
                screen.TimeShown = time && !time->IsHidden();
                screen.Time = ButtonAdd(time);
                const Button_G* prompt = d->GetButton(Dialog_SUCCESSMULTI::PROMPT);
                screen.Prompt = prompt ? prompt->GetTextId() : -1;
                const Button_G* main = d->GetButton(Dialog_SUCCESSMULTI::BACK_MAIN_BUTTON);
                const Button_G* mini = d->GetButton(Dialog_SUCCESSMULTI::BACK_MINIGAME_BUTTON);
                screen.MainShown = main && !main->IsHidden();
                screen.MiniShown = mini && !mini->IsHidden();
                screen.Phase = d->GetPhase();
                const Button_G* selected = d->GetSelectedButton();
                screen.Selected = selected ? selected->GetId() : -1;
                if (session) screen.Points[0] = session->GetPoints(0), screen.Points[1] = session->GetPoints(1);
                const Button_G* rects[6] = {d->GetButton(Dialog_SUCCESSMULTI::FIRST_ROW), d->GetButton(Dialog_SUCCESSMULTI::FIRST_ROW + 1),
                                            time, prompt, main, mini};
                for (s32 i = 0; i < 6; ++i) ScreenRect(d, rects[i], screen.Rect[i]);
                screen.Picture = capframe::OnScreen();
                screen.Frame = long(frame);
                seen.Screens.push_back(std::move(screen));
                armed = false;
                if (seen.Screens.size() == 3) leftAt = long(frame), seen.LeftForMain = true;
                return "3*A\n.\n";
            }
            Player_G* hero = s ? s->GetMainPlayer(0) : nullptr;
            CreaturesMove_G* move = hero ? hero->GetCreatureMove() : nullptr;
            if (duel && !duel->Won && move) return TowardTheNearestCollectable(duel, move);
            return "";
        },
        error);
    GXHostSetRaster(true);
    return seen;
}
}  // namespace

TEST(ResultDialogsRun, AMultiplayerGameShowsEachRoundsRankingThenTheTotalsAndItsExitsOnCapturedFrames) {
    progrun::DiscCopy disc("result_multi", DuelResultStartUp());
    // The whole game, then a second play up to its first result (the frames to compare: the second
    // round's would cost as long again).
    std::vector<DuelResultRun> runs;
    bool wonInTrace = false;
    for (uint32_t frames : {4250u, 2300u}) {
        std::string error;
        tracelines::Collect trace(" MISSION ");
        runs.push_back(PlayTheDuelToItsResults(disc.root, frames, error));
        ASSERT_TRUE(error.empty()) << error;
        if (runs.size() == 1) wonInTrace = trace.Has(" MISSION WON MULTI_COLLECT ");
    }
    // The trace shows the duel's end.
    EXPECT_TRUE(wonInTrace);
    const DuelResultRun& r = runs[0];
    EXPECT_EQ(r.DuelsStarted, 2);
    ASSERT_EQ(r.Screens.size(), 3u);
    // The first round: its title and number, ANNA (who won the duel) over BRUNO, the game time, the
    // next round's prompt; no exits yet. ANNA gains 1 point, BRUNO 0.
    const MultiScreen& first = r.Screens[0];
    EXPECT_EQ(first.Phase, 0);
    EXPECT_EQ(first.Title.substr(first.Title.size() - 4), " 1/2") << first.Title;
    ASSERT_EQ(first.RowsShown, 2);
    EXPECT_EQ(first.Rows[0], r.First + " - ANNA");
    EXPECT_EQ(first.Rows[1], r.Second + " - BRUNO");
    EXPECT_TRUE(first.TimeShown);
    EXPECT_EQ(first.Time.rfind(r.TimeWord + " : 00:", 0), 0u) << first.Time;
    EXPECT_EQ(first.Prompt, 7061);
    EXPECT_FALSE(first.MainShown);
    EXPECT_FALSE(first.MiniShown);
    EXPECT_EQ(first.Points[0], 1);
    EXPECT_EQ(first.Points[1], 0);
    // The restart took one round off.
    EXPECT_EQ(r.RoundsAfterRestart, 1);
    // The second round: its number, the same order, the prompt to see the totals, still no exits.
    const MultiScreen& second = r.Screens[1];
    EXPECT_EQ(second.Phase, 0);
    EXPECT_EQ(second.Title.substr(second.Title.size() - 4), " 2/2") << second.Title;
    ASSERT_EQ(second.RowsShown, 2);
    EXPECT_EQ(second.Rows[0], first.Rows[0]);
    EXPECT_EQ(second.Rows[1], first.Rows[1]);
    EXPECT_TRUE(second.TimeShown);
    EXPECT_EQ(second.Prompt, 7060);
    EXPECT_FALSE(second.MainShown);
    EXPECT_EQ(second.Points[0], 2);
    EXPECT_EQ(second.Points[1], 0);
    EXPECT_NE(second.Title, first.Title);
    // The totals: by points, the game's end prompt, the two exits with back-to-main selected, no time.
    const MultiScreen& totals = r.Screens[2];
    EXPECT_EQ(totals.Phase, 1);
    EXPECT_EQ(totals.Title.substr(totals.Title.size() - 4), " 2/2") << totals.Title;
    EXPECT_NE(totals.Title, second.Title);
    ASSERT_EQ(totals.RowsShown, 2);
    EXPECT_EQ(totals.Rows[0], r.First + " - ANNA");
    EXPECT_EQ(totals.Rows[1], r.Second + " - BRUNO");
    EXPECT_EQ(totals.Prompt, 258);
    EXPECT_FALSE(totals.TimeShown);
    EXPECT_TRUE(totals.MainShown);
    EXPECT_TRUE(totals.MiniShown);
    EXPECT_EQ(totals.Selected, Dialog_SUCCESSMULTI::BACK_MAIN_BUTTON);
    // On the captured frames: both rows are written, the time line shows while it is shown, and the
    // exits' texts appear only on the totals.
    for (const MultiScreen* sc : {&first, &second, &totals}) {
        ASSERT_TRUE(sc->Picture.Ok);
        EXPECT_GT(WhiteIn(sc->Picture, sc->Rect[0]), 40u);
        EXPECT_GT(WhiteIn(sc->Picture, sc->Rect[1]), 40u);
        EXPECT_GT(WhiteIn(sc->Picture, sc->Rect[3]), 40u);
    }
    EXPECT_GT(WhiteIn(first.Picture, first.Rect[2]), 40u);
    EXPECT_EQ(WhiteIn(totals.Picture, totals.Rect[2]), 0u);
    EXPECT_LT(WhiteIn(first.Picture, first.Rect[4]) + WhiteIn(first.Picture, first.Rect[5]), 5u);
    EXPECT_GT(WhiteIn(totals.Picture, totals.Rect[4]) + WhiteIn(totals.Picture, totals.Rect[5]), 40u);
    // The back-to-main exit fades to black.
    EXPECT_TRUE(r.LeftForMain);
    EXPECT_TRUE(r.BlackAfterLeaving);
    // The second play gave the same first result, and every menu frame up to it the same, byte for
    // byte (the rank words too: the second program loaded its texts again).
    const DuelResultRun& again = runs[1];
    EXPECT_EQ(again.First, r.First);
    EXPECT_FALSE(again.First.empty());
    ASSERT_EQ(again.Screens.size(), 1u);
    EXPECT_EQ(again.Screens[0].Frame, first.Frame);
    EXPECT_EQ(again.Screens[0].Rows[0], first.Rows[0]);
    EXPECT_EQ(again.Screens[0].Picture.Rgb, first.Picture.Rgb);
    EXPECT_GT(again.FrameHashes.size(), 50u);
    ASSERT_LE(again.FrameHashes.size(), r.FrameHashes.size());
    EXPECT_TRUE(std::equal(again.FrameHashes.begin(), again.FrameHashes.end(), r.FrameHashes.begin()));
}
