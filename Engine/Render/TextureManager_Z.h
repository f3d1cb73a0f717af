// TextureManager_Z: the texture manager.
#pragma once

class TextureManager_Z {
public:
    TextureManager_Z() = default;
    virtual ~TextureManager_Z() = default;
    // Always true.
    virtual bool Init() { return true; }
};
