#include "engine/render/key_sort.h"

namespace engine::keysort {
namespace {
constexpr int DIGIT_BITS = 11;
constexpr std::uint32_t BUCKETS = 1u << DIGIT_BITS;
constexpr int MAX_PASSES = (64 + DIGIT_BITS - 1) / DIGIT_BITS;

inline std::uint32_t Digit(std::uint64_t item, int shift) {
    return static_cast<std::uint32_t>(item >> shift) & (BUCKETS - 1);
}
}  // namespace

// DIGIT_BITS a pass; one read counts every digit, and a pass whose digit is the same for all
// items is skipped.
void RadixSort(std::vector<std::uint64_t>& items, std::vector<std::uint64_t>& spare, int low, int bits) {
    const std::size_t n = items.size();
    const int passes = (bits + DIGIT_BITS - 1) / DIGIT_BITS;
    if (n < 2 || passes == 0) return;
    static std::uint32_t counts[MAX_PASSES][BUCKETS];
    std::fill(&counts[0][0], &counts[0][0] + passes * BUCKETS, 0u);
    for (const std::uint64_t item : items)
        for (int p = 0; p < passes; ++p) ++counts[p][Digit(item, low + p * DIGIT_BITS)];
    spare.resize(n);
    for (int p = 0; p < passes; ++p) {
        const int shift = low + p * DIGIT_BITS;
        std::uint32_t* count = counts[p];
        if (count[Digit(items[0], shift)] == n) continue;  // one value for all: nothing moves
        std::uint32_t offset = 0;
        for (std::uint32_t b = 0; b < BUCKETS; ++b) {
            const std::uint32_t c = count[b];
            count[b] = offset;
            offset += c;
        }
        for (const std::uint64_t item : items) spare[count[Digit(item, shift)]++] = item;
        items.swap(spare);
    }
}

}  // namespace engine::keysort
