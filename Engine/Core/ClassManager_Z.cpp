// ClassManager_Z: registration, creation by class name and the registry's queries.
#include "Engine/Core/ClassManager_Z.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Core/Globals_Z.h"

// Class records sit in an array whose positions are the class indices, with a hash index leading
// from a name to its position. NewObject and NewResource turn a class name into that index and end
// in Create, which runs the creation function and enters the object in the handle table. Searches
// for live objects walk the handle records up to m_Capacity, while a resource path is turned into
// a name whose identifier is looked up. A class must be registered before it is named in a
// creation or a clone.
ClassManager_Z::ClassManager_Z() : m_ClassIndex(16) {
    std::strcpy(m_ExtBF, ".DRV");
    std::strcpy(m_ExtNRV, ".NRV");
    std::strcpy(m_ExtSTR, ".STR");
    std::snprintf(m_ShortVersion, sizeof m_ShortVersion, "v1.%02d%s%s", BigFileFormat, ".63", ".01");
    std::strcpy(m_Version, m_ShortVersion);
    std::strcat(m_Version, " - Pelkor Studio - Quarrendt Technology");
}

// The objects still alive stay: shut-down collects them before the registry goes.
ClassManager_Z::~ClassManager_Z() = default;

void ClassManager_Z::Minimize() {
    HandleManager_Z::Minimize();
    m_Classes.Minimize();
    m_ClassIndex.Minimize();
}

// Nothing fills the name-text dictionary: every name answers the empty text.
const char* ClassManager_Z::GetNameStrFromId(const Name_Z&) const { return m_EmptyText; }

// The position returned by Add becomes the class index, so the record has to be stored before its
// name can be indexed.
void ClassManager_Z::RegisterClass(const char* name, const char* parent, CreateFn_Z create) {
    ClassRec_Z rec;
    rec.ClassName = Name_Z(name);
    rec.ParentName = parent ? Name_Z(parent) : Name_Z();
    rec.Create = create;
    const int index = m_Classes.Add(rec);
    if (index < 0) return;
    m_ClassIndex.Insert(Name_ZHash_Z{rec.ClassName, static_cast<u32>(index)});
}

void ClassManager_Z::RegisterClassType(const char* name, u8 setFlags, u8 clearFlags) {
    const s32 index = GetClassIndex(Name_Z(name));
    if (index < 0) {
        ExceptionFonc_Z("pResult", "ClassManager_Z", 0, "Unregistered class");
        return;
    }
    ClassRec_Z& rec = m_Classes[index];
    // Bits are set before they are cleared, so a bit present in both masks ends up cleared: flags
    // 0x01 with set 0x02 and clear 0x01 give 0x02.
    rec.TypeFlags = static_cast<u8>((rec.TypeFlags | setFlags) & ~clearFlags);
}

// The clone gets its source's parent and creation function, but its type flags and counter start
// at zero. Because it takes the source's parent and not the source itself, IsObjectInherit does
// not see the source as its ancestor; IsCloneClass gives that relation.
bool ClassManager_Z::CloneClass(const char* cloned, const char* source) {
    if (!cloned || !source) return false;
    const Name_Z clonedName(cloned);
    if (GetClassIndex(clonedName) >= 0) return false;
    const s32 src = GetClassIndex(Name_Z(source));
    if (src < 0) return false;
    ClassRec_Z rec;
    rec.ClassName = clonedName;
    rec.ParentName = m_Classes[src].ParentName;
    rec.Create = m_Classes[src].Create;
    rec.CloneSource = static_cast<s16>(src);
    const int index = m_Classes.Add(rec);
    if (index < 0) return false;
    m_ClassIndex.Insert(Name_ZHash_Z{clonedName, static_cast<u32>(index)});
    return true;
}

s32 ClassManager_Z::GetClassIndex(const Name_Z& className) const {
    const Name_ZHash_Z* e = m_ClassIndex.Find(className.ID);
    return e ? static_cast<s32>(e->Value) : -1;
}

