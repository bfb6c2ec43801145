/*
 * Builds and takes apart animal name ids by their "_"-separated parts. The reading functions split
 * the id with Parts and pick parts by the fixed indexes of the header; the building ones join text
 * again. No state is kept.
 */
#include "game/records/animal_name_records.h"

#include <cctype>
#include <vector>

#include "game/records/names.h"

namespace farm::records {

namespace {

// "animal_cow_brown_adult" gives four parts. The result has at least one part, as an empty id
// gives one empty part. The parts are views into the argument and must not outlive its text.
std::vector<std::string_view> Parts(std::string_view name_id) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t sep = name_id.find('_', start);
        parts.push_back(
            name_id.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    return parts;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The cast matters: std::tolower is undefined for negative values, which a plain char can
    // hold.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string AnimalNameIds::AgeToString(Age age) {
    switch (age) {
        case Age::Adult:
            return "adult";
        case Age::Fair:
            return "fair";
        case Age::None:
            break;
    }
    return "none";
}

AnimalNameIds::Age AnimalNameIds::StringToAge(std::string_view text) {
    if (EqualsIgnoreCase(text, "adult")) return Age::Adult;
    if (EqualsIgnoreCase(text, "fair")) return Age::Fair;
    return Age::None;
}

std::string AnimalNameIds::FullNameId(std::string_view name_id, Age age) {
    // None adds no part, so GetAge reads None back from the three-part id.
    if (age == Age::None) return std::string(name_id);
    return std::string(name_id) + "_" + AgeToString(age);
}

AnimalNameIds::Age AnimalNameIds::GetAge(std::string_view full_name_id) {
    const std::vector<std::string_view> parts = Parts(full_name_id);
    // "animal_cow_brown" has three parts and so no age.
    if (parts.size() <= AGE_INDEX) return Age::None;
    return StringToAge(parts[AGE_INDEX]);
}

std::string AnimalNameIds::NameId(std::string_view full_name_id) {
    const std::vector<std::string_view> parts = Parts(full_name_id);
    // A part the id lacks is taken as empty text instead of being read past the end.
    return NameId(parts.size() > SUBTYPE_INDEX ? parts[SUBTYPE_INDEX] : std::string_view(),
                  parts.size() > COLOR_INDEX ? parts[COLOR_INDEX] : std::string_view());
}

std::string AnimalNameIds::NameId(std::string_view subtype, std::string_view color) {
    return "animal_" + std::string(subtype) + "_" + std::string(color);
}

std::string AnimalNameIds::ShortNameId(std::string_view subtype) {
    return "animal_" + std::string(subtype);
}

std::string AnimalNameIds::TryShortNameId(std::string_view name_id) {
    const std::vector<std::string_view> parts = Parts(name_id);
    // Reading parts[0] needs no size test, because Parts never returns an empty list.
    if (parts[0] != NameIds::TYPE_ANIMAL) return std::string(name_id);
    return ShortNameId(parts.size() > SUBTYPE_INDEX ? parts[SUBTYPE_INDEX] : std::string_view());
}

}  // namespace farm::records
