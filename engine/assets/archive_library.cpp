/*
 * Fills one table of libarchive entry points at run time, shared by all callers of Open.
 */
#include "engine/assets/archive_library.h"

#include <cstddef>
#include <iterator>

#include "engine/platform/shared_library.h"

namespace engine::archive_library {

namespace {
constexpr const char* LIBRARY = "libarchive.so.13";
}  // namespace

const Functions* Open() {
    // The initializer runs once, even with threads racing here, and its result is kept: after a
    // failed load, later calls get null without retrying.
    static const Functions* const opened = []() -> const Functions* {
        static Functions table;
#define FARM_ARCHIVE_NAME(name) #name,
        static constexpr const char* names[] = {FARM_ARCHIVE_FUNCTIONS(FARM_ARCHIVE_NAME)};
#undef FARM_ARCHIVE_NAME
        void* slots[std::size(names)] = {};
        if (!LoadLibraryFunctions("Bundles", LIBRARY, "bundle reader or writer", names, slots))
            return nullptr;
        std::size_t i = 0;
// Names and slots expand from the same list, so slot i belongs to name i.
#define FARM_ARCHIVE_ASSIGN(name) table.name = reinterpret_cast<decltype(table.name)>(slots[i++]);
        FARM_ARCHIVE_FUNCTIONS(FARM_ARCHIVE_ASSIGN)
#undef FARM_ARCHIVE_ASSIGN
        return &table;
    }();
    return opened;
}

}  // namespace engine::archive_library
