// A disc for tests: a temporary host directory with files, indexed by the disc stand-in while
// alive (the previous root comes back afterwards).
#pragma once

#include <string>

class TempDisc {
public:
    TempDisc();
    ~TempDisc();
    // Writes a file (folders made as needed); the path uses "/". Re-indexes the disc.
    void Write(const std::string& path, const std::string& bytes);
    void Link(const std::string& path, const std::string& target);
    const std::string& Root() const { return m_Root; }
    // A directory outside the disc (removed with it), for host files and escapes.
    const std::string& Outside() const { return m_Outside; }

private:
    std::string m_Base, m_Root, m_Outside, m_Saved;
};
