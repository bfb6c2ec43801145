// Swipe batching of WWWManager: the fields and trees worked during one swipe go out as one
// request per kind of work when the swipe ends.

#include "engine/core/log.h"
#include "game/net/www_manager.h"

namespace farm {

namespace {

// Gathers the server ids of worked fields and trees in one queue per kind and turns each queue
// into a single request. The public calls add ids through QueueWork; the handler of each kind
// passes its queue to SliceHandlerBase, which builds the values, empties the queue and calls
// Request. Initialize subscribes SliceHandler to the event that flushes the queues, and OnDestroy
// must undo that. Work done with help skips the wait and is sent within the call that queued it.
constexpr const char* COLLECT_FIELD_PATH = "Agrobatch/work";
constexpr const char* COLLECT_TREE_PATH = "Treebatch/work";
constexpr const char* FIELD_LEVEL_FIELD = "unwithered_by_lvl";
constexpr const char* TREE_LEVEL_FIELD = "collect_by_level";

// Ids "7" and "9" give "7,9"; an empty list gives an empty string.
std::string JoinIds(const std::vector<std::string>& ids) {
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) out.push_back(',');
        out += ids[i];
    }
    return out;
}

// Null when the hook is not set or has no event to give; both callers check for it.
engine::Event<>* SliceEnded() {
    return WWWManager::subsystems.sliceEnded ? WWWManager::subsystems.sliceEnded() : nullptr;
}

}  // namespace

// Drops whatever is still queued, without sending it, and then subscribes to the event.
void WWWManager::Initialize() {
    m_CollectField = {};
    m_CollectFieldByLvl = {};
    m_CollectTree = {};
    m_CollectTreeByLvl = {};
    m_SpeedUpFieldsServerIds.clear();
    m_SpeedUpTreeServerIds.clear();
    m_FertilizeFieldsServerIds.clear();
    m_FertilizeTreeServerIds.clear();
    m_BuyPlantServerIds.clear();
    m_BuyPlantNameId.clear();
    if (engine::Event<>* sliceEnded = SliceEnded()) {
        // The old subscription goes first, so a repeated Initialize does not leave two handlers on
        // the event. A token of 0 means that there is none.
        if (m_SliceToken) sliceEnded->Remove(m_SliceToken);
        m_SliceToken = sliceEnded->Add([this] { SliceHandler(); });
    } else {
        engine::Log::Warning("WWWManager.Initialize: no camera; swipe batches are sent only when asked");
    }
}

// The subscribed lambda holds this object's pointer, so it has to be removed before the object
// goes away. When the event itself is gone, only the token is reset.
void WWWManager::OnDestroy() {
    if (m_SliceToken == 0) return;
    if (engine::Event<>* sliceEnded = SliceEnded()) sliceEnded->Remove(m_SliceToken);
    m_SliceToken = 0;
}

// An object without a server id is left out silently. Ids are not compared, so one queued twice is
// listed twice.
void WWWManager::QueueWork(std::vector<std::string>& ids, std::uint64_t mapId) {
    std::string id = ServerId(mapId);
    if (!id.empty()) ids.push_back(std::move(id));
}

void WWWManager::QueueHarvest(bool tree, std::uint64_t mapId, const Movings& icons, const HelpData* help,
                              bool byLvl) {
    // A harvest with a friend's help goes out at once; what was queued before it without help
    // goes first, in its own batch, so that no earlier harvest is reported as helped.
    if (help) tree ? CollectTreeHandler(nullptr) : CollectFieldHandler(nullptr);
    // Harvests sped up by a level-up have a batch of their own, because the level field applies to
    // a whole request.
    HarvestBatch& batch =
        tree ? (byLvl ? m_CollectTreeByLvl : m_CollectTree) : (byLvl ? m_CollectFieldByLvl : m_CollectField);
    HoldIcons(icons);
    QueueWork(batch.ids, mapId);
    // Icons are kept even when QueueWork added no id.
    batch.icons.insert(batch.icons.end(), icons.begin(), icons.end());
    // The flush above emptied both id lists of this kind, so the helped request carries just the
    // new id. If that object had no server id, nothing is sent.
    if (help) tree ? CollectTreeHandler(help) : CollectFieldHandler(help);
}

