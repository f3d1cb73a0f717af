// Host-side controls of the internal-storage stand-in: for the launcher and for tests.
#pragma once

#include <cstdint>
#include <string>

// The host directory that holds the internal storage (the launcher's --nand). Takes effect at the
// next NANDInit; an empty path makes NANDInit fail.
void NANDHostSetRoot(const std::string& directory);
const std::string& NANDHostGetRoot();
// Makes the title's directories below the root now (the launcher checks --nand at start-up);
// false, with the reason, when the root is not a directory that can be made and written.
bool NANDHostPrepareRoot(std::string& error);
// The host directory of a title directory ("" when no root is set): for tests that look at files.
std::string NANDHostHomePath();
std::string NANDHostCurrentPath();

// Quotas in 16 KB blocks and file entries. The title's quota covers its own files (both
// directories count as entries); the system figures are what is free outside the title.
struct NANDHostQuotas {
    uint32_t titleBlocks = 1024;  // 16 MB
    uint32_t titleFiles = 32;
    uint32_t systemBlocks = 16384;
    uint32_t systemFiles = 4096;
};
void NANDHostSetQuotas(const NANDHostQuotas& quotas);
const NANDHostQuotas& NANDHostGetQuotas();

// Fault injection. Each call kind fails its next `count` calls with `result` (0 count: no fault).
enum class NANDHostOp { Open, Read, Write, Create, Delete, Check, Init };
void NANDHostFailNext(NANDHostOp op, uint32_t count, int32_t result);
// The next write stores at most `bytes` bytes and then fails half way: it answers the bytes stored
// and its handle is discarded when closed.
void NANDHostShortWrite(uint32_t bytes);
// A power cut: every open handle is dropped without being closed (their temporary files stay, as a
// cut would leave them; the next NANDInit clears them).
void NANDHostPowerCut();
// Clears the faults, the quotas back to their defaults.
void NANDHostReset();
// Handles open now.
uint32_t NANDHostOpenCount();
