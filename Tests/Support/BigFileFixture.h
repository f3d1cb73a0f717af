// The engine's managers a packed-file reader runs on, made, stepped and deleted in one place for
// the reader tests, the packer's tests and the loading benchmark (header only: the benchmark does
// not link the test support). The console with the registry's commands ("OpenBF", "OpenBFS"...),
// the class registry and the stream manager, driven without its thread unless the caller starts
// it; for the chunked reader also the manipulator manager (which steps StreamFile_Z), the script
// manager (whose stream agent opens the file) and the classes StreamFile_Z and StreamAgent_Z.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Agents/StreamAgent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/HandleStream_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Runtime/StreamFile_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OSHost.h"
#include "Tools/BigFile/BigFileWriter.h"

class BigFileFixture {
public:
    enum class Reader { Chunked, Streamed };

    BigFileFixture() = default;
    // A test that stopped early (a failed assertion) still gives the managers back.
    ~BigFileFixture() {
        if (m_Made) Free();
    }
    BigFileFixture(const BigFileFixture&) = delete;
    BigFileFixture& operator=(const BigFileFixture&) = delete;

    // Files are read from the disc stand-in (PLATFORM_ALL_FROM_DISC). agent: the creation function
    // registered as "StreamAgent_Z" for the chunked reader.
    void Make(Reader reader, ClassManager_Z::CreateFn_Z agent = StreamAgent_Z::NewObject) {
        m_Reader = reader;
        m_Made = true;
        gData.PlatformFlags |= PLATFORM_ALL_FROM_DISC;
        if (reader == Reader::Chunked) gData.ManipulatorMgr = new ManipulatorManager_Z;
        gData.Cons = new Console_Z;
        gData.Cons->Init();
        gData.ClassMgr = new ClassManager_Z;
        gData.StreamMgr = new StreamManager_Z;
        if (reader == Reader::Chunked) gData.ScriptMgr = new ABC_ScriptManager;
        RegisterClassManagerCommands();
        if (reader == Reader::Chunked) {
            gData.ClassMgr->RegisterClass("StreamFile_Z", "Manipulator_Z", NewStreamFile);
            gData.ClassMgr->RegisterClass("StreamAgent_Z", "ABC_Agent", agent);
        }
    }
    void Free() {
        m_Made = false;
        DeleteObjects();
        DeleteManagers();
    }

    // One frame: the stream manager's queued reads served (unless its thread runs) and its
    // completions handed out, then the reader stepped: the manipulator manager for the chunked
    // reader, the handle table for the streamed one.
    void Frame(f32 dt) {
        if (ServeThread)
            for (int i = 0; i < 8 && gData.StreamMgr->Thread(); ++i) {}
        gData.StreamMgr->Update();
        if (m_Reader == Reader::Chunked) gData.ManipulatorMgr->Update(dt);
        else gData.ClassMgr->Update(dt);
    }
    // Frames while more() holds, at most limit; answers how many ran.
    template <class More> int RunWhile(More more, int limit, f32 dt) {
        int frames = 0;
        while (frames < limit && more()) {
            Frame(dt);
            ++frames;
        }
        return frames;
    }

    // The registry keeps what it made until a collection: the streamed reader is stopped, then
    // every object deleted.
    static void DeleteObjects() {
        ClassManager_Z* registry = gData.ClassMgr;
        if (!registry) return;
        HandleManager_Z::HandleStream.Shut();
        for (u32 i = 0; i < registry->GetCapacity(); ++i)
            if (registry->GetRecord(i).ObjPtr) registry->DeleteHandle(registry->GetRecordHandle(i));
    }
    // Deletes the managers there are, users before what they use.
    static void DeleteManagers() {
        delete gData.ScriptMgr;
        gData.ScriptMgr = nullptr;
        delete gData.Cons;
        gData.Cons = nullptr;
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        delete gData.StreamMgr;
        gData.StreamMgr = nullptr;
        delete gData.ManipulatorMgr;
        gData.ManipulatorMgr = nullptr;
    }

    // Set when the stream manager's own thread serves the reads.
    bool ServeThread = true;

private:
    Reader m_Reader = Reader::Chunked;
    bool m_Made = false;
};

// A resource class for the reader tests: the first word of its data is its value, and it logs each
// load phase with it in Log ("Load 1", "EndLoadLinks 1", "EndLoad 1", "AfterEndLoad 1",
// "LoadDone 1"); each end-of-load pass call advances the virtual clock by PhaseTicks.
class PhaseLogRsc : public ResourceObject_Z {
public:
    static inline std::vector<std::string> Log;
    static inline OSTick PhaseTicks = 0;

    static BaseObject_Z* New() { return new PhaseLogRsc; }
    // How many were loaded (the "Load" lines of Log).
    static int NbLoads() {
        int n = 0;
        for (const std::string& line : Log) n += line.rfind("Load ", 0) == 0;
        return n;
    }

    void Load(ReadCursor_Z& c) override {
        Value = c.ReadU32();
        c.Skip(c.Remaining());
        Log.push_back("Load " + std::to_string(Value));
    }
    void EndLoadLinks() override { Log.push_back("EndLoadLinks " + std::to_string(Value)); }
    void EndLoad() override {
        ResourceObject_Z::EndLoad();
        Log.push_back("EndLoad " + std::to_string(Value));
        OSHostAdvanceTicks(PhaseTicks);
    }
    void AfterEndLoad() override {
        Log.push_back("AfterEndLoad " + std::to_string(Value));
        OSHostAdvanceTicks(PhaseTicks);
    }
    void LoadDone() override {
        Log.push_back("LoadDone " + std::to_string(Value));
        OSHostAdvanceTicks(PhaseTicks);
    }
    u32 Value = 0;
};

// One broken variant in the readers' fault tables, and what a load of it must come to.
struct BigFileFaultCase {
    BigFileWriter::Fault fault;
    bool refused;      // the whole file is refused
    const char* text;  // in the report
    int loads;         // resources built
};

// A written packed file as the bytes a disc file holds.
inline std::string BigFileBytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
