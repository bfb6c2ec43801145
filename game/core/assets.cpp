// Asset lookup in the built-in resources and the two bundles, the sprite caches, the remote icon
// cache (the downloads live with the server client, game/net/www_assets.cpp).

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/assets/anim_assets.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_path.h"
#include "engine/assets/bundle_cache.h"
#include "engine/assets/render_assets.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio.h"
#include "engine/core/held_effects.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/http/http.h"
#include "engine/render/draw.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/core/asset_lookup.h"
#include "game/core/assets_ahead.h"
#include "game/core/main_manager.h"
#include "game/core/salesman_currency_port.h"
#include "game/core/server_port.h"
#include "game/records/map_records.h"
#include "game/records/names.h"
#include "game/records/records.h"
#include "game/records/statics.h"
#include "game/records/www_records.h"

namespace farm {

namespace {

constexpr std::string_view START_PREFIX = "assets/assetsbundlestart/";
constexpr std::string_view MAIN_PREFIX = "assets/assetsbundle/";

std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out.append(part);
    return out;
}

// The asset of type T under the start bundle's path, else under the main bundle's.
template <class T>
std::shared_ptr<const T> FromBundles(const std::string& startPath, const std::string& mainPath) {
    if (const auto& start = MainManager::m_StaticAssetBundleStart)
        if (auto asset = start->LoadAsset<T>(startPath)) return asset;
    if (const auto& main = MainManager::m_StaticAssetBundle)
        if (auto asset = main->LoadAsset<T>(mainPath)) return asset;
    return nullptr;
}

// The asset of type T among the built-in resources, else in the bundles.
template <class T>
std::shared_ptr<const T> FromStores(const std::string& builtIn, const std::string& startPath,
                                    const std::string& mainPath) {
    if (auto asset = engine::Resources::Load<T>(builtIn)) return asset;
    return FromBundles<T>(startPath, mainPath);
}

// How many LookupsAhead live: while one does, the remembered lookups are made ahead of the step
// that asks for them.
int g_LookingAhead = 0;

// The answers of the lookups asked once per object with a name a whole kind shares (the map and
// land pictures, the icons, the hover and idle clips, the skeletons, the templates, the
// placeholder).
// An answer holds what the stores gave: the asset weakly (the stores own it, and an asset they let
// go is looked up afresh) or that there was none. Every answer goes when the built-in root or
// either bundle is another than when it was given, and with the sprite caches' reset.
//
// An answer given ahead (while a LookupsAhead lives) keeps the lines its lookup logged; they are
// written when the answer is first asked for outside a LookupsAhead, which is where the lookup
// would have logged them. Lines of answers dropped with their stores wait for the next ask of
// their name.
template <class T>
class LookupMemo {
public:
    template <class Find>
    std::shared_ptr<const T> Get(std::string_view key, Find&& find) {
        if (!SameStores()) {
            KeepHeldLines();
            ClearAnswers();
            m_Root = engine::Resources::root().native();
            m_Start.Take(MainManager::m_StaticAssetBundleStart);
            m_Main.Take(MainManager::m_StaticAssetBundle);
        }
        const bool ahead = g_LookingAhead > 0;
        if (!ahead && !m_Orphans.empty())
            if (auto orphan = m_Orphans.find(key); orphan != m_Orphans.end()) {
                engine::HeldEffects lines = std::move(orphan->second);
                m_Orphans.erase(orphan);
                lines.Apply();
            }
        const std::size_t hash = std::hash<std::string_view>{}(key);
        Answer* answer = FindAnswer(key, hash);
        if (answer != nullptr && !ahead && answer->hasLines) {
            TakeLines(*answer).Apply();
            answer = FindAnswer(key, hash);
        }
        if (answer != nullptr) {
            if (!answer->found) return nullptr;
            if (auto asset = answer->asset.lock()) return asset;
        }
        // An answer looked up again keeps the lines still waiting from before.
        engine::HeldEffects lines;
        if (answer != nullptr && answer->hasLines) lines = TakeLines(*answer);
        std::shared_ptr<const T> asset;
        if (ahead) {
            engine::HeldEffects::Hold hold(lines);
            asset = find();
        } else {
            asset = find();
        }
        answer = FindAnswer(key, hash);
        if (answer == nullptr) answer = &AddAnswer(key, hash);
        answer->asset = asset;
        answer->found = asset != nullptr;
        answer->hasLines = !lines.empty();
        if (answer->hasLines) m_Lines.insert_or_assign(std::string(key), std::move(lines));
        return asset;
    }
    void Clear() {
        ClearAnswers();
        m_Orphans.clear();
        m_Root.clear();
        m_Start = {};
        m_Main = {};
    }

private:
    // One remembered answer in one cache line, key included (a longer key is kept aside): a
    // step asks for thousands of names answered ahead in the fill, long out of the cache, and an
    // ask that finds its answer at its first slot reads that line alone.
    static constexpr std::size_t INLINE_KEY = 32;
    struct alignas(64) Answer {
        std::size_t hash = 0;
        std::weak_ptr<const T> asset;
        // 1 + the place of the key in m_LongKeys, or 0 when the key is held inline.
        std::uint32_t longKey = 0;
        std::uint8_t length = 0;
        bool used = false;
        bool found = false;
        // Lines logged by a lookup made ahead and not written yet wait in m_Lines.
        bool hasLines = false;
        char inlineKey[INLINE_KEY] = {};
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    // One bundle slot as it was when the answers were given.
    struct BundleSeen {
        std::weak_ptr<const engine::AssetBundle> bundle;
        const engine::AssetBundle* address = nullptr;
        bool loaded = false;
        void Take(const std::shared_ptr<engine::AssetBundle>& now) {
            bundle = now;
            address = now.get();
            loaded = now != nullptr && now->isLoaded();
        }
        // The same bundle: at the same address and still alive (a bundle dropped and another
        // loaded later at its address is not the same: the handle of the first has expired), and
        // loaded or unloaded as it was.
        bool Same(const std::shared_ptr<engine::AssetBundle>& now) const {
            if (now.get() != address) return false;
            return now == nullptr || (!bundle.expired() && now->isLoaded() == loaded);
        }
    };
    bool SameStores() const {
        return m_Start.Same(MainManager::m_StaticAssetBundleStart) &&
               m_Main.Same(MainManager::m_StaticAssetBundle) && !m_Root.empty() &&
               m_Root == engine::Resources::root().native();
    }
    std::string_view KeyOf(const Answer& answer) const {
        if (answer.longKey != 0) return m_LongKeys[answer.longKey - 1];
        return {answer.inlineKey, answer.length};
    }
    // Open addressing with linear probing over a power-of-two table at most half full.
    Answer* FindAnswer(std::string_view key, std::size_t hash) {
        if (m_Table.empty()) return nullptr;
        const std::size_t mask = m_Table.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            Answer& answer = m_Table[slot];
            if (!answer.used) return nullptr;
            if (answer.hash == hash && KeyOf(answer) == key) return &answer;
        }
    }
    Answer& AddAnswer(std::string_view key, std::size_t hash) {
        if ((m_Count + 1) * 2 > m_Table.size()) {
            std::vector<Answer> old = std::move(m_Table);
            m_Table = std::vector<Answer>(std::max<std::size_t>(64, old.size() * 2));
            for (Answer& answer : old)
                if (answer.used) Slot(answer.hash) = std::move(answer);
        }
        Answer& answer = Slot(hash);
        answer.used = true;
        answer.hash = hash;
        if (key.size() <= INLINE_KEY) {
            std::copy(key.begin(), key.end(), answer.inlineKey);
            answer.length = static_cast<std::uint8_t>(key.size());
        } else {
            m_LongKeys.emplace_back(key);
            answer.longKey = static_cast<std::uint32_t>(m_LongKeys.size());
        }
        ++m_Count;
        return answer;
    }
    // The first free slot of a hash.
    Answer& Slot(std::size_t hash) {
        const std::size_t mask = m_Table.size() - 1;
        std::size_t slot = hash & mask;
        while (m_Table[slot].used) slot = (slot + 1) & mask;
        return m_Table[slot];
    }
    engine::HeldEffects TakeLines(Answer& answer) {
        answer.hasLines = false;
        auto it = m_Lines.find(KeyOf(answer));
        if (it == m_Lines.end()) return {};
        engine::HeldEffects lines = std::move(it->second);
        m_Lines.erase(it);
        return lines;
    }
    void ClearAnswers() {
        m_Table.clear();
        m_LongKeys.clear();
        m_Lines.clear();
        m_Count = 0;
    }
    void KeepHeldLines() {
        for (auto& [key, lines] : m_Lines)
            if (!lines.empty()) {
                engine::HeldEffects& kept = m_Orphans[key];
                kept.Add([lines = std::move(lines)]() mutable { lines.Apply(); });
            }
    }

