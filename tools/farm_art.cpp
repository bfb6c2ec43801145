// farm-art: draws the game's pictures and synthesises its sounds at build time.
//
//   farm-art --art <art.json> --fixtures <folder> [--fixtures ...] --emoji-font <ttf>
//            --out <folder> [--sounds <sounds.json>] [--contact-sheet <prefix> --label-font <ttf>]
//
// The name ids come from the fixtures' catalogue ("shop.json"), farm map ("data.json"),
// configuration ("settings.json") and inventory ("sklad.json"), turned into the client's name ids
// the way the game does. Every name id gets a picture by its type word (art.json says which
// emoji, tint and badge a subtype word takes, and a type's look covers the words it does not
// know). The output folder holds three trees, laid out the way the game looks assets up:
//   <out>/builtin  the built-in resources (Images/..., Audio/...)
//   <out>/start    the start bundle's folder (Images/MapObjects, Images/Grasses, ...)
//   <out>/main     the main bundle's folder (Images/Icons)
// Each picture has a "<file>.meta.json" beside it with its pivot, pixels per unit and the
// rectangle of its pixels that are not fully transparent (tools/art_meta.h).
// The contact sheet option also writes "<prefix>_map.png" and "<prefix>_icons.png".

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/records/net_records.h"
#include "tools/art_animals.h"
#include "tools/art_canvas.h"
#include "tools/art_chef.h"
#include "tools/art_fishing.h"
#include "tools/art_hud.h"
#include "tools/art_meta.h"
#include "tools/art_radial.h"
#include "tools/art_sound.h"
#include "tools/art_windows.h"

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace farm_art;

namespace {

// Pixels per world unit of every map picture: a tile diamond (2 x 1 units) is 128 x 64 pixels.
constexpr float PPU = 64;
constexpr float TILE_W = PPU;         // half a tile's width in pixels
constexpr float TILE_H = PPU * 0.5f;  // half a tile's height
constexpr int ICON = 128;

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '_') words.push_back(text.substr(start, i - start)), start = i + 1;
    return words;
}

std::string Join(const std::vector<std::string>& words, std::size_t from = 0,
                 std::size_t to = std::string::npos) {
    std::string out;
    for (std::size_t i = from; i < std::min(to, words.size()); ++i) out += (i > from ? "_" : "") + words[i];
    return out;
}

// The client's name id of a server name id, by the game's own table and rules.
std::string ClientNameId(const std::string& server) {
    if (server == "exp") return "xp";
    if (server == "visitor_neighbors") return "visitor";
    for (const auto& [s, c] : farm::names::SERVER_CLIENT_PAIRS)
        if (s == server) return c;
    std::vector<std::string> w = Split(server);
    if (w[0] == "animal" && w.size() >= 3) {
        std::swap(w[1], w[2]);
        return Join(w);
    }
    if (w[0] == "building") {
        w[0] = "production";
        return Join(w);
    }
    if (w[0] == "territory" && w.size() >= 2) return "grass_" + w[1];
    if (w[0] == "boardorder") return "outmap_orders_board";
    if (w[0] == "newspaper") return "outmap_newspaper";
    return server;
}

bool ReadJson(const fs::path& file, json::value& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    boost::system::error_code ec;
    out = json::parse(text.str(), ec);
    return !ec;
}

std::string Str(const json::object& o, const char* key, const std::string& def = "") {
    if (auto* v = o.if_contains(key); v && v->is_string()) return std::string(v->as_string());
    return def;
}

struct Look {
    std::string emoji, tint, badge, icon, shape, color, roof, fruit, blossom;
};

void Overlay(Look& look, const json::object& o) {
    for (auto [key, field] : {std::pair{"emoji", &look.emoji},
                              {"tint", &look.tint},
                              {"badge", &look.badge},
                              {"icon", &look.icon},
                              {"shape", &look.shape},
                              {"color", &look.color},
                              {"roof", &look.roof},
                              {"fruit", &look.fruit},
                              {"blossom", &look.blossom}})
        if (auto v = Str(o, key); !v.empty()) *field = v;
}

struct Entry {
    std::string id, type, kind;
    Look look;
    int sx = 2, sy = 2;
    // A kind whose words match no look of its own (the stress worlds' generated kinds) takes its
    // type's look in one of a few tints; the kinds of one type, footprint and tint share their
    // pictures, which `group` names.
    std::string group;
};

// A text file to write (an animation clip): its root and its path below the root, in full.
struct TextOutput {
    std::string root, path, text;
};

// A picture to write: its root ("builtin", "start", "main"), its path below the root without
// the ".png", and its pivot (normalised, from the bottom-left).
struct Output {
    std::string root, path;
    Image image;
    float px = 0.5f, py = 0.5f, ppu = PPU;
    bool icon = false;
    // Further sprite names of the same picture: the file is then a sheet of one rectangle under
    // every name (the picture's own name first), for the caches that gather sprites by name.
    std::vector<std::string> names;
};

// A further file of a picture under another path of the same root (an icon looked up by its
// path): its bytes are the picture's, and the bundle packer stores them once.
struct Link {
    std::size_t output;
    std::string path;
};

class Art {
public:
    json::object types, names;
    std::set<std::string> currencies, builtinIcons, exclusions, exclusionTypes, outmaps;
    std::map<std::string, std::pair<int, int>> sizes;
    std::map<std::string, Entry> entries;  // by client name id
    std::vector<Output> outputs;
    std::vector<TextOutput> texts;
    // Seconds from the start of an animal's eating to its drop, by short name id (the
    // configuration's "animals_drop_time"); the eat clip lasts that long.
    std::map<std::string, float> dropTimes;
    EmojiFont* emoji = nullptr;
    std::set<std::string> grounds;  // animal kinds whose ground is drawn
    std::vector<Link> links;
    int warnings = 0;

    // The tints of the kinds that take their type's look, so that neighbours tell apart.
    const std::vector<std::string> PLAIN_TINTS = {"#E74C3C", "#F39C12", "#F1C40F",
                                                  "#27AE60", "#2E86C1", "#8E44AD"};
    // The types of the kinds a player places (a seed planted on a field included): each has its
    // "placed_<type>" sound.
    const std::set<std::string> PLACED_TYPES = {"agro",       "tree",           "animal",  "rareanimal",
                                                "production", "animalhouse",    "storage", "autobuilding",
                                                "decoration", "decorationtile", "fence"};
    // The types whose kinds may share pictures: kinds a catalogue can hold by the thousand.
    const std::set<std::string> SHARED_TYPES = {"agro",       "tree",        "fruit",        "animal",
                                                "production", "animalhouse", "autobuilding", "decoration",
                                                "resource",   "material",    "recipe"};

    const std::set<std::string> TYPE_WORDS = {
        "agro",        "tree",         "fruit",          "animal",    "rareanimal", "production",
        "animalhouse", "decoration",   "decorationtile", "fence",     "resource",   "recipe",
        "material",    "storage",      "visitor",        "grass",     "chest",      "hurdle",
        "outmap",      "autobuilding", "building",       "territory", "boardorder", "newspaper"};

    void Warn(const std::string& text) {
        std::fprintf(stderr, "farm-art: %s\n", text.c_str());
        ++warnings;
    }

    bool LoadArt(const fs::path& file) {
        json::value v;
        if (!ReadJson(file, v) || !v.is_object()) return false;
        const json::object& o = v.as_object();
        if (auto* t = o.if_contains("types"); t && t->is_object()) types = t->as_object();
        if (auto* n = o.if_contains("names"); n && n->is_object()) names = n->as_object();
        for (auto [key, set] : {std::pair{"currencies", &currencies},
                                {"builtinIcons", &builtinIcons},
                                {"bundleExclusions", &exclusions},
                                {"bundleExclusionTypes", &exclusionTypes},
                                {"outmaps", &outmaps}})
            if (auto* a = o.if_contains(key); a && a->is_array())
                for (const auto& s : a->as_array())
                    if (s.is_string()) set->insert(std::string(s.as_string()));
        return true;
    }

