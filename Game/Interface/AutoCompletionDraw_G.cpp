// The play-through tool's report: the chosen mission in red, the step timer, the missions not won
// in a green column and the won ones in yellow columns.
#include <cstdio>

#include "Game/Interface/AutoCompletion_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {
// Lays the report out in fixed screen positions and writes each line through the world object. The
// chosen mission's line appears whenever a mission is held, even with the tool inactive, while the
// timer and the lists need it active. The lists take the missions of unlocked levels that pass
// Listed, so a given-up mission still shows in green until it is won.
constexpr f32 kReportTitleScale = 0.5f;
constexpr f32 kReportLineScale = 0.3f;
constexpr s32 kReportTop = 30;
constexpr s32 kReportLineStep = 7;
constexpr s32 kReportBottom = 400;
constexpr s32 kReportWonX = 200;
constexpr s32 kReportColumnStep = 110;

const char* KindText(const MissionDef_G* def) {
    // The result goes to a %s, which must not receive null, hence the "?" for a kind without a
    // name.
    const char* k = MissionKindName(def->Type);
    return k ? k : "?";
}
}  // namespace

void AutoCompletion_G::Draw(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    (void)layer;
    AutoCompletionWorld_G* w = GetWorld();
    if (!w || !w->HasReportFont()) return;
    char text[128];
    if (Mission) {
        LevelData_G* target = w->Level(TargetLevel);
        std::snprintf(text, sizeof text, "Mission %s %s_%d : choice %d", target ? target->LevelName.Get() : "",
                      KindText(Mission), static_cast<int>(Mission->Number + 1), static_cast<int>(Choice));
        w->DrawReportLine(vp, text, 16, 16, COLOR_RED, kReportTitleScale);
    }
    if (!IsActive()) return;
    std::snprintf(text, sizeof text, "TimeAction : %0.2f", static_cast<double>(ActionTimer));
    w->DrawReportLine(vp, text, 16, kReportBottom, COLOR_GREEN, kReportTitleScale);
    s32 openY = kReportTop;
    s32 wonX = kReportWonX, wonY = kReportTop;
    const s32 levels = w->NbLevels();
    for (s32 i = 0; i < levels; ++i) {
        LevelData_G* level = w->Level(i);
        if (!LevelUnlocked(level)) continue;
        const LevelAdvancement_G* adv = static_cast<const LevelAdvancement_G*>(level->GetLevelAdvancement().GetPtr());
        for (s32 m = 0; m < adv->GetNbMission(); ++m) {
            const MissionDef_G* def = adv->GetMissionId(m);
            if (!Listed(def)) continue;
            std::snprintf(text, sizeof text, "%s %s_%d", level->LevelName.Get(), KindText(def),
                          static_cast<int>(def->Number + 1));
            if (!def->IsWon(false)) {
                w->DrawReportLine(vp, text, 16, openY, COLOR_GREEN, kReportLineScale);
                openY += kReportLineStep;
                continue;
            }
            w->DrawReportLine(vp, text, wonX, wonY, COLOR_YELLOW, kReportLineScale);
            wonY += kReportLineStep;
            // The test follows the drawing: lines run from 30 by 7, so the 53rd sits at 394 and
            // the next would be at 401, past 400. Each column therefore holds 53 lines, and the
            // second starts at x 310.
            if (wonY > kReportBottom) wonX += kReportColumnStep, wonY = kReportTop;
        }
    }
}
