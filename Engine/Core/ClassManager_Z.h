// ClassManager_Z: the class registry, and through its base the handle table (gData.ClassMgr).
//
// Every class that can be created by name is registered once at start-up with its name, its
// parent's name and a creation function; objects are then created by class name and get their
// handle record here. Registration order fixes the class index stored in handle records; a name
// registered twice keeps resolving to its first record. Creation functions are plain function
// pointers returning a new object (none for abstract classes).
//
// The class records grow during registration (and "CloneClass"): never keep a reference to one
// across a call that can register a class or create an object. Main thread only.
#pragma once

#include "Engine/Core/HandleManager_Z.h"

// The resource being read from a packed file: its 24-byte header (checked to lie, with its link
// and data blocks, inside Room bytes of the chunk), the object built for it, and whether the data
// of skippable classes are left for later.
struct BigFileRsc_Z {
    const u8* Header = nullptr;
    u32 Room = 0;
    BaseObject_ZHdl Object;
    bool SkipData = false;

    // What the reports of one packed file need: its name, the class identifiers no registered
    // class answers to that were reported already (each once per file), and how many of its
    // resources were loaded already (a file opened again builds nothing new, and that is no
    // fault). The reader calls StartFile when it starts a file.
    static constexpr s32 MaxUnknownClasses = 32;
    const char* File = nullptr;
    u32 UnknownClasses[MaxUnknownClasses] = {};
    s32 NbUnknownClasses = 0;
    s32 NbAlreadyLoaded = 0;
    void StartFile(const char* file) {
        File = file;
        NbUnknownClasses = 0;
        NbAlreadyLoaded = 0;
    }
};

class ClassManager_Z : public HandleManager_Z {
public:
    using CreateFn_Z = BaseObject_Z* (*)();

    // Class record type flags.
    static constexpr u8 TYPE_XRAM = 0x01;      // the data of its resources live in the second bank
    static constexpr u8 TYPE_SKIPPABLE = 0x02; // the data of its resources may be skipped at load

    struct ClassRec_Z {
        Name_Z ClassName;
        Name_Z ParentName;
        CreateFn_Z Create = nullptr;
        u8 TypeFlags = 0;
        u8 Counter = 0;
        s16 CloneSource = -1;
    };

    // Packed-file format number and the version texts built from it.
    static constexpr s32 BigFileFormat = 6;

    ClassManager_Z();
    ~ClassManager_Z() override;

    void Minimize() override;
    const char* GetNameStrFromId(const Name_Z& name) const override;

    // Packed resource files (their readers fill these in). "OpenBF" opens through the opener the
    // program installs (the script manager's stream agent); without one it opens nothing.
    virtual bool OpenBigFile(const char* name, const Name_Z& streamAgentClass, bool force);
    // The opener gets the file's name, its disc path (null when the name made the path too long)
    // and the stream agent class asked for; it answers whether the reading started.
    using BigFileOpener_Z = bool (*)(const char* name, const char* path, const Name_Z& streamAgentClass);
    static void SetBigFileOpener(BigFileOpener_Z opener) { s_BigFileOpener = opener; }
    virtual bool CloseBigFile();
    virtual bool OpenBigFileStream(const char* name);
    virtual void CloseBigFileStream() {}
    virtual void ShutBigFile() {}
    // Builds one resource of a packed file: the link step, then, for a new resource, the data
    // step. Answers whether a new resource was made (rsc.Object).
    //
    // A resource whose class identifier names no registered class is left out, and reported as a
    // console error line naming the file, the resource and the class identifier, once for each
    // such class in a file (rsc.StartFile begins a file).
    //
    // A link or data block consumed to another size than its header states (or compressed data
    // that do not expand to it) is reported through the assertion channel and the resource is not
    // loaded: its object is deleted (rsc.Object null, the step answers false), so it carries no
    // data-loaded flag, no end-of-load pass runs on it, no lookup finds it and links to it are null.
    bool LoadResource(BigFileRsc_Z& rsc) { return LoadResourceLinks(rsc) && LoadResourceData(rsc); }
    // The link step alone: a new object for a resource not yet loaded (rsc.Object), its link block read.
    bool LoadResourceLinks(BigFileRsc_Z& rsc);
    // The data step alone, on rsc.Object (made by the link step, or kept from an earlier load whose
    // data were skipped). False when the record or the object is unusable, or the data did not read
    // to their size (the resource is then dropped as above).
    bool LoadResourceData(BigFileRsc_Z& rsc);

