// The level manipulator: the end of videos, the fade watch, the collection check and the
// difficulty events.
#include "Game/Framework/LevelManipulator_G.h"

#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Framework/ScriptManager_G.h"

// Starts from empty arrays and builds 64 free slots; an event's data and its used flag share one
// index across the two arrays.
void LevelManipulator_G::Init() {
    Manipulator_Z::Init();
    VideoPlaying = ResumeAfterVideo = ExitAfterVideo = 0;
    for (f32& v : DifficultyValues) v = 0.0f;
    FreeSlots();
    Events.SetSize(InitialSlots, false);
    UsedSlots.SetSize(InitialSlots, false);
    for (s32 i = 0; i < InitialSlots; ++i) UsedSlots[i] = 0;
    // The slot count is taken only when both arrays reached full size. The other methods loop up
    // to NbSlots, so a count of 0 keeps them off arrays that did not grow.
    NbSlots = Events.GetSize() == InitialSlots && UsedSlots.GetSize() == InitialSlots ? InitialSlots : 0;
    NbUsed = 0;
    CollectionTimer = FadeTimer = 0.0f;
    SetGroup(0);
}

LevelManipulator_G::~LevelManipulator_G() { FreeSlots(); }

void LevelManipulator_G::FreeSlots() {
    Events.Flush();
    UsedSlots.Flush();
    NbSlots = NbUsed = 0;
}

// Live events are kept. Only the smoothed values drop to 0, and later unpaused updates ease them
// up again toward the events still in use.
void LevelManipulator_G::Reset() {
    ResumeAfterVideo = 0;
    for (f32& v : DifficultyValues) v = 0.0f;
}

void LevelManipulator_G::AddNewDifficultyEvent(DIFFICULT_EVENT_TYPE type, f32 value, f32 duration) {
    s32 slot = -1;
    for (s32 i = 0; i < NbSlots; ++i)
        if (!UsedSlots[i]) {
            slot = i;
            break;
        }
    if (slot < 0) {
        // Every slot in use: one more, so that no event is lost.
        const s32 e = Events.Add();
        // Nothing has changed yet at this point, so the event is simply dropped.
        if (e < 0) return;
        // Both arrays must stay equally long. When the flag cannot be added, the event entry just
        // made is cut off again.
        if (UsedSlots.Add(static_cast<u8>(0)) < 0) {
            Events.SetSize(NbSlots, true);
            return;
        }
        // The new index equals the old count: with slots 0 to 63 in use, the event goes to slot 64
        // and NbSlots becomes 65.
        slot = NbSlots++;
    }
    Events[slot] = DifficultyEvent{0.0f, type, value, duration};
    UsedSlots[slot] = 1;
    ++NbUsed;
}

// The smoothed values are not cut here; with no event left, their targets are 0 and they ease
// down.
void LevelManipulator_G::Remove() {
    for (s32 i = 0; i < NbSlots; ++i) UsedSlots[i] = 0;
    NbUsed = 0;
}

// The video and fade watch comes before the pause test, so it runs during a pause too, while the
// collection timer and the events' ages stand still.
void LevelManipulator_G::Update(f32 dt) {
    UpdateVideoAndFade(dt);
    const ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!scripts || scripts->Paused) return;
    CheckCollection(dt);
    UpdateDifficulty(dt);
}

void LevelManipulator_G::UpdateVideoAndFade(f32 dt) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const bool playing = gData.MovieMgr && gData.MovieMgr->IsPlaying();
    if (playing) VideoPlaying = 1;
    // VideoPlaying still holds what an earlier update saw, so this block runs once, on the first
    // update after the movie stops.
    if (!playing && VideoPlaying) {
        if (scripts && scripts->FastPlay && gData.Cons) gData.Cons->PushCommand("stf 1.5", false);
        if (ExitAfterVideo && gData.Cons) gData.Cons->InterpCommand("exit", CONSOLE_SOURCE_ENGINE);
        Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
        if (first) {
            const LogicAgent_G* logic = scripts ? static_cast<const LogicAgent_G*>(scripts->GetLogicAgent(first->GetHandle())) : nullptr;
            if (MenuManager_G* menu = logic ? logic->GetMenuManager() : nullptr) menu->MovieEnded();
            if (World_Z* world = first->World) world->WorldFlags &= ~1u;
        }
        VideoPlaying = 0;
    }
    // Independent of the block above: the request goes out on the first update without a movie,
    // even if none was ever seen playing.
    if (ResumeAfterVideo && !playing) {
        gData.UnpauseRequested = true;
        // The music zone of the level's first music id follows once the music manager exists.
        ResumeAfterVideo = 0;
    }
    GlobalInGameDatas_G* datas = scripts ? static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas()) : nullptr;
    // Only an unbroken fade counts. After 15 s of fade, one update with a video or an error screen
    // puts the timer back to 0.
    if (datas && datas->GetFadeState() != 0 && !playing && PermanentDrawCurError == 0) {
        FadeTimer += dt;
        if (FadeTimer > FadeTimeout) {
            datas->DisableFade(true);
            FadeTimer = 0.0f;  // a fade shown again starts its own 20 s
        }
    } else {
        FadeTimer = 0.0f;
    }
}

void LevelManipulator_G::CheckCollection(f32 dt) {
    CollectionTimer += dt;
    // The early returns leave the timer alone, so once past 30 s the check repeats on each
    // unpaused update until a request is pushed.
    if (!(CollectionTimer > CollectionPeriod) || !gData.Cons || !gData.MatrixBuffer) return;
    // Waits until the console queue is empty before asking.
    if (gData.Cons->NbPushedCommand() != 0) return;
    CacheState_Z state;
    gData.MatrixBuffer->GetState(state);
    // With 10000 matrices, 8500 used leaves 1500 and nothing is asked; 8501 used leaves 1499 and
    // the request is pushed.
    if (state.Total - state.Used >= LowFreeMatrices) return;
    gData.Cons->PushCommand("CheckHandles", false);
    CollectionTimer = 0.0f;
}

void LevelManipulator_G::UpdateDifficulty(f32 dt) {
    f32 targets[NB_DIFFICULT_EVENT_TYPES] = {};
    for (s32 i = 0; i < NbSlots; ++i) {
        if (!UsedSlots[i]) continue;
        DifficultyEvent& e = Events[i];
        // An event of 2 s updated in steps of 0.5 s counts at 0.5, 1, 1.5 and 2, then frees its
        // slot at 2.5 without adding its value.
        if (e.Update(dt)) {
            // An event with a type out of range still ages and holds its slot, but adds to no
            // target.
            if (e.Type >= 0 && e.Type < NB_DIFFICULT_EVENT_TYPES) targets[e.Type] += e.Value;
        } else {
            UsedSlots[i] = 0;
            --NbUsed;
        }
    }
    // Runs for types without events too, which is how a value returns toward 0 after its last
    // event ends.
    for (s32 t = 0; t < NB_DIFFICULT_EVENT_TYPES; ++t)
        FastSmooth(DifficultyValues[t], targets[t], 1.01f, dt, DifficultyValues[t]);
}