    std::vector<Answer> m_Table;
    std::size_t m_Count = 0;
    std::vector<std::string> m_LongKeys;
    // The waiting lines by name.
    std::unordered_map<std::string, engine::HeldEffects, KeyHash, std::equal_to<>> m_Lines;
    std::unordered_map<std::string, engine::HeldEffects, KeyHash, std::equal_to<>> m_Orphans;
    std::filesystem::path::string_type m_Root;
    BundleSeen m_Start, m_Main;
};

LookupMemo<engine::Sprite>& MapPictureMemo() {
    static LookupMemo<engine::Sprite> memo;
    return memo;
}
LookupMemo<engine::Sprite>& GrassPictureMemo() {
    static LookupMemo<engine::Sprite> memo;
    return memo;
}
LookupMemo<engine::Sprite>& TestSpriteMemo() {
    static LookupMemo<engine::Sprite> memo;
    return memo;
}
LookupMemo<engine::Sprite>& IconMemo() {
    static LookupMemo<engine::Sprite> memo;
    return memo;
}
LookupMemo<engine::AnimationClip>& ClipMemo() {
    static LookupMemo<engine::AnimationClip> memo;
    return memo;
}
LookupMemo<engine::SkeletonData>& SkeletonMemo() {
    static LookupMemo<engine::SkeletonData> memo;
    return memo;
}
LookupMemo<engine::Template>& TemplateMemo() {
    static LookupMemo<engine::Template> memo;
    return memo;
}
// The lines the map pictures' cache logged while it was built ahead; written by the first map
// picture asked for outside a LookupsAhead that the built-in pictures do not hold, which is where
// the cache would have been built.
engine::HeldEffects& MapCacheLines() {
    static engine::HeldEffects lines;
    return lines;
}
// The same for the land pictures' cache.
engine::HeldEffects& GrassCacheLines() {
    static engine::HeldEffects lines;
    return lines;
}
// The same for the shadows' cache, written by the first shadow asked for outside a LookupsAhead.
engine::HeldEffects& ShadowCacheLines() {
    static engine::HeldEffects lines;
    return lines;
}

}  // namespace

