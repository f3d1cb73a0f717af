// NetManager_Z: the engine's interface for networked objects and sessions.
//
// This console has no network: NetManager_Virtual_Z answers every request with a fixed result. Its
// only working part is the time source of the frame (FixNetTime and the second network time).
#pragma once

#include "Engine/Includes/Types_Z.h"

// One descriptor of a networked object kind: six 32-bit words; word 4 is an owned data buffer.
struct NetObjectDescriptors {
    u32 Word[6] = {};
};

class NetManager_Z {
public:
    // The shared descriptor table: created by the first network manager, deleted by a destructor.
    struct DescriptorTable {
        DescriptorTable();
        ~DescriptorTable();
        NetObjectDescriptors Entries[64];
        void* Buffers[64] = {};  // the owned data buffer of each descriptor (word 4)
    };
    static DescriptorTable* Descriptors;

    NetManager_Z();
    virtual ~NetManager_Z();

    virtual s32 Init() = 0;
    virtual void Kill() = 0;
    virtual void FixNetTime() = 0;
    virtual s32 EnterSession(char* name) = 0;
    virtual s32 QuitSession() = 0;
    virtual bool IsInSession() { return SessionState == 2; }
    virtual bool IsMasterSession() = 0;
    virtual u32 GetMyUserHandle() = 0;
    virtual s32 WaitSynchronisation(u16 id, f32 timeout) = 0;
    virtual void AbortSynchronisation() = 0;
    virtual s32 New_NetObjet(u32 id, u8* data) = 0;
    virtual s32 NewLink_NetObjet(u32 id, u8* data, u32 size) = 0;
    virtual void AbortLink_NetObjet(u32 id) = 0;
    virtual void SetDataSegment_NetObjet(u32 id, u8* data) = 0;
    virtual void Release_NetObjet(u32 id) = 0;
    virtual void Update_NetObjet(u32 id) = 0;
    virtual void Update_NetObjet(u32 id, u32 mask) = 0;
    virtual s32 Migrate_NetObjet(u32 id, u32 user) = 0;
    virtual bool IsMaster_NetObjet(u32 id) = 0;
    virtual bool CanMigrate_NetObjet(u32 id) = 0;
    virtual bool Exist_NetObjet(u32 id) = 0;
    virtual u32 GetUserHandle_NetObjet(u32 id) = 0;
    virtual void InitScanForNewSlave_NetObjet() = 0;
    virtual void ScanForNewSlave_NetObjet(u32& first, u32& second) = 0;

    s32 SessionState = 0;
    f32 NetTime1 = 0.0f;
    f32 NetTime2 = 0.0f;  // the frame's current time
};

class NetManager_Virtual_Z : public NetManager_Z {
public:
    s32 Init() override { return 10; }
    void Kill() override {}
    void FixNetTime() override;
    s32 EnterSession(char*) override { return 10; }
    s32 QuitSession() override { return 10; }
    bool IsMasterSession() override { return true; }
    u32 GetMyUserHandle() override { return 0; }
    s32 WaitSynchronisation(u16, f32) override { return 0; }
    void AbortSynchronisation() override {}
    s32 New_NetObjet(u32, u8*) override { return 0; }
    s32 NewLink_NetObjet(u32, u8*, u32) override { return 0; }
    void AbortLink_NetObjet(u32) override {}
    void SetDataSegment_NetObjet(u32, u8*) override {}
    void Release_NetObjet(u32) override {}
    void Update_NetObjet(u32) override {}
    void Update_NetObjet(u32, u32) override {}
    s32 Migrate_NetObjet(u32, u32) override { return 3; }
    bool IsMaster_NetObjet(u32) override { return true; }
    bool CanMigrate_NetObjet(u32) override { return false; }
    bool Exist_NetObjet(u32) override { return false; }
    u32 GetUserHandle_NetObjet(u32) override { return 0; }
    void InitScanForNewSlave_NetObjet() override {}
    // No new object: first = 0; second is left as it is.
    void ScanForNewSlave_NetObjet(u32& first, u32&) override { first = 0; }
};
