// Menu cues for whole-program runs in this process (ReactiveRun.h): the keys answer what the program
// shows. Each cue waits for something (a dialog taking the keys, a line of the program's log, a
// state of the game), then, a few frames later, replaces the scripted input with its keys; until it
// is ready, its walk (when given) is pressed every few frames: the way to a button. A cue's keys
// play out before the next cue looks or walks. The program's
// log is kept while a run captures it. Header only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/DialogInputString_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Tests/Support/ProgramRun.h"

namespace menucues {

inline std::string gReport;
inline void ReportSink(const char* text, void*) { gReport += text; }
inline bool Said(const std::string& line) { return gReport.find(line) != std::string::npos; }
inline size_t TimesSaid(const std::string& line) { return progrun::Count(gReport, line); }
inline std::string Tail(const std::string& s) { return s.substr(s.size() > 3000 ? s.size() - 3000 : 0); }

// The menu manager of whichever level runs.
inline MenuManager_G* Menus() {
    ScriptManager_G* s = ScriptManager_G::Get();
    if (!s || !gData.GameMgr) return nullptr;
    for (s32 g = 0; g < gData.GameMgr->GetNbGames(); ++g) {
        const LogicAgent_GHdl h = s->GetLogicAgent(gData.GameMgr->Games[g]);
        if (const LogicAgent_G* a = h; a && a->GetMenuManager()) return a->GetMenuManager();
    }
    return nullptr;
}

// The dialog when it has the keys; null otherwise.
inline Dialog_G* Focused(s32 id) {
    MenuManager_G* m = Menus();
    Dialog_G* d = m ? m->GetDialog(id) : nullptr;
    return d && d->GetState() == DIAL_FOCUSED ? d : nullptr;
}

// The id of the focused dialog's selected button; -1 when none.
inline s32 Selected(s32 dialog) {
    Dialog_G* d = Focused(dialog);
    Button_G* b = d ? d->GetSelectedButton() : nullptr;
    return b ? b->GetId() : -1;
}

inline Dialog_INPUTSTRINGJPN* Kana(s32 dialog) {
    MenuManager_G* m = Menus();
    return m ? dynamic_cast<Dialog_INPUTSTRINGJPN*>(m->GetDialog(dialog)) : nullptr;
}

// The pointer over the middle of a dialog's button ("pt=X,Y", -1..1), held, then with A.
inline std::string PointAt(s32 dialog, s32 button) {
    MenuManager_G* m = Menus();
    Dialog_G* d = m ? m->GetDialog(dialog) : nullptr;
    Button_G* b = d ? d->GetButton(button) : nullptr;
    if (!b) return ".\n";
    f32 x, y, w, h;
    b->GetPosAndSize(x, y, w, h);
    char pt[48];
    std::snprintf(pt, sizeof pt, "pt=%.4f,%.4f", 2.0f * (x + 0.5f * w) - 1.0f, 2.0f * (y + 0.5f * h) - 1.0f);
    return std::string("20*") + pt + "\n3*" + pt + " A\n20*" + pt + "\n";
}

// A cue: once Ready answers yes (asked every frame) and Settle frames more have gone, Keys replace
// the input; until then Walk, when given, is pressed every Settle frames.
struct Cue {
    std::function<bool()> Ready;
    std::function<std::string()> Keys;
    uint32_t Settle = 20;
    std::string Walk = std::string();
    std::function<void()> Then = nullptr;
};

inline std::function<std::string()> Keys(const std::string& k) {
    return [k] { return k; };
}

// The title's start and warning, in turn, until a cue stops them.
inline std::string TitleKeys() {
    std::string keys;
    for (int i = 0; i < 150; ++i) keys += "5*.\nA\n5*.\nPLUS\n";
    return keys;
}

class Cues {
public:
    explicit Cues(std::vector<Cue> cues, std::string first = TitleKeys()) : m_Cues(std::move(cues)), m_First(std::move(first)) {}
    std::string operator()(uint32_t frame) {
        if (frame == 0) return m_First;
        if (m_Next >= m_Cues.size()) return "";
        // The last keys play out before the next cue looks or walks.
        if (frame < m_BusyUntil) return "";
        const Cue& cue = m_Cues[m_Next];
        if (!m_ReadyAt) {
            if (cue.Ready()) {
                m_ReadyAt = frame;
            } else if (!cue.Walk.empty() && frame >= m_WalkedAt + cue.Settle) {
                m_WalkedAt = frame;
                return cue.Walk;
            }
            return "";
        }
        if (frame < m_ReadyAt + cue.Settle) return "";
        m_ReadyAt = 0;
        ++m_Next;
        if (cue.Then) cue.Then();
        const std::string keys = cue.Keys();
        m_BusyUntil = frame + Frames(keys);
        m_WalkedAt = m_BusyUntil;
        return keys;
    }
    // The frames an input text lasts: its lines, "N*" lines N frames each.
    static uint32_t Frames(const std::string& keys) {
        uint32_t n = 0;
        for (size_t at = 0; at < keys.size();) {
            size_t end = keys.find('\n', at);
            if (end == std::string::npos) end = keys.size();
            const std::string line = keys.substr(at, end - at);
            const size_t star = line.find('*');
            n += star != std::string::npos && star > 0 ? uint32_t(std::strtoul(line.c_str(), nullptr, 10)) : 1u;
            at = end + 1;
        }
        return n;
    }
    size_t Reached() const { return m_Next; }

private:
    std::vector<Cue> m_Cues;
    std::string m_First;
    size_t m_Next = 0;
    uint32_t m_ReadyAt = 0, m_WalkedAt = 0, m_BusyUntil = 0;
};

}  // namespace menucues
