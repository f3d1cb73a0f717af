// The SDL2 window and its presentation of the external frame buffer.
#include "Platform/Host/HostWindow.h"

#include <SDL2/SDL.h>

#include "Platform/Host/HostFrame.h"
#include "Platform/Host/HostPresent.h"
#include "Platform/OS/OS.h"
#include "Platform/OS/OSHost.h"

// Shows each frame in an SDL window: the picture is converted to RGB, uploaded to a texture,
// scaled into a 4:3 box and presented, after which pending events are handled. Close and reset-key
// events become presses of the console's buttons, once the event hook, when set, has seen them.
// The window, renderer and texture are shared state; without a window, presenting and pumping do
// nothing. The assertion ties the header's key number, written there without SDL, to SDL's own.
static_assert(kHostResetKey == SDLK_F5);

namespace {
SDL_Window* g_Window = nullptr;
SDL_Renderer* g_Renderer = nullptr;
SDL_Texture* g_Texture = nullptr;
uint32_t g_TexWidth = 0, g_TexHeight = 0;
std::vector<uint8_t> g_Rgb;
bool g_KeepReadBack = false;
std::vector<uint8_t> g_ReadBack;
int g_ReadWidth = 0, g_ReadHeight = 0;

// The picture's rectangle: the largest 4:3 box centred in the window.
SDL_Rect PictureRect() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(g_Renderer, &w, &h);
    SDL_Rect r{0, 0, w, h};
    // Cross products compare the shapes without rounding: 1280x720 gives 3840 > 2880, so the box
    // is 960 wide at x 160; 600x600 gives a height of 450 at y 75.
    if (int64_t(w) * 3 > int64_t(h) * 4) {
        r.w = h * 4 / 3;
        r.x = (w - r.w) / 2;
    } else {
        r.h = w * 3 / 4;
        r.y = (h - r.h) / 2;
    }
    return r;
}
}  // namespace

bool HostWindowOpen(const char* title, uint32_t width, uint32_t height) {
    if (g_Window) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        OSReport("Host: no display (%s): running headless\n", SDL_GetError());
        return false;
    }
    // Textures take this hint when they are created, so it is set before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    g_Window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(width), int(height),
                                SDL_WINDOW_RESIZABLE);
    if (g_Window) g_Renderer = SDL_CreateRenderer(g_Window, -1, 0);
    // Software drawing is the fallback when the default choice of renderer fails.
    if (!g_Renderer && g_Window) g_Renderer = SDL_CreateRenderer(g_Window, -1, SDL_RENDERER_SOFTWARE);
    if (!g_Renderer) {
        OSReport("Host: cannot open the window (%s): running headless\n", SDL_GetError());
        HostWindowClose();
        return false;
    }
    HostPresentInstall();
    return true;
}

void HostWindowClose() {
    // The texture belongs to the renderer and the renderer to the window, so they are destroyed in
    // that order. Nulling the pointers lets the window be opened again.
    if (g_Texture) SDL_DestroyTexture(g_Texture);
    if (g_Renderer) SDL_DestroyRenderer(g_Renderer);
    if (g_Window) SDL_DestroyWindow(g_Window);
    if (g_Window || g_Renderer) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_Texture = nullptr, g_Renderer = nullptr, g_Window = nullptr;
    g_TexWidth = g_TexHeight = 0;
}

bool HostWindowIsOpen() { return g_Window != nullptr; }

namespace {
void (*g_EventHook)(const SDL_Event&) = nullptr;
}

void HostWindowSetEventHook(void (*hook)(const SDL_Event& event)) { g_EventHook = hook; }

void HostWindowPumpEvents() {
    if (!g_Window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (g_EventHook) g_EventHook(e);
        const bool closed = e.type == SDL_QUIT ||
                            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
        if (closed) OSHostPressPower();
        // The console's reset button (also SIGUSR1); not a key of the controller map.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == kHostResetKey && !e.key.repeat) OSHostPressReset();
    }
}

void HostWindowPresent(const VIHostFrame& frame) {
    if (!g_Window) return;
    // The texture is kept between frames and rebuilt only when the picture's size changes.
    if (!g_Texture || g_TexWidth != frame.width || g_TexHeight != frame.height) {
        if (g_Texture) SDL_DestroyTexture(g_Texture);
        g_Texture = SDL_CreateTexture(g_Renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                      int(frame.width), int(frame.height));
        g_TexWidth = frame.width, g_TexHeight = frame.height;
    }
    HostFrameToRGB(frame, g_Rgb);
    // Clearing to black paints the bars around the picture, and the whole window when there is no
    // texture.
    SDL_SetRenderDrawColor(g_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_Renderer);
    if (g_Texture && !g_Rgb.empty()) {
        SDL_UpdateTexture(g_Texture, nullptr, g_Rgb.data(), int(frame.width * 3));
        const SDL_Rect dst = PictureRect();
        SDL_RenderCopy(g_Renderer, g_Texture, nullptr, &dst);
    }
    if (g_KeepReadBack) {
        // Read before presenting: the back buffer's content after a present is undefined.
        SDL_GetRendererOutputSize(g_Renderer, &g_ReadWidth, &g_ReadHeight);
        g_ReadBack.assign(size_t(g_ReadWidth) * g_ReadHeight * 3, 0);
        if (SDL_RenderReadPixels(g_Renderer, nullptr, SDL_PIXELFORMAT_RGB24, g_ReadBack.data(), g_ReadWidth * 3) != 0)
            g_ReadBack.clear();
    }
    SDL_RenderPresent(g_Renderer);
    HostWindowPumpEvents();
}

void HostWindowKeepReadBack(bool on) { g_KeepReadBack = on; }

bool HostWindowReadPixels(std::vector<uint8_t>& rgb, uint32_t& width, uint32_t& height) {
    // After a close the old copy is no longer answered, since the renderer is gone.
    if (!g_Renderer || g_ReadBack.empty()) return false;
    rgb = g_ReadBack;
    width = uint32_t(g_ReadWidth), height = uint32_t(g_ReadHeight);
    return true;
}
