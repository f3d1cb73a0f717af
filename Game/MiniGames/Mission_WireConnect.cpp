// Mission_WireConnect: the path tokens, the path table, the variant, the presses, the steps and
// the spark.
#include "Game/MiniGames/Mission_WireConnect.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Services/NodeSettings_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"

namespace {
// Runs a wiring puzzle in which buttons along a path of wires must be pressed in order with the
// right action. InitChemin fills a table of path texts by start, end and variant; InitCurrentPath
// picks one, parses it into wire ('F') and button ('B') tokens and starts the reveal. RunStep then
// shows the tokens one at a time, drawing an action for each button, and Press compares the
// player's input with it. A right press moves PressCursor on or closes the path, and a wrong one
// replays the same path. UpdateElecFX separately moves a spark along the wires as far as the
// expected button.
bool WireDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// "F01-B02-F03" gives three tokens and Buttons = 1. Stored tokens are F or B with a number in
// range, which is why the reveal can index the node arrays by Number without a test.
void WirePath::Parse(const char* text) {
    Count = 0, Buttons = 0;
    if (!text) return;
    const s32 len = static_cast<s32>(strnlen(text, WIRE_PATH_SIZE - 1));
    s32 i = 0;
    while (i < len && Count < WIRE_MAX_TOKENS) {
        const char k = text[i];
        if ((k == 'F' || k == 'B') && i + 2 < len && WireDigit(text[i + 1]) && WireDigit(text[i + 2])) {
            const s32 n = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
            // A number out of range stores no token, but its three characters are still consumed
            // below.
            if ((k == 'F' && n < WIRE_NB_WIRES) || (k == 'B' && n < WIRE_NB_BUTTONS)) {
                Tokens[Count].Kind = k;
                Tokens[Count].Number = static_cast<s8>(n);
                ++Count;
                if (k == 'B') ++Buttons;
            }
            i += 3;
            // One separator; a token letter right after is the next token (a missing separator).
            if (i < len && text[i] != 'F' && text[i] != 'B') ++i;
            continue;
        }
        ++i;
    }
    // A path without a button could never be completed by a press, so it is treated as empty.
    if (Buttons == 0) Count = 0;
}

// Returns an index into Tokens, not a button number; the search includes from itself, so callers
// pass the cursor plus one to move on.
s32 WirePath::NextButton(s32 from) const {
    for (s32 i = from < 0 ? 0 : from; i < Count; ++i)
        if (Tokens[i].Kind == 'B') return i;
    return -1;
}

PageWireConnect* Mission_WireConnect::Page() {
    Player_G* p = MiniGameTools_G::MainPlayer();
    InGamePlayer_G* hud = MiniGameTools_G::HudOf(p);
    return hud ? hud->GetPageWireConnect() : nullptr;
}
void Mission_WireConnect::OnRightChoice() {
    if (PageWireConnect* page = Page()) page->SetWIICursorCorrectChoice();
}
void Mission_WireConnect::OnWrongChoice() {
    if (PageWireConnect* page = Page()) page->SetWIICursorWrongChoice();
}


void Mission_WireConnect::InitChemin(Node_Z* node) {
    // Entries that no line fills stay empty strings, which parse to an empty path.
    std::memset(Paths, 0, sizeof Paths);
    UserDefine_Z* ud = node ? node->GetUserDefine() : nullptr;
    if (!ud) return;
    u32 length = 0;
    for (char* line = ud->GetFirstCommand(length); line; line = ud->GetNextCommand(length)) {
        // Words are cut to 63 characters and the terminator by the split.
        char w[4][EXT_WORD_SIZE];
        EXT_InterpLine(line, length, w[0], w[1], w[2], w[3], nullptr);
        // A line needs start, end, variant and path: "0 2 1 F01-B02" goes to Paths[0][2][1]. A
        // later line with the same three numbers replaces the earlier one.
        if (!w[0][0] || !w[1][0] || !w[2][0] || !w[3][0]) continue;
        s32 v[3];
        bool ok = true;
        for (s32 k = 0; k < 3; ++k) {
            char* end = nullptr;
            const long n = std::strtol(w[k], &end, 10);
            // The whole word must be a number from 0 to 2, so "1x" is refused; this guards the
            // three table indices used below.
            ok = ok && end && *end == '\0' && n >= 0 && n <= 2;
            v[k] = static_cast<s32>(n);
        }
        if (ok) std::snprintf(Paths[v[0]][v[1]][v[2]], WIRE_PATH_SIZE, "%s", w[3]);
    }
}

void Mission_WireConnect::ShowNode(Node_ZHdl& h, bool show) {
    Node_Z* n = static_cast<Node_Z*>(h.GetPtr());
    if (!n) return;
    if (show) n->UnHide(true);
    else n->Hide(true);
}

// Of a wire's three nodes this leaves just the idle one shown. The range test here and in the two
// functions below also absorbs the -1 that WireBefore and WireAfter return when there is no wire.
void Mission_WireConnect::WireIdle(s32 w) {
    if (w < 0 || w >= WIRE_NB_WIRES) return;
    ShowNode(WireIdleNodes[w], true), ShowNode(WirePathNodes[w], false), ShowNode(WireValidNodes[w], false);
}
void Mission_WireConnect::WirePathShown(s32 w) {
    if (w < 0 || w >= WIRE_NB_WIRES) return;
    ShowNode(WireIdleNodes[w], false), ShowNode(WirePathNodes[w], true);
}
// The idle node is not touched, since the reveal has already hidden it.
void Mission_WireConnect::WireValidated(s32 w) {
    if (w < 0 || w >= WIRE_NB_WIRES) return;
    ShowNode(WirePathNodes[w], false), ShowNode(WireValidNodes[w], true);
}

// Looks only at the adjacent token: in F01 B02 F03 with i = 1 it gives 1, and WireAfter gives 3.
// Another button there, or the end of the path, gives -1.
s32 Mission_WireConnect::WireBefore(s32 i) const {
    return i > 0 && i - 1 < Path.Count && Path.Tokens[i - 1].Kind == 'F' ? Path.Tokens[i - 1].Number : -1;
}
s32 Mission_WireConnect::WireAfter(s32 i) const {
    return i >= 0 && i + 1 < Path.Count && Path.Tokens[i + 1].Kind == 'F' ? Path.Tokens[i + 1].Number : -1;
}

void Mission_WireConnect::ResetGameVisual() {
    for (s32 i = 0; i < WIRE_NB_TERMINALS; ++i) ShowNode(Ends[i], false), ShowNode(StartGreen[i], false), ShowNode(StartRed[i], false);
    for (s32 w = 0; w < WIRE_NB_WIRES; ++w) WireIdle(w);
    for (s32 b = 0; b < WIRE_NB_BUTTONS; ++b) ShowNode(ButtonPathNodes[b], false), ShowNode(ButtonValidNodes[b], false);
}

s32 Mission_WireConnect::ChooseVariant() const {
    // Also avoids a division by zero before the first path is finished.
    if (PathsDone <= 0) return Alea(0, 2);
    // Whole right presses per finished path: 8 over 3 gives 2 and so variant 2, 11 over 2 gives 5
    // and so variant 0. A wrong press does not take back earlier right ones, so replaying a path
    // raises the quotient.
    const s32 q = RightPresses / PathsDone;
    if (q < 3) return 2;
    if (q > 4) return 0;
    return Alea(0, 2);
}

void Mission_WireConnect::SparkRestart() {
    SparkCursor = 0;
    SparkRatio = 0.0f;
    SparkLastButton = -1;
    SparkDirection = 1.0f;
}

void Mission_WireConnect::InitCurrentPath(bool choose) {
    const s32 s = CurrentStart, e = CurrentEnd;
    // CurrentStart and CurrentEnd must be valid table indices here. With choose false the former
    // text is parsed again, so the player meets the same path after an error.
    if (choose) CurrentPath = Paths[s][e][ChooseVariant()];
    if (!CurrentPath) CurrentPath = "";
    Path.Parse(CurrentPath);
    RevealCursor = 0;
    PressCursor = Path.NextButton(0);
    ExpectedButton = PressCursor >= 0 ? Path.Tokens[PressCursor].Number : -1;
    ButtonsLeft = 0;
    // The actions are forgotten and drawn anew as the buttons are revealed, so a replayed path may
    // ask for different ones.
    for (s8& a : WantedActions) a = -1;
    if (s >= 0 && s < WIRE_NB_TERMINALS) ShowNode(StartGreen[s], false), ShowNode(StartRed[s], true);
    Step = WIRE_STEP_REVEAL;
    StepTimer = WIRE_REVEAL_STEP;
    SparkRestart();
}

void Mission_WireConnect::Press(u8 mask) {
    if (mask == 0 || HoveredButton < 0) return;
    // Action 0 needs mask 1 and action 1 needs mask 2; both bits together, 3, match neither and
    // count as wrong.
    const s32 wanted = ExpectedButton >= 0 ? WantedActions[ExpectedButton] : -1;
    // Only a revealed action (0 or 1) can be matched: an unrevealed button's -1 is never right.
    if (HoveredButton == ExpectedButton && (wanted == 0 || wanted == 1) && mask == (1u << wanted)) ValidButton();
    else WrongButton();
}

void Mission_WireConnect::ValidButton() {
    ++RightPresses;
    MiniGameTools_G::PlaySound(this, 108), LastSound = 108;
    // Done while PressCursor still stands on the pressed button, because the wire leading to it is
    // found from there.
    WireValidated(WireBefore(PressCursor));
    if (ExpectedButton >= 0) ShowNode(ButtonValidNodes[ExpectedButton], true), ShowNode(ButtonPathNodes[ExpectedButton], false);
    MiniGameTools_G::PlayStaticAction(323 + Alea(0, 2), false);
    // ButtonsLeft still includes the button just pressed. With 2 left the cursor moves to the next
    // button; with 1 left the path closes and PressCursor stays, so that the close step can find
    // the last wire.
    const s32 next = ButtonsLeft > 1 ? Path.NextButton(PressCursor + 1) : -1;
    if (next >= 0) {
        PressCursor = next;
        ExpectedButton = Path.Tokens[next].Number;
        --ButtonsLeft;
    } else {
        Step = WIRE_STEP_CLOSE;
        StepTimer = WIRE_END_STEP;
        ++PathsDone;
    }
    OnRightChoice();
}

void Mission_WireConnect::WrongButton() {
    MiniGameTools_G::PlaySound(this, 109), LastSound = 109;
    for (s32 w = 0; w < WIRE_NB_WIRES; ++w) WireIdle(w);
    for (s32 b = 0; b < WIRE_NB_BUTTONS; ++b) ShowNode(ButtonValidNodes[b], false);
    MiniGameTools_G::PlayStaticAction(326, false);
    // Restarts the reveal from the first token; it follows the hiding of the wires so that they
    // light up again one by one.
    InitCurrentPath(false);
    OnWrongChoice();
    Rumble();
}

void Mission_WireConnect::RunStep(f32 dt) {
    // At most one step runs per call, and time beyond zero is not carried over because each step
    // sets the timer afresh.
    StepTimer -= dt;
    if (StepTimer > 0.0f) return;
    switch (Step) {
        case WIRE_STEP_CLOSE:
            WireValidated(WireAfter(PressCursor));
            Step = WIRE_STEP_LIGHT, StepTimer = WIRE_END_STEP;
            break;
        case WIRE_STEP_LIGHT:
            Step = WIRE_STEP_NEXT, StepTimer = WIRE_END_STEP;
            if (CurrentEnd >= 0 && CurrentEnd < WIRE_NB_TERMINALS && Ends[CurrentEnd].GetPtr()) {
                ShowNode(Ends[CurrentEnd], true);
                MiniGameTools_G::PlaySound(this, 110), LastSound = 110;
            }
            break;
        case WIRE_STEP_REVEAL:
            // One token is shown per interval, and input opens as soon as the last one is out.
            if (RevealCursor < Path.Count) {
                const WireToken& t = Path.Tokens[RevealCursor];
                if (t.Kind == 'F') {
                    ShowNode(WireIdleNodes[t.Number], false);
                    if (WirePathNodes[t.Number].GetPtr()) {
                        MiniGameTools_G::PlaySound(this, 102), LastSound = 102;
                        ShowNode(WirePathNodes[t.Number], true);
                    }
                } else {
                    WantedActions[t.Number] = static_cast<s8>(Alea(0, 1));
                    ShowNode(ButtonPathNodes[t.Number], true);
                    // Counted up here, from the zero set by InitCurrentPath, and counted down by
                    // ValidButton.
                    ++ButtonsLeft;
                }
                ++RevealCursor;
            }
            if (RevealCursor >= Path.Count) Step = WIRE_STEP_INPUT, StepTimer = 0.0f;
            else StepTimer = WIRE_REVEAL_STEP;
            break;
        case WIRE_STEP_NEXT: {
            // InitCurrentPath below replaces this with the reveal step; it remains only when the
            // game is won.
            Step = WIRE_STEP_INPUT, StepTimer = 0.0f;
            for (s32 w = 0; w < WIRE_NB_WIRES; ++w) WireIdle(w);
            for (s32 b = 0; b < WIRE_NB_BUTTONS; ++b) ShowNode(ButtonValidNodes[b], false), ShowNode(ButtonPathNodes[b], false);
            ++CurrentEnd;
            // Ends 0 to 2 are played for each start, nine paths in all: after start 0, end 2 comes
            // start 1, end 0. The lit ends stay on until their start is finished.
            if (CurrentEnd > 2) {
                const s32 s = CurrentStart;
                if (s >= 0 && s < WIRE_NB_TERMINALS) ShowNode(StartRed[s], false), ShowNode(StartGreen[s], true);
                for (s32 i = 0; i < WIRE_NB_TERMINALS; ++i) ShowNode(Ends[i], false);
                CurrentEnd = 0;
                ++CurrentStart;
                if (CurrentStart > 2) {
                    MissionSuccess();
                    Won = 1;
                    // Leaves before InitCurrentPath, as CurrentStart is now 3 and lies outside the
                    // path table.
                    return;
                }
            }
            InitCurrentPath(true);
            break;
        }
        default: break;
    }
}

void Mission_WireConnect::UpdateElecFX(f32 dt) {
    if (Path.Count == 0) return;
    bool movedOn = false;
    if (SparkCursor >= Path.Count) SparkRestart();
    const WireToken* t = &Path.Tokens[SparkCursor];
    if (t->Kind == 'B') {
        // The spark may not pass the button still to be pressed: it goes back to the beginning and
        // runs over the finished part again. Other buttons are stepped over at once.
        if (t->Number == ExpectedButton) {
            SparkRestart();
        } else {
            SparkLastButton = t->Number;
            ++SparkCursor;
            SparkRatio = 0.0f;
            movedOn = true;
        }
        if (SparkCursor >= Path.Count) return;
        t = &Path.Tokens[SparkCursor];
    }
    if (t->Kind != 'F') return;
    const bool last = SparkCursor + 1 >= Path.Count;
    if (SparkLastButton < 0 || last) {
        SparkDirection = 1.0f;
    } else {
        const s32 n = Path.Tokens[SparkCursor + 1].Number;
        // After button 5, a next number of 3 or less runs the wire backwards and 4 or more
        // forwards. The first and last wires run forwards.
        SparkDirection = n <= SparkLastButton - 2 ? -1.0f : 1.0f;
    }
    // A backward wire is entered at its far end; without this the spark would reach 0 and leave it
    // at once.
    if (movedOn) SparkRatio = SparkDirection < 0.0f ? 1.0f : 0.0f;
    SparkRatio += WIRE_SPARK_SPEED * dt * SparkDirection;
    if (SparkRatio < 0.0f) SparkRatio = 0.0f;
    if (SparkRatio > 1.0f) SparkRatio = 1.0f;
    const s32 w = t->Number;
    if (w >= 0 && w < WIRE_NB_WIRES && WireSplines[w]) {
        Vec3f p;
        if (WireSplines[w]->GetValueOnTrack(WireSplineNodes[w], SparkRatio, p) >= 0.0f) {
            SparkPos = p;
            if (Node_Z* spark = static_cast<Node_Z*>(SparkNode.GetPtr())) spark->SetFromWorldTrans(SparkPos);
        }
    }
    // Exact comparison works because the clamps above store precisely 0 or 1.
    if (SparkRatio == 0.0f || SparkRatio == 1.0f) {
        if (last) SparkRestart();
        else ++SparkCursor;
    }
}
