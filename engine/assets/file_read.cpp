/*
 * Reads a regular file through one descriptor: fstat on it gives both the buffer size and the
 * identity, so the two describe the same opened file even if the path is replaced meanwhile.
 */
#include "engine/assets/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>

namespace engine {

FileIdentity IdentityFrom(const struct ::stat& info) {
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                        static_cast<std::int64_t>(info.st_size),
                        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                        static_cast<std::uint32_t>(info.st_mode)};
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return IdentityFrom(info);
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& out, FileIdentity* identity) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string bytes(ok ? static_cast<std::size_t>(info.st_size) : 0, '\0');
    std::size_t at = 0;
    while (ok && at < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + at, bytes.size() - at);
        // A signal that arrives before any byte was read leaves `at` as it was, so the same read
        // is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        // Zero means the file ended early: `ok` stays true, and with 100 bytes expected and 60
        // read the resize below cuts the buffer to 60.
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!ok) return false;
    bytes.resize(at);
    out = std::move(bytes);
    if (identity) *identity = IdentityFrom(info);
    return true;
}

}  // namespace engine
