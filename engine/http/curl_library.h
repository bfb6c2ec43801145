#pragma once
// libcurl, opened on a thread of its own while the shell sets up rather than at process start:
// it and the libraries it brings (about thirty: TLS, Kerberos, LDAP, SSH, IDN, compressors) cost
// a process start some 5 ms of loading and relocation, and the first request goes out only once
// the scene stands. The first `Open` takes that thread's result (waiting for it if need be) or
// opens the library there and then. A missing library or function is logged once and the table
// is null, so every transfer fails with its reason instead.
//
// `curl_global_init` runs once, right after the library is opened and before any other of its
// functions, on whichever thread opens it. The table is filled once and never changes.

#include <curl/curl.h>

namespace engine::curl_library {

#define FARM_CURL_FUNCTIONS(X)  \
    X(curl_global_init)         \
    X(curl_easy_init)           \
    X(curl_easy_setopt)         \
    X(curl_easy_getinfo)        \
    X(curl_easy_cleanup)        \
    X(curl_easy_strerror)       \
    X(curl_multi_init)          \
    X(curl_multi_add_handle)    \
    X(curl_multi_remove_handle) \
    X(curl_multi_perform)       \
    X(curl_multi_info_read)     \
    X(curl_multi_timeout)       \
    X(curl_multi_fdset)         \
    X(curl_multi_strerror)      \
    X(curl_multi_cleanup)       \
    X(curl_share_init)          \
    X(curl_share_setopt)        \
    X(curl_share_cleanup)       \
    X(curl_slist_append)        \
    X(curl_slist_free_all)

#define FARM_CURL_DECLARE_SLOT(name) decltype(&::name) name = nullptr;

struct Functions {
    FARM_CURL_FUNCTIONS(FARM_CURL_DECLARE_SLOT)
};

#undef FARM_CURL_DECLARE_SLOT

// Starts opening libcurl on a thread of its own, unless it is open or being opened already.
// What that opening logs is written by the first `Open`, on its caller's thread.
void OpenAhead();

// The table of libcurl's functions, opened (or taken from `OpenAhead`) on the first call; null when
// the library, one of its functions or its initialisation is missing. Safe from any thread.
const Functions* Open();

}  // namespace engine::curl_library