// Common end of every creation by name. A class index of -1 from a failed lookup is refused here,
// so callers can pass GetClassIndex's answer straight in.
BaseObject_ZHdl ClassManager_Z::Create(s32 classIndex, const Name_Z& name, u8 flags, bool count) {
    if (classIndex < 0 || classIndex >= m_Classes.GetSize()) return BaseObject_ZHdl();
    const CreateFn_Z create = m_Classes[classIndex].Create;
    if (!create) return BaseObject_ZHdl();
    // Counted before the creation function runs, so an attempt that fails still uses up a number.
    if (count) ++m_Classes[classIndex].Counter;
    // The creation function is the class's own code: no record reference is held across it.
    BaseObject_Z* object = create();
    if (!object) return BaseObject_ZHdl();
    const BaseObject_ZHdl handle = CreateNewHandle(object, name, static_cast<s16>(classIndex), flags);
    // Until a handle exists nothing else owns the object, so it is deleted here when no record
    // could be made.
    if (handle == 0) delete object;
    return handle;
}

BaseObject_ZHdl ClassManager_Z::NewObject(const Name_Z& className, const Name_Z& objectName) {
    return Create(GetClassIndex(className), objectName, 0, true);
}

// The index is checked before Create does so because the counter is read from the record first.
// The name uses the counter's value before Create raises it: the first counted object of a class
// gets 0. Objects created with an explicit name advance the same counter.
BaseObject_ZHdl ClassManager_Z::NewObject(const Name_Z& className) {
    const s32 index = GetClassIndex(className);
    if (index < 0 || !m_Classes[index].Create) return BaseObject_ZHdl();
    char text[17];
    fsprintfID(text, static_cast<u32>(index), m_Classes[index].Counter);
    return Create(index, Name_Z(text), 0, true);
}

// Resources are not counted, so loading them does not shift the numbers used in anonymous names.
BaseObject_ZHdl ClassManager_Z::NewResource(const Name_Z& className, const Name_Z& resourceName) {
    return Create(GetClassIndex(className), resourceName, HandleRec_Z::RSC, false);
}

Name_Z ClassManager_Z::GetClassName(const BaseObject_ZHdl& handle) const {
    if (!IsValidHandle(handle)) return Name_Z();
    const s16 id = GetRecord(handle.GetIndex()).ClassId;
    if (id < 0 || id >= m_Classes.GetSize()) return Name_Z();
    return m_Classes[id].ClassName;
}

// The class itself is not compared, only its parents. If C has parent B and B has parent A, asking
// for A from C reads B, then A, and answers true on the second step.
bool ClassManager_Z::IsObjectInherit(const Name_Z& className, const Name_Z& baseName) const {
    s32 index = GetClassIndex(className);
    // A chain longer than the registry is a loop of parent names: stop there.
    for (s32 steps = 0; index >= 0 && steps <= m_Classes.GetSize(); ++steps) {
        const Name_Z parent = m_Classes[index].ParentName;
        // Compared before the parent is looked up, so a parent name that was never registered
        // still matches.
        if (parent == baseName) return true;
        index = GetClassIndex(parent);
    }
    return false;
}

bool ClassManager_Z::IsCloneClass(const Name_Z& className, Name_Z& source) const {
    const s32 index = GetClassIndex(className);
    if (index >= 0) {
        const s16 src = m_Classes[index].CloneSource;
        if (src >= 0 && src < m_Classes.GetSize()) {
            source = m_Classes[src].ClassName;
            return true;
        }
    }
    // The output is written on failure too: a class that is not a clone, or is unknown, gives back
    // its own name.
    source = className;
    return false;
}

// Lists direct clones only: a clone made from another clone records that clone's index, not the
// first source's.
s32 ClassManager_Z::GetCloneClass(const Name_Z& className, DynArray_Z<Name_Z, 32, 0, 1, 4>& out) const {
    out.Empty();
    const s32 index = GetClassIndex(className);
    if (index < 0) return 0;
    for (int i = 0; i < m_Classes.GetSize(); ++i)
        if (m_Classes[i].CloneSource == index) out.Add(m_Classes[i].ClassName);
    return out.GetSize();
}