void WWWManager::Collect_Field(std::uint64_t mapId, const Movings& icons, const HelpData* help,
                               bool speedUpByLvlUp) {
    QueueHarvest(false, mapId, icons, help, speedUpByLvlUp);
}

void WWWManager::Collect_Tree(std::uint64_t mapId, const Movings& icons, const HelpData* help,
                              bool speedUpByLvlUp) {
    QueueHarvest(true, mapId, icons, help, speedUpByLvlUp);
}

// Sends the waiting unhelped ids first, then the new id alone with the help data. Without help the
// id simply waits for the swipe to end. The three methods below follow the same pattern with their
// own queues.
void WWWManager::SpeedUp_Field(std::uint64_t mapId, const HelpData* help) {
    if (help) SpeedUpFieldHandler(nullptr);
    QueueWork(m_SpeedUpFieldsServerIds, mapId);
    if (help) SpeedUpFieldHandler(help);
}

void WWWManager::SpeedUp_Tree(std::uint64_t mapId, const HelpData* help) {
    if (help) SpeedUpTreeHandler(nullptr);
    QueueWork(m_SpeedUpTreeServerIds, mapId);
    if (help) SpeedUpTreeHandler(help);
}

void WWWManager::Fertilize_Field(std::uint64_t mapId, const HelpData* help) {
    if (help) FertilizeFieldHandler(nullptr);
    QueueWork(m_FertilizeFieldsServerIds, mapId);
    if (help) FertilizeFieldHandler(help);
}

void WWWManager::Fertilize_Tree(std::uint64_t mapId, const HelpData* help) {
    if (help) FertilizeTreeHandler(nullptr);
    QueueWork(m_FertilizeTreeServerIds, mapId);
    if (help) FertilizeTreeHandler(help);
}

// A batch has a single seed name, the one from the latest call, so the calls made between two
// sends have to carry the same seedNameId.
void WWWManager::QueuePlant(const std::string& seedNameId, std::uint64_t fieldMapId) {
    QueueWork(m_BuyPlantServerIds, fieldMapId);
    m_BuyPlantNameId = seedNameId;
}

void WWWManager::SendHarvest(const char* path, HarvestBatch& batch, const HelpData* help,
                             const char* levelField) {
    // Icons of harvests that added no id wait for the next batch that is sent.
    if (batch.ids.empty()) return;
    // The icons leave the batch before the request is made, so harvests queued while the reply is
    // pending start a fresh list. The clear gives the moved-from vector a definite empty state.
    Movings icons = std::move(batch.icons);
    batch.icons.clear();
    // The lambda owns the icons until the reply arrives, and CallbackBase handles that reply
    // before the icons are dealt with.
    SliceHandlerBase(
        path, batch.ids,
        [icons = std::move(icons)](const engine::JsonNode& reply) {
            CallbackBase(reply);
            CallbackMoving(icons);
        },
        help, levelField);
}

// Sends up to two requests, one for each batch; an empty batch sends none. Both carry the same
// help data.
void WWWManager::CollectFieldHandler(const HelpData* help) {
    SendHarvest(COLLECT_FIELD_PATH, m_CollectField, help, nullptr);
    SendHarvest(COLLECT_FIELD_PATH, m_CollectFieldByLvl, help, FIELD_LEVEL_FIELD);
}

void WWWManager::CollectTreeHandler(const HelpData* help) {
    SendHarvest(COLLECT_TREE_PATH, m_CollectTree, help, nullptr);
    SendHarvest(COLLECT_TREE_PATH, m_CollectTreeByLvl, help, TREE_LEVEL_FIELD);
}

// The check matters because SliceHandler calls this after every swipe; without it a swipe with no
// such work would send an empty id list.
void WWWManager::SpeedUpFieldHandler(const HelpData* help) {
    if (!m_SpeedUpFieldsServerIds.empty())
        SliceHandlerBase("Agrobatch/speed_up", m_SpeedUpFieldsServerIds, &WWWManager::CallbackBase, help,
                         nullptr);
}

