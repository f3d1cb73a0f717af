// SystemDatas_Z: the built-in resources and the loaded libraries.
#pragma once

class SystemDatas_Z {
public:
    SystemDatas_Z() = default;
    virtual ~SystemDatas_Z() = default;
    virtual void MarkHandles() {}
    virtual void Minimize() {}
};
