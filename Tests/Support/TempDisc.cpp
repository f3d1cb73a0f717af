/*
 * Builds a throwaway directory tree, makes its disc folder the DVD host root, and runs DVDInit
 * after each change of root or files.
 */
#include "Tests/Support/TempDisc.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Platform/DVD/DVD.h"
#include "Platform/DVD/DVDHost.h"

TempDisc::TempDisc() {
    char pattern[] = "/tmp/tb_disc_XXXXXX";
    const char* made = mkdtemp(pattern);
    m_Base = made ? made : "/tmp/tb_disc_failed";
    m_Root = m_Base + "/disc";
    m_Outside = m_Base + "/outside";
    std::filesystem::create_directories(m_Root);
    std::filesystem::create_directories(m_Outside);
    m_Saved = DVDHostGetRoot();
    DVDHostSetRoot(m_Root);
    DVDInit();
}

TempDisc::~TempDisc() {
    // The earlier root returns before the tree is deleted, so DVDInit does not index a removed
    // folder.
    DVDHostSetRoot(m_Saved);
    DVDInit();
    std::error_code ec;
    std::filesystem::remove_all(m_Base, ec);
}

void TempDisc::Write(const std::string& path, const std::string& bytes) {
    // Paths start at the base: "disc/a.bin" lands on the disc, "outside/a.bin" beside it.
    const std::filesystem::path full = m_Base + "/" + path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << bytes;
    DVDInit();
}

void TempDisc::Link(const std::string& path, const std::string& target) {
    std::error_code ec;
    // A relative target resolves from the link's own folder, which must already exist.
    std::filesystem::create_symlink(target, m_Base + "/" + path, ec);
    DVDInit();
}