    // Every string in the tree that reads as a name id of a known type word.
    void Collect(const json::value& v) {
        if (v.is_object()) {
            for (const auto& [key, value] : v.as_object()) {
                // Out-of-map buildings, chests and hurdles are named by the keys of their
                // configuration sections.
                const std::string k(key);
                for (const char* prefix : {"outmap_", "chest_", "hurdle_"})
                    if (k.rfind(prefix, 0) == 0 && k.size() > std::string_view(prefix).size() &&
                        k.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos)
                        Add(k);
                Collect(value);
            }
        } else if (v.is_array()) {
            for (const auto& value : v.as_array()) Collect(value);
        } else if (v.is_string()) {
            const std::string s(v.as_string());
            if (s.empty() || s.size() > 64 ||
                s.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
                return;
            const std::vector<std::string> w = Split(s);
            if (w.size() >= 2 && TYPE_WORDS.count(w[0]) && !w[1].empty()) Add(ClientNameId(s));
        }
    }

    void Add(const std::string& id) {
        if (entries.count(id)) return;
        const std::vector<std::string> w = Split(id);
        Entry e;
        e.id = id;
        e.type = currencies.count(id) ? "currency" : (id == "field" ? "field" : w[0]);
        const json::value* t = types.if_contains(e.type);
        if (!t || !t->is_object()) return;  // a type word that has no pictures (building_sname and the like)
        e.kind = Str(t->as_object(), "kind");
        Overlay(e.look, t->as_object());
        // The subtype's look: the whole id, then the longest phrase of its words first.
        bool found = false;
        if (auto* n = names.if_contains(id); n && n->is_object())
            Overlay(e.look, n->as_object()), found = true;
        const std::size_t first = e.type == "currency" || e.type == "field" ? 0 : 1;
        for (std::size_t len = w.size() - first; len >= 1 && !found; --len)
            for (std::size_t i = first; i + len <= w.size() && !found; ++i)
                if (auto* n = names.if_contains(Join(w, i, i + len)); n && n->is_object())
                    Overlay(e.look, n->as_object()), found = true;
        // An animal house is a house with its animal as the badge.
        if (e.type == "animalhouse" && found) {
            e.look.badge = e.look.emoji;
            e.look.emoji = Str(t->as_object(), "emoji");
            e.look.tint.clear();
        }
        auto size = Size(id, e.type, w);
        e.sx = size.first, e.sy = size.second;
        if (!found && SHARED_TYPES.count(e.type) && (e.type != "animal" || w.size() >= 3)) {
            const std::size_t tint = Hash(id) % PLAIN_TINTS.size();
            e.look.tint = PLAIN_TINTS[tint];
            e.group = e.type + "/" + std::to_string(e.sx) + "x" + std::to_string(e.sy) + "/" + e.look.tint;
        }
        entries.emplace(id, e);
    }

    // The grid size: the configuration's, else the game's fallback by type word.
    std::pair<int, int> Size(const std::string& id, const std::string& type,
                             const std::vector<std::string>& w) {
        std::string key = id;
        if (type == "animal" && w.size() >= 2) key = "animal_" + w[1];
        if (auto it = sizes.find(key); it != sizes.end()) return it->second;
        if (type == "production" || type == "storage" || type == "autobuilding" || type == "animalhouse")
            return {4, 4};
        if (type == "grass") return {8, 8};
        if (type == "fence") return w.size() > 1 && w[1] == "long" ? std::pair{1, 3} : std::pair{1, 2};
        if (type == "visitor") return {1, 1};
        if (type == "outmap") return {4, 4};
        return {2, 2};
    }

    bool LoadFixtures(const fs::path& folder) {
        json::value settings;
        if (ReadJson(folder / "settings.json", settings)) {
            const json::value* s =
                settings.is_object() ? settings.as_object().if_contains("settings") : nullptr;
            const json::value* list = s && s->is_object() ? s->as_object().if_contains("sizes") : nullptr;
            if (list && list->is_array())
                for (const auto& row : list->as_array()) {
                    if (!row.is_object()) continue;
                    const json::value* value = row.as_object().if_contains("value");
                    if (!value || !value->is_object()) continue;
                    auto num = [&](const char* k) {
                        const json::value* n = value->as_object().if_contains(k);
                        return n && n->is_number() ? static_cast<int>(n->to_number<double>()) : 0;
                    };
                    if (num("x") > 0 && num("y") > 0)
                        sizes[Str(row.as_object(), "name_id")] = {num("x"), num("y")};
                }
            const json::value* drops =
                s && s->is_object() ? s->as_object().if_contains("animals_drop_time") : nullptr;
            if (drops && drops->is_object())
                for (const auto& [kind, seconds] : drops->as_object())
                    if (seconds.is_number())
                        dropTimes[std::string(kind)] = static_cast<float>(seconds.to_number<double>());
        }
        bool any = false;
        for (const char* name : {"shop.json", "data.json", "sklad.json", "settings.json", "tasks.json",
                                 "chef.json", "salesman.json"}) {
            json::value v;
            if (!ReadJson(folder / name, v)) continue;
            any = true;
            Collect(v);
        }
        return any;
    }

    bool Builtin(const Entry& e) const { return exclusionTypes.count(e.type) || exclusions.count(e.id); }

    // --- drawing ------------------------------------------------------------------------------

    // The glyph of an emoji with its look's tint; the type's emoji when the font lacks it.
    Image Glyph(const std::string& text, const std::string& tint = "") {
        const Image& g = emoji->Glyph(text);
        if (g.Empty()) {
            if (!text.empty()) Warn("the emoji font has no picture for \"" + text + "\"");
            return {};
        }
        return tint.empty() ? g : Tinted(g, Hex(tint));
    }

    // Draws `g` scaled to fit `box` pixels (its longer side), bottom-centred at (cx, by).
    static void Place(Image& canvas, const Image& g, float cx, float by, float box, float alpha = 1) {
        if (g.Empty()) return;
        const float scale = box / static_cast<float>(std::max(g.width, g.height));
        canvas.Draw(g, cx - static_cast<float>(g.width) * scale / 2,
                    by - static_cast<float>(g.height) * scale, scale, alpha);
    }

    // The footprint diamond of (sx, sy) tiles around its centre (cx, cy), y down: bottom, right,
    // top and left corner. The grid's x axis runs up to the right, its y axis up to the left.
    static std::vector<Point> Diamond(float cx, float cy, int sx, int sy, float inset = 0) {
        const float s = static_cast<float>(sx), t = static_cast<float>(sy);
        std::vector<Point> d = {{cx - (s - t) * 0.5f * TILE_W, cy + (s + t) * 0.5f * TILE_H},
                                {cx + (s + t) * 0.5f * TILE_W, cy - (s - t) * 0.5f * TILE_H},
                                {cx + (s - t) * 0.5f * TILE_W, cy - (s + t) * 0.5f * TILE_H},
                                {cx - (s + t) * 0.5f * TILE_W, cy + (s - t) * 0.5f * TILE_H}};
        if (inset > 0)
            for (Point& p : d) p.x = cx + (p.x - cx) * (1 - inset), p.y = cy + (p.y - cy) * (1 - inset);
        return d;
    }

    // A canvas for a footprint of (sx, sy) with `above` pixels of room over the diamond; sets the
    // diamond's centre (cx, cy) in canvas pixels.
    static Image FootprintCanvas(int sx, int sy, float above, float& cx, float& cy) {
        const float w = static_cast<float>(sx + sy) * TILE_W + 8, dh = static_cast<float>(sx + sy) * TILE_H;
        const int width = static_cast<int>(std::ceil(w)),
                  height = static_cast<int>(std::ceil(dh + above + 14));
        cx = static_cast<float>(width) / 2;
        cy = static_cast<float>(height) - dh / 2 - 10;
        return Image(width, height);
    }

    static void Slab(Image& c, float cx, float cy, int sx, int sy, Rgba top, float thick,
                     float inset = 0.04f) {
        std::vector<Point> d = Diamond(cx, cy, sx, sy, inset);
        // The two sides facing the viewer: left (left-bottom) and right (bottom-right).
        c.FillPolygon({d[3], d[0], {d[0].x, d[0].y + thick}, {d[3].x, d[3].y + thick}}, Shade(top, 0.72f));
        c.FillPolygon({d[0], d[1], {d[1].x, d[1].y + thick}, {d[0].x, d[0].y + thick}}, Shade(top, 0.56f));
        c.FillPolygon(d, top);
    }

    // Speckles of a lighter and darker shade over a diamond (grass, soil, straw).
    static void Speckle(Image& c, float cx, float cy, int sx, int sy, Rgba base, unsigned seed, int count) {
        const std::vector<Point> d = Diamond(cx, cy, sx, sy, 0.1f);
        unsigned r = seed * 2654435761u + 12345;
        for (int i = 0; i < count; ++i) {
            r = r * 1103515245u + 12345;
            const float u = static_cast<float>((r >> 8) & 0xffff) / 65535.0f;
            r = r * 1103515245u + 12345;
            const float v = static_cast<float>((r >> 8) & 0xffff) / 65535.0f;
            // A point of the diamond from two blends of its corners.
            const Point a{d[0].x + (d[1].x - d[0].x) * u, d[0].y + (d[1].y - d[0].y) * u};
            const Point b{d[3].x + (d[2].x - d[3].x) * u, d[3].y + (d[2].y - d[3].y) * u};
            const Point p{a.x + (b.x - a.x) * v, a.y + (b.y - a.y) * v};
            c.FillEllipse(p.x, p.y, 3.0f, 1.6f, Shade(base, (r & 1) ? 1.18f : 0.82f));
        }
    }

    static unsigned Hash(const std::string& s) {
        unsigned h = 2166136261u;
        for (char ch : s) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
        return h;
    }

    void Emit(const std::string& root, const std::string& path, Image image, float px, float py,
              float ppu = PPU, bool icon = false) {
        Output o;
        o.root = root, o.path = path, o.image = std::move(image), o.px = px, o.py = py, o.ppu = ppu,
        o.icon = icon;
        outputs.push_back(std::move(o));
    }

    // A map picture whose diamond centre (cx, cy) is the pivot.
    void EmitMap(const Entry& e, const std::string& name, Image image, float cx, float cy,
                 const std::string& folder = "MapObjects") {
        const float px = cx / static_cast<float>(image.width), py = 1 - cy / static_cast<float>(image.height);
        Emit(Builtin(e) ? "builtin" : "start", "Images/" + folder + "/" + name, std::move(image), px, py);
    }

    Image IconImage(const Entry& e) {
        Image c(ICON, ICON);
        Image g;
        if (e.look.shape == "silo")
            g = Silo(e, 96);
        else if (e.look.shape == "haystack")
            g = Haystack(80);
        else if (e.look.shape == "scarecrow")
            g = Scarecrow(e, 110);
        else if (e.kind == "tree")
            g = TreeIcon(e);
        else
            g = Glyph(!e.look.icon.empty() ? e.look.icon : e.look.emoji,
                      e.look.icon.empty() ? e.look.tint : "");
        if (g.Empty() && e.kind == "building") g = BuildingImage(e, 1, 1);
        if (g.Empty() && e.kind == "fence") g = FenceIcon(e);
        if (g.Empty() && (e.kind == "tile" || e.kind == "patch" || e.kind == "field")) {
            float cx = 0, cy = 0;
            g = Ground(e, cx, cy);
        }
        c.FillSoftEllipse(ICON / 2.0f, ICON - 14.0f, 44, 9, {0, 0, 0, 0.28f});
        Place(c, Trimmed(g), ICON / 2.0f, ICON - 12.0f, ICON - 22.0f);
        if (!e.look.badge.empty() && e.kind == "building")
            Place(c, Glyph(e.look.badge), ICON - 30.0f, ICON - 8.0f, 46);
        return c;
    }

    Image TreeIcon(const Entry& e) {
        Image c(120, 120);
        Place(c, Glyph("🌳"), 60, 118, 116);
        const Image fruit = Glyph(e.look.fruit.empty() ? e.look.emoji : e.look.fruit, e.look.tint);
        for (const auto& s : {std::pair{36.0f, 52.0f}, {78.0f, 44.0f}, {58.0f, 26.0f}})
            Place(c, fruit, s.first, s.second, 30);
        return c;
    }

    // --- kinds ----------------------------------------------------------------------------------

    Image Silo(const Entry& e, float height) {
        const float w = height * 0.55f;
        Image c(static_cast<int>(w + 8), static_cast<int>(height + 8));
        const float x0 = 4, x1 = 4 + w, top = 4 + w * 0.45f, bottom = height;
        const Rgba metal = Hex(e.look.roof, Hex("#B0BEC5"));
        // The body in vertical bands of shade, the dome and the bottom rim.
        for (int i = 0; i < 12; ++i) {
            const float a = x0 + w * static_cast<float>(i) / 12, b = x0 + w * static_cast<float>(i + 1) / 12;
            const float light = 0.7f + 0.5f * std::sin(3.14159f * (static_cast<float>(i) + 0.5f) / 12);
            c.FillPolygon({{a, top}, {b, top}, {b, bottom}, {a, bottom}}, Shade(metal, light));
        }
        for (int k = 1; k < 5; ++k) {
            const float y = top + (bottom - top) * static_cast<float>(k) / 5;
            c.FillPolygon({{x0, y}, {x1, y}, {x1, y + 2}, {x0, y + 2}}, Shade(metal, 0.6f));
        }
        c.FillEllipse((x0 + x1) / 2, top, w / 2, w * 0.45f, Hex("#C0392B"));
        c.FillEllipse((x0 + x1) / 2 - w * 0.12f, top - w * 0.12f, w * 0.16f, w * 0.1f, Hex("#E57368"));
        c.FillEllipse((x0 + x1) / 2, bottom, w / 2, w * 0.14f, Shade(metal, 0.55f));
        return c;
    }

    Image Haystack(float size) {
        Image c(static_cast<int>(size + 8), static_cast<int>(size * 0.8f + 8));
        const Rgba straw = Hex("#E8C15A");
        c.FillEllipse(size / 2 + 4, size * 0.5f, size / 2, size * 0.36f, Shade(straw, 0.8f));
        c.FillEllipse(size / 2 + 4, size * 0.44f, size * 0.44f, size * 0.32f, straw);
        for (int i = 0; i < 18; ++i) {
            const float x = 10 + static_cast<float>((i * 37) % 70) / 70 * (size - 12),
                        y = size * 0.2f + static_cast<float>((i * 53) % 40) / 40 * size * 0.45f;
            c.FillPolygon({{x, y}, {x + 2, y}, {x + 6, y + 10}, {x + 4, y + 10}}, Shade(straw, 0.7f));
        }
        return c;
    }

    Image Scarecrow(const Entry& e, float height) {
        Image c(static_cast<int>(height * 0.8f), static_cast<int>(height));
        const float cx = static_cast<float>(c.width) / 2;
        const Rgba wood = Hex("#8D6E63"), cloth = Hex("#5D8AA8");
        c.FillPolygon(
            {{cx - 3, height * 0.25f}, {cx + 3, height * 0.25f}, {cx + 3, height}, {cx - 3, height}}, wood);
        c.FillPolygon({{cx - height * 0.34f, height * 0.42f},
                       {cx + height * 0.34f, height * 0.42f},
                       {cx + height * 0.34f, height * 0.47f},
                       {cx - height * 0.34f, height * 0.47f}},
                      wood);
        c.FillPolygon({{cx - height * 0.2f, height * 0.38f},
                       {cx + height * 0.2f, height * 0.38f},
                       {cx + height * 0.15f, height * 0.72f},
                       {cx - height * 0.15f, height * 0.72f}},
                      cloth);
        c.FillEllipse(cx, height * 0.27f, height * 0.1f, height * 0.1f, Hex("#E8C15A"));
        Place(c, Glyph(e.look.emoji), cx, height * 0.24f, height * 0.34f);
        return c;
    }

    // The building itself (without its base): an emoji, a drawn silo, or a plain block.
    Image BuildingImage(const Entry& e, int sx, int sy) {
        if (e.look.shape == "silo") return Silo(e, static_cast<float>(std::max(sx, sy)) * TILE_W * 1.3f + 60);
        Image g = Glyph(e.look.emoji, e.look.tint);
        if (!g.Empty()) return g;
        Image c(96, 96);
        c.FillPolygon({{8, 40}, {88, 40}, {88, 92}, {8, 92}}, Hex("#D7CCC8"));
        c.FillPolygon({{0, 44}, {48, 4}, {96, 44}}, Hex(e.look.roof, Hex("#8D6E63")));
        return c;
    }

    // A building on its stone base, ready; `construction` draws the site with scaffolding instead.
    void Building(const Entry& e) {
        const float box = static_cast<float>(e.sx + e.sy) * TILE_W * 0.78f;
        for (int stage = 0; stage < 2; ++stage) {
            const bool construction = stage == 1;
            if (construction &&
                !(e.type == "production" || e.type == "animalhouse" || e.type == "autobuilding"))
                continue;
            float cx = 0, cy = 0;
            Image c = FootprintCanvas(e.sx, e.sy, box * 1.05f, cx, cy);
            const Rgba base = construction ? Hex("#B8A58A") : Hex("#B9B4A6");
            Slab(c, cx, cy, e.sx, e.sy, Mix(base, Hex(e.look.roof, base), 0.18f), 10);
            Speckle(c, cx, cy, e.sx, e.sy, base, Hash(e.id), e.sx * e.sy * 6);
            const float bottom = cy + static_cast<float>(e.sx + e.sy) * TILE_H * 0.32f;
            if (construction) {
                Place(c, Glyph("🏗"), cx, bottom, box * 0.9f);
                Place(c, Glyph("🧱"), cx - box * 0.38f, bottom + 4, box * 0.28f);
                if (!e.look.badge.empty())
                    Place(c, Glyph(e.look.badge), cx + box * 0.36f, bottom + 6, box * 0.24f, 0.8f);
            } else {
                Image g = BuildingImage(e, e.sx, e.sy);
                Place(c, g, cx, bottom, e.look.shape == "silo" ? static_cast<float>(g.height) : box);
                if (!e.look.badge.empty()) {
                    const float badge = box * 0.3f;
                    c.FillEllipse(cx + box * 0.3f, bottom - box * 0.2f - badge * 0.45f, badge * 0.6f,
                                  badge * 0.6f, {1, 1, 1, 0.92f});
                    Place(c, Glyph(e.look.badge), cx + box * 0.3f, bottom - box * 0.2f, badge * 0.82f);
                }
            }
            EmitMap(e, construction ? e.id + "_construction" : e.id, std::move(c), cx, cy);
            if (e.type == "outmap" && !construction) {
                const Output& placed = outputs.back();
                Emit("builtin", "Images/outmap/" + e.id, placed.image, placed.px, placed.py);
            }
        }
        if (e.type == "production" || e.type == "storage" || e.type == "animalhouse" ||
            e.type == "autobuilding")
            Shadows(e);
    }

    // The building's own shadow falls to the upper right of its footprint; "_r" is its mirror, so
    // that a mirrored building, whose shadow is also flipped, still casts it the same way.
    void Shadows(const Entry& e) {
        float cx = 0, cy = 0;
        Image c = FootprintCanvas(e.sx, e.sy, static_cast<float>(e.sx + e.sy) * TILE_H, cx, cy);
        for (int k = 0; k < 4; ++k) {  // layered, so the shadow's edge is soft
            const float shift = static_cast<float>(e.sx + e.sy) * TILE_H * 0.22f;
            c.FillPolygon(
                Diamond(cx + shift, cy - shift * 0.5f, e.sx, e.sy, 0.02f + 0.05f * static_cast<float>(k)),
                {0.1f, 0.12f, 0.08f, 0.1f});
        }
        const float px = cx / static_cast<float>(c.width), py = 1 - cy / static_cast<float>(c.height);
        Emit("builtin", "Images/Shadows/" + e.id + "_r", Mirrored(c), 1 - px, py);
        Emit("builtin", "Images/Shadows/" + e.id, std::move(c), px, py);
    }

    // Soil with furrows (fields), a snow or stone tile, or a patch of tall locked grass.
    Image Ground(const Entry& e, float& cx, float& cy) {
        Image c = FootprintCanvas(e.sx, e.sy, e.kind == "patch" ? 60.0f : 8.0f, cx, cy);
        if (e.kind == "field") {
            const Rgba soil = Hex("#8D5A35");
            Slab(c, cx, cy, e.sx, e.sy, soil, 6, 0.06f);
            const std::vector<Point> d = Diamond(cx, cy, e.sx, e.sy, 0.14f);
            for (int k = 1; k < 5; ++k) {  // furrows along the grid's x axis
                const float t = static_cast<float>(k) / 5;
                const Point a{d[3].x + (d[0].x - d[3].x) * t, d[3].y + (d[0].y - d[3].y) * t};
                const Point b{d[2].x + (d[1].x - d[2].x) * t, d[2].y + (d[1].y - d[2].y) * t};
                c.FillPolygon({a, b, {b.x, b.y + 3}, {a.x, a.y + 3}}, Shade(soil, 0.7f));
            }
        } else if (e.kind == "tile") {
            const Rgba tile = Hex(e.look.color, Hex("#D8D2C4"));
            Slab(c, cx, cy, e.sx, e.sy, tile, 3, 0.02f);
            Speckle(c, cx, cy, e.sx, e.sy, tile, Hash(e.id), e.sx * e.sy * 8);
        } else {
            const Rgba grass = Hex("#4E8F33");
            Slab(c, cx, cy, e.sx, e.sy, grass, 8, 0.0f);
            Tufts(c, cx, cy, e.sx, e.sy, Hash(e.id), e.sx * e.sy, 1.0f);
        }
        return c;
    }

    // Tall grass tufts spread over a diamond (locked land and the grass over objects lying there).
    void Tufts(Image& c, float cx, float cy, int sx, int sy, unsigned seed, int count, float scale) {
        const std::vector<Point> d = Diamond(cx, cy, sx, sy, 0.12f);
        const Image& tuft = Glyph("🌿");
        std::vector<Point> spots;
        unsigned r = seed | 1;
        for (int i = 0; i < count; ++i) {
            r = r * 1103515245u + 12345;
            const float u = static_cast<float>((r >> 8) & 0xffff) / 65535.0f;
            r = r * 1103515245u + 12345;
            const float v = static_cast<float>((r >> 8) & 0xffff) / 65535.0f;
            const Point a{d[0].x + (d[1].x - d[0].x) * u, d[0].y + (d[1].y - d[0].y) * u};
            const Point b{d[3].x + (d[2].x - d[3].x) * u, d[3].y + (d[2].y - d[3].y) * u};
            spots.push_back({a.x + (b.x - a.x) * v, a.y + (b.y - a.y) * v});
        }
        std::sort(spots.begin(), spots.end(), [](Point a, Point b) { return a.y < b.y; });
        for (const Point& p : spots) Place(c, tuft, p.x, p.y + 4, 40 * scale);
    }

    void Field(const Entry& e) {
        float cx = 0, cy = 0;
        Image c = Ground(e, cx, cy);
        EmitMap(e, e.id, std::move(c), cx, cy);
    }

    // The three stages of a crop over a 2 x 2 field: sprouts, young plants, the ripe crop.
    void Crop(const Entry& e) {
        const Image ripe = Glyph(e.look.emoji, e.look.tint);
        const Image sprout = Glyph("🌱");
        const Image young = ripe.Empty() ? Image() : Faded(ripe, Hex("#6FA84A"), 0.65f);
        for (int stage = 1; stage <= 3; ++stage) {
            float cx = 0, cy = 0;
            Image c = FootprintCanvas(2, 2, 70, cx, cy);
            const std::vector<Point> d = Diamond(cx, cy, 2, 2, 0.3f);
            std::vector<Point> spots;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const float u = static_cast<float>(i) / 2, v = static_cast<float>(j) / 2;
                    const Point a{d[0].x + (d[1].x - d[0].x) * u, d[0].y + (d[1].y - d[0].y) * u};
                    const Point b{d[3].x + (d[2].x - d[3].x) * u, d[3].y + (d[2].y - d[3].y) * u};
                    spots.push_back({a.x + (b.x - a.x) * v, a.y + (b.y - a.y) * v});
                }
            std::sort(spots.begin(), spots.end(), [](Point a, Point b) { return a.y < b.y; });
            for (const Point& p : spots) {
                if (stage == 1) Place(c, sprout, p.x, p.y + 6, 26);
                if (stage == 2) Place(c, young.Empty() ? sprout : young, p.x, p.y + 6, 40);
                if (stage == 3) Place(c, ripe.Empty() ? sprout : ripe, p.x, p.y + 8, 58);
            }
            EmitMap(e, e.id + "_" + std::to_string(stage), std::move(c), cx, cy);
        }
    }

