#include "engine/json/json.h"
#include "engine/json/json_stream.h"

#include <algorithm>
#include <bit>
#include <boost/json/basic_parser_impl.hpp>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/json/writer.h"
#include "engine/text/format.h"

namespace engine {

using json_detail::Slot;

namespace {

// What a slot holds. Numbers that fit 32 bits and the constants are inline; other numbers index the
// document's numbers, texts its characters (the head's count is the length), arrays and objects the
// first slot of their block of children (an object's block alternates keys and values; an indexed
// object's block starts with a header slot that indexes its sorted member list).
enum Tag : std::uint32_t {
    TAG_NULL,
    TAG_FALSE,
    TAG_TRUE,
    TAG_INT32,
    TAG_INT64,
    TAG_UINT64,
    TAG_DOUBLE,
    TAG_STRING,
    TAG_ARRAY,
    TAG_OBJECT,
    TAG_INDEXED_OBJECT,
    TAG_INDEX_HEADER,
};
constexpr std::uint32_t TAG_BITS = 4;
constexpr std::uint32_t TAG_MASK = (1u << TAG_BITS) - 1;
// The most elements, members or characters one value can have.
constexpr std::size_t MAX_COUNT = (std::size_t{1} << (32 - TAG_BITS)) - 1;
// Objects with at least this many members get a sorted index; smaller ones are searched in order.
constexpr std::size_t INDEXED_MEMBERS = 16;
// Keys are held once however often they occur. Value texts are held as they come: looking each up
// costs more parse time (cache misses on a large table) than the memory it saves in the replies.

constexpr Slot MakeSlot(Tag tag, std::uint32_t count, std::uint32_t payload) {
    return {tag | (count << TAG_BITS), payload};
}
Tag TagOf(const Slot& s) {
    return static_cast<Tag>(s.head & TAG_MASK);
}
std::uint32_t CountOf(const Slot& s) {
    return s.head >> TAG_BITS;
}

// The hash of a key's characters, the same when the tree is built and when it is read.
std::uint32_t HashText(const char* p, std::size_t n) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        h = (h ^ chunk) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    std::uint64_t tail = 0;
    for (std::size_t i = 0; i < n; ++i)
        tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
    return static_cast<std::uint32_t>(h ^ (h >> 29));
}

// A key held by a document: its characters and their hash.
struct KeySpan {
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t hash;
};

}  // namespace

// One parsed text, in one block allocated when reading finished, or (a text read in pieces) in the
// buffers it was read into. Every node of it shares ownership; the memory goes when the last node
// does.
struct JsonDocument {
    std::unique_ptr<std::uint64_t[]> block;
    // The buffers of a text read in pieces, kept as they are: the reading's end copies nothing
    // into fresh memory after the last piece. Their untouched reserved room costs no memory.
    std::vector<Slot> keptSlots;
    std::vector<std::uint64_t> keptNumbers;
    std::vector<std::uint32_t> keptIndex;
    std::vector<char> keptChars;
    std::vector<std::uint32_t> keptTable;
    std::vector<KeySpan> keptSpans;
    const Slot* slots = nullptr;
    const std::uint64_t* numbers = nullptr;
    const std::uint32_t* index = nullptr;
    const char* chars = nullptr;
    // Every distinct key of the document once (the keys' slots hold their offsets): an open-
    // addressing table of numbers of key spans (0: empty), at most half full.
    const std::uint32_t* keyTable = nullptr;
    std::size_t keyTableSize = 0;
    const KeySpan* keySpans = nullptr;
    Slot root{};

    std::string_view Text(const Slot& s) const { return {chars + s.payload, CountOf(s)}; }
    std::int64_t Int(const Slot& s) const {
        return TagOf(s) == TAG_INT32 ? static_cast<std::int32_t>(s.payload)
                                     : static_cast<std::int64_t>(numbers[s.payload]);
    }
    std::uint64_t UInt(const Slot& s) const { return numbers[s.payload]; }
    double Double(const Slot& s) const { return std::bit_cast<double>(numbers[s.payload]); }
    // The first key of an object's members (a key and its value follow each other).
    const Slot* Members(const Slot& s) const {
        return slots + s.payload + (TagOf(s) == TAG_INDEXED_OBJECT ? 1 : 0);
    }
    // The key slot every member named `key` has in this document; false when no object has it.
    bool KeySlot(std::string_view key, Slot& out) const {
        if (keyTableSize == 0) return false;
        const std::uint32_t hash = HashText(key.data(), key.size());
        const std::size_t mask = keyTableSize - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint32_t entry = keyTable[i];
            if (entry == 0) return false;
            const KeySpan& span = keySpans[entry - 1];
            if (span.hash == hash && span.length == key.size() &&
                std::string_view(chars + span.offset, span.length) == key) {
                out = MakeSlot(TAG_STRING, span.length, span.offset);
                return true;
            }
        }
    }
    const Slot* Find(const Slot& object, std::string_view key) const {
        Slot wanted;
        if (!KeySlot(key, wanted)) return nullptr;
        const std::uint32_t count = CountOf(object);
        const Slot* members = Members(object);
        if (TagOf(object) == TAG_OBJECT) {
            for (std::uint32_t i = 0; i < count; ++i)
                if (members[2 * i].payload == wanted.payload && members[2 * i].head == wanted.head)
                    return &members[2 * i + 1];
            return nullptr;
        }
        // The index is sorted by the keys' offsets.
        const std::uint32_t* sorted = index + slots[object.payload].payload;
        const std::uint32_t* it = std::lower_bound(
            sorted, sorted + count, wanted.payload,
            [&](std::uint32_t m, std::uint32_t offset) { return members[2 * m].payload < offset; });
        if (it == sorted + count || members[2 * *it].payload != wanted.payload ||
            members[2 * *it].head != wanted.head)
            return nullptr;
        return &members[2 * *it + 1];
    }
};