    // How a resource record lies in the bytes that hold it.
    enum class RscRecord_Z { Ok, HeaderOutside, SizesOutside };
    // Checks a record against `room` bytes: its 24-byte header, then header + 24 + size within the
    // room and the link size within the size. `total` is 24 + size.
    static RscRecord_Z CheckResourceRecord(const u8* record, u64 room, u64& total);
    // The end-of-load passes of a packed file's new objects.
    enum LoadPass_Z : s32 { PASS_ENDLOAD = 0, PASS_AFTERENDLOAD = 1, PASS_LOADDONE = 2 };
    // Runs `pass` on objects[remaining - 1] down to objects[0] within a budget of dt seconds of the
    // absolute clock, at least one call; `remaining` counts down. True when the pass has visited
    // every object (remaining is then reset to the list's size for the next pass).
    static bool RunLoadPass(DynArray_Z<BaseObject_ZHdl, 32, 0, 1, 4>& objects, s32& remaining, s32 pass, f32 dt);
    // The loaded resource of that path, or the null handle.
    virtual BaseObject_ZHdl GetResourceObject(const char* path);
    virtual BaseObject_ZHdl AssumeGetResourceObject(const char* path);
    virtual bool ExcludeFromSaving(const BaseObject_ZHdl&) { return false; }

    // Resource loading and the time-sliced collection; once a frame.
    void Update(f32 dt) override { HandleManager_Z::Update(dt); }
    // Reports the objects still alive at shut-down (nothing is reported on this console).
    virtual void CheckRemainingObjects() {}

    // Registration.
    void RegisterClass(const char* name, const char* parent, CreateFn_Z create);
    void RegisterClassType(const char* name, u8 setFlags, u8 clearFlags);
    // Registers `cloned` as a clone of `source`; false when cloned exists or source does not.
    bool CloneClass(const char* cloned, const char* source);

    // Creation; the null handle for an unregistered or abstract class.
    BaseObject_ZHdl NewObject(const Name_Z& className, const Name_Z& objectName);
    // With an anonymous name made from the class index and the class's creation counter.
    BaseObject_ZHdl NewObject(const Name_Z& className);
    BaseObject_ZHdl NewObject(const char* className) { return NewObject(Name_Z(className)); }
    // A resource read from a packed file: named by its identifier, entered in the name index.
    BaseObject_ZHdl NewResource(const Name_Z& className, const Name_Z& resourceName);

    // Queries.
    s32 GetClassIndex(const Name_Z& className) const;
    s32 GetNbClasses() const { return m_Classes.GetSize(); }
    const ClassRec_Z& GetClassRec(s32 index) const { return m_Classes[index]; }
    // The class name of the object of a valid handle, else the null name.
    Name_Z GetClassName(const BaseObject_ZHdl& handle) const;
    // True when baseName is a strict ancestor of className.
    bool IsObjectInherit(const Name_Z& className, const Name_Z& baseName) const;
    bool IsCloneClass(const Name_Z& className, Name_Z& source) const;
    s32 GetCloneClass(const Name_Z& className, DynArray_Z<Name_Z, 32, 0, 1, 4>& out) const;
    bool GetClassHdls(const Name_Z& className, DynArray_Z<BaseObject_ZHdl, 32, 1, 1, 4>& out) const;
    // By the object's own name (first record from index 0).
    BaseObject_ZHdl GetObjectByName(const Name_Z& name) const;
    BaseObject_ZHdl GetObjectByName(const Name_Z& name, const Name_Z& className) const;
    // By the name of the handle record.
    BaseObject_ZHdl GetHandleByName(const Name_Z& name) const;
    bool IsBigFileOpened() const { return m_BigFileOpened; }
    // Raised by a packed-file reader while it runs.
    void SetBigFileOpened(bool opened) { m_BigFileOpened = opened; }

