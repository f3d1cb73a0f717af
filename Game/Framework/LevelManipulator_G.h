// LevelManipulator_G: the per-frame companion of the level agent (manipulator group 0). It notices
// the end of a video, keeps a screen fade from staying on for ever, asks for a resource collection
// when the matrix pool runs low, and eases the four difficulty values toward the sum of the live
// timed difficulty events of each type. The level agent creates, activates and removes it. Main
// thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

DECLARE_HDL_Z(LevelManipulator_G, Manipulator_ZHdl);

// The four kinds of difficulty event.
using DIFFICULT_EVENT_TYPE = s32;
constexpr s32 NB_DIFFICULT_EVENT_TYPES = 4;

struct DifficultyEvent {
    f32 Elapsed = 0.0f;
    DIFFICULT_EVENT_TYPE Type = 0;
    f32 Value = 0.0f;
    f32 Duration = 0.0f;
    // Ages the event; true while it lives (elapsed not above the duration).
    bool Update(f32 dt) {
        Elapsed += dt;
        return !(Elapsed > Duration);
    }
};

class LevelManipulator_G : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new LevelManipulator_G; }
    static constexpr s32 InitialSlots = 64;
    // A fade held longer than this (seconds) outside a video and an error screen is cancelled.
    static constexpr f32 FadeTimeout = 20.0f;
    // Seconds of unpaused play between two collection requests, at least.
    static constexpr f32 CollectionPeriod = 30.0f;
    // Fewer free matrices than this make the collection check ask for one.
    static constexpr s32 LowFreeMatrices = 1500;

    void Init() override;
    ~LevelManipulator_G() override;
    void Reset() override;
    void Update(f32 dt) override;

    // Puts the event in the first free slot; with every slot in use the slots grow by one.
    void AddNewDifficultyEvent(DIFFICULT_EVENT_TYPE type, f32 value, f32 duration);
    // Frees every used slot (the slots stay).
    void Remove();
    // The smoothed difficulty value of a type; 0 for a type out of range.
    f32 GetDifficultyValue(DIFFICULT_EVENT_TYPE type) const {
        return type >= 0 && type < NB_DIFFICULT_EVENT_TYPES ? DifficultyValues[type] : 0.0f;
    }
    s32 GetNbSlots() const { return NbSlots; }
    s32 GetNbUsedSlots() const { return NbUsed; }
    bool IsSlotUsed(s32 i) const { return i >= 0 && i < NbSlots && UsedSlots[i] != 0; }
    const DifficultyEvent& GetSlot(s32 i) const { return Events[i]; }

    Agent_ZHdl Owner;
    u8 VideoPlaying = 0;
    u8 ResumeAfterVideo = 0;
    u8 ExitAfterVideo = 0;
    f32 CollectionTimer = 0.0f;
    f32 FadeTimer = 0.0f;

private:
    void UpdateVideoAndFade(f32 dt);
    void CheckCollection(f32 dt);
    void UpdateDifficulty(f32 dt);
    void FreeSlots();

    f32 DifficultyValues[NB_DIFFICULT_EVENT_TYPES] = {};
    DynArray_Z<DifficultyEvent, 4, 0, 0, 4> Events;
    DynArray_Z<u8, 4, 0, 0, 4> UsedSlots;
    s32 NbSlots = 0;
    s32 NbUsed = 0;
};
