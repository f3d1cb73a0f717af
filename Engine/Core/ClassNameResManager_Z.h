// ClassNameResManager_Z: named resource dictionaries, one per owner (a pair of names).
//
// A dictionary maps a name identifier to a resource. It is read from its owner's resource data
// (values are resource identifiers), linked once the batch is loaded (values become handle
// values), marked by every collection so the resources it names stay, and removed with its owner.
// The class identifier of a dictionary is its slot: stable while it lives, handed to the next
// dictionary once it is removed. Base of the animation manager and of the sound manager.
// Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/HashTable_Z.h"
#include "Engine/Includes/HoleArray_Z.h"

class ReadCursor_Z;

struct ClassNameRes_Z {
    RAW_MOVABLE_Z;  // the table holds heap storage only, nothing that points into the record

    Name_Z First;
    Name_Z Second;
    HashTableBase_Z<S32Hash_Z> Table;

    ClassNameRes_Z() : Table(16) {}
    // Gives the table's storage back; the next insertion rebuilds it.
    void Release();
    void Minimize() { Table.Minimize(); }
};

class ClassNameResManager_Z {
public:
    ClassNameResManager_Z();
    virtual void Shut();
    virtual void MarkHandles();
    virtual void Minimize();
    virtual ~ClassNameResManager_Z();
    ClassNameResManager_Z(const ClassNameResManager_Z&) = delete;
    ClassNameResManager_Z& operator=(const ClassNameResManager_Z&) = delete;

    // True when the dictionary of the pair existed; id is its slot, or -1 when it does not exist
    // and create is false.
    bool GetClassID(const Name_Z& first, const Name_Z& second, s32& id, bool create);
    // Reads a dictionary block (count, then name and resource identifier pairs) into the pair's
    // dictionary. A count beyond the data fails the cursor and reads nothing.
    void Load(const Name_Z& first, const Name_Z& second, ReadCursor_Z& cursor);
    // Turns every value of the pair's dictionary into the handle of the loaded resource (or null).
    void UpdateLinks(const Name_Z& first, const Name_Z& second);
    // The resource of that name in the dictionary `classId`; null when absent, or when classId
    // names no live dictionary.
    BaseObject_ZHdl GetObjectInClass(s32 classId, s32 nameId) const;
    void MarkHandlesFromClass(const Name_Z& first, const Name_Z& second);
    void RemoveClassId(const Name_Z& first, const Name_Z& second);

    s32 GetNbClasses() const { return m_Classes.GetNbElements(); }
    s32 GetNbEntries(s32 classId) const;

protected:
    s32 Find(const Name_Z& first, const Name_Z& second) const;
    void MarkDictionary(ClassNameRes_Z& dict);

    HashTableBase_Z<Name_ZHash_Z> m_Names;
    HoleArray_Z<ClassNameRes_Z, 32> m_Classes;
};
