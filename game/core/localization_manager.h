#pragma once
// LocalizationManager: the one table of texts that every window reads, from a text key (upper
// snake case, or an item's name id) to a format string.
//
// At the very start the table holds the built-in texts of the app (resource
// "Localizations/<language>", a JSON object of key and text); once the server's configuration
// has named the languages the player's language is chosen, and the server's texts of that
// language replace the table. A key that the table lacks shows as the key with spaces for the
// underscores, so a missing text never leaves a window empty.
//
// Texts come from the server and are format strings: they are filled only by the composite
// formatter of engine/text/format.h (numbered placeholders), never by a printf-style function, so
// no text can read or write anything beyond the arguments it is given. A text that does not
// format (a placeholder without an argument, an unmatched brace) gives no text at all.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "engine/text/format.h"

namespace farm {

class LocalizationManager : public engine::Behaviour, public engine::SingletonAccess<LocalizationManager> {
public:
    // The device store's key of the chosen language.
    static constexpr const char* KEY = "lang";
    // The languages that ship with the app; the first is the fallback of every lookup.
    static inline const std::vector<std::string> LOCAL_LANG_SNAMES = {"ENGLISH"};
    static constexpr const char* BUILT_IN_FOLDER = "Localizations/";

    // Replaces the table. With an object, the table is filled from it alone. Without one (an empty
    // node, the JSON null, or a reply without texts) the language is chosen again and the
    // built-in texts of that language are loaded; only English ships, so any other language
    // loads the English texts (logged).
    void Initialize(const engine::JsonNode& texts);
    // Adds every member of the object in its order; a key the table holds keeps its text. "<br/>"
    // in a text becomes a line break.
    void SetJsonNode(const engine::JsonNode& object);
    // Chooses the language from the current language list.
    void UpdateLang();

    // The stored choice ("lang"), else the device's system language by its English name in upper
    // case; the entry of the language list equal to it, or the list's first entry.
    std::string systemLangSname() const;
    // The current language (sent with every server request); empty until first chosen.
    const std::string& langSname() const { return m_LangSname; }
    // The position of the current language in the list, -1 when absent.
    int langIndex() const;
    // The server's languages once the settings have named any, else the local list.
    std::vector<std::string> lang_snames() const;  // NOLINT(readability-identifier-naming): the shared name
    // The display title of a language: the text of its co-op language record's title key; the
    // short name itself when no record names it.
    std::string GetLanguageTitle(std::string_view sname) const;
    std::string langTitle() const { return GetLanguageTitle(m_LangSname); }

    // The text of the key filled with the arguments; see the class comment. "cv_point" is the
    // running salesman event's currency title.
    std::optional<std::string> GetText(std::string_view key,
                                       std::span<const engine::FormatArg> args = {}) const;
    template <class... A>
    requires(sizeof...(A) > 0) std::optional<std::string> GetText(std::string_view key, const A&... args)
    const {
        const engine::FormatArg list[] = {engine::FormatArg(args)...};
        return GetText(key, std::span<const engine::FormatArg>(list));
    }
    // The plural forms of a text are texts of their own: the key, "#" and the form's category
    // ("coins#one": "{0} Coin", "coins#other": "{0} Coins"). GetPluralText chooses the form of
    // the count by the current language's rule, falling back to the "other" form and then to the
    // key's own text, and fills it with the arguments.
    std::optional<std::string> GetPluralText(std::string_view key, long long count,
                                             std::span<const engine::FormatArg> args) const;
    template <class... A>
    std::optional<std::string> GetPluralText(std::string_view key, long long count, const A&... args) const {
        if constexpr (sizeof...(A) == 0) {
            return GetPluralText(key, count, std::span<const engine::FormatArg>());
        } else {
            const engine::FormatArg list[] = {engine::FormatArg(args)...};
            return GetPluralText(key, count, std::span<const engine::FormatArg>(list));
        }
    }
    // A count of an item: the form of its name id for the count filled with the count ("1 Coin",
    // "12 Coins"); without forms, the count, a space and the item's name.
    std::string GetCountText(std::string_view name_id, long long count) const;
    // The plural category of a count in a language ("one", "few", "many" or "other"), by the
    // language's rule for whole numbers; a language without a rule of its own counts as English.
    static std::string_view PluralCategory(std::string_view langSname, long long count);

    // GetText("hint_" + key) without arguments.
    std::optional<std::string> GetHint(std::string_view key) const;

    // The line that describes an achievement, by its icon (a name id or an activity word) and
    // category; none for a category outside the known six.
    std::optional<std::string> GetAchievementDescription(const std::string& icon,
                                                         const std::string& category) const;
    template <class AchievementInfo>
    std::optional<std::string> GetAchievementDescription(const AchievementInfo& info) const {
        return GetAchievementDescription(info.icon, info.category);
    }

    // What a key that the table lacks shows: the key with spaces for its underscores.
    static std::string MissingText(std::string_view key);
    // The English name in upper case of a language code ("en" gives ENGLISH, "pt" PORTUGUESE);
    // empty for a code it does not know.
    static std::string LanguageName(std::string_view code);

    std::size_t textCount() const { return m_Texts.size(); }

private:
    // Loads the built-in texts of a language into the empty table; false when it has none.
    bool LoadBuiltIn(const std::string& sname);

    std::unordered_map<std::string, std::string> m_Texts;
    std::string m_LangSname;
};

}  // namespace farm
