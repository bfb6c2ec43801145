#pragma once
// Shared libraries opened when first needed rather than at process start, so that a run that
// never needs one never maps it (nor what it depends on). A table of the functions the engine
// calls is resolved by name in one go: either every slot is filled or none is.

#include <span>

namespace engine {

// Opens the shared library `file` and resolves each of `names` into the slot of the same place in
// `slots`. False when the library or a name is missing: one error line, starting with `prefix`,
// names the library and what is missing (`what` says what it is for), and every slot is null.
bool LoadLibraryFunctions(const char* prefix, const char* file, const char* what,
                          std::span<const char* const> names, std::span<void*> slots);

}  // namespace engine
