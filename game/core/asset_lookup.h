#pragma once
// Asset lookup: sprites, skeletons, masks, clips, sounds, templates and texts found by a path
// built from a name id. Defined in game/core/assets.cpp.
//
// Three stores are searched in this order: the built-in resources, the start bundle, the main
// bundle (m_StaticAssetBundleStart, m_StaticAssetBundle). Built-in paths are as given; bundle
// paths are "assets/assetsbundlestart/..." and "assets/assetsbundle/..." with the extension of
// the stored file. Where nothing is found most sprite loaders give the placeholder sprite, the
// first sprite of the built-in "Images/test". No loader reports a miss.
//
// The lookups live in struct AssetLookup at namespace level; MainManager derives from it
// (MainManager::LoadSpriteIcon, MainManager::BaseItem, ...).

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "game/records/records.h"

namespace engine {
class AnimationClip;
class AudioClip;
class RawImage;
class SkeletonData;
class Sprite;
class Template;
struct Texture;
struct TextAsset;
}  // namespace engine

namespace farm {

struct AssetLookup {
    using SpritePtr = std::shared_ptr<const engine::Sprite>;
    using SpriteList = std::vector<SpritePtr>;
    using SpriteCache = std::map<std::string, SpritePtr, std::less<>>;

    static constexpr const char* TEST_SPRITE_NAME = "test";
    // The folders of skeletons and of templates among the built-in resources.
    static constexpr const char* SKELETON_FOLDER = "Skeletons";
    static constexpr const char* TEMPLATES_FOLDER = "Templates";
    // File endings inside the bundles.
    static constexpr const char* SKELETON_DATA_ENDING = ".json";
    static constexpr const char* CLIP_ENDING = ".anim";
    static constexpr const char* TEMPLATE_ENDING = ".json";

    // The objects whose assets, and whose skeletons, are not in the bundles.
    static constexpr std::array<std::string_view, 4> ASSET_BUNDLE_EXCLUSIONS = {
        "production_feed_mill", "production_workshop", "animal_chicken_white", "animal_cow_white"};
    static constexpr std::array<std::string_view, 6> ASSET_BUNDLE_SKELETON_EXCLUSIONS = {
        "production_feed_mill", "production_workshop", "animal_chicken_white",
        "animal_cow_white",     "animal_chicken",      "animal_cow"};

    // The paths of every asset of the start bundle, read the first time a cache needs them (again
    // while empty).
    static inline std::vector<std::string> m_StaticAssetBundleStartAssetNameList;
    // The four sprite caches; absent until their loader is first called.
    static inline std::optional<SpriteCache> m_MapSprites;
    static inline std::optional<SpriteCache> m_GrassesSprites;
    static inline std::optional<SpriteCache> m_ShadowsSprites;
    static inline std::optional<SpriteCache> m_GroundsSprites;

    // The placeholder sprite; null when the built-in resources lack it.
    static SpritePtr TestSprite();

    static SpritePtr LoadSpriteIcon(std::string_view name_id);
    static SpritePtr LoadSpriteLogo(std::string_view name);
    static SpritePtr LoadSpriteCharacter(std::string_view name);
    static SpritePtr LoadSpriteSlide(std::string_view name);
    static SpritePtr LoadSpriteOutmap(std::string_view name, bool nullAllowed);
    // P = "Images/{folder}/{name}"; in the bundles P in lower case + ".png".
    static SpritePtr LoadSpriteBase(std::string_view name, std::string_view folder, bool nullAllowed);

    static std::shared_ptr<const engine::SkeletonData> LoadSkeletonDataAsset(std::string_view name_id,
                                                                             std::string_view type, bool ui);
    static SpritePtr LoadSkeletonMaskImage(std::string_view name_id, std::string_view type);
    // An animation clip ("Animations/{name id}/{clip}"), or a skeleton's animation clip
    // ("Skeletons/{type}s/{name id}/{clip}"); null when no store holds it.
    static std::shared_ptr<const engine::AnimationClip> LoadAnimation(std::string_view name_id,
                                                                      std::string_view clip);
    static std::shared_ptr<const engine::AnimationClip> LoadSkeletonAnimation(std::string_view type,
                                                                              std::string_view name_id,
                                                                              std::string_view clip);

