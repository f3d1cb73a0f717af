// ColTriangleCache_Z: the collision triangle cache.
#pragma once

class ColTriangleCache_Z {
public:
    // Empties the cache.
    void Flush() {}
};
