// The null network manager: fixed answers, and the frame's time source.
#include "Engine/Runtime/NetManager_Z.h"

#include "Engine/Core/Clock_Z.h"
#include "Engine/Core/MemoryManager_Z.h"

NetManager_Z::DescriptorTable* NetManager_Z::Descriptors = nullptr;

NetManager_Z::DescriptorTable::DescriptorTable() {
    for (NetObjectDescriptors& d : Entries) d.Word[2] = d.Word[3] = d.Word[4] = 0;
}

NetManager_Z::DescriptorTable::~DescriptorTable() {
    for (int i = 0; i < 64; ++i) {
        Z_Free(Buffers[i]);
        Buffers[i] = nullptr;
        for (int w = 1; w <= 4; ++w) Entries[i].Word[w] = 0;
    }
}

NetManager_Z::NetManager_Z() {
    if (!Descriptors) Descriptors = new DescriptorTable;
}

NetManager_Z::~NetManager_Z() {
    delete Descriptors;
    Descriptors = nullptr;
}

void NetManager_Virtual_Z::FixNetTime() { NetTime1 = NetTime2 = GetAbsoluteTime(); }
