#pragma once
// Read-only JSON tree over Boost.JSON: replies and stored texts are read through JsonNode.
//
// Parse gives one of three outcomes:
//   - a tree: the text holds one complete object or array;
//   - a plain value: the text holds no object or array. An empty (or blank) text reads as the empty
//     text, a bare word such as Forbidden as that text, a JSON text, number, true or false as itself;
//     whitespace and line feeds around it are skipped, so "\n1" reads as the number 1;
//   - none (IsNone): reading failed (unbalanced quotation marks, a surplus closing bracket, a
//     separator outside any object or array, a malformed escape, more text after the tree) or the
//     text is the JSON null. A text cut short inside an object or array is a failure too: a
//     truncated reply never reads as if it were whole.
// Every failure is logged once with its reason.
//
// Reads never fail. A key or index that is not there, or a node of another kind, gives an empty node
// (IsNone) whose typed reads return their default; so do members that hold the JSON null.
//   - Numbers: a JSON number, or a text that reads as a decimal number in the invariant form
//     (blanks around it, a sign, a "." decimal point and an exponent allowed: " -1.5e3 ").
//     AsInt and AsLong truncate toward zero (2.7 and "2.7" give 2, -2.7 gives -2) and clamp values
//     outside their range to the nearest limit. Any other node (a text that is no number, a bool,
//     an object, an array, the null) gives the default.
//   - AsBool: false for a JSON false, for a text that reads "false" in any case, and for the empty
//     text; true for every other present value, numbers (0 included), objects and arrays too.
//     An absent node or the null gives the default.
//   - AsString: a text gives itself, a number its invariant text (integers in decimal, others as
//     the shortest round-trip text: 1.5, 1E+20), a bool "true" or "false"; anything else the default.
//   - Has(key): the key exists with a value other than the JSON null.
//
// A node is a view that keeps its whole document alive: copying one is cheap (a shared pointer),
// and any node, child or iterator stays valid after the node it came from is gone.
//
// A document is one block of memory, allocated once when its text has been read and freed with its
// last node: eight bytes per value, the texts unescaped once each (keys held once however often they
// occur), eight more bytes for numbers that need them and four per member of a
// large object (a sorted index, so that a key is found in logarithmic time). Keys repeated within
// one object read as in the text's last occurrence, at the place of the first. A document read in
// pieces (JsonStreamReader) keeps the buffers it was read into instead of one block, with the same
// contents.

#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class JsonKind { None, Null, Bool, Number, String, Array, Object };

struct JsonDocument;
struct JsonMember;
class JsonNode;

namespace json_detail {
// One value of a document: a tag and a count or length (head), and an inline value or an index.
struct Slot {
    std::uint32_t head;
    std::uint32_t payload;
};
// An unsigned read of a number node: exact for integers, a double truncated toward zero and clamped
// to the range (NaN and negatives read as 0). False for anything but a number.
bool ReadUnsigned(const JsonNode& node, std::uint64_t& out);
}  // namespace json_detail

class JsonNode {
public:
    class Iterator;

    // The empty node (IsNone).
    JsonNode() = default;

    static JsonNode Parse(std::string_view text);
    // Wraps a value built in code (requests, tests). A null value gives a node whose IsNull holds.
    static JsonNode FromValue(boost::json::value value);

    JsonKind Kind() const;
    bool IsNone() const { return m_Value == nullptr; }
    bool IsNull() const { return Kind() == JsonKind::Null; }
    bool IsBool() const { return Kind() == JsonKind::Bool; }
    bool IsNumber() const { return Kind() == JsonKind::Number; }
    bool IsString() const { return Kind() == JsonKind::String; }
    bool IsArray() const { return Kind() == JsonKind::Array; }
    bool IsObject() const { return Kind() == JsonKind::Object; }

    // The member under `key` of an object (the JSON null included); an empty node otherwise.
    JsonNode operator[](std::string_view key) const;
    // The element at `index` of an array; an empty node otherwise.
    JsonNode operator[](std::size_t index) const;
    bool Has(std::string_view key) const;
    // Members of an object or elements of an array; 0 for anything else.
    std::size_t Count() const;
    // The keys of an object in the order of the text; empty for anything else.
    std::vector<std::string> Keys() const;

    std::string AsString(std::string_view def = "") const;
    int AsInt(int def = 0) const;
    std::int64_t AsLong(std::int64_t def = 0) const;
    double AsDouble(double def = 0) const;
    float AsFloat(float def = 0) const;
    bool AsBool(bool def = false) const;

    // Compact JSON text of the node ("" for an empty node). Numbers are written in their shortest
    // invariant form; a value that JSON cannot hold (an infinity) is written as null.
    std::string ToString() const;

    // A Boost.JSON copy of the node (the null for an empty node), for code that builds values.
    boost::json::value ToValue() const;

    // Iteration over an object's members in the order of the text, or an array's elements (with an
    // empty key); nothing for any other node.
    Iterator begin() const;
    Iterator end() const;

private:
    friend bool json_detail::ReadUnsigned(const JsonNode& node, std::uint64_t& out);
    friend class JsonStreamReader;
    JsonNode(std::shared_ptr<const JsonDocument> doc, const json_detail::Slot* value)
        : m_Doc(std::move(doc)), m_Value(value) {}

    std::shared_ptr<const JsonDocument> m_Doc;
    const json_detail::Slot* m_Value = nullptr;
};

// One member of an object (or element of an array, with an empty key). The key's characters belong
// to the document, which `value` keeps alive.
struct JsonMember {
    std::string_view key;
    JsonNode value;
};

class JsonNode::Iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = JsonMember;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = JsonMember;

    Iterator() = default;
    JsonMember operator*() const;
    Iterator& operator++() {
        ++m_Index;
        return *this;
    }
    Iterator operator++(int) {
        Iterator old = *this;
        ++m_Index;
        return old;
    }
    bool operator==(const Iterator& other) const {
        return m_Index == other.m_Index && m_Container == other.m_Container;
    }

private:
    friend class JsonNode;
    Iterator(std::shared_ptr<const JsonDocument> doc, const json_detail::Slot* container, std::size_t index)
        : m_Doc(std::move(doc)), m_Container(container), m_Index(index) {}

    std::shared_ptr<const JsonDocument> m_Doc;
    const json_detail::Slot* m_Container = nullptr;
    std::size_t m_Index = 0;
};

}  // namespace engine