LookupsAhead::LookupsAhead() {
    ++g_LookingAhead;
}

LookupsAhead::~LookupsAhead() {
    --g_LookingAhead;
}

// --- sprites ----------------------------------------------------------------------------------

AssetLookup::SpritePtr AssetLookup::TestSprite() {
    return TestSpriteMemo().Get(TEST_SPRITE_NAME, [] {
        const SpriteList sprites =
            engine::Resources::LoadAll<engine::Sprite>(Cat({"Images/", TEST_SPRITE_NAME}));
        return sprites.empty() ? nullptr : sprites.front();
    });
}

AssetLookup::SpritePtr AssetLookup::FindSprite(const std::string& builtIn, const std::string& startPath,
                                               const std::string& mainPath) {
    return FromStores<engine::Sprite>(builtIn, startPath, mainPath);
}

namespace {
// The picture of an "Images/" path in the three stores, or null.
AssetLookup::SpritePtr FindImage(std::string_view name) {
    const AssetLookup::SpriteList builtIn =
        engine::Resources::LoadAll<engine::Sprite>(Cat({"Images/", name}));
    if (!builtIn.empty()) return builtIn.front();
    return FromBundles<engine::Sprite>(Cat({START_PREFIX, "images/", name, ".png"}),
                                       Cat({MAIN_PREFIX, "images/", name, ".png"}));
}
}  // namespace

