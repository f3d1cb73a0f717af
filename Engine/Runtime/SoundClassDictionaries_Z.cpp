// The stand-in per-class sound dictionaries.
#include "Engine/Runtime/SoundClassDictionaries_Z.h"

SoundClassDictionaries_Z::~SoundClassDictionaries_Z() = default;

// Both lists must be emptied together: entries refer to a pair by its index, so entries left
// behind would show up under whichever new pair took that index.
void SoundClassDictionaries_Z::Shut() {
    m_Pairs.Empty();
    m_Entries.Empty();
}

// The answer tells whether the pair existed before the call, not whether classId is usable.
// Creating the first pair gives id 0 and false; asking again gives id 0 and true. Without create,
// a missing pair gives -1.
bool SoundClassDictionaries_Z::GetClassID(u32 first, u32 second, s32& classId, bool create) {
    for (s32 i = 0; i < m_Pairs.GetSize(); ++i)
        if (m_Pairs[i].First == first && m_Pairs[i].Second == second) {
            classId = i;
            return true;
        }
    classId = -1;
    if (create) classId = m_Pairs.Add(Pair{first, second});
    return false;
}

void SoundClassDictionaries_Z::AddObjectInClass(s32 classId, u32 nameId, const Sound_ZHdl& sound) {
    if (classId < 0 || classId >= m_Pairs.GetSize()) return;
    if (!GetObjectInClass(classId, nameId).IsNull()) return;
    m_Entries.Add(Entry{classId, nameId, sound});
}

Sound_ZHdl SoundClassDictionaries_Z::GetObjectInClass(s32 classId, u32 nameId) const {
    for (s32 i = 0; i < m_Entries.GetSize(); ++i)
        if (m_Entries[i].ClassId == classId && m_Entries[i].NameId == nameId) return m_Entries[i].Sound;
    return Sound_ZHdl();
}