namespace {

// Builds a document from the parser's events: values wait on a stack until their container closes,
// then move to the slots as one block.
class Builder {
public:
    // Room for a text of this size, so that the buffers never grow (a copy of all held so far)
    // while it is read: unescaped texts are never longer than the text, and a value or a key
    // takes at least two of its characters ("1,"). Untouched room costs no memory.
    void Reserve(std::size_t textSize) {
        m_Chars.reserve(textSize);
        m_Slots.reserve(textSize / 2 + 1);
        m_Pending.reserve(64);
    }

    void Null() { m_Pending.push_back(MakeSlot(TAG_NULL, 0, 0)); }
    void Bool(bool b) { m_Pending.push_back(MakeSlot(b ? TAG_TRUE : TAG_FALSE, 0, 0)); }
    void Int(std::int64_t i) {
        if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
            m_Pending.push_back(
                MakeSlot(TAG_INT32, 0, static_cast<std::uint32_t>(static_cast<std::int32_t>(i))));
        else
            PushNumber(TAG_INT64, static_cast<std::uint64_t>(i));
    }
    void UInt(std::uint64_t u) { PushNumber(TAG_UINT64, u); }
    void Double(double d) { PushNumber(TAG_DOUBLE, std::bit_cast<std::uint64_t>(d)); }
    void TextPart(std::string_view part) {
        if (!m_InText) {
            m_TextStart = m_Chars.size();
            m_InText = true;
        }
        m_Chars.insert(m_Chars.end(), part.begin(), part.end());
    }
    void Text(std::string_view last, bool key) {
        if (key && !m_InText) {
            // A key given in one piece is looked up before it is copied: most keys are repeats.
            const std::uint32_t offset = Share(last);
            m_Pending.push_back(MakeSlot(TAG_STRING, static_cast<std::uint32_t>(last.size()), offset));
            return;
        }
        TextPart(last);
        m_InText = false;
        const std::size_t length = m_Chars.size() - m_TextStart;
        std::uint32_t offset = static_cast<std::uint32_t>(m_TextStart);
        if (key) {
            // A key that came in parts is whole only now: taken back out and held once.
            const std::string parts(m_Chars.data() + m_TextStart, length);
            m_Chars.resize(m_TextStart);
            offset = Share(parts);
        }
        m_Pending.push_back(MakeSlot(TAG_STRING, static_cast<std::uint32_t>(length), offset));
    }
    void CloseArray(std::size_t n) {
        const auto first = static_cast<std::uint32_t>(m_Slots.size());
        m_Slots.insert(m_Slots.end(), m_Pending.end() - static_cast<std::ptrdiff_t>(n), m_Pending.end());
        m_Pending.resize(m_Pending.size() - n);
        m_Pending.push_back(MakeSlot(TAG_ARRAY, static_cast<std::uint32_t>(n), n == 0 ? 0 : first));
    }
    void CloseObject(std::size_t n) {
        Slot* members = m_Pending.data() + (m_Pending.size() - 2 * n);
        n = n < INDEXED_MEMBERS ? DedupeSmall(members, n) : SortLarge(members, n);
        const auto first = static_cast<std::uint32_t>(m_Slots.size());
        if (n >= INDEXED_MEMBERS) {
            m_Slots.push_back(MakeSlot(TAG_INDEX_HEADER, 0, static_cast<std::uint32_t>(m_Index.size())));
            m_Index.insert(m_Index.end(), m_Order.begin(), m_Order.end());
        }
        m_Slots.insert(m_Slots.end(), members, members + 2 * n);
        m_Pending.resize(static_cast<std::size_t>(members - m_Pending.data()));
        const Tag tag = n >= INDEXED_MEMBERS ? TAG_INDEXED_OBJECT : TAG_OBJECT;
        m_Pending.push_back(MakeSlot(tag, static_cast<std::uint32_t>(n), n == 0 ? 0 : first));
    }