    // A fruit tree's four stages: the tree, its blossom, its fruit (both drawn over the tree at the
    // same pivot) and the withered tree.
    void Tree(const Entry& e) {
        const Image tree = Glyph("🌳");
        const Image fruit = Glyph(e.look.fruit.empty() ? e.look.emoji : e.look.fruit, e.look.tint);
        const Image blossom = Glyph(e.look.blossom.empty() ? "🌼" : e.look.blossom);
        const float box = static_cast<float>(e.sx + e.sy) * TILE_W * 0.62f;
        for (int stage = 1; stage <= 4; ++stage) {
            float cx = 0, cy = 0;
            Image c = FootprintCanvas(e.sx, e.sy, box * 1.1f, cx, cy);
            const float bottom = cy + 10;
            if (stage == 1) Place(c, tree, cx, bottom, box);
            if (stage == 4) Place(c, Faded(tree, Hex("#8B6B4A"), 0.85f), cx, bottom, box * 0.9f);
            if (stage == 2 || stage == 3) {
                const Image& g = stage == 2 ? blossom : fruit;
                const float spots[5][2] = {
                    {-0.28f, 0.62f}, {0.22f, 0.7f}, {0.0f, 0.86f}, {-0.12f, 0.45f}, {0.3f, 0.48f}};
                for (const auto& s : spots)
                    Place(c, g, cx + s[0] * box, bottom - s[1] * box + box * 0.1f,
                          box * (stage == 2 ? 0.2f : 0.22f));
            }
            EmitMap(e, e.id + "_" + std::to_string(stage), std::move(c), cx, cy);
        }
    }

