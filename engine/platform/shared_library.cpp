/*
 * Opens a library with dlopen and looks up the names with dlsym, gathering the absent ones so that
 * a single log line reports them together. On success the handle stays open, because the slots
 * point into the library.
 */
#include "engine/platform/shared_library.h"

#include <dlfcn.h>

#include <string>

#include "engine/core/log.h"

namespace engine {

bool LoadLibraryFunctions(const char* prefix, const char* file, const char* what,
                          std::span<const char* const> names, std::span<void*> slots) {
    for (void*& slot : slots) slot = nullptr;
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        Log::Error(prefix, ": ", file, " cannot be loaded, so there is no ", what, " (",
                   error ? error : "not found", ")");
        return false;
    }
    std::string missing;
    for (std::size_t i = 0; i < names.size() && i < slots.size(); ++i) {
        slots[i] = dlsym(library, names[i]);
        if (!slots[i]) missing += missing.empty() ? names[i] : std::string(", ") + names[i];
    }
    // Spans of unequal length fail even if each lookup worked: 3 names with 2 slots leave
    // `missing` empty, and the log says "functions".
    if (missing.empty() && names.size() == slots.size()) return true;
    Log::Error(prefix, ": ", file, " lacks ", missing.empty() ? std::string("functions") : missing,
               ", so there is no ", what);
    for (void*& slot : slots) slot = nullptr;
    dlclose(library);
    return false;
}

}  // namespace engine