    // Moves everything into one block; the builder is spent.
    std::shared_ptr<JsonDocument> Finish() {
        auto doc = std::make_shared<JsonDocument>();
        const std::size_t slotBytes = m_Slots.size() * sizeof(Slot);
        const std::size_t numberBytes = m_Numbers.size() * sizeof(std::uint64_t);
        const std::size_t spanBytes = m_Spans.size() * sizeof(KeySpan);
        const std::size_t tableBytes = m_Table.size() * sizeof(std::uint32_t);
        const std::size_t indexBytes = m_Index.size() * sizeof(std::uint32_t);
        const std::size_t total =
            numberBytes + slotBytes + spanBytes + tableBytes + indexBytes + m_Chars.size();
        doc->block = std::make_unique_for_overwrite<std::uint64_t[]>((total + 7) / 8);
        char* at = reinterpret_cast<char*>(doc->block.get());
        // Numbers first: they need eight-byte alignment; the rest four.
        auto place = [&at](const void* from, std::size_t bytes) {
            char* to = at;
            if (bytes > 0) std::memcpy(to, from, bytes);
            at += bytes;
            return to;
        };
        doc->numbers = reinterpret_cast<const std::uint64_t*>(place(m_Numbers.data(), numberBytes));
        doc->slots = reinterpret_cast<const Slot*>(place(m_Slots.data(), slotBytes));
        doc->keySpans = reinterpret_cast<const KeySpan*>(place(m_Spans.data(), spanBytes));
        doc->keyTable = reinterpret_cast<const std::uint32_t*>(place(m_Table.data(), tableBytes));
        doc->keyTableSize = m_Table.size();
        doc->index = reinterpret_cast<const std::uint32_t*>(place(m_Index.data(), indexBytes));
        doc->chars = place(m_Chars.data(), m_Chars.size());
        doc->root = m_Pending.empty() ? MakeSlot(TAG_NULL, 0, 0) : m_Pending.back();
        return doc;
    }

    // Hands its buffers to the document as they are; the builder is spent.
    std::shared_ptr<JsonDocument> Keep() {
        auto doc = std::make_shared<JsonDocument>();
        doc->root = m_Pending.empty() ? MakeSlot(TAG_NULL, 0, 0) : m_Pending.back();
        doc->keptSlots = std::move(m_Slots);
        doc->keptNumbers = std::move(m_Numbers);
        doc->keptIndex = std::move(m_Index);
        doc->keptChars = std::move(m_Chars);
        doc->keptTable = std::move(m_Table);
        doc->keptSpans = std::move(m_Spans);
        doc->slots = doc->keptSlots.data();
        doc->numbers = doc->keptNumbers.data();
        doc->index = doc->keptIndex.data();
        doc->chars = doc->keptChars.data();
        doc->keyTable = doc->keptTable.data();
        doc->keyTableSize = doc->keptTable.size();
        doc->keySpans = doc->keptSpans.data();
        return doc;
    }

    bool RootIsNull() const { return m_Pending.empty() || TagOf(m_Pending.back()) == TAG_NULL; }

private:
    // The offset of the key held with these characters; a key not held yet is appended to the
    // characters and held from now on. An open-addressing table of span numbers, at most half full.
    std::uint32_t Share(std::string_view key) {
        const auto length = static_cast<std::uint32_t>(key.size());
        const std::uint32_t hash = HashText(key.data(), length);
        if (m_Spans.size() * 2 >= m_Table.size()) Grow();
        const std::size_t mask = m_Table.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint32_t entry = m_Table[i];
            if (entry == 0) {
                const auto offset = static_cast<std::uint32_t>(m_Chars.size());
                m_Chars.insert(m_Chars.end(), key.begin(), key.end());
                m_Spans.push_back({offset, length, hash});
                m_Table[i] = static_cast<std::uint32_t>(m_Spans.size());
                return offset;
            }
            const KeySpan& held = m_Spans[entry - 1];
            if (held.hash == hash && held.length == length &&
                (length == 0 || std::memcmp(m_Chars.data() + held.offset, key.data(), length) == 0))
                return held.offset;
        }
    }
    void Grow() {
        std::vector<std::uint32_t> table(std::max<std::size_t>(256, m_Table.size() * 2), 0);
        const std::size_t mask = table.size() - 1;
        for (std::size_t n = 0; n < m_Spans.size(); ++n) {
            std::size_t i = m_Spans[n].hash & mask;
            while (table[i] != 0) i = (i + 1) & mask;
            table[i] = static_cast<std::uint32_t>(n + 1);
        }
        m_Table = std::move(table);
    }

