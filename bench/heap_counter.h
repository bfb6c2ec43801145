#pragma once
// Heap bytes allocated and not yet freed, counted by this program's allocation functions, and the
// peak of that since the last ResetPeak. Include in exactly one source of a benchmark program: it
// replaces the global operator new and delete.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench_heap {

inline std::atomic<long long> g_Live{0};
inline std::atomic<long long> g_Peak{0};

inline void Count(long long bytes) {
    const long long live = g_Live.fetch_add(bytes) + bytes;
    long long peak = g_Peak.load();
    while (live > peak && !g_Peak.compare_exchange_weak(peak, live)) {
    }
}

inline long long Live() {
    return g_Live.load();
}
// Starts a new peak at the live bytes of now.
inline void ResetPeak() {
    g_Peak.store(g_Live.load());
}
inline long long Peak() {
    return g_Peak.load();
}

// Peak live bytes above the level at the start of `work`.
template <class F>
long long PeakOf(F&& work) {
    const long long base = Live();
    ResetPeak();
    work();
    return Peak() - base;
}

}  // namespace bench_heap

// Every allocation carries its size in front of the block, so frees can be counted.
void* operator new(std::size_t size) {
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (block == nullptr) throw std::bad_alloc();
    *block = size;
    bench_heap::Count(static_cast<long long>(size));
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
    bench_heap::Count(-static_cast<long long>(*block));
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}