AssetLookup::SpritePtr AssetLookup::LoadSprite(std::string_view name, bool nullAllowed) {
    if (SpritePtr found = FindImage(name)) return found;
    return nullAllowed ? nullptr : TestSprite();
}

AssetLookup::SpriteList AssetLookup::LoadSprites(std::string_view name) {
    return engine::Resources::LoadAll<engine::Sprite>(Cat({"Images/", name}));
}

AssetLookup::SpritePtr AssetLookup::LoadSpriteIcon(std::string_view name_id) {
    if (name_id.empty()) return TestSprite();
    if (name_id == NameIds::NAME_ID_SALESMAN_CURRENCY)
        return engine::Port<SalesmanCurrencyPort>::Get().CurrencyIcon();
    // Every crop of a kind asks for its seed's icon.
    SpritePtr found = IconMemo().Get(name_id, [name_id] { return FindImage(Cat({"Icons/", name_id})); });
    return found ? found : TestSprite();
}

AssetLookup::SpritePtr AssetLookup::LoadSpriteLogo(std::string_view name) {
    if (name.empty()) return TestSprite();
    return LoadSprite(Cat({"Logo/", name}), false);
}

AssetLookup::SpritePtr AssetLookup::LoadSpriteCharacter(std::string_view name) {
    if (name.empty()) return TestSprite();
    return FindSprite(Cat({"Images/Characters/", name}),
                      Cat({START_PREFIX, "images/characters/", name, ".png"}),
                      Cat({MAIN_PREFIX, "images/characters/", name, ".png"}));
}

AssetLookup::SpritePtr AssetLookup::LoadSpriteSlide(std::string_view name) {
    if (name.empty()) return TestSprite();
    return FindSprite(Cat({"Images/Slides/", name}), Cat({START_PREFIX, "images/slides/", name, ".png"}),
                      Cat({MAIN_PREFIX, "images/slides/", name, ".png"}));
}

AssetLookup::SpritePtr AssetLookup::LoadSpriteOutmap(std::string_view name, bool nullAllowed) {
    if (SpritePtr found =
            FindSprite(Cat({"Images/Outmaps/", name}), Cat({START_PREFIX, "images/outmaps/", name, ".png"}),
                       Cat({MAIN_PREFIX, "images/outmaps/", name, ".png"})))
        return found;
    return nullAllowed ? nullptr : TestSprite();
}

AssetLookup::SpritePtr AssetLookup::LoadSpriteBase(std::string_view name, std::string_view folder,
                                                   bool nullAllowed) {
    const std::string path = Cat({"Images/", folder, "/", name});
    const std::string lower = engine::ToLowerAscii(path);
    if (SpritePtr found =
            FindSprite(path, Cat({START_PREFIX, lower, ".png"}), Cat({MAIN_PREFIX, lower, ".png"})))
        return found;
    return nullAllowed ? nullptr : TestSprite();
}

AssetLookup::SpritePtr AssetLookup::LoadSkeletonMaskImage(std::string_view name_id, std::string_view type) {
    const std::string m = Cat({type, "/", name_id});
    return FindSprite(Cat({"MapObjectMaskImages/", m}),
                      Cat({START_PREFIX, "mapobjectmaskimages/", m, ".png"}),
                      Cat({MAIN_PREFIX, "mapobjectmaskimages/", m, ".png"}));
}

// --- skeletons, clips, sounds, templates, texts -----------------------------------------------

