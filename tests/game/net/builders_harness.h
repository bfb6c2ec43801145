#pragma once
// A table-driven check of the command builders. Each row calls one builder and states what it
// must send and how its reply is handled; Check runs the row three times against the scripted
// transport:
//   1. a reply carrying one quest update: the request (GET or POST, the query fields in order
//      after "uid", the form body), the held icons, and which callbacks ran in which order
//      (CallbackBase is seen through the quest update it hands to QuestsManager);
//   2. a transport that fails every try: the executor (one send, or one per try) and whether the
//      failure is reported (ignoreError);
//   3. for one-shot rows, a reply marked "\n1": whether it is reported (isHandleResponse2).

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/moving_object_behaviour.h"
#include "game/progression/quests_manager.h"
#include "net_fixture.h"

using Fields = std::vector<std::pair<std::string, std::string>>;

enum class Exec { OneShot, Retrying };

// Which callbacks a reply reaches, in order.
enum class Handling {
    Caller,          // the caller's callback alone
    Base,            // CallbackBase alone
    ActionThenBase,  // the caller's action, then CallbackBase
    BaseThenAction,  // CallbackBase, then the caller's action
    None,            // no callback: the reply is not even read
};

// What a row's call is given.
struct BuilderArgs {
    farm::WWWManager& www;
    // Record their call (and whether CallbackBase had already run).
    farm::WWWManager::ReplyCallback action;
    std::function<void()> done;
    // Two flying icons, landed (endMove set) before the call.
    farm::WWWManager::Movings icons;
};

struct BuilderCase {
    std::string name = {};
    std::function<void(BuilderArgs&)> call = {};
    // The query fields after "uid" up to the signature's own, url_path included, in order.
    Fields query = {};
    // The form body of a POST; none for a GET.
    std::optional<Fields> form = std::nullopt;
    Exec exec = Exec::OneShot;
    bool ignoreError = false;
    bool handle2 = false;
    Handling handling = Handling::Base;
    // The icons are held until the reply and then released.
    bool holdsIcons = false;
    // The value of "uid"; empty: the player's own.
    std::string uid = {};
    // The reply of the first run; empty: a reply with one quest update and nothing else.
    std::string reply = {};
    // The row's call is made while the player visits VISITED_UID's farm.
    bool visiting = false;
};

class BuilderTest : public NetTest {
protected:
    // Map ids with a server id in every run.
    static constexpr std::uint64_t PRODUCTION = 10001;
    static constexpr std::uint64_t ANIMAL = 10002;
    static constexpr std::uint64_t TREE = 10003;
    static constexpr std::uint64_t FISHING_SPOT = 12;
    static constexpr const char* VISITED_UID = "host42";
    // Tries of a retrying request: the first and two re-sends.
    static constexpr int RELOAD_TIMES = 2;

    void SetUp() override;

    void Check(const BuilderCase& c);
    void CheckAll(const std::vector<BuilderCase>& cases) {
        for (const BuilderCase& c : cases) Check(c);
    }

    // Clears the transport, the reports and the recorders, refills the map-id table, then answers
    // every request by `rule` and calls the row's builder.
    void Run(const BuilderCase& c, engine::ScriptedHttpRule rule);
    // Whether the action ran, and whether CallbackBase had run before it.
    std::vector<std::string> actionLog;

    bool visiting = false;
    farm::QuestsManager* quests = nullptr;
    farm::WWWManager::Movings icons;
};
