#pragma once
// The SDL2, SDL2_image and SDL2_mixer libraries, opened when first needed (a window, a sound
// device, a picture that is not a PNG) rather than at process start: a run without a window
// loads none of them. Each table holds the functions the engine calls, resolved by name; a
// library or a function that is missing is logged once and its table is null, so the caller
// takes its fallback (no window, the silent backend, no picture).
//
// The tables are filled once and never change; opening is safe from any thread.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <span>

namespace engine::sdl {

#define FARM_SDL_CORE_FUNCTIONS(X) \
    X(SDL_GetError)                \
    X(SDL_SetHint)                 \
    X(SDL_WasInit)                 \
    X(SDL_InitSubSystem)           \
    X(SDL_QuitSubSystem)           \
    X(SDL_CreateWindow)            \
    X(SDL_DestroyWindow)           \
    X(SDL_GetWindowSize)           \
    X(SDL_GetWindowDisplayIndex)   \
    X(SDL_GetDisplayDPI)           \
    X(SDL_PollEvent)               \
    X(SDL_GetMouseState)           \
    X(SDL_StartTextInput)          \
    X(SDL_StopTextInput)           \
    X(SDL_SetTextInputRect)        \
    X(SDL_CreateRenderer)          \
    X(SDL_DestroyRenderer)         \
    X(SDL_SetRenderDrawBlendMode)  \
    X(SDL_SetRenderDrawColor)      \
    X(SDL_RenderSetClipRect)       \
    X(SDL_RenderClear)             \
    X(SDL_RenderGeometry)          \
    X(SDL_RenderPresent)           \
    X(SDL_CreateTexture)           \
    X(SDL_DestroyTexture)          \
    X(SDL_UpdateTexture)           \
    X(SDL_SetTextureBlendMode)     \
    X(SDL_RWFromConstMem)          \
    X(SDL_ConvertSurfaceFormat)    \
    X(SDL_LockSurface)             \
    X(SDL_UnlockSurface)           \
    X(SDL_FreeSurface)

#define FARM_SDL_IMAGE_FUNCTIONS(X) X(IMG_Load_RW)

#define FARM_SDL_MIXER_FUNCTIONS(X) \
    X(Mix_Init)                     \
    X(Mix_Quit)                     \
    X(Mix_OpenAudio)                \
    X(Mix_CloseAudio)               \
    X(Mix_AllocateChannels)         \
    X(Mix_ChannelFinished)          \
    X(Mix_HookMusicFinished)        \
    X(Mix_LoadWAV)                  \
    X(Mix_LoadMUS)                  \
    X(Mix_FreeChunk)                \
    X(Mix_FreeMusic)                \
    X(Mix_PlayChannel)              \
    X(Mix_PlayMusic)                \
    X(Mix_HaltChannel)              \
    X(Mix_HaltMusic)                \
    X(Mix_Playing)                  \
    X(Mix_PlayingMusic)             \
    X(Mix_Volume)                   \
    X(Mix_VolumeMusic)

#define FARM_SDL_DECLARE_SLOT(name) decltype(&::name) name = nullptr;

// SDL2 itself: windows, events, the window's renderer, surfaces.
struct Core {
    FARM_SDL_CORE_FUNCTIONS(FARM_SDL_DECLARE_SLOT)
};
// SDL2_image: decoding pictures of the formats other than PNG.
struct Image {
    FARM_SDL_IMAGE_FUNCTIONS(FARM_SDL_DECLARE_SLOT)
};
// SDL2_mixer: the sound device's channels and music.
struct Mixer {
    FARM_SDL_MIXER_FUNCTIONS(FARM_SDL_DECLARE_SLOT)
};

#undef FARM_SDL_DECLARE_SLOT

// Opens SDL2 on the first call; null when it or one of its functions is missing.
const Core* OpenCore();
// SDL2 when something has opened it already; null otherwise, without opening it.
const Core* LoadedCore();
// Opens SDL2 and SDL2_image; null when either is missing.
const Image* OpenImage();
// Opens SDL2 and SDL2_mixer; null when either is missing.
const Mixer* OpenMixer();

// LoadLibraryFunctions (shared_library.h) with lines that start with "SDL".
bool LoadFunctions(const char* file, const char* what, std::span<const char* const> names,
                   std::span<void*> slots);

}  // namespace engine::sdl