std::shared_ptr<const engine::SkeletonData> AssetLookup::LoadSkeletonDataAsset(std::string_view name_id,
                                                                               std::string_view type,
                                                                               bool ui) {
    // Every building of a kind asks for its skeleton.
    const std::string s = Cat({type, "s/", name_id, "/", name_id, ui ? "_ui" : "", "_SkeletonData"});
    return SkeletonMemo().Get(s, [&s] {
        const std::string folder = engine::ToLowerAscii(SKELETON_FOLDER);
        return FromStores<engine::SkeletonData>(Cat({SKELETON_FOLDER, "/", s}),
                                                Cat({START_PREFIX, folder, "/", s, SKELETON_DATA_ENDING}),
                                                Cat({MAIN_PREFIX, folder, "/", s, SKELETON_DATA_ENDING}));
    });
}

std::shared_ptr<const engine::AnimationClip> AssetLookup::LoadAnimation(std::string_view name_id,
                                                                        std::string_view clip) {
    static std::string key;
    key.assign(name_id).append("/").append(clip);
    return ClipMemo().Get(key, [&] {
        return FromStores<engine::AnimationClip>(
            Cat({"Animations/", name_id, "/", clip}),
            Cat({START_PREFIX, "animations/", name_id, "/", clip, CLIP_ENDING}),
            Cat({MAIN_PREFIX, "animations/", name_id, "/", clip, CLIP_ENDING}));
    });
}

std::shared_ptr<const engine::AnimationClip> AssetLookup::LoadSkeletonAnimation(std::string_view type,
                                                                                std::string_view name_id,
                                                                                std::string_view clip) {
    const std::string a = Cat({type, "s/", name_id, "/", clip});
    const std::string folder = engine::ToLowerAscii(SKELETON_FOLDER);
    return FromStores<engine::AnimationClip>(Cat({SKELETON_FOLDER, "/", a}),
                                             Cat({START_PREFIX, folder, "/", a, CLIP_ENDING}),
                                             Cat({MAIN_PREFIX, folder, "/", a, CLIP_ENDING}));
}

std::shared_ptr<const engine::AudioClip> AssetLookup::LoadAudioClip(std::string_view name) {
    return engine::Audio::LoadClip(name);
}

std::shared_ptr<const engine::Template> AssetLookup::LoadTemplate(std::string_view name) {
    // Every map object of a type word is made from that word's template.
    return TemplateMemo().Get(name, [name] {
        return engine::Resources::Load<engine::Template>(Cat({TEMPLATES_FOLDER, "/", name}));
    });
}

engine::Task AssetLookup::LoadTemplateAsync(std::string name, TemplateCallback callback,
                                            std::string bundleName) {
    co_await engine::EndOfFrame();
    const std::string path = Cat({TEMPLATES_FOLDER, "/", name});
    const std::string lower = engine::ToLowerAscii(path);
    auto found = FromStores<engine::Template>(path, Cat({START_PREFIX, lower, TEMPLATE_ENDING}),
                                              Cat({MAIN_PREFIX, lower, TEMPLATE_ENDING}));
    if (found && callback) callback(found);
}

std::shared_ptr<const engine::TextAsset> AssetLookup::LoadTextAsset(std::string_view innerPath,
                                                                    std::string_view ending) {
    if (!MainManager::m_StaticAssetBundleStart) return nullptr;
    return MainManager::m_StaticAssetBundleStart->LoadAsset<engine::TextAsset>(
        Cat({MAIN_PREFIX, engine::ToLowerAscii(innerPath), ending}));
}

