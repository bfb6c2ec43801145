#pragma once
// CoopHouseBehaviour: the co-op house and the player's co-op state. Stand-in that keeps the
// membership a reply's profile carries and a co-op record's last update.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/json/record.h"
#include "game/map/coop_house_port.h"
#include "game/map/outmap_object.h"
#include "game/progression/unlock_ui_behaviour.h"
#include "game/records/social_records.h"
#include "game/records/statics.h"

namespace farm {

class CoopHouseBehaviour : public engine::Behaviour,
                           public UnlockableOutmapObject,
                           public records::CoopLanguages,
                           public CoopHousePort {
public:
    // CoopHousePort (game/map/coop_house_port.h): the player's co-op and role there.
    bool InCoop() override { return data && data->CurrentCoop() != nullptr; }
    int CoopRole() const override {
        const UserRole* role = data ? data->CurrentRole() : nullptr;
        return role ? static_cast<int>(role->role) : 0;
    }
    std::string CoopId() const override { return data ? data->coopId : std::string(); }

    // Brackets the fields of a co-op command inside a chat message (social_records.h).
    static constexpr const char* MESSAGE_SEPARATOR = records::COOP_MESSAGE_SEPARATOR;
    // A language of the co-op settings; the configuration's list of them is languageList
    // (records::CoopLanguages).
    using Language = records::CoopLanguage;
    // The record with that short name, or none.
    static const Language* GetBySname(std::string_view sname) {
        for (const Language& language : languageList)
            if (language.sname == sname) return &language;
        return nullptr;
    }

    struct CoopData {
        std::string id;
        engine::JsonNode params;
        // Replaces the record's fields from one co-op object of a reply.
        void UpdateParams(const engine::JsonNode& coop) {
            params = coop;
            if (coop.Has("id")) id = coop["id"].AsString();
        }
    };
    enum class UserRoles {
        None = 0,
        Owner = 1,
        Deputy = 2,
        Member = 3,
        Waiting = 4,
        Undefined = 5,
        Visitor = 6
    };
    // A member's role in a co-op.
    struct UserRole {
        UserRoles role = UserRoles::None;
    };
    struct Data {
        std::string coopId;
        std::optional<CoopData> currentCoop;
        std::optional<UserRole> currentRole;
        // The player's co-op when the player belongs to one.
        CoopData* CurrentCoop() { return currentCoop ? &*currentCoop : nullptr; }
        // The player's role, none without one.
        const UserRole* CurrentRole() const { return currentRole ? &*currentRole : nullptr; }
    };

    // Creates or updates the player's co-op state from "profile"."coop".
    void UpdateProfileData(const engine::JsonNode& reply) {
        const engine::JsonNode coop = reply["profile"]["coop"];
        if (coop.IsNone()) return;
        if (!data) data.emplace();
        data->coopId = coop["coop_id"].AsString();
        engine::Log::Debug("CoopHouseBehaviour.UpdateProfileData coop ", data->coopId);
    }

    std::optional<Data> data;

    using Info = records::CoopHouseInfo;
    // Keeps the record, taking over the previous record's unlock when the new one has none.
    void SetInfo(Info value) {
        if (!value.unlock && m_Info.unlock) value.unlock = m_Info.unlock;
        m_Info = std::move(value);
        engine::Log::Debug("CoopHouseBehaviour.info");
    }
    const Info& info() const { return m_Info; }

private:
    Info m_Info;
};

// The languages the server offers are kept across restarts.
inline const engine::RegisterReset coopHouseStatics(GameStatics(), "coop house languages",
                                                    engine::ResetStage::State,
                                                    [] { CoopHouseBehaviour::languageList.clear(); });

}  // namespace farm
