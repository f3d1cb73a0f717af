// Sound_Z: a sound resource: its rate, size and flags, and the block of the second bank that holds
// its samples with the voice parameters the platform made of them.
//
// Stand-in note: the resource base (ResourceObject_Z) and the class registry are not here yet;
// Sound_Z keeps their life cycle (Init, Load, destructor) and is rebased on ResourceObject_Z when
// they land, with Load(void** cursor) bounded by the data size the loader gives.
#pragma once

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Includes/Types_Z.h"

struct SndDatas_Z;

constexpr u8 SOUND_FLAG_LOOP = 2;
constexpr u8 SOUND_FLAG_NO_PAN = 4;

class Sound_Z {
public:
    Sound_Z() { Init(); }
    virtual ~Sound_Z();
    Sound_Z(const Sound_Z&) = delete;
    Sound_Z& operator=(const Sound_Z&) = delete;

    virtual void Init();
    // Reads the resource's data block (platform code). False on a truncated record; a sound whose
    // samples are refused (see the platform) still loads, without samples.
    virtual bool Load(ReadCursor_Z& cursor);

    bool IsLooping() const { return (Flags & SOUND_FLAG_LOOP) != 0; }

    s32 SampleRate = 0;
    u32 DataSize = 0;
    u8 Flags = 0;
    u8 Flags2 = 0;
    s32 AudioBlock = -1;  // second-bank block handle, -1 when not resident
    SndDatas_Z* PlatformData = nullptr;
};
