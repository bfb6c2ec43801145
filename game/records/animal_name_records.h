#pragma once
// The grammar of an animal's name ids: "animal_<subtype>_<colour>", with "_<age>" appended for an
// adult or fair animal, and "animal_<subtype>" for the kind as a whole. Pure text functions, so
// that the map's objects can look up an animal's pictures and clips without its behaviour.

#include <string>
#include <string_view>

namespace farm::records {

struct AnimalNameIds {
    enum class Age { None = 0, Adult = 1, Fair = 2 };

    static constexpr int SUBTYPE_INDEX = 1;
    static constexpr int COLOR_INDEX = 2;
    static constexpr int AGE_INDEX = 3;

    // name_id, or name_id + "_" + the age in lower case when the age is not None.
    static std::string FullNameId(std::string_view name_id, Age age);
    // The fourth "_"-separated part read as an age name, case ignored; None when it is none.
    static Age GetAge(std::string_view full_name_id);
    static std::string AgeToString(Age age);
    // The age of that name, case ignored; None for any other text.
    static Age StringToAge(std::string_view text);
    // "animal_" + the second part + "_" + the third part (the age part dropped).
    static std::string NameId(std::string_view full_name_id);
    static std::string NameId(std::string_view subtype, std::string_view color);
    // "animal_" followed by the subtype.
    static std::string ShortNameId(std::string_view subtype);
    // "animal_" + the second part when the first part is "animal", else the name id unchanged.
    static std::string TryShortNameId(std::string_view name_id);
};

}  // namespace farm::records
