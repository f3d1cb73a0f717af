// MultiPlayerGameToBePlayed: the players' names.
#include "Game/Extras/MultiPlayerGameToBePlayed.h"

void MultiPlayerGameToBePlayed::AddPlayerName(String_Z<256> name) {
    // A holder's name keeps its first 18 characters.
    Name kept;
    const char* text = name.Get();
    for (s32 i = 0; i < Name::SIZE - 1 && text[i]; ++i) kept.Text[i] = text[i];
    Names.Add(kept);
}

void MultiPlayerGameToBePlayed::PopPlayerName() {
    if (Names.GetSize() > 0) Names.Remove(Names.GetSize() - 1);
}
