#pragma once
// The localized text of a key for the framework's windows, with the table's rule for a key it
// lacks (the key with spaces for its underscores) also when the scene has no localization manager
// or the text does not format.

#include <string>
#include <string_view>

#include "game/core/localization_manager.h"

namespace farm {

template <class... A>
std::string UIText(std::string_view key, const A&... args) {
    const LocalizationManager* texts = LocalizationManager::Singleton();
    std::optional<std::string> text;
    if (texts != nullptr) {
        if constexpr (sizeof...(A) == 0) {
            text = texts->GetText(key);
        } else {
            text = texts->GetText(key, args...);
        }
    }
    return text ? *text : LocalizationManager::MissingText(key);
}

// The form of the key's text for the count (LocalizationManager::GetPluralText), with the same
// rule for a key the table lacks.
template <class... A>
std::string UIPluralText(std::string_view key, long long count, const A&... args) {
    const LocalizationManager* texts = LocalizationManager::Singleton();
    std::optional<std::string> text;
    if (texts != nullptr) text = texts->GetPluralText(key, count, args...);
    return text ? *text : LocalizationManager::MissingText(key);
}

// "1 Coin", "12 Coins": a count of an item (LocalizationManager::GetCountText).
inline std::string UICountText(std::string_view name_id, long long count) {
    const LocalizationManager* texts = LocalizationManager::Singleton();
    return texts != nullptr ? texts->GetCountText(name_id, count)
                            : std::to_string(count) + " " + LocalizationManager::MissingText(name_id);
}

}  // namespace farm
