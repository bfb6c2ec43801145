#pragma once
// ChefBehaviour: the visiting chef at the fixed out-of-map place "outmap_chef".
//
// The chef stays on the farm from the "Chef/get" reply's "chef_timer" to its "chef_order_timer"
// and brings orders, each asking for one item in an amount and paying its own rewards at once.
// Completing the last open order pays the final reward and bonuses, shows the finishing text and
// sends the chef away; running out of time sends it away without them.
//
// State: None (no chef), Idle (waiting for orders), Dissapper (leaving). The chef's picture,
// tap collider, ready mark and caps are the chef's map object (`baseMapObjectBehaviour`); this
// component lives on the managers' object, so its timer runs while that object is hidden (on a
// visited farm). Every farm load puts the object in its place: hidden on a visited farm, else
// shown only while Idle.
//
// Rewards are granted on the client at once and then reported ("Chef/completesub" or
// "Chef/buy_and_completesub"). The final reward is granted by the leaving sequence after the
// icons of the last order have flown; when the reply of that last completion arrives before the
// grant, its profile snapshot already counts the final reward's wallet counters, so exactly those
// counters are taken back once (goods are not in a snapshot and stay).

#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/json/json.h"
#include "game/map/outmap_object.h"
#include "game/records/records.h"

namespace engine {
class SpriteRenderer;
}

namespace farm {

class ChefBehaviour : public engine::Behaviour,
                      public OutmapObject,
                      public engine::SingletonAccess<ChefBehaviour> {
public:
    using Item = records::Item;

    enum class State { None = 0, Idle = 1, Dissapper = 2 };

    static constexpr const char* ANIMATOR_DISAPPEAR_B = "disappearB";
    // Where the caps sit while the chef waits, and how they tilt as it walks away.
    static constexpr engine::Vector3 CAPS_POSITION{0, 0, -1};
    static constexpr engine::Vector3 CAPS_LEAVING_POSITION{-0.2f, 0.1f, -1};
    static constexpr float CAPS_LEAVING_ANGLE = 8;
    // More caps than the largest order id the server gives out.
    static constexpr int DEFAULT_CAPS = 8;

    struct Order {
        int order_id = 0;
        // The order's single item: name id and amount.
        std::vector<Item> items;
        std::vector<Item> rewards;
        bool isCompleted = false;

        Order() = default;
        // One "slot_<id>" entry of the reply's "chef_order".
        Order(int orderId, const engine::JsonNode& node);
        const Item* item() const { return items.empty() ? nullptr : &items.front(); }
    };

    struct Data {
        bool active = false;
        double leaves_ts = 0;
        // The final reward and bonuses have been granted on the client.
        bool isGotBonus = false;
        // Exactly one entry, "coins".
        std::vector<Item> rewards;
        std::vector<Item> bonuses;
        std::vector<Order> orders;
        // Index of the current day in the window's days panel, from 0.
        int day = 0;

        Data() = default;
        // The record of a "Chef/get" reply for a player of that level.
        Data(const engine::JsonNode& reply, int playerLevel);
    };

    // --- the chef's object (set by the scene) ------------------------------------------------
    // Shown while an open order can be served from the storage.
    engine::Ref<engine::GameObject> readyMark;
    // Holds the cap pictures; cap k stands for the completed order whose id is k.
    engine::Ref<engine::GameObject> capsHolder;
    // Length of the walk-away at the end (the object fades out and steps aside).
    float disappearTime = 1.0f;

    // Completion requests sent and not yet answered.
    int orderCompletedResponseWaitingCount = 0;

    ~ChefBehaviour() override;

    // Makes the ready mark and the caps under the chef's map object (once the scene set it), above
    // the chef's picture: `caps` caps in a row over its head.
    void BuildParts(int caps = DEFAULT_CAPS);

    // Builds and applies the chef's state from the "Chef/get" reply.
    void Initialize(const engine::JsonNode& reply);

    // The record while the chef is on the farm; none otherwise.
    const std::optional<Data>& data() const { return m_Data; }
    std::optional<Data>& data() { return m_Data; }
    // Loads a record: the state, the object's look and, while active, the record itself.
    void SetData(Data value);

    double leftTime() const { return m_LeftTime; }
    bool isIdle() const { return m_State == State::Idle; }
    State state() const { return m_State; }
    // The chef's map object (the picture, its collider, mark and caps); none before the scene set it.
    engine::GameObject* chefObject() const;
    const std::vector<engine::Ref<engine::SpriteRenderer>>& capSpriteRenders() const {
        return m_CapSpriteRenders;
    }
    // Whether cap k is shown; false for an index the holder does not have.
    bool IsCapShown(int k) const;

    // Shows or hides the ready mark (after items were added and after a completion).
    void CheckReady(const std::string& name_id = {}, int count = 0);
    // Completes entry `number` of the orders: rewards, the request, the items taken, the cap.
    // Returns false (changing nothing) for an entry that does not exist or is completed.
    bool CompleteOrder(int number, bool bought);

    // The leaving sequence: with `completed` the final reward and text first.
    void Disappear(bool completed);
    void OnDisappearFinish();
    void OnDisappearEnd();
    // The completion reply (after the shared dispatcher). `final` marks the completion that closed
    // the last open order.
    void OnGetResponseCompleteOrder(const engine::JsonNode& reply, bool final = false);
    // The player came back from another farm.
    void CheckChefIsActive();

    // Every farm load: hidden on a visited farm, else shown only while Idle.
    void InitializeContent() override;
    void Update() override;

private:
    void CollectCaps();
    void ShowCap(int k, bool shown);
    void SetObjectShown(bool shown);
    void Subscribe();
    void Unsubscribe();
    engine::Task Completing();
    engine::Task DisappearAnimation();

    std::optional<Data> m_Data;
    State m_State = State::None;
    double m_LeftTime = 0;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_CapSpriteRenders;
    engine::EventToken m_InventoryAddedToken{};
    bool m_Subscribed = false;
    engine::TaskHandle m_CompletingTask;
    engine::TaskHandle m_DisappearTask;
};

}  // namespace farm