    void Animal(const Entry& e) {
        float cx = 0, cy = 0;
        const float box = static_cast<float>(e.sx + e.sy) * TILE_W * 0.5f;
        Image c = FootprintCanvas(e.sx, e.sy, box, cx, cy);
        const Image glyph = Mirrored(Glyph(e.look.emoji, e.look.tint));
        Place(c, glyph, cx, cy + 8, box);
        const AnimalStage stage{c.width, c.height, cx, cy + 8, box};
        const float px = cx / static_cast<float>(c.width), py = 1 - cy / static_cast<float>(c.height);
        EmitMap(e, e.id, std::move(c), cx, cy);
        const std::vector<std::string> words = Split(e.id);
        AnimalClips(e, words, glyph, stage, px, py);
        if (e.type == "animal" && words.size() > 1 &&
            grounds.insert(words[1]).second) {  // the paddock ground
            float gx = 0, gy = 0;
            Image g = FootprintCanvas(e.sx, e.sy, 4, gx, gy);
            const Rgba hay = Hex("#C9B26B");
            g.FillPolygon(Diamond(gx, gy, e.sx, e.sy, 0.15f), hay);
            Speckle(g, gx, gy, e.sx, e.sy, hay, Hash(e.id), 30);
            Emit("builtin", "Images/Grounds/ground_" + words[1], std::move(g),
                 gx / static_cast<float>(g.width), 1 - gy / static_cast<float>(g.height));
        }
    }