AssetLookup::SpriteList AssetLookup::LoadSpritesMap(std::string_view name) {
    return LoadSprites(Cat({"MapObjects/", name}));
}
AssetLookup::SpriteList AssetLookup::LoadSpritesIcon(std::string_view name) {
    return LoadSprites(Cat({"Icons/", name}));
}
AssetLookup::SpriteList AssetLookup::LoadSpritesShadow(std::string_view name) {
    return LoadSprites(Cat({"Shadows/", name}));
}
AssetLookup::SpriteList AssetLookup::LoadSpritesGrass(std::string_view name) {
    return LoadSprites(Cat({"Grasses/", name}));
}
AssetLookup::SpriteList AssetLookup::LoadSpritesGround(std::string_view name) {
    return LoadSprites(Cat({"Grounds/", name}));
}

// --- cached families --------------------------------------------------------------------------

const std::vector<std::string>& AssetLookup::StartBundleAssetNames() {
    if (m_StaticAssetBundleStartAssetNameList.empty() && MainManager::m_StaticAssetBundleStart)
        m_StaticAssetBundleStartAssetNameList = MainManager::m_StaticAssetBundleStart->GetAllAssetNames();
    return m_StaticAssetBundleStartAssetNameList;
}

AssetLookup::SpriteCache AssetLookup::BuildCache(std::string_view builtInFolder,
                                                 std::string_view startFolder) {
    SpriteCache cache;
    for (const SpritePtr& sprite : LoadSprites(builtInFolder))
        if (sprite) cache.emplace(sprite->name(), sprite);
    if (MainManager::m_StaticAssetBundleStart) {
        const std::string folder = Cat({START_PREFIX, "images/", startFolder, "/"});
        for (const std::string& path : StartBundleAssetNames()) {
            if (path.find(folder) == std::string::npos || !path.ends_with(".png")) continue;
            for (const SpritePtr& sprite :
                 MainManager::m_StaticAssetBundleStart->LoadAssetWithSubAssets<engine::Sprite>(path))
                if (sprite) cache[sprite->name()] = sprite;
        }
    }
    return cache;
}

AssetLookup::SpritePtr AssetLookup::LoadSpriteMap(std::string_view name) {
    // The placeholder is not an answer of the map pictures: it is asked for again, so that a
    // placeholder loaded anew is the one handed out.
    SpritePtr found = MapPictureMemo().Get(name, [name]() -> SpritePtr {
        if (auto builtIn = engine::Resources::Load<engine::Sprite>(Cat({"Images/MapObjects/", name})))
            return builtIn;
        if (!m_MapSprites) {
            std::optional<engine::HeldEffects::Hold> ahead;
            if (g_LookingAhead > 0) ahead.emplace(MapCacheLines());
            m_MapSprites = BuildCache("MapObjects/", "mapobjects");
        }
        auto it = m_MapSprites->find(name);
        return it != m_MapSprites->end() ? it->second : nullptr;
    });
    if (g_LookingAhead == 0 && !MapCacheLines().empty() &&
        !engine::Resources::Load<engine::Sprite>(Cat({"Images/MapObjects/", name})))
        MapCacheLines().Apply();
    return found ? found : TestSprite();
}

AssetLookup::SpritePtr AssetLookup::LoadSpriteGrass(std::string_view name) {
    // Every object on a land patch asks for its kind's land picture.
    SpritePtr found = GrassPictureMemo().Get(name, [name]() -> SpritePtr {
        if (auto builtIn = engine::Resources::Load<engine::Sprite>(Cat({"Images/Grasses/", name})))
            return builtIn;
        if (!m_GrassesSprites) {
            std::optional<engine::HeldEffects::Hold> ahead;
            if (g_LookingAhead > 0) ahead.emplace(GrassCacheLines());
            m_GrassesSprites = BuildCache("Grasses/", "grasses");
        }
        auto it = m_GrassesSprites->find(name);
        return it != m_GrassesSprites->end() ? it->second : nullptr;
    });
    if (g_LookingAhead == 0 && !GrassCacheLines().empty() &&
        !engine::Resources::Load<engine::Sprite>(Cat({"Images/Grasses/", name})))
        GrassCacheLines().Apply();
    return found;
}