void WWWManager::SpeedUpTreeHandler(const HelpData* help) {
    if (!m_SpeedUpTreeServerIds.empty())
        SliceHandlerBase("Treebatch/speed_up", m_SpeedUpTreeServerIds, &WWWManager::CallbackBase, help,
                         nullptr);
}

void WWWManager::FertilizeFieldHandler(const HelpData* help) {
    if (!m_FertilizeFieldsServerIds.empty())
        SliceHandlerBase("Agrobatch/fertilize", m_FertilizeFieldsServerIds, &WWWManager::CallbackBase, help,
                         nullptr);
}

void WWWManager::FertilizeTreeHandler(const HelpData* help) {
    if (!m_FertilizeTreeServerIds.empty())
        SliceHandlerBase("Treebatch/fertilize", m_FertilizeTreeServerIds, &WWWManager::CallbackBase, help,
                         nullptr);
}

// Takes the queue by reference and leaves it empty. While visiting, VALUE_HELP_FRIEND replaces the
// given path, the ids go under FIELD_OBJECT_IDS and the friend's id is added. For ids "7" and "9"
// with levelField "collect_by_level", the values hold "7,9" and end with that field set to "1".
void WWWManager::SliceHandlerBase(const std::string& path, std::vector<std::string>& ids,
                                  ReplyCallback callback, const HelpData* help, const char* levelField) {
    const bool visiting = Visiting();
    Values values{FIELD_UID,
                  myUID,
                  FIELD_URL_PATH,
                  visiting ? std::string(VALUE_HELP_FRIEND) : path,
                  visiting ? FIELD_OBJECT_IDS : FIELD_IDS,
                  JoinIds(ids)};
    if (visiting) {
        values.push_back(FIELD_FRIEND_ID);
        values.push_back(VisitingUid());
    }
    if (help) {
        values.insert(values.end(), {FIELD_HELP_FLAG, "1", FIELD_HELPER_UID, help->userData.m_UID,
                                     FIELD_HELP_KEY, help->key});
    }
    if (levelField) values.insert(values.end(), {levelField, "1"});
    // JoinIds has already copied the ids into the values, so the queue can be emptied before the
    // request goes out.
    ids.clear();
    Request(std::move(callback), std::move(values));
}

// Planting is sent first, then the other queues in a fixed order. Empty queues send nothing, so a
// swipe without work makes no request.
void WWWManager::SliceHandler() {
    if (!m_BuyPlantServerIds.empty()) {
        std::string timeShift;
        // One zero per planted field, in step with "plot_ids": three ids give "0,0,0".
        for (size_t i = 0; i < m_BuyPlantServerIds.size(); ++i) timeShift += i ? ",0" : "0";
        Values values{
            FIELD_UID,      myUID,
            FIELD_URL_PATH, Visiting() ? std::string(VALUE_HELP_FRIEND) : std::string("Shop/buy_seeds"),
            FIELD_SNAME,    m_BuyPlantNameId,
            "plot_ids",     JoinIds(m_BuyPlantServerIds),
            "time_shift",   timeShift};
        if (subsystems.tossEventId)
            if (std::optional<std::string> eid = subsystems.tossEventId())
                values.insert(values.end(), {"toss", std::move(*eid)});
        // The values are moved into the request below, so the address is built beforehand for the
        // error reports in the callback.
        const std::string kept = Wrap(values);
        Request(
            [this, kept](const engine::JsonNode& reply) {
                // A reply that can be read but has no "plot" counts as refused by the server.
                // CallbackBuy_Plants runs in every case, also with an empty reply.
                if (reply.IsNone()) {
                    Report(ErrorCode::Parse, kept, "", "");
                } else if (!reply.Has("plot")) {
                    Report(ErrorCode::Server_False, kept, reply.ToString(), "");
                }
                CallbackBuy_Plants(reply);
            },
            false, true, std::move(values));
        m_BuyPlantServerIds.clear();
        m_BuyPlantNameId.clear();
    }
    // Null help fits here, because helped work was already sent by the call that queued it.
    CollectFieldHandler(nullptr);
    CollectTreeHandler(nullptr);
    SpeedUpFieldHandler(nullptr);
    FertilizeFieldHandler(nullptr);
    SpeedUpTreeHandler(nullptr);
    FertilizeTreeHandler(nullptr);
}

}  // namespace farm
