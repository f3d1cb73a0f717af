// Friends_G: the AI command language of the node's user-define lines. One line, one command
// appended behind those already on the creature's stack:
//   GOTONODERAND node [percent [side]]   go to a random point of a square of that side (4) round
//                                        the node (read now: an unknown node skips the line)
//   GOTONODE node [percent]              go to the node
//   FOLLOWSPLINE spline [word [jitter]]  follow the spline at 0.4
//   AVOIDNODE node [percent [spacing]]   keep 3.5 away from the node
//   WAITFOR seconds                      wait
//   RESTART                              run the stack again from its first command
//   STAY                                 nothing
//   FS_CONST spline                      follow the spline under constraint at 0.4
// Keywords in any case; a percent p gives the speed p / 100, 0.4 when absent, 0 or no number.
// A name longer than the command record holds skips the line (a cut name would be another node).
#include <cstdlib>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Services/CharacterWords_G.h"
#include "Game/Characters/Friends_G.h"

namespace {
using CharWords::LINE_WORDS;
using CharWords::ReadFloat;
using CharWords::ReadInt;
using CharWords::SameWord;
using CharWords::SplitLine;
using CharWords::WORD_SIZE;
constexpr f32 DEFAULT_SPEED = 0.4f;
constexpr f32 ARRIVAL_RADIUS = 0.5f;
constexpr f32 AVOID_RADIUS = 3.5f;
constexpr f32 RAND_SIDE = 4.0f;
constexpr u32 COMMAND_NAME_MAX = sizeof(PCom_Z::Name) - 1;

enum CommandType : s32 { COM_GOTOABSPOS = 0, COM_GOTONODE = 2, COM_WAITFOR = 3, COM_RESTART = 5, COM_AVOIDNODE = 6,
                         COM_FOLLOWSPLINE = 7, COM_FS_CONST = 8 };

// The speed of a percent word: p / 100; 0.4 when absent, 0 or no number.
f32 SpeedOf(const char* word) {
    const s32 p = word[0] ? ReadInt(word) : 0;
    return p ? static_cast<f32>(p) / 100.0f : DEFAULT_SPEED;
}

PCom_Z Command(s32 type, const char* name, f32 speed, f32 precision, f32 param) {
    PCom_Z c;
    c.Type = type;
    if (name) {
        u32 i = 0;
        for (; name[i] && i < COMMAND_NAME_MAX; ++i) c.Name[i] = name[i];
        c.Name[i] = 0;
    }
    c.Speed = speed;
    c.Precision = precision;
    c.Param = param;
    return c;
}

u32 Length(const char* s) {
    u32 n = 0;
    while (s[n]) ++n;
    return n;
}
}  // namespace

void Friends_G::GetCommandsFromUserdefine() {
    CreaturesMove_G* move = Mover();
    Node_Z* node = GetNode();
    if (!move || !node) return;
    if (UserDefine_Z* text = node->GetUserDefine()) {
        char w[LINE_WORDS][WORD_SIZE];
        u32 length = 0;
        for (char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
            SplitLine(line, length, w);
            const char* key = w[0];
            if (!key[0]) continue;
            const bool named = SameWord(key, "GOTONODERAND") || SameWord(key, "GOTONODE") ||
                               SameWord(key, "FOLLOWSPLINE") || SameWord(key, "AVOIDNODE") || SameWord(key, "FS_CONST");
            if (named && Length(w[1]) > COMMAND_NAME_MAX) {
                if (!NameReported) {
                    NameReported = true;
                    ExceptionFonc_Z("strlen(name) < 32", __FILE__, __LINE__,
                                    "AI command: a node or spline name longer than 31 characters; the line is skipped");
                }
                continue;
            }
            PCom_Z c;
            if (SameWord(key, "GOTONODERAND")) {
                World_Z* world = gGlobals.WorldMgr ? gGlobals.WorldMgr->GetWorldPtr(node->GetWorldId()) : nullptr;
                Node_ZHdl target = world && w[1][0] ? world->GetNodeByName(Name_Z(w[1])) : Node_ZHdl();
                Node_Z* t = target;
                if (!t) continue;
                const f32 side = w[2][0] && w[3][0] ? ReadFloat(w[3]) : RAND_SIDE;
                const f32 r1 = Random();
                const f32 r2 = Random();
                c = Command(COM_GOTOABSPOS, nullptr, SpeedOf(w[2]), ARRIVAL_RADIUS, 0.0f);
                const Vec3f p = t->GetWorldTranslation();
                c.Pos = Vec3f(p.x + side * (r1 - 0.5f), p.y, p.z + side * (r2 - 0.5f));
            } else if (SameWord(key, "GOTONODE")) {
                c = Command(COM_GOTONODE, w[1], SpeedOf(w[2]), ARRIVAL_RADIUS, 0.0f);
            } else if (SameWord(key, "FOLLOWSPLINE")) {
                c = Command(COM_FOLLOWSPLINE, w[1], DEFAULT_SPEED, 0.0f, w[2][0] && w[3][0] ? ReadFloat(w[3]) : 0.0f);
            } else if (SameWord(key, "AVOIDNODE")) {
                c = Command(COM_AVOIDNODE, w[1], SpeedOf(w[2]), AVOID_RADIUS, w[2][0] && w[3][0] ? ReadFloat(w[3]) : 0.0f);
            } else if (SameWord(key, "WAITFOR")) {
                // The seconds are the line's second word: the line's own bounded copy, never the
                // text after it.
                c = Command(COM_WAITFOR, nullptr, 0.0f, 0.0f, ReadFloat(w[1]));
            } else if (SameWord(key, "RESTART")) {
                c = Command(COM_RESTART, nullptr, 0.0f, 0.0f, 0.0f);
            } else if (SameWord(key, "FS_CONST")) {
                c = Command(COM_FS_CONST, w[1], DEFAULT_SPEED, 0.0f, 0.0f);
            } else {
                continue;  // "STAY" and unknown keywords
            }
            move->PCom_AddCommand(false, c);
        }
    }
    CheckDefaultCommand();
}
