// ObjectBankManager_Z: the object banks.
#pragma once

class ObjectBankManager_Z {
public:
    ObjectBankManager_Z() = default;
    virtual ~ObjectBankManager_Z() = default;
    virtual void MarkHandles() {}
    virtual void Minimize() {}
};