// Matches the exact class index, so objects of derived or cloned classes are left out. False means
// the class is unregistered; a registered class without objects answers true with an empty list.
bool ClassManager_Z::GetClassHdls(const Name_Z& className, DynArray_Z<BaseObject_ZHdl, 32, 1, 1, 4>& out) const {
    out.Empty();
    const s32 index = GetClassIndex(className);
    if (index < 0) return false;
    for (u32 i = 0; i < m_Capacity; ++i) {
        const HandleRec_Z& rec = GetRecord(i);
        if (rec.ObjPtr && rec.ClassId == index) out.Add(GetRecordHandle(i));
    }
    return true;
}

BaseObject_ZHdl ClassManager_Z::GetObjectByName(const Name_Z& name) const {
    for (u32 i = 0; i < m_Capacity; ++i) {
        const HandleRec_Z& rec = GetRecord(i);
        if (rec.ObjPtr && rec.ObjPtr->GetName() == name) return GetRecordHandle(i);
    }
    return BaseObject_ZHdl();
}

BaseObject_ZHdl ClassManager_Z::GetObjectByName(const Name_Z& name, const Name_Z& className) const {
    const s32 index = GetClassIndex(className);
    if (index < 0) return BaseObject_ZHdl();
    for (u32 i = 0; i < m_Capacity; ++i) {
        const HandleRec_Z& rec = GetRecord(i);
        if (rec.ObjPtr && rec.ClassId == index && rec.ObjPtr->GetName() == name) return GetRecordHandle(i);
    }
    return BaseObject_ZHdl();
}

// Compares the name in the handle record, where GetObjectByName asks the object. The null name is
// refused first, as it would otherwise match the first record left without a name.
BaseObject_ZHdl ClassManager_Z::GetHandleByName(const Name_Z& name) const {
    if (name == m_NullName) return BaseObject_ZHdl();
    for (u32 i = 0; i < m_Capacity; ++i) {
        const HandleRec_Z& rec = GetRecord(i);
        if (rec.ObjPtr && rec.Name == name) return GetRecordHandle(i);
    }
    return BaseObject_ZHdl();
}

void ClassManager_Z::MakeResourceName(const char* path, char* out, u32 capacity) const {
    out[0] = 0;
    if (!path || capacity == 0) return;
    const char* root = gGlobals.DBPath;
    const size_t rootLen = std::strlen(root);
    u32 n = 0;
    const char* rest = path;
    // An empty root is skipped because a comparison over zero characters would match every path.
    // The comparison ignores letter case, but the rest of the path keeps its own: with root
    // "D:\GAME\", "d:\game\Tex\a.tga" becomes "DB:Tex>a.tga".
    if (rootLen && strnicmp(path, root, static_cast<u32>(rootLen)) == 0) {
        // The data-base form of a path under the data root.
        const char prefix[] = "DB:";
        for (u32 i = 0; prefix[i] && n + 1 < capacity; ++i) out[n++] = prefix[i];
        rest = path + rootLen;
    }
    // One place is kept for the terminator, so a name that does not fit is cut short.
    for (; *rest && n + 1 < capacity; ++rest) out[n++] = *rest == '\\' ? '>' : *rest;
    out[n] = 0;
}

BaseObject_ZHdl ClassManager_Z::GetResourceObject(const char* path) {
    char name[512];
    MakeResourceName(path, name, sizeof name);
    // The lookup uses only the name's identifier, so a path finds its resource only if it is
    // spelled into the same name the resource was stored under.
    const s32 index = IsResourceRef(static_cast<s32>(Name_Z(name).ID));
    if (index < 0) return BaseObject_ZHdl();
    return GetRecordHandle(static_cast<u32>(index));
}

BaseObject_ZHdl ClassManager_Z::AssumeGetResourceObject(const char* path) { return GetResourceObject(path); }

void ClassManager_Z::SetBigFilePath(const char* folder, const char* root) {
    // A null text is stored as empty, and a longer one is cut to 255 characters.
    std::snprintf(m_BigFilePath, sizeof m_BigFilePath, "%s", folder ? folder : "");
    std::snprintf(m_BigFileRoot, sizeof m_BigFileRoot, "%s", root ? root : "");
}
