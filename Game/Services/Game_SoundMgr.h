// Game_SoundMgr: the level's pool of 32 sound emitters (IT_SOUND agents) for objects without a
// sound source of their own, chiefly the physics bodies' impact and rolling sounds. A request lands
// on the emitter that already serves that agent with the same range, else on a free one, else it
// is dropped. The followed agents refresh their emitters' positions every frame (UpdateAgent).
//
// One per game, made by class name when the game's agents are set up and declared to the game
// (which calls SetGame, creating the emitters once); the manager of the latest SetGame is the one
// Get answers. The emitters belong to the game; the pool keeps their addresses and lets go of one
// the moment the game unregisters it (its deletion goes through that). Main thread only.
#pragma once

#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Game/Services/IT_SOUND.h"

DECLARE_HDL_Z(Game_SoundMgr, ObjectGame_ZHdl);

constexpr s32 SOUND_EMITTER_COUNT = 32;
// The system object the emitters' nodes are cloned from.
constexpr const char* SOUND_EMITTER_OBJECT = "IT_SOUND";

class Game_SoundMgr : public ObjectGame_Z {
public:
    static BaseObject_Z* NewObject() { return new Game_SoundMgr; }
    ~Game_SoundMgr() override;

    static Game_SoundMgr* Get() { return Current; }
    void MakeCurrent() { Current = this; }

    void Init() override;
    bool MarkHandles() override;
    // The first time: the 32 emitters, hidden and suspended; later times reset them.
    void SetGame(const Game_ZHdl& game) override;
    void Reset() override;
    void Update(f32 dt) override;

    // An emitter leaving the game is dropped from the pool (its slot stays, empty).
    void UnregistredFromGame(const Agent_ZHdl& agent) override;

    void PlaySoundWithAgent(Agent_ZHdl agent, s32 id, f32 volume, f32 pitch, bool fadeIn, bool restart, f32 range);
    void UpdateAgent(Agent_ZHdl agent);

    s32 GetNbEmitters() const { return Emitters.GetSize(); }
    // Emitter i, null when out of range or dropped.
    IT_SOUND* GetEmitter(s32 i) const { return i >= 0 && i < static_cast<s32>(Emitters.GetSize()) ? Emitters[i] : nullptr; }

private:
    DynPtrArray_Z<IT_SOUND*, 8, 4> Emitters;
    static inline Game_SoundMgr* Current = nullptr;
};
