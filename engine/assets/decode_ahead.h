#pragma once
// Pictures decoded ahead on worker threads. The game queues the pictures it is about to ask for
// (the built-in ones of its scene, a bundle's map pictures once the bundle is open) while the main
// thread has other work or waits on the network; the texture decoder then takes the finished
// picture instead of decoding it itself.
//
// What a worker decodes is byte for byte what the texture decoder gives: only 8-bit RGBA PNGs
// without interlacing are decoded ahead; every other item is left to the main thread. A taken
// picture must come from the very bytes the store holds: a built-in file is matched by its
// identity (device, inode, size, modification time, mode) when the header was read against the
// file's at the load, without the load reading it; bytes a store reads again are matched by
// content. A changed file is never answered with an old picture.
// The texture is handed out before its pixels exist; nothing that only needs its size (building a
// scene, cutting sprites) waits for the decoders.
//
// Workers never touch game state: they read the bytes (or the file) they were given and decode the
// pixels of one texture each, published under the job's lock. Queue, Take and Clear belong to the main
// thread. Without workers (the default, and in tests that do not ask for them) Queue does nothing.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/render/draw.h"

namespace engine::DecodeAhead {

// The number of worker threads, 0 to 8 (0 switches decoding ahead off). Changing it first clears
// what is queued or decoded.
void SetWorkers(int count);
int workers();

// Queues the pictures among the sources (textures and sprite sheets that their store has not
// decoded yet), in order. Items that are no 8-bit RGBA PNG are left out. A source without bytes
// names its file, which the calling thread does not open: the workers read every queued file's
// header before they decode the next picture, and leave out a file that is no such PNG then.
// `besides`, when given, has one entry per source: a small file beside a queued built-in file (its
// metadata), which the worker that reads the file's header reads with it, for the load that
// claims the picture; an empty path names none.
void Queue(const std::vector<const AssetSource*>& sources,
           const std::vector<std::filesystem::path>& besides = {});

// For a load of a built-in file (the source's key, file and cache): whether the picture queued for
// it is still of the file as it is now (one stat), so that the load need not read the file; then
// the file's size, and Take serves the source without its bytes. The header is waited for when a
// worker is reading it, and read here when none has. Nothing when the item was not queued, is no
// picture the decoders take, or the file changed or cannot be looked at: the entry is dropped and
// the caller reads and decodes the file itself.
// With `beside`, a claimed picture also gives the text of the file queued beside it, when a worker
// read it and it is still the file as it is now (one more stat); otherwise `beside` is left empty
// and the caller reads that file itself.
std::optional<std::size_t> Claim(const AssetSource& source, std::optional<std::string>* beside = nullptr);

// The picture queued for the source, at once: a texture of its header's size whose pixels, when
// first read, are the decode's (waiting for a worker still at it, or decoded there and then when
// none has started it). A body that fails to decode after a good header reads as transparent,
// logged once. Nothing when the item was never queued or was queued from other bytes than the
// source's, or, for a source without bytes, was not claimed (the caller decodes it). Either way the entry is
// gone afterwards; the texture keeps its decode through Clear and SetWorkers.
std::optional<std::shared_ptr<const Texture>> Take(const AssetSource& source);

// Drops what is queued and what was decoded and not taken; waits for the pictures being decoded.
// What was taken stays queued for its texture.
void Clear();

// Entries queued, being decoded or decoded and not taken yet; of those, the decoded ones.
std::size_t pending();
std::size_t decoded();

// The decoding a worker does, on the calling thread: the pixels of an 8-bit RGBA PNG without
// interlacing, or null for any other bytes. Never logs.
std::shared_ptr<Texture> DecodeRgbaPng(const std::string& bytes, std::string name);

}  // namespace engine::DecodeAhead
