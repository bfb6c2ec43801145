/*
 * Resolves SDL functions by name into tables, one per library, each held in a function-local
 * static so that the first call does the work and later calls get the stored result, a null one
 * included. OpenImage and OpenMixer go through OpenCore first. The names looked up and the
 * assignments to the table come from the same macro list, which keeps slot i matched to its
 * member. OpenCore also publishes its table in an atomic that LoadedCore reads without starting a
 * load.
 */
#include "engine/platform/sdl_library.h"

#include <atomic>
#include <iterator>

#include "engine/platform/shared_library.h"

namespace engine::sdl {

namespace {
constexpr const char* CORE_LIBRARY = "libSDL2-2.0.so.0";
constexpr const char* IMAGE_LIBRARY = "libSDL2_image-2.0.so.0";
constexpr const char* MIXER_LIBRARY = "libSDL2_mixer-2.0.so.0";

#define FARM_SDL_NAME(name) #name,
// Expects `table`, `slots` and `i` in scope where the list is expanded; each use takes one slot
// and moves i on.
#define FARM_SDL_ASSIGN(name) table.name = reinterpret_cast<decltype(table.name)>(slots[i++]);

std::atomic<const Core*> g_LoadedCore{nullptr};

// Fills `table` from `file`; the slots come back in the order of the list.
template <class Table, std::size_t N, class Assign>
bool Fill(Table& table, const char* file, const char* what, const char* const (&names)[N], Assign assign) {
    // N comes from the name array, so names and slots have equal lengths, which
    // LoadLibraryFunctions needs to succeed.
    void* slots[N] = {};
    if (!LoadFunctions(file, what, names, slots)) return false;
    assign(table, slots);
    return true;
}
}  // namespace

bool LoadFunctions(const char* file, const char* what, std::span<const char* const> names,
                   std::span<void*> slots) {
    return LoadLibraryFunctions("SDL", file, what, names, slots);
}

const Core* OpenCore() {
    static const Core* const opened = []() -> const Core* {
        static Core table;
        static constexpr const char* names[] = {FARM_SDL_CORE_FUNCTIONS(FARM_SDL_NAME)};
        if (!Fill(table, CORE_LIBRARY, "window or sound", names, [](Core& table, void** slots) {
                std::size_t i = 0;
                FARM_SDL_CORE_FUNCTIONS(FARM_SDL_ASSIGN)
            }))
            return nullptr;
        // Stored only after the whole table is filled, so LoadedCore cannot hand out a partly
        // filled one.
        g_LoadedCore.store(&table);
        return &table;
    }();
    return opened;
}

const Core* LoadedCore() {
    return g_LoadedCore.load();
}

const Image* OpenImage() {
    static const Image* const opened = []() -> const Image* {
        static Image table;
        static constexpr const char* names[] = {FARM_SDL_IMAGE_FUNCTIONS(FARM_SDL_NAME)};
        // Without SDL2 this stops before SDL2_image is tried, and the null result is kept for
        // later calls.
        if (!OpenCore()) return nullptr;
        if (!Fill(table, IMAGE_LIBRARY, "decoder for pictures other than PNG", names,
                  [](Image& table, void** slots) {
                      std::size_t i = 0;
                      FARM_SDL_IMAGE_FUNCTIONS(FARM_SDL_ASSIGN)
                  }))
            return nullptr;
        return &table;
    }();
    return opened;
}

const Mixer* OpenMixer() {
    static const Mixer* const opened = []() -> const Mixer* {
        static Mixer table;
        static constexpr const char* names[] = {FARM_SDL_MIXER_FUNCTIONS(FARM_SDL_NAME)};
        if (!OpenCore()) return nullptr;
        if (!Fill(table, MIXER_LIBRARY, "sound mixer", names, [](Mixer& table, void** slots) {
                std::size_t i = 0;
                FARM_SDL_MIXER_FUNCTIONS(FARM_SDL_ASSIGN)
            }))
            return nullptr;
        return &table;
    }();
    return opened;
}

#undef FARM_SDL_NAME
#undef FARM_SDL_ASSIGN

}  // namespace engine::sdl
