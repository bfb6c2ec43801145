#pragma once
// libarchive, opened when a bundle is first read or written rather than at process start: it and
// the libraries it brings (XML, ICU, several compressors) cost the process start a few
// milliseconds, and the first bundle is read on the bundle reader's own thread. A missing
// library or function is logged once and the table is null, so the open or the write fails with
// its reason instead.
//
// The table is filled once and never changes; opening is safe from any thread.

#include <archive.h>
#include <archive_entry.h>

namespace engine::archive_library {

#define FARM_ARCHIVE_FUNCTIONS(X)              \
    X(archive_error_string)                    \
    X(archive_filter_bytes)                    \
    X(archive_read_new)                        \
    X(archive_read_support_filter_gzip)        \
    X(archive_read_support_filter_none)        \
    X(archive_read_support_format_tar)         \
    X(archive_read_open)                       \
    X(archive_read_open_filename)              \
    X(archive_read_next_header)                \
    X(archive_read_data)                       \
    X(archive_read_free)                       \
    X(archive_entry_new)                       \
    X(archive_entry_free)                      \
    X(archive_entry_pathname)                  \
    X(archive_entry_filetype)                  \
    X(archive_entry_size)                      \
    X(archive_entry_size_is_set)               \
    X(archive_entry_set_pathname)              \
    X(archive_entry_set_filetype)              \
    X(archive_entry_set_perm)                  \
    X(archive_entry_set_size)                  \
    X(archive_entry_set_mtime)                 \
    X(archive_write_new)                       \
    X(archive_write_add_filter_gzip)           \
    X(archive_write_set_filter_option)         \
    X(archive_write_set_format_pax_restricted) \
    X(archive_write_set_bytes_in_last_block)   \
    X(archive_write_open)                      \
    X(archive_write_header)                    \
    X(archive_write_data)                      \
    X(archive_write_close)                     \
    X(archive_write_free)

#define FARM_ARCHIVE_DECLARE_SLOT(name) decltype(&::name) name = nullptr;

struct Functions {
    FARM_ARCHIVE_FUNCTIONS(FARM_ARCHIVE_DECLARE_SLOT)
};

#undef FARM_ARCHIVE_DECLARE_SLOT

// Opens libarchive on the first call; null when it or one of its functions is missing.
const Functions* Open();

}  // namespace engine::archive_library