    void PushNumber(Tag tag, std::uint64_t bits) {
        m_Pending.push_back(MakeSlot(tag, 0, static_cast<std::uint32_t>(m_Numbers.size())));
        m_Numbers.push_back(bits);
    }
    static bool SameKey(const Slot& a, const Slot& b) {
        // Keys are held once each, so equal keys have equal slots.
        return a.head == b.head && a.payload == b.payload;
    }

    // A key given again keeps its first place and takes the last value. Returns the members left.
    static std::size_t DedupeSmall(Slot* members, std::size_t n) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t j = 0;
            while (j < kept && !SameKey(members[2 * j], members[2 * i])) ++j;
            members[2 * j + 1] = members[2 * i + 1];
            if (j == kept) {
                members[2 * j] = members[2 * i];
                ++kept;
            }
        }
        return kept;
    }

    // Fills m_Order with the member numbers sorted by key, after removing repeated keys as above.
    std::size_t SortLarge(Slot* members, std::size_t n) {
        auto sort = [&] {
            m_Order.resize(n);
            for (std::size_t i = 0; i < n; ++i) m_Order[i] = static_cast<std::uint32_t>(i);
            // By the key's offset (keys are held once, so equal keys have equal offsets), then
            // by length (an empty key may share its offset with the next key), then by place.
            std::sort(m_Order.begin(), m_Order.end(), [&](std::uint32_t a, std::uint32_t b) {
                const Slot& ka = members[2 * a];
                const Slot& kb = members[2 * b];
                if (ka.payload != kb.payload) return ka.payload < kb.payload;
                if (ka.head != kb.head) return ka.head < kb.head;
                return a < b;
            });
        };
        sort();
        bool repeated = false;
        for (std::size_t i = 1; i < n && !repeated; ++i)
            repeated = SameKey(members[2 * m_Order[i - 1]], members[2 * m_Order[i]]);
        if (!repeated) return n;
        n = DedupeLarge(members, n);
        sort();
        return n;
    }
    std::size_t DedupeLarge(Slot* members, std::size_t n) {
        // m_Order holds runs of equal keys in text order: the first place takes the run's last value.
        std::vector<bool> gone(n, false);
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            while (j < n && SameKey(members[2 * m_Order[i]], members[2 * m_Order[j]])) ++j;
            members[2 * m_Order[i] + 1] = members[2 * m_Order[j - 1] + 1];
            for (std::size_t k = i + 1; k < j; ++k) gone[m_Order[k]] = true;
            i = j;
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (gone[i]) continue;
            members[2 * kept] = members[2 * i];
            members[2 * kept + 1] = members[2 * i + 1];
            ++kept;
        }
        return kept;
    }

    std::vector<Slot> m_Pending;
    std::vector<Slot> m_Slots;
    std::vector<std::uint64_t> m_Numbers;
    std::vector<std::uint32_t> m_Index;
    std::vector<std::uint32_t> m_Order;
    std::vector<char> m_Chars;
    std::vector<KeySpan> m_Spans;
    std::vector<std::uint32_t> m_Table;
    std::size_t m_TextStart = 0;
    bool m_InText = false;
};

std::string_view View(boost::json::string_view s) {
    return {s.data(), s.size()};
}

// The parser's events, handed to a builder.
struct ParseHandler {
    static constexpr std::size_t max_array_size = MAX_COUNT;
    static constexpr std::size_t max_object_size = MAX_COUNT;
    static constexpr std::size_t max_string_size = MAX_COUNT;
    static constexpr std::size_t max_key_size = MAX_COUNT;

    Builder builder;