AssetLookup::SpritePtr AssetLookup::LoadSpriteShadow(std::string_view name) {
    if (!m_ShadowsSprites) {
        std::optional<engine::HeldEffects::Hold> ahead;
        if (g_LookingAhead > 0) ahead.emplace(ShadowCacheLines());
        m_ShadowsSprites.emplace();
        for (const SpritePtr& sprite : LoadSpritesShadow(""))
            if (sprite) (*m_ShadowsSprites)[sprite->name()] = sprite;
    }
    if (g_LookingAhead == 0 && !ShadowCacheLines().empty()) ShadowCacheLines().Apply();
    auto it = m_ShadowsSprites->find(name);
    return it != m_ShadowsSprites->end() ? it->second : nullptr;
}

AssetLookup::SpritePtr AssetLookup::LoadSpriteShadowRotated(std::string_view name) {
    return LoadSpriteShadow(Cat({name, "_r"}));
}

AssetLookup::SpritePtr AssetLookup::LoadSpriteGround(std::string_view name) {
    if (!m_GroundsSprites) {
        m_GroundsSprites.emplace();
        for (const SpritePtr& sprite : LoadSpritesGround(""))
            if (sprite) m_GroundsSprites->emplace(sprite->name(), sprite);
    }
    auto it = m_GroundsSprites->find(name);
    return it != m_GroundsSprites->end() ? it->second : nullptr;
}

// --- bundle content ---------------------------------------------------------------------------

bool AssetLookup::IsAssetBundleExclusion(std::string_view name_id, std::optional<std::string_view> type) {
    const std::string word = type ? std::string(*type) : NameIds::GetNameType(name_id);
    if (word == NameIds::TYPE_OUTMAP || word == NameIds::TYPE_STORAGE) return true;
    return std::find(ASSET_BUNDLE_EXCLUSIONS.begin(), ASSET_BUNDLE_EXCLUSIONS.end(), name_id) !=
           ASSET_BUNDLE_EXCLUSIONS.end();
}

bool AssetLookup::IsAssetBundleExclusionSkeleton(std::string_view name_id,
                                                 std::optional<std::string_view> type) {
    const std::string word = type ? std::string(*type) : NameIds::GetNameType(name_id);
    if (word != NameIds::TYPE_ANIMAL && word != NameIds::TYPE_PRODUCTION) return true;
    return std::find(ASSET_BUNDLE_SKELETON_EXCLUSIONS.begin(), ASSET_BUNDLE_SKELETON_EXCLUSIONS.end(),
                     name_id) != ASSET_BUNDLE_SKELETON_EXCLUSIONS.end();
}

// --- remote icons -----------------------------------------------------------------------------

AssetLookup::BaseItem::BaseItem(std::string_view nameId)
    : name_id(records::ServerCore::GetNameId_Client(std::string(nameId))),
      server_name_id(records::ServerCore::GetNameId_Server(name_id)) {}

AssetLookup::BaseItem::BaseItem(const records::Item& item)
    : name_id(item.name_id), server_name_id(records::ServerCore::GetNameId_Server(item.name_id)) {}

namespace {
// The name ids whose icon entry a hold keeps already, sorted. A list: the names are short and
// few, and it is freed in the step that makes the held effects, with nearly nothing to free.
struct HeldIconNames {
    std::vector<std::string> names;
    // Notes the name; false when it was noted already.
    bool Insert(const std::string& name) {
        const auto at = std::lower_bound(names.begin(), names.end(), name);
        if (at != names.end() && *at == name) return false;
        names.insert(at, name);
        return true;
    }
};
}  // namespace

void AssetLookup::BaseItem::AddNewBaseItem(const records::Item& item) {
    // Under a hold (a build made ahead of its step) the entry is made now and registered when the
    // held effects are made, as if the item had been built then.
    if (engine::HeldEffects* held = engine::HeldEffects::Current()) {
        // Registering keeps the first entry of a name id and only the statics' reset takes entries
        // out, so an item whose name id the hold has met keeps no effect: a catalogue builds
        // thousands of items of a few dozen names.
        if (!held->Note<HeldIconNames>().Insert(item.name_id)) return;
        held->Add([entry = std::make_shared<BaseItem>(item)] {
            itemDictionary.try_emplace(entry->name_id, entry);
        });
        return;
    }
    if (itemDictionary.find(item.name_id) != itemDictionary.end()) return;
    itemDictionary.emplace(item.name_id, std::make_shared<BaseItem>(item));
}