    // The clips "idle" and "eat" of each age the game looks up (a farm animal's adult and fair
    // ages, a rare animal's plain name id), with their frames among the built-in resources, where
    // the clips' sprite keys are found.
    void AnimalClips(const Entry& e, const std::vector<std::string>& words, const Image& glyph,
                     const AnimalStage& stage, float px, float py) {
        const bool farm = e.type == "animal";
        if (farm && words.size() < 3) return;  // a kind's short name id: no animal stands by it
        const std::string kind = farm ? "animal_" + words[1] : e.id;
        const auto drop = dropTimes.find(kind);
        const float eatLength = drop != dropTimes.end() && drop->second > 0 ? drop->second : 1.0f;
        for (const char* age :
             farm ? std::vector<const char*>{"adult", "fair"} : std::vector<const char*>{""}) {
            const std::string full = *age ? e.id + "_" + age : e.id;
            AnimalFrames frames = DrawAnimalFrames(*emoji, glyph, stage, std::string(age) == "fair");
            std::vector<std::string> idle, eat;
            for (std::size_t i = 0; i < frames.idle.size(); ++i) {
                idle.push_back("Images/Animals/" + full + "_idle_" + std::to_string(i + 1));
                Emit("builtin", idle.back(), std::move(frames.idle[i]), px, py);
            }
            for (std::size_t i = 0; i < frames.eat.size(); ++i) {
                eat.push_back("Images/Animals/" + full + "_eat_" + std::to_string(i + 1));
                Emit("builtin", eat.back(), std::move(frames.eat[i]), px, py);
            }
            texts.push_back({"builtin", "Animations/" + full + "/idle.anim", IdleClipText(idle)});
            texts.push_back({"builtin", "Animations/" + full + "/eat.anim", EatClipText(eat, eatLength)});
        }
    }

    void Decoration(const Entry& e) {
        float cx = 0, cy = 0;
        const float box = static_cast<float>(e.sx + e.sy) * TILE_W * 0.55f;
        Image c = FootprintCanvas(e.sx, e.sy, box * 1.1f, cx, cy);
        Image g;
        if (e.look.shape == "haystack")
            g = Haystack(box);
        else if (e.look.shape == "scarecrow")
            g = Scarecrow(e, box * 1.1f);
        else
            g = Glyph(e.look.emoji, e.look.tint);
        if (e.type == "decoration")
            c.FillPolygon(Diamond(cx, cy, e.sx, e.sy, 0.3f), Hex("#6DAF4A", {0.4f, 0.7f, 0.3f, 1}));
        Place(c, g, cx, cy + 8, e.look.shape.empty() ? box : static_cast<float>(std::max(g.width, g.height)));
        EmitMap(e, e.id, std::move(c), cx, cy);
    }

