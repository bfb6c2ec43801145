#pragma once
// Reading a whole file for the asset stores, which read a few hundred small files while the game
// starts: one open, one size query and reads straight into a buffer of that size.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct stat;

namespace engine {

// What tells a file's content apart without reading it: a file written again or replaced gets
// another modification time or another inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint32_t mode = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityFrom(const struct ::stat& info);
// The identity of the regular file as it is now (one stat); nothing for any other path.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& file);

// The whole regular file into `out`; false (and `out` untouched) when it cannot be opened, is not
// a regular file or a read fails. A file that shrinks while it is read gives what was there.
// `identity`, when given, is set to the identity of the file as it was opened.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, FileIdentity* identity = nullptr);

}  // namespace engine
