// EnemyGenerator_G: the per-game manager that generates a level's enemies at their spawn points.
// (Least form: the calls the level flow and the hooks make, with what they hand over; the enemies
// come with the characters.) Main thread only.
#pragma once

#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class EnemyGenerator_G : public ObjectGame_Z {
public:
    static BaseObject_Z* NewObject() { return new EnemyGenerator_G; }
    void Update(f32) override {}
    // Every generated enemy goes (the level is being left).
    virtual void Flush() { ++Flushes; }
    // The spawn points' dummies already emptied, one byte each, as the save has them.
    virtual void SetEnemiesFromSave(const u8* table, s32 count) {
        SavedTable = table;
        SavedCount = count;
    }
    s32 Flushes = 0;
    const u8* SavedTable = nullptr;
    s32 SavedCount = 0;
};