    // A fence segment: part 1 the post at the bottom tile, part 2 the rails along the segment,
    // part 3 the post at the top tile. Each part's pivot is its own foot.
    void Fence(const Entry& e) {
        const Rgba paint = Hex(e.look.color, Hex("#F2EFE6"));
        const float along = static_cast<float>(e.sy - 1);
        const float rw = along * TILE_W, rh = along * TILE_H;  // the segment runs up-left
        auto post = [&]() {
            Image c(20, 70);
            c.FillPolygon({{3, 7}, {17, 7}, {17, 69}, {3, 69}}, Shade(paint, 0.55f));
            c.FillPolygon({{4, 8}, {16, 8}, {16, 68}, {4, 68}}, paint);
            c.FillPolygon({{4, 8}, {10, 2}, {16, 8}}, Shade(paint, 0.85f));
            c.FillPolygon({{12, 8}, {16, 8}, {16, 68}, {12, 68}}, Shade(paint, 0.8f));
            return c;
        };
        Image p = post();
        Emit("start", "Images/MapObjects/" + e.id + "_1", p, 0.5f, 2.0f / 70);
        Emit("start", "Images/MapObjects/" + e.id + "_3", p, 0.5f, 2.0f / 70);
        Image rails(static_cast<int>(rw + 12), static_cast<int>(rh + 60));
        const float x0 = rw + 6, y0 = static_cast<float>(rails.height) - 4;  // the foot of the bottom post
        for (float h : {18.0f, 40.0f}) {
            rails.FillPolygon(
                {{x0, y0 - h + 1}, {x0 - rw, y0 - rh - h + 1}, {x0 - rw, y0 - rh - h - 8}, {x0, y0 - h - 8}},
                Shade(paint, 0.6f));
            rails.FillPolygon(
                {{x0, y0 - h}, {x0 - rw, y0 - rh - h}, {x0 - rw, y0 - rh - h - 7}, {x0, y0 - h - 7}},
                Shade(paint, 0.93f));
        }
        Emit("start", "Images/MapObjects/" + e.id + "_2", std::move(rails), x0 / (rw + 12), 4 / (rh + 60));
    }

    Image FenceIcon(const Entry& e) {
        Image c(110, 80);
        const Rgba paint = Hex(e.look.color, Hex("#F2EFE6"));
        for (float x : {10.0f, 50.0f, 90.0f})
            c.FillPolygon({{x - 1, 13}, {x + 13, 13}, {x + 13, 79}, {x - 1, 79}}, Shade(paint, 0.55f));
        for (float y : {30.0f, 54.0f})
            c.FillPolygon({{3, y - 1}, {107, y - 1}, {107, y + 9}, {3, y + 9}}, Shade(paint, 0.55f));
        for (float x : {10.0f, 50.0f, 90.0f})
            c.FillPolygon({{x, 14}, {x + 12, 14}, {x + 12, 78}, {x, 78}}, paint);
        for (float y : {30.0f, 54.0f})
            c.FillPolygon({{4, y}, {106, y}, {106, y + 8}, {4, y + 8}}, Shade(paint, 0.9f));
        return c;
    }

    void Tile(const Entry& e) {
        float cx = 0, cy = 0;
        Image c = Ground(e, cx, cy);
        if (e.id.find("snow") != std::string::npos) {
            const Image& flake = Glyph("❄");
            Place(c, flake, cx - 30, cy + 6, 18, 0.7f);
            Place(c, flake, cx + 26, cy - 4, 14, 0.7f);
        }
        EmitMap(e, e.id, std::move(c), cx, cy);
    }

    void Patch(const Entry& e) {
        float cx = 0, cy = 0;
        Image c = Ground(e, cx, cy);
        EmitMap(e, e.id, std::move(c), cx, cy);
    }

    // Grass over an object of this footprint while it lies on locked land; chests share "chest".
    void GrassOverlay(const std::string& name, int sx, int sy) {
        float cx = 0, cy = 0;
        Image c = FootprintCanvas(sx, sy, 36, cx, cy);
        Tufts(c, cx, cy, sx, sy, Hash(name), sx * sy * 2 + 2, 0.8f);
        Emit("start", "Images/Grasses/" + name, std::move(c), cx / static_cast<float>(c.width),
             1 - cy / static_cast<float>(c.height));
    }

    void Icon(const Entry& e) {
        const bool builtin = builtinIcons.count(e.id) || Builtin(e);
        Emit(builtin ? "builtin" : "main", "Images/Icons/" + e.id, IconImage(e), 0.5f, 0.5f, 100, true);
        if (AdultIcon(e)) links.push_back({outputs.size() - 1, "Images/Icons/" + e.id + "_adult"});
    }

