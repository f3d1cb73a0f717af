// The dialogue groups' choice of text.
#include "Game/Framework/DialogGroup_G.h"

#include "Engine/Core/Random_Z.h"

// Picks a group's texts: RandomizeTT draws a position, and GetTT cycles on from it.
DialogGroup_G::~DialogGroup_G() { TextIds.Flush(); }

s32 DialogGroup_G::RandomizeTT() {
    const s32 count = TextIds.GetSize();
    CurrentIndex = count > 0 ? Alea(0, count - 1) : 0;
    return CurrentIndex;
}

s32 DialogGroup_G::GetTT() {
    const s32 count = TextIds.GetSize();
    if (count <= 0) return -1;
    // Steps before reading: with 3 texts, 1 gives text 2, and 2 wraps to 0.
    ++CurrentIndex;
    if (CurrentIndex >= count || CurrentIndex < 0) CurrentIndex = 0;
    return TextIds[CurrentIndex];
}