    bool on_document_begin(boost::system::error_code&) { return true; }
    bool on_document_end(boost::system::error_code&) { return true; }
    bool on_array_begin(boost::system::error_code&) { return true; }
    bool on_array_end(std::size_t n, boost::system::error_code&) {
        builder.CloseArray(n);
        return true;
    }
    bool on_object_begin(boost::system::error_code&) { return true; }
    bool on_object_end(std::size_t n, boost::system::error_code&) {
        builder.CloseObject(n);
        return true;
    }
    bool on_string_part(boost::json::string_view s, std::size_t, boost::system::error_code&) {
        builder.TextPart(View(s));
        return true;
    }
    bool on_string(boost::json::string_view s, std::size_t, boost::system::error_code&) {
        builder.Text(View(s), false);
        return true;
    }
    bool on_key_part(boost::json::string_view s, std::size_t, boost::system::error_code&) {
        builder.TextPart(View(s));
        return true;
    }
    bool on_key(boost::json::string_view s, std::size_t, boost::system::error_code&) {
        builder.Text(View(s), true);
        return true;
    }
    bool on_number_part(boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_int64(std::int64_t i, boost::json::string_view, boost::system::error_code&) {
        builder.Int(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, boost::json::string_view, boost::system::error_code&) {
        builder.UInt(u);
        return true;
    }
    bool on_double(double d, boost::json::string_view, boost::system::error_code&) {
        builder.Double(d);
        return true;
    }
    bool on_bool(bool b, boost::system::error_code&) {
        builder.Bool(b);
        return true;
    }
    bool on_null(boost::system::error_code&) {
        builder.Null();
        return true;
    }
    bool on_comment_part(boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::system::error_code&) { return true; }
};

void Feed(Builder& builder, const boost::json::value& v) {
    switch (v.kind()) {
        case boost::json::kind::null:
            builder.Null();
            break;
        case boost::json::kind::bool_:
            builder.Bool(v.get_bool());
            break;
        case boost::json::kind::int64:
            builder.Int(v.get_int64());
            break;
        case boost::json::kind::uint64:
            builder.UInt(v.get_uint64());
            break;
        case boost::json::kind::double_:
            builder.Double(v.get_double());
            break;
        case boost::json::kind::string:
            builder.Text(View(v.get_string()), false);
            break;
        case boost::json::kind::array:
            for (const auto& e : v.get_array()) Feed(builder, e);
            builder.CloseArray(v.get_array().size());
            break;
        case boost::json::kind::object:
            for (const auto& m : v.get_object()) {
                builder.Text(View(m.key()), true);
                Feed(builder, m.value());
            }
            builder.CloseObject(v.get_object().size());
            break;
    }
}

// A document of one text value.
std::shared_ptr<JsonDocument> TextDocument(std::string_view text) {
    Builder builder;
    builder.Text(text, false);
    return builder.Finish();
}

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// The blanks a number text may carry around it.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view s, bool (*blank)(char)) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A text without any character of the JSON structure is a bare word, read as a plain text value.
bool IsBareWord(std::string_view s) {
    return s.find_first_of("{}[],:\"") == std::string_view::npos;
}

template <class I>
I ClampDouble(double d) {
    // Compare in double: the limits of I convert exactly (they are -2^k and 2^k - 1 rounded to 2^k).
    constexpr double LOW = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double HIGH = static_cast<double>(std::numeric_limits<I>::max());
    if (d >= HIGH) return std::numeric_limits<I>::max();
    if (d <= LOW) return std::numeric_limits<I>::min();
    return static_cast<I>(d);  // truncates toward zero; in range here
}

template <class I>
I ClampSigned(std::int64_t v) {
    if (v > std::numeric_limits<I>::max()) return std::numeric_limits<I>::max();
    if (v < std::numeric_limits<I>::min()) return std::numeric_limits<I>::min();
    return static_cast<I>(v);
}

template <class I>
I ClampUnsigned(std::uint64_t v) {
    if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

// The number a text holds in the invariant form, or nothing.
std::optional<double> ParseNumberText(std::string_view text) {
    std::string_view s = Trim(text, IsBlank);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan"; a number starts with a digit or a point.
    if (s.empty()) return std::nullopt;
    const bool digitFirst = s.front() >= '0' && s.front() <= '9';
    const bool pointFirst = s.front() == '.' && s.size() > 1 && s[1] >= '0' && s[1] <= '9';
    if (!digitFirst && !pointFirst) return std::nullopt;
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return negative ? -v : v;
}

// An integer text read exactly (so that ids above 2^53 keep every digit), clamped to I.
template <class I>
std::optional<I> ParseIntegerText(std::string_view text) {
    std::string_view s = Trim(text, IsBlank);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    for (const char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (res.ec == std::errc::result_out_of_range)
        return negative ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
    if (res.ec != std::errc()) return std::nullopt;
    if (!negative) return ClampUnsigned<I>(magnitude);
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<I>::max()) + 1)
        return std::numeric_limits<I>::min();
    return static_cast<I>(-static_cast<std::int64_t>(magnitude - 1) - 1);
}

template <class I>
I ReadInteger(const JsonDocument& doc, const Slot* v, I def) {
    if (v == nullptr) return def;
    switch (TagOf(*v)) {
        case TAG_INT32:
        case TAG_INT64:
            return ClampSigned<I>(doc.Int(*v));
        case TAG_UINT64:
            return ClampUnsigned<I>(doc.UInt(*v));
        case TAG_DOUBLE: {
            const double d = doc.Double(*v);
            return std::isnan(d) ? def : ClampDouble<I>(d);
        }
        case TAG_STRING: {
            const std::string_view text = doc.Text(*v);
            if (auto exact = ParseIntegerText<I>(text)) return *exact;
            if (auto d = ParseNumberText(text)) return ClampDouble<I>(*d);
            return def;
        }
        default:
            return def;
    }
}

bool EqualsFalseIgnoringCase(std::string_view s) {
    static constexpr std::string_view FALSE_TEXT = "false";
    if (s.size() != FALSE_TEXT.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        if (c != FALSE_TEXT[i]) return false;
    }
    return true;
}

}  // namespace

namespace {

boost::json::parse_options ReadOptions() {
    boost::json::parse_options options;
    // A stray byte inside one text must not cost the whole reply.
    options.allow_invalid_utf8 = true;
    return options;
}

}  // namespace

JsonNode JsonNode::Parse(std::string_view text) {
    const std::string_view trimmed = Trim(text, IsJsonSpace);
    if (trimmed.empty()) {
        auto doc = TextDocument({});  // the empty text
        const Slot* root = &doc->root;
        return JsonNode(std::move(doc), root);
    }
    if (trimmed.size() >= std::numeric_limits<std::uint32_t>::max()) {
        Log::Warning("JSON text of ", text.size(), " bytes could not be read: too large");
        return {};
    }

    boost::json::basic_parser<ParseHandler> parser(ReadOptions());
    parser.handler().builder.Reserve(trimmed.size());
    boost::system::error_code ec;
    const std::size_t consumed = parser.write_some(false, trimmed.data(), trimmed.size(), ec);
    if (!ec && consumed < trimmed.size()) ec = boost::json::error::extra_data;
    if (!ec) {
        if (parser.handler().builder.RootIsNull()) {
            Log::Warning("JSON text is null; read as no tree");
            return {};
        }
        auto doc = parser.handler().builder.Finish();
        const Slot* root = &doc->root;
        return JsonNode(std::move(doc), root);
    }
    if (IsBareWord(trimmed)) {
        auto doc = TextDocument(trimmed);
        const Slot* root = &doc->root;
        return JsonNode(std::move(doc), root);
    }
    Log::Warning("JSON text of ", text.size(), " bytes could not be read: ", ec.message(), " at byte ",
                 consumed + static_cast<std::size_t>(trimmed.data() - text.data()));
    return {};
}

JsonNode JsonNode::FromValue(boost::json::value value) {
    Builder builder;
    Feed(builder, value);
    auto doc = builder.Finish();
    const Slot* root = &doc->root;
    return JsonNode(std::move(doc), root);
}

JsonKind JsonNode::Kind() const {
    if (m_Value == nullptr) return JsonKind::None;
    switch (TagOf(*m_Value)) {
        case TAG_NULL:
            return JsonKind::Null;
        case TAG_FALSE:
        case TAG_TRUE:
            return JsonKind::Bool;
        case TAG_INT32:
        case TAG_INT64:
        case TAG_UINT64:
        case TAG_DOUBLE:
            return JsonKind::Number;
        case TAG_STRING:
            return JsonKind::String;
        case TAG_ARRAY:
            return JsonKind::Array;
        case TAG_OBJECT:
        case TAG_INDEXED_OBJECT:
            return JsonKind::Object;
        case TAG_INDEX_HEADER:
            break;
    }
    return JsonKind::None;
}

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!IsObject()) return {};
    const Slot* v = m_Doc->Find(*m_Value, key);
    if (v == nullptr) return {};
    return JsonNode(m_Doc, v);
}

