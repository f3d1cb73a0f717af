// The desktop window that shows the picture on screen (SDL2). The external frame buffer is scaled
// to fit, keeping the 4:3 picture aspect (black bars around it), with nearest-pixel scaling.
// Closing the window presses the console's power button, its F5 key the reset button. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

// Opens the window at the given client size; false when no display can be opened (headless).
bool HostWindowOpen(const char* title, uint32_t width, uint32_t height);
void HostWindowClose();
bool HostWindowIsOpen();
// The window's key for the console's reset button (SDL_Keycode of F5).
constexpr int32_t kHostResetKey = (1 << 30) | 62;
// Handles the window's pending events (close -> power button, F5 -> reset button). Presenting does it too.
void HostWindowPumpEvents();
// Every event the pump takes is also handed to this hook (the desktop input), when set.
union SDL_Event;
void HostWindowSetEventHook(void (*hook)(const SDL_Event& event));
// For tests: when on, each presentation also keeps what it drew into the window (RGB, top line
// first), which HostWindowReadPixels answers; false when nothing was kept.
void HostWindowKeepReadBack(bool on);
bool HostWindowReadPixels(std::vector<uint8_t>& rgb, uint32_t& width, uint32_t& height);
