/*
 * Looks up libcurl's functions by name at run time, initialises the library and keeps the outcome
 * for the rest of the process. `OpenAhead` can start `Load` early on another thread; the first
 * `Open` takes that result or runs `Load` itself. Both share one `State` guarded by its mutex.
 */
#include "engine/http/curl_library.h"

#include <atomic>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/work_ahead.h"
#include "engine/platform/shared_library.h"

namespace engine::curl_library {

namespace {

constexpr const char* LIBRARY = "libcurl.so.4";

const Functions* Load() {
    static Functions table;
#define FARM_CURL_NAME(name) #name,
    static constexpr const char* names[] = {FARM_CURL_FUNCTIONS(FARM_CURL_NAME)};
#undef FARM_CURL_NAME
    // Names and slots follow the same macro list, so slot i holds the address for names[i]; the
    // assignments below must walk that list in the same order.
    void* slots[std::size(names)] = {};
    if (!LoadLibraryFunctions("HTTP", LIBRARY, "network transport", names, slots)) return nullptr;
    std::size_t i = 0;
#define FARM_CURL_ASSIGN(name) table.name = reinterpret_cast<decltype(table.name)>(slots[i++]);
    FARM_CURL_FUNCTIONS(FARM_CURL_ASSIGN)
#undef FARM_CURL_ASSIGN
    const CURLcode code = table.curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        Log::Error("HTTP: libcurl initialisation failed: ", table.curl_easy_strerror(code));
        return nullptr;
    }
    return &table;
}

struct State {
    std::mutex mutex;
    std::atomic<bool> opened{false};  // set once `table` is final
    const Functions* table = nullptr;
    // Joined by its destructor at exit when nothing ever asked for the library.
    std::unique_ptr<WorkAhead<const Functions*>> ahead;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void OpenAhead() {
    State& s = state();
    const std::lock_guard lock(s.mutex);
    if (s.opened.load(std::memory_order_relaxed) || s.ahead) return;
    s.ahead = std::make_unique<WorkAhead<const Functions*>>(&Load);
}

const Functions* Open() {
    State& s = state();
    // The acquire pairs with the release store below: a caller that sees the flag set also sees
    // the final `table`, without locking.
    if (s.opened.load(std::memory_order_acquire)) return s.table;
    const std::lock_guard lock(s.mutex);
    if (!s.opened.load(std::memory_order_relaxed)) {
        if (s.ahead) {
            // Taken with the mutex held, so other early callers wait for the same result instead
            // of loading a second time.
            s.table = s.ahead->Take();
            s.ahead.reset();
        } else {
            s.table = Load();
        }
        // Set even when `table` is null, so a failed opening is remembered and not tried again.
        s.opened.store(true, std::memory_order_release);
    }
    return s.table;
}

}  // namespace engine::curl_library