JsonNode JsonNode::operator[](std::size_t index) const {
    if (!IsArray() || index >= CountOf(*m_Value)) return {};
    return JsonNode(m_Doc, m_Doc->slots + m_Value->payload + index);
}

bool JsonNode::Has(std::string_view key) const {
    if (!IsObject()) return false;
    const Slot* v = m_Doc->Find(*m_Value, key);
    return v != nullptr && TagOf(*v) != TAG_NULL;
}

std::size_t JsonNode::Count() const {
    return IsObject() || IsArray() ? CountOf(*m_Value) : 0;
}

std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> keys;
    if (!IsObject()) return keys;
    const std::uint32_t count = CountOf(*m_Value);
    const Slot* members = m_Doc->Members(*m_Value);
    keys.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) keys.emplace_back(m_Doc->Text(members[2 * i]));
    return keys;
}

std::string JsonNode::AsString(std::string_view def) const {
    if (m_Value == nullptr) return std::string(def);
    switch (TagOf(*m_Value)) {
        case TAG_STRING:
            return std::string(m_Doc->Text(*m_Value));
        case TAG_INT32:
        case TAG_INT64:
            return std::to_string(m_Doc->Int(*m_Value));
        case TAG_UINT64:
            return std::to_string(m_Doc->UInt(*m_Value));
        case TAG_DOUBLE:
            return FormatGeneral(m_Doc->Double(*m_Value), 0);
        case TAG_FALSE:
            return "false";
        case TAG_TRUE:
            return "true";
        default:
            return std::string(def);
    }
}

