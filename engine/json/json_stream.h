#pragma once
// Reads a JSON text as its pieces arrive (a reply over the network), so that the tree is ready
// when the last piece is in instead of being read from the start then.
//
// The reader answers only for the common outcome: a text that reads whole as one object or array
// gives exactly the tree JsonNode::Parse gives for it. Every other text (a plain value, the null,
// a text cut short, one with more text after the tree, a malformed one) gives no answer, and the
// caller reads the whole text with JsonNode::Parse, which gives the outcome and the log line it
// always gives. So the reader never logs and never changes what a text reads as.

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/json/json.h"

namespace engine {

class JsonStreamReader {
public:
    JsonStreamReader();
    ~JsonStreamReader();
    JsonStreamReader(const JsonStreamReader&) = delete;
    JsonStreamReader& operator=(const JsonStreamReader&) = delete;

    // Room for a text of about this size (its announced length), so that the buffers do not grow
    // while it is read. Only before the first piece.
    void Reserve(std::size_t textSize);
    // The next piece of the text. After a failure the rest is skipped: there will be no answer.
    void Write(std::string_view piece);
    // Forgets every piece written: the text starts again (a redirect, an interim reply).
    void Restart();
    // The tree of the whole text written, or nothing (see above). The reader is spent.
    std::optional<JsonNode> Finish();

private:
    struct State;
    std::unique_ptr<State> m_State;
};

}  // namespace engine