    // Built-in only.
    static std::shared_ptr<const engine::AudioClip> LoadAudioClip(std::string_view name);
    static std::shared_ptr<const engine::Template> LoadTemplate(std::string_view name);
    static SpriteList LoadSpritesMap(std::string_view name);
    static SpriteList LoadSpritesIcon(std::string_view name);
    static SpriteList LoadSpritesShadow(std::string_view name);
    static SpriteList LoadSpritesGrass(std::string_view name);
    static SpriteList LoadSpritesGround(std::string_view name);

    // The cached families.
    static SpritePtr LoadSpriteMap(std::string_view name);
    static SpritePtr LoadSpriteGrass(std::string_view name);
    static SpritePtr LoadSpriteShadow(std::string_view name);
    static SpritePtr LoadSpriteShadowRotated(std::string_view name);
    static SpritePtr LoadSpriteGround(std::string_view name);

    // A template looked up at the end of the current frame; the callback runs only when one is
    // found. The bundle name takes no part in the lookup.
    using TemplateCallback = std::function<void(const std::shared_ptr<const engine::Template>&)>;
    static engine::Task LoadTemplateAsync(std::string name, TemplateCallback callback,
                                          std::string bundleName);
    // A text asset of the start bundle alone, under "assets/assetsbundle/" + the inner path in lower
    // case + the ending; null without a start bundle.
    static std::shared_ptr<const engine::TextAsset> LoadTextAsset(std::string_view innerPath,
                                                                  std::string_view ending);

    // The type word (from the name id when none is given) is "outmap" or "storage", or the name id is
    // one of ASSET_BUNDLE_EXCLUSIONS.
    static bool IsAssetBundleExclusion(std::string_view name_id, std::optional<std::string_view> type);
    // The type word is neither "animal" nor "production", or the name id is one of
    // ASSET_BUNDLE_SKELETON_EXCLUSIONS.
    static bool IsAssetBundleExclusionSkeleton(std::string_view name_id,
                                               std::optional<std::string_view> type);

    // One remote icon per item kind, downloaded from the server's "assets/" at most once at a time
    // and kept for the run once it arrived.
    class BaseItem {
    public:
        using Callback = std::function<void()>;

        std::string name_id;         // the client name id
        std::string server_name_id;  // the icon file is named after it
        std::shared_ptr<const engine::Texture> m_DefaultIcon;
        std::vector<engine::Ref<engine::RawImage>> goodAvatarList;
        bool isOnLoadInfo = false;

        // Every icon entry of the process, by client name id.
        static inline std::map<std::string, std::shared_ptr<BaseItem>, std::less<>> itemDictionary;

        // From a name id taken in its client form, or from an item's name id as it stands.
        explicit BaseItem(std::string_view nameId);
        explicit BaseItem(const records::Item& item);

        // Registers an entry for the item's name id unless there is one.
        static void AddNewBaseItem(const records::Item& item);
        // The entry of the name id's client form, created and registered when missing.
        static BaseItem& GetBaseItem(std::string_view nameId);

        // Shows the icon on the image: at once when it is loaded (the callback runs), else when its
        // download ends (only the callback of the call that started the download runs then).
        void SetBaseItem(engine::RawImage* image, const Callback& callback);
        // Takes the image off the waiting list.
        void UnsetBaseItem(engine::RawImage* image);

    private:
        BaseItem() = default;
        void OnIcon(std::shared_ptr<const engine::Texture> icon, const Callback& callback);
    };

private:
    // One store lookup of a sprite: built-in P, else the two bundle paths.
    static SpritePtr FindSprite(const std::string& builtIn, const std::string& startPath,
                                const std::string& mainPath);
    static SpritePtr LoadSprite(std::string_view name, bool nullAllowed);
    static SpriteList LoadSprites(std::string_view name);
    static SpriteCache BuildCache(std::string_view builtInFolder, std::string_view startFolder);
    static const std::vector<std::string>& StartBundleAssetNames();
};

}  // namespace farm