int JsonNode::AsInt(int def) const {
    return m_Value == nullptr ? def : ReadInteger<int>(*m_Doc, m_Value, def);
}

std::int64_t JsonNode::AsLong(std::int64_t def) const {
    return m_Value == nullptr ? def : ReadInteger<std::int64_t>(*m_Doc, m_Value, def);
}

double JsonNode::AsDouble(double def) const {
    if (m_Value == nullptr) return def;
    switch (TagOf(*m_Value)) {
        case TAG_INT32:
        case TAG_INT64:
            return static_cast<double>(m_Doc->Int(*m_Value));
        case TAG_UINT64:
            return static_cast<double>(m_Doc->UInt(*m_Value));
        case TAG_DOUBLE:
            return m_Doc->Double(*m_Value);
        case TAG_STRING:
            return ParseNumberText(m_Doc->Text(*m_Value)).value_or(def);
        default:
            return def;
    }
}

float JsonNode::AsFloat(float def) const {
    if (m_Value == nullptr) return def;
    if (!IsNumber() && !IsString()) return def;
    const double d = AsDouble(std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(d)) return def;
    if (std::isinf(d)) return static_cast<float>(d);
    // A finite value beyond the float range has no defined conversion; clamp like the integer reads.
    constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
    if (d > FLOAT_MAX) return std::numeric_limits<float>::max();
    if (d < -FLOAT_MAX) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

bool JsonNode::AsBool(bool def) const {
    if (m_Value == nullptr) return def;
    switch (TagOf(*m_Value)) {
        case TAG_NULL:
            return def;
        case TAG_FALSE:
            return false;
        case TAG_STRING: {
            const std::string_view s = m_Doc->Text(*m_Value);
            return !(s.empty() || EqualsFalseIgnoringCase(s));
        }
        default:
            return true;
    }
}

namespace {

void AppendSlot(std::string& out, const JsonDocument& doc, const Slot& v) {
    switch (TagOf(v)) {
        case TAG_NULL:
        case TAG_INDEX_HEADER:
            out += "null";
            break;
        case TAG_FALSE:
            out += "false";
            break;
        case TAG_TRUE:
            out += "true";
            break;
        case TAG_INT32:
        case TAG_INT64:
            json_detail::AppendNumber(out, doc.Int(v));
            break;
        case TAG_UINT64:
            json_detail::AppendNumber(out, doc.UInt(v));
            break;
        case TAG_DOUBLE:
            json_detail::AppendNumber(out, doc.Double(v));
            break;
        case TAG_STRING:
            json_detail::AppendString(out, doc.Text(v));
            break;
        case TAG_ARRAY: {
            out.push_back('[');
            for (std::uint32_t i = 0; i < CountOf(v); ++i) {
                if (i > 0) out.push_back(',');
                AppendSlot(out, doc, doc.slots[v.payload + i]);
            }
            out.push_back(']');
            break;
        }
        case TAG_OBJECT:
        case TAG_INDEXED_OBJECT: {
            out.push_back('{');
            const Slot* members = doc.Members(v);
            for (std::uint32_t i = 0; i < CountOf(v); ++i) {
                if (i > 0) out.push_back(',');
                json_detail::AppendString(out, doc.Text(members[2 * i]));
                out.push_back(':');
                AppendSlot(out, doc, members[2 * i + 1]);
            }
            out.push_back('}');
            break;
        }
    }
}

boost::json::value ToBoost(const JsonDocument& doc, const Slot& v) {
    switch (TagOf(v)) {
        case TAG_FALSE:
            return false;
        case TAG_TRUE:
            return true;
        case TAG_INT32:
        case TAG_INT64:
            return doc.Int(v);
        case TAG_UINT64:
            return doc.UInt(v);
        case TAG_DOUBLE:
            return doc.Double(v);
        case TAG_STRING: {
            const std::string_view text = doc.Text(v);
            return boost::json::string(text.data(), text.size());
        }
        case TAG_ARRAY: {
            boost::json::array array;
            array.reserve(CountOf(v));
            for (std::uint32_t i = 0; i < CountOf(v); ++i)
                array.push_back(ToBoost(doc, doc.slots[v.payload + i]));
            return array;
        }
        case TAG_OBJECT:
        case TAG_INDEXED_OBJECT: {
            boost::json::object object;
            object.reserve(CountOf(v));
            const Slot* members = doc.Members(v);
            for (std::uint32_t i = 0; i < CountOf(v); ++i) {
                const std::string_view key = doc.Text(members[2 * i]);
                object.emplace(boost::json::string_view(key.data(), key.size()),
                               ToBoost(doc, members[2 * i + 1]));
            }
            return object;
        }
        default:
            return nullptr;
    }
}

}  // namespace

std::string JsonNode::ToString() const {
    std::string out;
    if (m_Value != nullptr) AppendSlot(out, *m_Doc, *m_Value);
    return out;
}

boost::json::value JsonNode::ToValue() const {
    return m_Value == nullptr ? boost::json::value() : ToBoost(*m_Doc, *m_Value);
}

JsonNode::Iterator JsonNode::begin() const {
    return Iterator(m_Doc, IsObject() || IsArray() ? m_Value : nullptr, 0);
}

JsonNode::Iterator JsonNode::end() const {
    return Iterator(m_Doc, IsObject() || IsArray() ? m_Value : nullptr, Count());
}

JsonMember JsonNode::Iterator::operator*() const {
    if (TagOf(*m_Container) == TAG_ARRAY)
        return {std::string_view(), JsonNode(m_Doc, m_Doc->slots + m_Container->payload + m_Index)};
    const Slot* members = m_Doc->Members(*m_Container);
    return {m_Doc->Text(members[2 * m_Index]), JsonNode(m_Doc, &members[2 * m_Index + 1])};
}

namespace json_detail {

bool ReadUnsigned(const JsonNode& node, std::uint64_t& out) {
    if (!node.IsNumber()) return false;
    const JsonDocument& doc = *node.m_Doc;
    const Slot& v = *node.m_Value;
    if (TagOf(v) == TAG_UINT64) {
        out = doc.UInt(v);
    } else if (TagOf(v) != TAG_DOUBLE) {
        const std::int64_t i = doc.Int(v);
        out = i < 0 ? 0 : static_cast<std::uint64_t>(i);
    } else {
        // Truncated toward zero and clamped to the range; NaN reads as 0.
        const double d = std::trunc(doc.Double(v));
        constexpr double LIMIT = 18446744073709551616.0;  // 2^64
        if (!(d > 0))
            out = 0;
        else if (d >= LIMIT)
            out = std::numeric_limits<std::uint64_t>::max();
        else
            out = static_cast<std::uint64_t>(d);
    }
    return true;
}

}  // namespace json_detail

// --- reading in pieces -------------------------------------------------------------------------

struct JsonStreamReader::State {
    boost::json::basic_parser<ParseHandler> parser{ReadOptions()};
    std::size_t written = 0;
    bool reserved = false;
    bool failed = false;
};

JsonStreamReader::JsonStreamReader() : m_State(std::make_unique<State>()) {}

JsonStreamReader::~JsonStreamReader() = default;

void JsonStreamReader::Reserve(std::size_t textSize) {
    if (m_State->written != 0 || m_State->reserved) return;
    m_State->reserved = true;
    m_State->parser.handler().builder.Reserve(textSize);
}

void JsonStreamReader::Write(std::string_view piece) {
    State& s = *m_State;
    if (s.failed || piece.empty()) return;
    s.written += piece.size();
    // The same bound as a text read whole.
    if (s.written >= std::numeric_limits<std::uint32_t>::max()) {
        s.failed = true;
        return;
    }
    // Once the tree is complete only blanks may follow; the parser would start a second text.
    if (s.parser.done()) {
        s.failed = !Trim(piece, IsJsonSpace).empty();
        return;
    }
    boost::system::error_code ec;
    const std::size_t consumed = s.parser.write_some(true, piece.data(), piece.size(), ec);
    if (ec || !Trim(piece.substr(consumed), IsJsonSpace).empty()) s.failed = true;
}

void JsonStreamReader::Restart() {
    m_State = std::make_unique<State>();
}

std::optional<JsonNode> JsonStreamReader::Finish() {
    std::unique_ptr<State> spent = std::move(m_State);
    m_State = std::make_unique<State>();
    State& s = *spent;
    if (s.failed || s.written == 0) return std::nullopt;
    if (!s.parser.done()) {
        // The end of the text: what is still open is cut short.
        boost::system::error_code ec;
        s.parser.write_some(false, nullptr, 0, ec);
        if (ec || !s.parser.done()) return std::nullopt;
    }
    Builder& builder = s.parser.handler().builder;
    if (builder.RootIsNull()) return std::nullopt;
    auto doc = builder.Keep();
    const Tag tag = TagOf(doc->root);
    if (tag != TAG_ARRAY && tag != TAG_OBJECT && tag != TAG_INDEXED_OBJECT) return std::nullopt;
    const Slot* root = &doc->root;
    return JsonNode(std::move(doc), root);
}

}  // namespace engine
