#include "Engine/Core/ClassManager_Z.h"

#include <cstdio>

void ClassManager_Z::Update(f32) {}
void ClassManager_Z::CheckHandles() { m_CollectionRan = true; }
void ClassManager_Z::CheckRemainingObjects() {}

void ClassManager_Z::SetBigFilePath(const char* folder, const char* root) {
    std::snprintf(m_BigFilePath, sizeof m_BigFilePath, "%s", folder ? folder : "");
    std::snprintf(m_BigFileRoot, sizeof m_BigFileRoot, "%s", root ? root : "");
}
