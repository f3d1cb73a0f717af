// MusicManager_G: the level's music choice. (Least form: the music names registered, each with its
// id, and the zone asked for is kept; the music itself comes with the game services.) Main thread
// only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

class MusicManager_G : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new MusicManager_G; }
    void Update(f32) override {}
    // The music of that zone plays (0: none).
    virtual void SetMusicZone(s32 zone) {
        Zone = zone;
        ++Changes;
    }
    // The id of a music name (1 for the first registered, a name registered again keeps its id);
    // 0 for a missing name or when the list cannot grow.
    s32 AddMusicName(const char* name) {
        if (!name || !*name) return 0;
        const Name_Z id(name);
        for (s32 i = 0; i < Names.GetSize(); ++i)
            if (Names[i] == id) return i + 1;
        return Names.Add(id) < 0 ? 0 : Names.GetSize();
    }
    ~MusicManager_G() override { Names.Flush(); }
    DynArray_Z<Name_Z, 8, 0, 0, 4> Names;
    s32 Zone = 0;
    s32 Changes = 0;
};
