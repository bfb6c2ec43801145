#pragma once
// Puts items that carry a sorting key (unsigned `layer`, `order` and `sequence`, the key's signed
// parts mapped to numbers of the same order) into the key's order, stably, in time linear in their
// number: the draw list's runs and the renderers' records.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine::keysort {

// Number of low bits that hold every difference recorded in `differ`.
inline int Width(std::uint64_t differ) {
    int width = 0;
    while (differ) {
        ++width;
        differ >>= 1;
    }
    return width;
}

inline std::uint64_t LowBits(std::uint64_t value, int bits) {
    return bits >= 64 ? value : value & ((std::uint64_t{1} << bits) - 1);
}

inline std::uint64_t ShiftLeft(std::uint64_t value, int bits) {
    return bits >= 64 ? 0 : value << bits;
}

inline std::uint32_t Ordered(int value) {
    return static_cast<std::uint32_t>(value) ^ 0x80000000u;
}
inline int Unordered(std::uint32_t value) {
    return static_cast<int>(value ^ 0x80000000u);
}

// Sorts the numbers by their bits from `low` up to `low + bits` (least-significant digit
// first, stable). `spare` is the second buffer; both keep their capacity between calls.
void RadixSort(std::vector<std::uint64_t>& items, std::vector<std::uint64_t>& spare, int low, int bits);

// Whether item `a` draws before item `b` (their keys differ or they are the same item).
template <class A, class B>
bool Before(const A& a, const B& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
}

struct Buffers {
    std::vector<std::uint64_t> items;  // (packed key, index) numbers
    std::vector<std::uint64_t> spare;
};

// Writes into `sorted` the indices of `items` in key order (equal keys in index order). Bits in
// which no item differs from the first are left out of the packed key, so that the key and the
// index take one 64-bit number for any realistic world (a few layers, orders of a few thousand,
// sequence numbers below a few million, up to millions of items); where they still need more
// than 64 bits, a stable comparison sort orders them instead.
template <class Item>
void Sort(const std::vector<Item>& items, Buffers& buffers, std::vector<std::uint32_t>& sorted) {
    sorted.clear();
    if (items.empty()) return;
    std::uint64_t layers = 0, orders = 0, sequences = 0;
    const Item& head = items[0];
    for (const Item& r : items) {
        layers |= r.layer ^ head.layer;
        orders |= r.order ^ head.order;
        sequences |= r.sequence ^ head.sequence;
    }
    const int layerBits = Width(layers), orderBits = Width(orders), sequenceBits = Width(sequences);
    const int indexBits = Width(items.size() - 1);
    const int bits = layerBits + orderBits + sequenceBits;
    if (bits + indexBits > 64) {
        sorted.resize(items.size());
        for (std::uint32_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&items](std::uint32_t i, std::uint32_t j) { return Before(items[i], items[j]); });
        return;
    }
    // The index sits below the key: the sort reads only the key's digits, and the index comes
    // back out of the sorted number.
    std::vector<std::uint64_t>& packed = buffers.items;
    packed.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& r = items[i];
        const std::uint64_t key = ShiftLeft(LowBits(r.layer, layerBits), orderBits + sequenceBits) |
                                  ShiftLeft(LowBits(r.order, orderBits), sequenceBits) |
                                  LowBits(r.sequence, sequenceBits);
        packed[i] = ShiftLeft(key, indexBits) | i;
    }
    RadixSort(packed, buffers.spare, indexBits, bits);
    sorted.resize(packed.size());
    const std::uint64_t indexMask = LowBits(~std::uint64_t{0}, indexBits);
    for (std::size_t i = 0; i < packed.size(); ++i)
        sorted[i] = static_cast<std::uint32_t>(packed[i] & indexMask);
}

}  // namespace engine::keysort