namespace {
// Every item made with a name id enters it in the icon cache (nothing is downloaded then). The
// registration lasts the process: the statics' reset empties the cache, not its source.
const engine::EventToken itemIcons = records::Item::Created().Add(&AssetLookup::BaseItem::AddNewBaseItem);
}  // namespace

AssetLookup::BaseItem& AssetLookup::BaseItem::GetBaseItem(std::string_view nameId) {
    const std::string client = records::ServerCore::GetNameId_Client(std::string(nameId));
    auto it = itemDictionary.find(client);
    if (it == itemDictionary.end())
        it = itemDictionary.emplace(client, std::make_shared<BaseItem>(client)).first;
    return *it->second;
}

void AssetLookup::BaseItem::SetBaseItem(engine::RawImage* image, const Callback& callback) {
    if (image != nullptr && m_DefaultIcon) {
        image->SetTexture(m_DefaultIcon);
        if (callback) callback();
        return;
    }
    if (image != nullptr) {
        const engine::Ref<engine::RawImage> ref(image);
        if (std::find(goodAvatarList.begin(), goodAvatarList.end(), ref) == goodAvatarList.end())
            goodAvatarList.push_back(ref);
        image->SetTexture(nullptr);
    }
    if (isOnLoadInfo) return;
    isOnLoadInfo = true;
    // The entry lives as long as the process (itemDictionary keeps it).
    const bool asked = engine::Port<ServerPort>::Get().RequestIcon(
        server_name_id + ".png",
        [this, callback](std::shared_ptr<const engine::Texture> icon) { OnIcon(std::move(icon), callback); });
    if (!asked) OnIcon(nullptr, callback);
}

void AssetLookup::BaseItem::OnIcon(std::shared_ptr<const engine::Texture> icon, const Callback& callback) {
    isOnLoadInfo = false;
    m_DefaultIcon = std::move(icon);
    for (const auto& ref : goodAvatarList)
        if (engine::RawImage* image = ref.Get()) image->SetTexture(m_DefaultIcon);
    goodAvatarList.clear();
    if (callback) callback();
}

void AssetLookup::BaseItem::UnsetBaseItem(engine::RawImage* image) {
    const engine::Ref<engine::RawImage> ref(image);
    goodAvatarList.erase(std::remove(goodAvatarList.begin(), goodAvatarList.end(), ref),
                         goodAvatarList.end());
}

namespace {
// The bundles, their asset lists and the sprite and icon caches are kept across restarts.
const engine::RegisterReset assetReset(GameStatics(), "asset bundles and caches", engine::ResetStage::State,
                                       [] {
                                           MainManager::m_StaticAssetBundleStart.reset();
                                           MainManager::m_StaticAssetBundle.reset();
                                           MainManager::m_StaticAssetBundleStartAssetNameList.clear();
                                           MainManager::m_MapSprites.reset();
                                           MainManager::m_GrassesSprites.reset();
                                           MainManager::m_ShadowsSprites.reset();
                                           MainManager::m_GroundsSprites.reset();
                                           MapPictureMemo().Clear();
                                           GrassPictureMemo().Clear();
                                           TestSpriteMemo().Clear();
                                           IconMemo().Clear();
                                           ClipMemo().Clear();
                                           SkeletonMemo().Clear();
                                           TemplateMemo().Clear();
                                           MapCacheLines() = {};
                                           ShadowCacheLines() = {};
                                           GrassCacheLines() = {};
                                           MainManager::BaseItem::itemDictionary.clear();
                                       });
}  // namespace

}  // namespace farm
