#pragma once
// Templates read and parsed ahead on a reader thread. The game queues the template files its scene
// is about to load, in the order it loads them, while the main thread has other work; the template
// decoder then takes the finished parse instead of parsing the text itself.
//
// A taken parse comes from the very bytes the load would read: the reader reads the file itself,
// and the load takes the reader's bytes when the file's identity (device, inode, size,
// modification time, mode) is still the one it had when the reader opened it (one stat, Claim),
// or else reads the file and hands over its bytes, which are compared by content; a changed file
// is never answered with an old tree. Only texts that parse into one JSON object without a word to say are
// parsed ahead; any other text is left to the load, which parses it and logs what it finds wrong
// when it meets it, as without the reader. A load that finds its file queued but not started
// parses it itself; one that finds it being parsed waits for that parse.
//
// Each parsed tree is also read into the template's build plan as far as another thread may read
// it (template_detail::PlanAhead): the template takes that plan at its first instantiation, when
// the registered component types are still those the plan read, and looks up the assets the
// plan names and says its log lines then, as the main thread's reading would.
//
// The reader never touches game state: it reads the file it was given, parses its text into a
// tree of its own and reads the registry under its lock. Queue, Take and Clear belong to the main
// thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/template.h"
#include "engine/json/json.h"

namespace engine::template_detail {
// The build plan of a template's tree, read on any thread; what only the main thread may do is
// held in it for the template that takes it (template.cpp).
std::shared_ptr<Template::BuildPlan> PlanAhead(const JsonNode& tree, const std::string& name);
}  // namespace engine::template_detail

namespace engine::ParseAhead {

// A tree parsed ahead, with the build plan read from it.
struct Parsed {
    JsonNode tree;
    std::shared_ptr<Template::BuildPlan> plan;
};

// For a load of a built-in file (the source's key, file and cache): the bytes the reader read,
// when the file is still the one it read (one stat), so that the load need not read it; waits for
// a read under way. Null when the item was not queued, was queued and not started yet, or could
// not be read, or the file changed since: the load reads the file itself. The entry stays for Take.
std::shared_ptr<const std::string> Claim(const AssetSource& source);

// Queues the template files among the sources (by their `file`; a source already queued keeps its
// place), in order, and starts the reader when it is not running.
void Queue(const std::vector<const AssetSource*>& sources);

// The tree parsed ahead for the source, from the bytes it holds, with its plan: waits for a parse
// under way. Nothing when the item was never queued, was queued and not started yet, was read from
// other bytes than the source's, or is a text the reader left to the load. Either way the entry is
// gone afterwards.
std::optional<Parsed> Take(const AssetSource& source);

// Drops what is queued and what was parsed and not taken; waits for the parse under way.
void Clear();

// Entries queued, being parsed or parsed and not taken yet; of those, the parsed ones.
std::size_t pending();
std::size_t parsed();

}  // namespace engine::ParseAhead