    // Reading helpers of every resource class.
    static void LoadName(Name_Z& name, ReadCursor_Z& cursor);
    // Reads a resource identifier, unresolved, into a handle slot or a 32-bit slot.
    static void LoadLink(BaseObject_ZHdl& slot, ReadCursor_Z& cursor);
    static void LoadLinkId(u32& slot, ReadCursor_Z& cursor);
    // The same into a pointer slot, written whole: it holds the identifier until UpdateLinkPtr.
    static void LoadLinkId(void*& slot, ReadCursor_Z& cursor);
    // A typed pointer slot holds the identifier as raw bits; it is only converted by UpdateLinkPtr.
    template <class T> static void LoadLinkId(T*& slot, ReadCursor_Z& cursor) {
        void* raw = nullptr;
        LoadLinkId(raw, cursor);
        slot = reinterpret_cast<T*>(raw);
    }
    // The identifier in the slot becomes the loaded resource's handle (true), or null (false).
    bool UpdateLink(BaseObject_ZHdl& slot) const;
    bool UpdateLinkFromId(BaseObject_ZHdl& slot, s32 nameId) const;
    // The identifier in a pointer slot becomes the resource's object, or null.
    bool UpdateLinkPtr(void*& slot) const;
    template <class T> bool UpdateLinkPtr(T*& slot) const {
        void* p = reinterpret_cast<void*>(slot);
        const bool found = UpdateLinkPtr(p);
        slot = static_cast<T*>(static_cast<BaseObject_Z*>(p));
        return found;
    }
    static void GetNameFromId(u32 id, Name_Z& name) { name = Name_Z(id); }

    const char* GetBigFileVersion() const { return m_Version; }
    const char* GetShortVersion() const { return m_ShortVersion; }
    const char* GetBigFileExt() const { return m_ExtBF; }
    const char* GetNrvExt() const { return m_ExtNRV; }
    const char* GetStreamExt() const { return m_ExtSTR; }

    // The packed-file folder and root ("SetBFPath") and the reading and writing modes ("EnableBF").
    void SetBigFilePath(const char* folder, const char* root);
    const char* GetBigFilePath() const { return m_BigFilePath; }
    const char* GetBigFileRoot() const { return m_BigFileRoot; }
    void SetBigFileMode(bool read, bool write) { m_BigFileRead = read; m_BigFileWrite = write; }
    bool IsBigFileRead() const { return m_BigFileRead; }
    bool IsBigFileWrite() const { return m_BigFileWrite; }

protected:
    static inline BigFileOpener_Z s_BigFileOpener = nullptr;
    BaseObject_ZHdl Create(s32 classIndex, const Name_Z& name, u8 flags, bool count);
    // The resource name of a path (the "DB:" form under the data root, else "\" turned into ">").
    void MakeResourceName(const char* path, char* out, u32 capacity) const;

    DynArray_Z<ClassRec_Z, 16, 0, 1, 4> m_Classes;
    HashTableBase_Z<Name_ZHash_Z> m_ClassIndex;
    char m_ExtBF[256];
    char m_ExtNRV[256];
    char m_ExtSTR[256];

    char m_BigFilePath[256] = {};
    char m_BigFileRoot[256] = {};
    bool m_BigFileWrite = false;
    bool m_BigFileRead = false;
    bool m_BigFileOpened = false;
    HashTableBase_Z<Name_ZHash_Z> m_NameTexts;
    char m_Version[256];
    char m_ShortVersion[256];
};

// Registers the registry's console command "CloneClass" ("CheckHandles" and
// "AsynchCheckHandles" are global commands).
void RegisterClassManagerCommands();
bool CloneClass_Command();
// The packed-file commands.
bool OpenBF_Command();
bool ForceBF_Command();
bool OpenBFS_Command();
bool CloseBF_Command();
