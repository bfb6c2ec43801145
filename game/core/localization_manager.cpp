/*
 * Fills one table of texts and answers every lookup from it. Initialize empties the table and
 * loads either the given object or the built-in texts, both through SetJsonNode, which cleans line
 * breaks once at load time. Plural, count, hint, title and achievement texts build or pick a key
 * and then go through GetText, the one place where a text is formatted. The current language is
 * chosen apart from the table: it steers the built-in file and the plural rule, and giving
 * Initialize an object does not change it, so UpdateLang has to be called for that.
 */
#include "game/core/localization_manager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <utility>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/store/device_store.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/salesman_currency_port.h"
#include "game/core/store_manager.h"
#include "game/records/farming_records.h"
#include "game/records/social_records.h"

namespace farm {
namespace {

constexpr std::string_view LINE_BREAK_MARK = "<br/>";

// The search resumes one past the inserted line break, so "a<br/><br/>b" becomes a, two line
// breaks and b. Only this exact spelling of the mark is replaced.
std::string ReplaceLineBreaks(std::string text) {
    for (std::size_t at = text.find(LINE_BREAK_MARK); at != std::string::npos;
         at = text.find(LINE_BREAK_MARK, at + 1))
        text.replace(at, LINE_BREAK_MARK.size(), "\n");
    return text;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is required: toupper is undefined for negative values, which the
    // bytes of non-ASCII text have where char is signed.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string UpperFirst(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

void LocalizationManager::Initialize(const engine::JsonNode& texts) {
    // Must come before loading, since SetJsonNode never overwrites a key and old texts would
    // otherwise survive.
    m_Texts.clear();
    if (texts.IsObject()) {
        SetJsonNode(texts);
        return;
    }
    // An absent or null node is an ordinary request for the built-in texts; only a value of
    // another kind is worth a warning.
    if (!texts.IsNone() && !texts.IsNull())
        engine::Log::Warning("LocalizationManager: the texts are not an object; the built-in texts are used");
    m_LangSname = systemLangSname();
    if (LoadBuiltIn(m_LangSname)) return;
    const std::string& fallback = LOCAL_LANG_SNAMES.front();
    // Skips a second attempt when the chosen language is already the fallback. When the fallback
    // texts are loaded, m_LangSname still names the chosen language.
    if (m_LangSname != fallback) {
        engine::Log::Warning("LocalizationManager: no built-in texts for ", m_LangSname, "; the ", fallback,
                             " texts are used");
        if (LoadBuiltIn(fallback)) return;
    }
    engine::Log::Error("LocalizationManager: the built-in ", fallback,
                       " texts are missing; keys show as text");
}

// A failure leaves the table untouched, so the caller can go on to the fallback language. A
// missing asset is not logged here, because the caller reports it.
bool LocalizationManager::LoadBuiltIn(const std::string& sname) {
    const auto asset = engine::Resources::Load<engine::TextAsset>(BUILT_IN_FOLDER + sname);
    if (!asset) return false;
    const engine::JsonNode table = engine::JsonNode::Parse(asset->text);
    if (!table.IsObject()) {
        engine::Log::Error("LocalizationManager: the built-in texts of ", sname, " are not a JSON object");
        return false;
    }
    SetJsonNode(table);
    return true;
}

void LocalizationManager::SetJsonNode(const engine::JsonNode& object) {
    if (!object.IsObject()) return;
    for (const engine::JsonMember& member : object) {
        std::string key(member.key);
        // Tested before the text is read and converted, so a repeated key costs no further work
        // and its first text stays.
        if (m_Texts.count(key) != 0) continue;
        std::string text = member.value.AsString();
        if (!text.empty()) text = ReplaceLineBreaks(std::move(text));
        m_Texts.emplace(std::move(key), std::move(text));
    }
}

void LocalizationManager::UpdateLang() {
    m_LangSname = systemLangSname();
}

// Returns a copy, and the answer can change once the settings arrive, so positions and choices
// made from an earlier list may no longer hold.
std::vector<std::string> LocalizationManager::lang_snames() const {
    if (const MainManager* main = MainManager::Singleton();
        main != nullptr && !main->settings.languages.empty())
        return main->settings.languages;
    return LOCAL_LANG_SNAMES;
}

std::string LocalizationManager::systemLangSname() const {
    const engine::DeviceStore& store = engine::DeviceStore::Current();
    std::string preferred =
        store.HasKey(KEY) ? store.GetString(KEY) : LanguageName(engine::Os::SystemLanguage());
    const std::vector<std::string> list = lang_snames();
    // A stored choice outside the list is not replaced by the device's language but by the first
    // entry: a stored "FRENCH" with the list ENGLISH, GERMAN gives ENGLISH. An unknown system
    // language, which arrives as an empty name, ends the same way.
    if (std::find(list.begin(), list.end(), preferred) != list.end()) return preferred;
    return list.empty() ? LOCAL_LANG_SNAMES.front() : list.front();
}

int LocalizationManager::langIndex() const {
    const std::vector<std::string> list = lang_snames();
    const auto it = std::find(list.begin(), list.end(), m_LangSname);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::string LocalizationManager::GetLanguageTitle(std::string_view sname) const {
    // The co-op settings' language list names each language's title text.
    for (const records::CoopLanguage& language : records::CoopLanguages::languageList)
        if (language.sname == sname) return GetText(language.localeTitle).value_or("");
    return std::string(sname);
}

std::optional<std::string> LocalizationManager::GetText(std::string_view key,
                                                        std::span<const engine::FormatArg> args) const {
    // The running event's title takes precedence over the table; when the port has none, the key
    // is looked up like any other.
    if (key == MainManager::NAME_ID_SALESMAN_CURRENCY) {
        if (std::optional<std::string> text = engine::Port<SalesmanCurrencyPort>::Get().CurrencyText())
            return text;
    }
    const auto it = m_Texts.find(std::string(key));
    // A missing key still returns a text and ignores the arguments, so an empty result from
    // GetText means that formatting failed, not that the key is absent.
    if (it == m_Texts.end()) return MissingText(key);
    std::optional<std::string> text = engine::Format(it->second, args);
    if (!text)
        engine::Log::Warning("LocalizationManager: the text of ", key, " does not format with ", args.size(),
                             " arguments");
    return text;
}

std::optional<std::string> LocalizationManager::GetPluralText(std::string_view key, long long count,
                                                              std::span<const engine::FormatArg> args) const {
    const std::string_view category = PluralCategory(m_LangSname, count);
    // For a Russian count of 3 the forms tried are "#few" and then "#other". When the category is
    // itself "other", the same key is just looked up twice.
    for (const std::string_view form : {category, std::string_view("other")}) {
        const std::string formKey = std::string(key) + "#" + std::string(form);
        // The table is asked directly because GetText would answer a missing form with its key as
        // text and end the search too early. A form that exists but does not format is returned as
        // no text, without trying the next one.
        if (m_Texts.contains(formKey)) return GetText(formKey, args);
    }
    return GetText(key, args);
}

std::string LocalizationManager::GetCountText(std::string_view name_id, long long count) const {
    const std::string key(name_id);
    // The "#other" form is the sign that an item has plural forms; an item with only "#one" takes
    // the plain line below. The count is passed twice, first to choose the form and then to fill
    // its placeholder. A form that does not format also falls through to the plain line.
    if (m_Texts.contains(key + "#other"))
        if (std::optional<std::string> text = GetPluralText(key, count, count)) return *text;
    return std::to_string(count) + " " + GetText(key).value_or(key);
}

std::string_view LocalizationManager::PluralCategory(std::string_view langSname, long long count) {
    // Negating in unsigned arithmetic keeps the lowest long long valid, whose positive value does
    // not fit the signed type. So -1 counts like 1.
    const unsigned long long n =
        count < 0 ? 0ULL - static_cast<unsigned long long>(count) : static_cast<unsigned long long>(count);
    const unsigned long long mod10 = n % 10, mod100 = n % 100;
    // The last digit decides, except for 12 to 14: 22 and 104 qualify, 12 and 113 do not.
    const bool fewEnding = mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14);
    const auto is = [langSname](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), langSname) != names.end();
    };
    if (is({"CHINESE", "JAPANESE", "KOREAN", "THAI", "VIETNAMESE", "INDONESIAN"})) return "other";
    if (is({"FRENCH", "PORTUGUESE"})) return n <= 1 ? "one" : "other";
    // Endings decide here, so 21 is "one", 22 is "few", and 11 and 25 are "many".
    if (is({"RUSSIAN", "UKRAINIAN", "BELARUSIAN", "SERBOCROATIAN"})) {
        if (mod10 == 1 && mod100 != 11) return "one";
        return fewEnding ? "few" : "many";
    }
    // Only the number 1 itself is "one", so 21 is "many" here, while 22 is still "few".
    if (is({"POLISH"})) return n == 1 ? "one" : fewEnding ? "few" : "many";
    // The whole number is compared, not its ending: 3 is "few" but 23 is "other".
    if (is({"CZECH", "SLOVAK"})) return n == 1 ? "one" : n >= 2 && n <= 4 ? "few" : "other";
    return n == 1 ? "one" : "other";
}

// A hint that the table lacks still gives a text, so a result does not prove that the hint exists:
// "old_barn" would show as "hint old barn".
std::optional<std::string> LocalizationManager::GetHint(std::string_view key) const {
    return GetText("hint_" + std::string(key));
}

std::optional<std::string> LocalizationManager::GetAchievementDescription(const std::string& icon,
                                                                          const std::string& category) const {
    const std::string name = GetText(icon).value_or("");
    if (category == "plants") return GetText("ACHIEVEMENTS_WINDOW_NODE_AGRO_TEXT", name);
    if (category == "trees") {
        // The display name of the tree's fruit (its first drop), then the tree's.
        std::string fruit;
        const StoreManager* store = StoreManager::Singleton();
        const records::TreeInfo* tree = store ? store->trees_info.Find(icon) : nullptr;
        if (tree != nullptr && !tree->drop_resources.empty())
            fruit = GetText(tree->drop_resources.front().name_id).value_or("");
        else
            engine::Log::Warning(
                "LocalizationManager: no catalogue tree with a drop for the achievement icon ", icon);
        // The fruit fills placeholder 0 and the tree placeholder 1, whereas the recipe text below
        // takes the icon's own name first. Without a catalogue record the fruit is empty and the
        // line is still built.
        return GetText("ACHIEVEMENTS_WINDOW_NODE_TREE_TEXT", fruit, name);
    }
    if (category == "animalgoods")
        return GetText("ACHIEVEMENTS_WINDOW_NODE_ANIMAL_TEXT", UpperFirst(MainManager::GetSubNameType(icon)));
    if (category == "recipes") {
        // The product's display name, then that of the building that makes it.
        std::string building;
        const MainManager* main = MainManager::Singleton();
        const records::ProductInfo* product = main ? main->tables().products_info.Find(icon) : nullptr;
        if (product != nullptr)
            building = GetText(product->building_name_id).value_or("");
        else
            engine::Log::Warning("LocalizationManager: no catalogue product for the achievement icon ", icon);
        return GetText("ACHIEVEMENTS_WINDOW_NODE_RECIPE_TEXT", name, building);
    }
    if (category == "fishing") return GetText("ACHIEVEMENTS_WINDOW_NODE_FISH_TEXT");
    // The icon becomes part of the key, so "daily_gift" looks up
    // "ACHIEVEMENTS_WINDOW_NODE_DAILY_GIFT".
    if (category == "activity") return GetText("ACHIEVEMENTS_WINDOW_NODE_" + Upper(icon));
    return std::nullopt;
}

std::string LocalizationManager::MissingText(std::string_view key) {
    std::string out(key);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

// The names have to match the entries of the language list and the names tested in PluralCategory
// letter for letter. Codes are compared whole and in lower case, so "en-US" gives an empty name.
std::string LocalizationManager::LanguageName(std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 40> NAMES = {{
        {"af", "AFRIKAANS"},  {"ar", "ARABIC"},     {"eu", "BASQUE"},    {"be", "BELARUSIAN"},
        {"bg", "BULGARIAN"},  {"ca", "CATALAN"},    {"zh", "CHINESE"},   {"cs", "CZECH"},
        {"da", "DANISH"},     {"nl", "DUTCH"},      {"en", "ENGLISH"},   {"et", "ESTONIAN"},
        {"fo", "FAROESE"},    {"fi", "FINNISH"},    {"fr", "FRENCH"},    {"de", "GERMAN"},
        {"el", "GREEK"},      {"he", "HEBREW"},     {"hu", "HUNGARIAN"}, {"is", "ICELANDIC"},
        {"id", "INDONESIAN"}, {"it", "ITALIAN"},    {"ja", "JAPANESE"},  {"ko", "KOREAN"},
        {"lv", "LATVIAN"},    {"lt", "LITHUANIAN"}, {"nb", "NORWEGIAN"}, {"pl", "POLISH"},
        {"pt", "PORTUGUESE"}, {"ro", "ROMANIAN"},   {"ru", "RUSSIAN"},   {"sr", "SERBOCROATIAN"},
        {"sk", "SLOVAK"},     {"sl", "SLOVENIAN"},  {"es", "SPANISH"},   {"sv", "SWEDISH"},
        {"th", "THAI"},       {"tr", "TURKISH"},    {"uk", "UKRAINIAN"}, {"vi", "VIETNAMESE"},
    }};
    for (const auto& [c, name] : NAMES)
        if (c == code) return std::string(name);
    // Further codes that share a name with "nb" and "sr" in the table.
    if (code == "no" || code == "nn") return "NORWEGIAN";
    if (code == "hr" || code == "bs") return "SERBOCROATIAN";
    return {};
}

}  // namespace farm