    void Logo() {
        Image c(320, 256);
        TextFont title("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 64);
        const char* row[] = {"🐄", "🌾", "🚜", "🌽", "🐔"};
        for (int i = 0; i < 5; ++i) Place(c, Glyph(row[i]), 40.0f + static_cast<float>(i) * 60, 110, 54);
        Image text = title.Render("FARM", Hex("#FFFFFF"));
        Image outline = title.Render("FARM", Hex("#5A3A1A"));
        const float x = (320 - static_cast<float>(text.width)) / 2;
        for (int dx = -3; dx <= 3; dx += 3)
            for (int dy = -3; dy <= 3; dy += 3)
                c.Draw(outline, x + static_cast<float>(dx), 140 + static_cast<float>(dy));
        c.Draw(Tinted(text, Hex("#F4D03F"), 0.9f), x, 140);
        Emit("builtin", "Images/Logo/ENGLISH", std::move(c), 0.5f, 0.5f, 100, true);
    }

    void DefaultShadow() {
        Image c(128, 64);
        c.FillSoftEllipse(64, 32, 60, 28, {0.08f, 0.1f, 0.06f, 0.4f}, 0.35f);
        Emit("builtin", "Images/Shadows/default", std::move(c), 0.5f, 0.5f, PPU);
        // The footprint highlight: one tile as a unit square (the template turns and squashes it
        // into the grid's diamond), drawn tiled to the footprint: a bright rim, a light fill.
        Image sel(64, 64);
        sel.FillPolygon({{0, 0}, {64, 0}, {64, 64}, {0, 64}}, {1, 1, 1, 0.55f});
        sel.FillPolygon({{5, 5}, {59, 5}, {59, 59}, {5, 59}}, {0, 0, 0, 0});
        for (int y = 5; y < 59; ++y)
            for (int x = 5; x < 59; ++x) sel.At(x, y) = {1, 1, 1, 0.25f};
        Emit("builtin", "Images/MapObjects/selection", std::move(sel), 0.5f, 0.5f, PPU);
    }

    // The painted ground below the map's floor, in tile units like the highlight (one unit square
    // per tile, turned into the grid's diamond by the floor's node): the farmland of the playable
    // area with its tile grid, 2 x 2 tiles a picture, and the plain meadow of the border band,
    // 4 x 4 tiles a picture. Both repeat without a seam.
    void Floor() {
        const Rgba grass = Hex("#7DBA4E"), grassLight = Hex("#86C257"), line = Hex("#5E9A3A");
        Image farmland(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Neighbouring tiles alternate slightly in lightness; a few darker speckles of
                // grass; a two-pixel groove along every tile edge.
                const bool odd = ((x / 64) + (y / 64)) % 2 == 1;
                Rgba c = odd ? grassLight : grass;
                const unsigned h =
                    static_cast<unsigned>(x * 73856093u) ^ static_cast<unsigned>(y * 19349663u);
                if (h % 23 == 0) c = Shade(c, 0.9f);
                const int ex = std::min(x % 64, 63 - x % 64), ey = std::min(y % 64, 63 - y % 64);
                if (std::min(ex, ey) < 2) c = Mix(c, line, 0.75f);
                farmland.At(x, y) = c;
            }
        Emit("builtin", "Images/Map/farmland", std::move(farmland), 0.5f, 0.5f, PPU);
        const Rgba meadow = Hex("#6AA443");
        Image border(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                Rgba c = meadow;
                const unsigned h =
                    static_cast<unsigned>(x * 83492791u) ^ static_cast<unsigned>(y * 2654435761u);
                if (h % 17 == 0) c = Shade(c, 0.88f);
                if (h % 29 == 0) c = Shade(c, 1.1f);
                border.At(x, y) = c;
            }
        Emit("builtin", "Images/Map/meadow", std::move(border), 0.5f, 0.5f, PPU);
    }

    // The pictures that map-object templates name directly: particles, marks and the food bubble.
    void TemplateParts() {
        Image sparkle(48, 48);
        Place(sparkle, Glyph("✨"), 24, 46, 44);
        Emit("builtin", "Images/Particles/sparkle", std::move(sparkle), 0.5f, 0.5f, PPU);
        Image smoke(48, 48);
        smoke.FillSoftEllipse(24, 24, 22, 22, {0.95f, 0.95f, 0.95f, 0.8f}, 0.2f);
        Emit("builtin", "Images/Particles/smoke", std::move(smoke), 0.5f, 0.5f, PPU);
        Image leaf(48, 48);
        Place(leaf, Glyph("🍃"), 24, 46, 40);
        Emit("builtin", "Images/Particles/leaf", std::move(leaf), 0.5f, 0.5f, PPU);
        Image fire(100, 112);  // a campfire's flame, its pivot at the foot of the flame
        Place(fire, Glyph("🔥"), 50, 110, 96);
        Emit("builtin", "Images/Particles/fire", std::move(fire), 0.5f, 0.03f, PPU);
        Image mark(72, 80);  // the mark over a building whose goods are ready
        mark.FillPolygon({{26, 60}, {46, 60}, {36, 79}}, Hex("#FFFFFF"));
        mark.FillEllipse(36, 34, 33, 33, Hex("#5A3A1A"));
        mark.FillEllipse(36, 34, 30, 30, Hex("#FFFFFF"));
        Place(mark, Glyph("⭐"), 36, 60, 40);
        Emit("builtin", "Images/MapObjects/mark_ready", std::move(mark), 0.5f, 0.0f, PPU);
        Image bubble(80, 72);  // the food bubble over a hungry animal
        bubble.FillPolygon({{30, 56}, {46, 56}, {28, 71}}, Hex("#FFFFFF"));
        bubble.FillEllipse(40, 32, 38, 30, Hex("#8D8D8D"));
        bubble.FillEllipse(40, 32, 36, 28, Hex("#FFFFFF"));
        Emit("builtin", "Images/MapObjects/bubble", std::move(bubble), 0.5f, 0.0f, PPU);
    }

    void DrawAll() {
        DefaultShadow();
        Floor();
        TemplateParts();
        Logo();
        for (HudPicture& p : DrawHudPictures(*emoji))
            Emit("builtin", "Images/Hud/" + p.name, std::move(p.image), 0.5f, 0.5f, 100, true);
        for (RadialPicture& p : DrawRadialPictures(*emoji))
            Emit("builtin", "Images/Radial/" + p.name, std::move(p.image), 0.5f, 0.5f, 100, true);
        for (WindowPicture& p : DrawWindowPictures(*emoji))
            Emit("builtin", "Images/Windows/" + p.name, std::move(p.image), 0.5f, 0.5f, 100, true);
        for (ChefPicture& p : DrawChefPictures(*emoji))
            Emit("builtin", "Images/" + p.path, std::move(p.image), 0.5f, 0.5f, p.ppu, p.ppu != PPU);
        for (WindowPicture& p : DrawWindowIcons(*emoji))
            Emit("builtin", "Images/Icons/" + p.name, std::move(p.image), 0.5f, 0.5f, 100, true);
        for (FishingPicture& p : DrawFishingPictures())
            Emit("builtin", "Images/Fishing/" + p.name, std::move(p.image), 0.5f, 0.5f);
        std::set<std::string> overlays;
        // The first kind of each shared group draws the group's pictures; where they start among
        // the outputs and clips, and the kinds that share them.
        struct Drawn {
            std::string id;
            std::size_t outputs, outputsEnd, texts, textsEnd;
        };
        std::map<std::string, Drawn> groups;
        std::map<std::string, std::string> sharing;  // a kind -> the kind that drew its pictures
        for (const auto& [id, e] : entries) {
            if (!e.group.empty()) {
                auto it = groups.find(e.group);
                if (it != groups.end()) {
                    Share(it->second.id, id, it->second.outputs, it->second.outputsEnd, it->second.texts,
                          it->second.textsEnd);
                    sharing[id] = it->second.id;
                    continue;
                }
                groups[e.group] = {id, outputs.size(), 0, texts.size(), 0};
            }
            Draw(e);
            if (!e.group.empty()) {
                groups[e.group].outputsEnd = outputs.size();
                groups[e.group].textsEnd = texts.size();
            }
            const bool placed =
                e.kind != "item" && e.kind != "patch" && e.type != "outmap" && e.kind != "crop";
            if (placed) overlays.insert(e.type == "chest" ? "chest" : e.id);
        }
        for (const std::string& name : overlays) {
            auto it = entries.find(name);
            GrassOverlay(name, it != entries.end() ? it->second.sx : 2,
                         it != entries.end() ? it->second.sy : 2);
            for (const auto& [id, by] : sharing)
                if (by == name) outputs.back().names.push_back(id);
        }
    }

    // Gives `id` the pictures that `by` drew (outputs [from, to), clips [textsFrom, textsTo)):
    // a map picture, shadow or grass gets the further sprite name, an icon a further file, an
    // animal's clip a copy under its own name id that shows the same frames.
    void Share(const std::string& by, const std::string& id, std::size_t from, std::size_t to,
               std::size_t textsFrom, std::size_t textsTo) {
        const auto rename = [&](const std::string& path) {
            const std::size_t slash = path.rfind('/');
            std::string name = path.substr(slash + 1);
            if (name.rfind(by, 0) == 0) name = id + name.substr(by.size());
            return std::pair{path.substr(0, slash + 1), name};
        };
        for (std::size_t i = from; i < to; ++i) {
            Output& o = outputs[i];
            const auto [folder, name] = rename(o.path);
            if (o.path.rfind("Images/Animals/", 0) == 0) continue;  // frames: named by the clips
            if (o.path.rfind("Images/Icons/", 0) == 0) {
                links.push_back({i, folder + name});
                if (AdultIcon(entries.at(id))) links.push_back({i, folder + name + "_adult"});
            } else {
                o.names.push_back(name);
            }
        }
        for (std::size_t i = textsFrom; i < textsTo; ++i) {
            TextOutput copy = texts[i];
            const std::size_t at = copy.path.find(by);
            if (at != std::string::npos) copy.path.replace(at, by.size(), id);
            texts.push_back(std::move(copy));
        }
    }

    // The shop names a farm animal by its adult's name id, and shows that name's icon.
    static bool AdultIcon(const Entry& e) { return e.type == "animal" && Split(e.id).size() >= 3; }

    void Draw(const Entry& e) {
        if (e.kind == "crop")
            Crop(e);
        else if (e.kind == "tree")
            Tree(e);
        else if (e.kind == "animal")
            Animal(e);
        else if (e.kind == "building")
            Building(e);
        else if (e.kind == "decoration")
            Decoration(e);
        else if (e.kind == "fence")
            Fence(e);
        else if (e.kind == "tile")
            Tile(e);
        else if (e.kind == "patch")
            Patch(e);
        else if (e.kind == "field")
            Field(e);
        Icon(e);
    }
};

bool WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

bool SavePng(const fs::path& file, const Image& image) {
    std::vector<std::uint8_t> bytes = image.Bytes();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// A picture's metadata, under its own name and with further names as a sheet.
std::string MetaText(const Output& o) {
    std::vector<std::string> names;
    if (!o.names.empty()) {
        names = {o.path.substr(o.path.rfind('/') + 1)};
        names.insert(names.end(), o.names.begin(), o.names.end());
    }
    return farm_art::MetaText(o.image, o.px, o.py, o.ppu, names);
}

// Every picture in labelled cells, `columns` to a row.
Image ContactSheet(const std::vector<const Output*>& list, TextFont& font, const std::string& title, int cell,
                   int columns) {
    const int labelH = 30, pad = 6;
    const int rows = static_cast<int>((list.size() + static_cast<std::size_t>(columns) - 1) /
                                      static_cast<std::size_t>(columns));
    Image sheet(columns * (cell + pad) + pad, rows * (cell + labelH + pad) + pad + 40);
    for (Rgba& p : sheet.pixels) p = Hex("#F3F1EA");
    sheet.Draw(font.Render(title, Hex("#202020")), static_cast<float>(pad), 6);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        const float x = static_cast<float>(pad + col * (cell + pad)),
                    y = static_cast<float>(40 + pad + row * (cell + labelH + pad));
        sheet.FillPolygon({{x, y},
                           {x + static_cast<float>(cell), y},
                           {x + static_cast<float>(cell), y + static_cast<float>(cell)},
                           {x, y + static_cast<float>(cell)}},
                          Hex("#D9E8C8"));
        const Image& img = list[i]->image;
        const float scale = std::min(
            1.0f, static_cast<float>(cell - 4) / static_cast<float>(std::max(img.width, img.height)));
        sheet.Draw(img, x + (static_cast<float>(cell) - static_cast<float>(img.width) * scale) / 2,
                   y + (static_cast<float>(cell) - static_cast<float>(img.height) * scale) / 2, scale);
        std::string label = list[i]->path.substr(list[i]->path.find_last_of('/') + 1);
        Image text = font.Render(label, Hex("#202020"));
        const float ts =
            std::min(1.0f, static_cast<float>(cell + pad - 2) / static_cast<float>(std::max(1, text.width)));
        sheet.Draw(text, x + (static_cast<float>(cell) - static_cast<float>(text.width) * ts) / 2,
                   y + static_cast<float>(cell) + 3, ts);
    }
    return sheet;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: farm-art --art <art.json> --fixtures <folder> [--fixtures ...] --emoji-font <ttf> "
                 "--out <folder>\n"
                 "                [--sounds <sounds.json>] [--contact-sheet <prefix> --label-font <ttf>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string artFile, emojiFont, out, soundsFile, sheetPrefix, labelFont;
    std::vector<std::string> fixtures;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--art")
            artFile = value;
        else if (arg == "--fixtures")
            fixtures.push_back(value);
        else if (arg == "--emoji-font")
            emojiFont = value;
        else if (arg == "--out")
            out = value;
        else if (arg == "--sounds")
            soundsFile = value;
        else if (arg == "--contact-sheet")
            sheetPrefix = value;
        else if (arg == "--label-font")
            labelFont = value;
        else
            return Usage();
    }
    if (artFile.empty() || emojiFont.empty() || out.empty() || fixtures.empty()) return Usage();
    const auto started = std::chrono::steady_clock::now();
    SDL_SetMainReady();
    Art art;
    if (!art.LoadArt(artFile)) {
        std::fprintf(stderr, "farm-art: %s is not a readable JSON object\n", artFile.c_str());
        return 1;
    }
    EmojiFont font(emojiFont);
    if (!font.ok()) {
        std::fprintf(stderr, "farm-art: cannot open the emoji font %s: %s\n", emojiFont.c_str(),
                     TTF_GetError());
        return 1;
    }
    art.emoji = &font;
    for (const std::string& folder : fixtures)
        if (!art.LoadFixtures(folder)) art.Warn("no readable fixtures in " + folder);
    for (const std::string& id : art.currencies) art.Add(id);
    // The fixed buildings around the farm stand on every farm, named by a fixture or not.
    for (const std::string& id : art.outmaps) art.Add(id);
    art.Add("field");
    art.Add("grass");  // the locked land patch's own picture, named in its template
    art.DrawAll();
    const double drawn = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::atomic<int> failures = 0;
    fs::remove_all(out);
    for (const Output& o : art.outputs)
        fs::create_directories((fs::path(out) / o.root / o.path).parent_path());
    // Compressing the pictures is most of the work; four writers share it.
    std::atomic<std::size_t> next = 0;
    // Each picture's metadata, for its own file and its links.
    std::vector<std::string> metas(art.outputs.size());
    auto writer = [&]() {
        for (std::size_t i = next++; i < art.outputs.size(); i = next++) {
            const Output& o = art.outputs[i];
            const fs::path file = fs::path(out) / o.root / (o.path + ".png");
            fs::path meta = file;
            meta += ".meta.json";
            metas[i] = MetaText(o);
            if (!SavePng(file, o.image) || !WriteText(meta, metas[i])) {
                std::fprintf(stderr, "farm-art: cannot write %s\n", file.string().c_str());
                ++failures;
            }
        }
    };
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i) writers.emplace_back(writer);
    for (std::thread& t : writers) t.join();
    for (const Link& link : art.links) {
        const Output& o = art.outputs[link.output];
        const fs::path from = fs::path(out) / o.root / (o.path + ".png");
        const fs::path to = fs::path(out) / o.root / (link.path + ".png");
        fs::create_directories(to.parent_path());
        std::error_code ec;
        fs::create_hard_link(from, to, ec);
        if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        fs::path meta = to;
        meta += ".meta.json";
        if (ec || !WriteText(meta, metas[link.output])) {
            std::fprintf(stderr, "farm-art: cannot write %s\n", to.string().c_str());
            ++failures;
        }
    }
    for (const TextOutput& t : art.texts) {
        const fs::path file = fs::path(out) / t.root / t.path;
        fs::create_directories(file.parent_path());
        if (!WriteText(file, t.text)) {
            std::fprintf(stderr, "farm-art: cannot write %s\n", file.string().c_str());
            ++failures;
        }
    }
    std::size_t sounds = 0;
    if (!soundsFile.empty()) {
        std::set<std::string> animals, placed;
        for (const auto& [id, e] : art.entries) {
            if (e.kind == "animal") animals.insert(Split(id)[1]);
            if (art.PLACED_TYPES.count(e.type)) placed.insert(e.type);
        }
        std::string error;
        sounds = WriteSounds(soundsFile, animals, placed, fs::path(out) / "builtin" / "Audio", error);
        if (!error.empty()) {
            std::fprintf(stderr, "farm-art: %s\n", error.c_str());
            ++failures;
        }
    }
    if (!sheetPrefix.empty()) {
        TextFont label(labelFont, 15), title(labelFont, 22);
        std::vector<const Output*> map, icons;
        for (const Output& o : art.outputs)
            if (o.path.rfind("Images/outmap/", 0) != 0)
                (o.icon ? icons : map).push_back(&o);  // copies of map pictures
        // Map pictures first, then grounds, particles, shadows and the grass overlays.
        const auto rank = [](const Output* o) {
            int i = 0;
            for (const char* folder :
                 {"Images/MapObjects/", "Images/Grounds/", "Images/Particles/", "Images/Shadows/"}) {
                if (o->path.rfind(folder, 0) == 0) return i;
                ++i;
            }
            return i;
        };
        const auto byPath = [&](const Output* a, const Output* b) {
            return std::pair(rank(a), a->path) < std::pair(rank(b), b->path);
        };
        std::sort(map.begin(), map.end(), byPath);
        std::sort(icons.begin(), icons.end(), byPath);
        if (!SavePng(sheetPrefix + "_map.png", ContactSheet(map, label,
                                                            "Map pictures, shadows, grounds and grass (" +
                                                                std::to_string(map.size()) + ")",
                                                            150, 12)) ||
            !SavePng(
                sheetPrefix + "_icons.png",
                ContactSheet(icons, label, "Icons and logo (" + std::to_string(icons.size()) + ")", 96, 14)))
            ++failures;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("farm-art: %zu name ids, %zu pictures, %zu clips, %zu sounds in %.2f s (drawing %.2f s)\n",
                art.entries.size(), art.outputs.size(), art.texts.size(), sounds, seconds, drawn);
    return failures == 0 ? 0 : 1;
}
