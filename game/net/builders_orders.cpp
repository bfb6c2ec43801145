// Command builders of orders and trade: the order board, the market stand and the newspaper, ship
// orders, the air balloon, helicopter orders, visitors, parcels, the toss event, the travelling
// salesman and the animals fair.
//
// Slot numbers: order-board, market, helicopter and newspaper-purchase slots and the toss,
// salesman and prize numbers count from 0 in the client and from 1 on the wire; ship slots travel
// as "slot_" and the client's number.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/net/www_manager.h"
#include "game/records/orders_records.h"

namespace farm {

namespace {

// The wire number of a slot counted from 0.
std::string Slot(int order_id) {
    // Client slot 0 goes out as "1" and slot 8 as "9". The shift must happen exactly once, so
    // callers pass the client's own number, not one that already has the wire's count.
    return std::to_string(order_id + 1);
}

// While the travelling salesman's event runs and not all its goals are taken, the order-board
// commands and the removal of a market offer say so. Read when the command is built.
bool SalesmanActive() {
    // An unset hook counts as no event: the first test stops the call, the result is false, and
    // the command is built without the extra pair.
    return WWWManager::subsystems.salesmanActive && WWWManager::subsystems.salesmanActive();
}

// Values is a flat list in which a field's name is followed by its value, so fields are added two
// strings at a time; a lone string would shift the pairs after it. With the event off the list
// stays as it was.
void AppendSalesman(WWWManager::Values& values) {
    if (SalesmanActive()) values.insert(values.end(), {"cv", "1"});
}

}  // namespace

// --- order board ---------------------------------------------------------------------------------

void WWWManager::LoadOrdersBoard(ReplyCallback callback, bool tutorial, bool salesman) {
    Values values = CommandFields("Orderdesk/list");
    if (tutorial) values.insert(values.end(), {"tutorial", "1"});
    // Here the caller's flag alone decides about "cv". SalesmanActive() is not asked, unlike in
    // the four slot commands of the board below.
    if (salesman) values.insert(values.end(), {"cv", "1"});
    RequestReloadable(std::move(callback), std::move(values));
}

// The bought flag changes only the command path; the slot and the salesman pair are the same
// either way. The event's state is fixed at this call, so a later change of it does not alter a
// command already built.
void WWWManager::Start_OrdersBoard(int order_id, bool bought) {
    Values values = CommandFields(bought ? "Orderdesk/buy_and_complete" : "Orderdesk/complete");
    values.insert(values.end(), {FIELD_SLOT_ID, Slot(order_id)});
    AppendSalesman(values);
    Request(&WWWManager::CallbackBase, std::move(values));
}

// Ownership of the action passes to the reply handler, so the caller's copy must not be relied on
// after it has been moved in. The command reports the bonus of one slot, while Start_OrdersBoard
// reports the delivery itself.
void WWWManager::Complete_OrdersBoard(int order_id, ReplyCallback action) {
    Values values = CommandFields("Orderdesk/get_bonus");
    values.insert(values.end(), {FIELD_SLOT_ID, Slot(order_id)});
    AppendSalesman(values);
    Request(ActionThenBase(std::move(action)), std::move(values));
}

// No action can be passed in: the reply goes to CallbackBase alone.
void WWWManager::SpeedUp_OrdersBoard(int order_id) {
    Values values = CommandFields("Orderdesk/speedup");
    values.insert(values.end(), {FIELD_SLOT_ID, Slot(order_id)});
    AppendSalesman(values);
    Request(&WWWManager::CallbackBase, std::move(values));
}

// Built in the same steps as Complete_OrdersBoard, with only the path changed. The salesman pair
// belongs to all four slot commands, so a change to how it is added should stay in AppendSalesman.
void WWWManager::Cancel_OrdersBoard(int order_id, ReplyCallback action) {
    Values values = CommandFields("Orderdesk/cancel");
    values.insert(values.end(), {FIELD_SLOT_ID, Slot(order_id)});
    AppendSalesman(values);
    Request(ActionThenBase(std::move(action)), std::move(values));
}

// --- market stand and newspaper ------------------------------------------------------------------

void WWWManager::LoadMarket(const std::string& uid, ReplyCallback callback, bool isPseudoSocket) {
    Values values = CommandFields("Market/get_list");
    values.insert(values.end(), {"owner", uid});
    // Both branches send the same command, and the flag only picks the request function. A load
    // for the pseudo socket goes out through the plain Request, other loads through
    // RequestReloadable.
    if (isPseudoSocket) {
        Request(std::move(callback), std::move(values));
    } else {
        RequestReloadable(std::move(callback), std::move(values));
    }
}

void WWWManager::Buy_Newspaper(const std::string& uid, int order_id, bool throughtNewspaperAd) {
    // SAM_UID has a purchase command of its own, chosen by comparing the whole uid. The owner's
    // uid and the slot are still sent in both cases.
    Values values = CommandFields(uid == SAM_UID ? "Market/purchase_sam" : "Market/purchase");
    values.insert(values.end(), {"owner_uid", uid, FIELD_SLOT_ID, Slot(order_id)});
    // The field is left out rather than sent as "0" when the purchase did not come through an ad.
    // The other optional flags of these builders work the same way.
    if (throughtNewspaperAd) values.insert(values.end(), {"newspaper_ads", "1"});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// Unlike Remove_MarketStand, collecting the money never carries the salesman pair, even while the
// event runs.
void WWWManager::Collect_MarketStand(int order_id) {
    Values values = CommandFields("Market/collect_money");
    values.insert(values.end(), {FIELD_SLOT_ID, Slot(order_id)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::SpeedUp_MarketStand(std::function<void()> action) {
    Request(BaseThenAction(std::move(action)), CommandFields("Market/speedup"));
}

// The number goes out as it was given, without the shift of Slot(): 5 is sent as "5", where
// Remove_MarketStand would send "6" for the same argument.
void WWWManager::Upgrade_MarketStand(int slot) {
    Values values = CommandFields("Market/unlock_slot");
    values.insert(values.end(), {FIELD_SLOT_ID, std::to_string(slot)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// The one market command that takes the salesman pair. It must be appended before the values are
// moved into the request.
void WWWManager::Remove_MarketStand(int order_id) {
    Values values = CommandFields("Market/cancel_product");
    values.insert(values.end(), {FIELD_SLOT_ID, Slot(order_id)});
    AppendSalesman(values);
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Place_MarketStand(const records::MarketStandOrder& order) {
    Values values = CommandFields("Market/add_product");
    // For slot 2 with 10 pieces at a price count of 50 this sends slot "3", "product_count" "10"
    // and "total_cost" "50". The price is for the whole lot and is not multiplied by the count
    // here.
    values.insert(values.end(),
                  {FIELD_SLOT_ID, Slot(order.order_id), "product_sname", order.item.name_id, "product_count",
                   std::to_string(order.item.count), "total_cost", std::to_string(order.price.count)});
    // An offer can be advertised from the start by this field, or later by Promote_MarketStand,
    // which uses a separate command.
    if (order.hasPromo) values.insert(values.end(), {"advertise", "1"});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Promote_MarketStand(const records::MarketStandOrder& order) {
    Values values = CommandFields("Market/add_advertise");
    // The same slot, item, count and price as in Place_MarketStand, but under other field names:
    // "amount" and "cost" in place of "product_count" and "total_cost". The two lists can't be
    // swapped or shared as they stand.
    values.insert(values.end(),
                  {FIELD_SLOT_ID, Slot(order.order_id), FIELD_SNAME, order.item.name_id, "amount",
                   std::to_string(order.item.count), "cost", std::to_string(order.price.count)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// With afterVideo set this sends exactly the command of LoadNewspaperByVideo, so a change to that
// path has to be made in both places.
void WWWManager::LoadNewspaper(ReplyCallback callback, bool afterVideo) {
    RequestReloadable(std::move(callback),
                      CommandFields(afterVideo ? "Newspaper/list_by_video" : "Newspaper/get_list"));
}

void WWWManager::LoadNewspaperByVideo(ReplyCallback callback) {
    RequestReloadable(std::move(callback), CommandFields("Newspaper/list_by_video"));
}

void WWWManager::SpeedUp_Newspaper(std::function<void()> action) {
    Request(BaseThenAction(std::move(action)), CommandFields("Newspaper/refresh"));
}

// --- ship orders ---------------------------------------------------------------------------------

void WWWManager::LoadShipOrders(ReplyCallback callback) {
    // On another farm the load is of that farm's ship: its uid stands in the "uid" field.
    Values values = CommandFields("Boat/get/");
    // Index 1 is the value of the first pair, so this relies on CommandFields putting "uid" first.
    // Replacing it in place keeps a single "uid" field; appending another pair would leave two.
    if (Visiting()) values[1] = VisitingUid();
    RequestReloadable(std::move(callback), std::move(values));
}

// The ship is the one unlock here that tells the server about a payment with rubies; the balloon
// and the helicopter drop that flag.
void WWWManager::Unlock_ShipOrders(bool bought) {
    Values values = CommandFields("Boat/unlock");
    if (bought) values.insert(values.end(), {"by_ruby", "1"});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Complete_ShipOrders(int order_id, bool bought) {
    // Read once, so that the path and the friend field below can't disagree. Visiting comes before
    // bought: on another farm the friend's command is sent and the bought flag has no effect.
    const bool visiting = Visiting();
    Values values = CommandFields(visiting ? "Boat/completesubfriend"
                                           : (bought ? "Boat/buy_and_completesub" : "Boat/completesub"));
    if (visiting) values.insert(values.end(), {FIELD_FRIEND_ID, VisitingUid()});
    // Ship slots keep the client's number: order 2 travels as "slot_2", where Slot() would have
    // made it "3".
    values.insert(values.end(), {FIELD_SLOT_ID, "slot_" + std::to_string(order_id)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// Sent with the player's own fields only; no friend is named, since the request for help concerns
// a slot of the ship and not one helper.
void WWWManager::Help_ShipOrders(int order_id) {
    Values values = CommandFields("Boat/needfriendhelp/");
    values.insert(values.end(), {FIELD_SLOT_ID, "slot_" + std::to_string(order_id)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Start_ShipOrders(std::function<void()> action, const std::vector<std::string>& thank_slots) {
    // The departure is built now and signed when it starts, after the thanks reply (if any).
    auto depart = [this, action = std::move(action)]() mutable {
        // The action is moved out of the lambda, so depart may run only once. That holds because
        // it is called either at once, when there is nobody to thank, or from the single reply
        // handler below. The captured manager must still exist when that reply arrives.
        Request(BaseThenAction(std::move(action)), CommandFields("Boat/completefull/"));
    };
    if (thank_slots.empty()) {
        depart();
        return;
    }
    // One command thanks for all the slots, joined into one value. The entries are sent as they
    // come, so they must already be in the form the server expects for ship slots.
    Values thanks = CommandFields("Boat/sendthanks");
    thanks.insert(thanks.end(), {FIELD_SLOT_ID, JoinList(thank_slots)});
    // The thanks reply is not dispatched: whatever it was, the ship leaves.
    Request([depart = std::move(depart)](const engine::JsonNode&) mutable { depart(); }, std::move(thanks));
}

void WWWManager::Update_ShipOrders(ReplyCallback action, bool speed_up) {
    Values values = CommandFields("Boat/generate/");
    // The same command makes new orders with or without the speed-up; only this extra pair tells
    // the two apart.
    if (speed_up) values.insert(values.end(), {"speedup", "1"});
    Request(ActionThenBase(std::move(action)), false, true, std::move(values));
}

// --- air balloon ---------------------------------------------------------------------------------

void WWWManager::LoadBalloonOrders(ReplyCallback callback) {
    RequestReloadable(std::move(callback), CommandFields("Airballoon/get"));
}

void WWWManager::Unlock_AirBalloon(bool /*bought*/) {
    // Paying with rubies is not sent for the air balloon (unlike the ship).
    Request(&WWWManager::CallbackBase, CommandFields("Airballoon/unlock"));
}

// The slot id is already text and is sent untouched, so neither the shift of Slot() nor the ship's
// "slot_" prefix is applied here.
void WWWManager::CompleteSubOrder_BalloonOrders(const std::string& slot_id, bool bought) {
    Values values = CommandFields(bought ? "Airballoon/buy_and_completesub" : "Airballoon/completesub");
    values.insert(values.end(), {FIELD_SLOT_ID, slot_id});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// Reports the whole balloon and so needs no slot, in contrast to CompleteSubOrder_BalloonOrders,
// which reports one part of the load.
void WWWManager::CompleteOrder_BalloonOrders(std::function<void()> action) {
    Request(BaseThenAction(std::move(action)), CommandFields("Airballoon/completefull"));
}

void WWWManager::CollectBonus_BalloonOrders(ReplyCallback action) {
    Request(ActionThenBase(std::move(action)), CommandFields("Airballoon/collect_gem"));
}

void WWWManager::Update_BalloonOrders(ReplyCallback action, bool speed_up) {
    Values values = CommandFields("Airballoon/generate/");
    if (speed_up) values.insert(values.end(), {"speedup", "1"});
    Request(ActionThenBase(std::move(action)), false, true, std::move(values));
}

// The milestone is named by its text id in "prize_id", while the toss and salesman commands put a
// number counted from 1 in a field of that name.
void WWWManager::CollectMilestoneBonus_BalloonOrders(const std::string& sname, ReplyCallback action) {
    Values values = CommandFields("Airballoon/get_prize");
    values.insert(values.end(), {"prize_id", sname});
    Request(ActionThenBase(std::move(action)), std::move(values));
}

// --- helicopter ----------------------------------------------------------------------------------

void WWWManager::LoadHelicopterOrders(ReplyCallback callback) {
    RequestReloadable(std::move(callback), CommandFields("Helicopter/list"));
}

void WWWManager::Unlock_Helicopter(bool /*bought*/) {
    // Paying with rubies is not sent for the helicopter (unlike the ship).
    Request(&WWWManager::CallbackBase, CommandFields("Helicopter/unlock"));
}

// The helicopter commands follow the order board's pattern of complete, bonus, cancel and
// speed-up, with the same slot shift but without the salesman pair.
void WWWManager::Start_HelicopterOrders(int order_id, bool bought) {
    Values values = CommandFields(bought ? "Helicopter/buy_and_complete" : "Helicopter/complete");
    values.insert(values.end(), {FIELD_SLOT_ID, Slot(order_id)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Complete_HelicopterOrders(int order_id, ReplyCallback action) {
    Values values = CommandFields("Helicopter/get_bonus");
    values.insert(values.end(), {FIELD_SLOT_ID, Slot(order_id)});
    Request(ActionThenBase(std::move(action)), std::move(values));
}

void WWWManager::Cancel_HelicopterOrders(int order_id, ReplyCallback action) {
    Values values = CommandFields("Helicopter/cancel");
    values.insert(values.end(), {FIELD_SLOT_ID, Slot(order_id)});
    Request(ActionThenBase(std::move(action)), std::move(values));
}

void WWWManager::SpeedUp_HelicopterOrders(int order_id) {
    Values values = CommandFields("Helicopter/speedup");
    values.insert(values.end(), {FIELD_SLOT_ID, Slot(order_id)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// --- visitors, parcels, toss, salesman and animals fair ------------------------------------------

void WWWManager::Deal_Visitor(const std::string& /*name_id*/, int visitor_id, const Movings& array,
                              bool bought, bool isTutorial) {
    Values values = CommandFields(bought ? "Neighbors/buy_and_accept" : "Neighbors/accept_offer");
    // Visitor 7 becomes offer "n7". Cancel_Visitor builds the id in the same way, and the two must
    // stay alike to name the same offer.
    values.insert(values.end(), {"offer_id", "n" + std::to_string(visitor_id)});
    if (isTutorial) values.insert(values.end(), {"tutorial", "1"});
    // The icons are held before the request starts, and the same array goes into the reply
    // handler. Both calls need the same set, so the array is not filtered or changed between them.
    HoldIcons(array);
    Request(BaseThenMoving(array), std::move(values));
}

void WWWManager::Cancel_Visitor(const std::string& /*name_id*/, int visitor_id) {
    Values values = CommandFields("Neighbors/discard_offer");
    values.insert(values.end(), {"offer_id", "n" + std::to_string(visitor_id)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// The overload with arguments asks for the parcel's bonus; the one without sends a different
// command, "Parcel/accept_points", and takes no action.
void WWWManager::Collect_Parcel(ReplyCallback action, bool bought) {
    Values values = CommandFields("Parcel/get_bonus");
    if (bought) values.insert(values.end(), {"by_ruby", "1"});
    Request(ActionThenBase(std::move(action)), false, true, std::move(values));
}

void WWWManager::Collect_Parcel() {
    Request(&WWWManager::CallbackBase, CommandFields("Parcel/accept_points"));
}

void WWWManager::LoadToss(ReplyCallback callback) {
    RequestReloadable(std::move(callback), CommandFields("Toss/get"));
}

void WWWManager::Collect_TossBonus(const std::string& eid, int number) {
    Values values = CommandFields("Toss/collect_reward");
    // Number 0 is sent as prize "1". Number 5 would give "6", the id that Collect_TossBonusMain
    // sends with its own command for the main chest.
    values.insert(values.end(), {FIELD_EID, eid, "prize_id", Slot(number)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Collect_TossBonusMain(const std::string& eid) {
    // The main chest is always the sixth prize.
    Values values = CommandFields("Toss/collect_chest");
    values.insert(values.end(), {FIELD_EID, eid, "prize_id", "6"});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Throw_Stone(const std::string& eid, int number, const std::string& name_id,
                             ReplyCallback callback) {
    Values values = CommandFields("Toss/crush");
    // The event, the stone and the target are all needed in one command. The target is shifted
    // like a prize number, so target 0 goes out as "1".
    values.insert(values.end(), {FIELD_EID, eid, "stone_type", name_id, "target_id", Slot(number)});
    Request(std::move(callback), std::move(values));
}

void WWWManager::LoadSalesman(ReplyCallback callback) {
    RequestReloadable(std::move(callback), CommandFields("CommisVoyageur/get"));
}

// The event id goes along with the number, because a prize number alone does not say which run of
// the event it belongs to.
void WWWManager::Collect_Salesman(const std::string& eid, int number) {
    Values values = CommandFields("CommisVoyageur/exchange");
    values.insert(values.end(), {FIELD_EID, eid, "prize_id", Slot(number)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Remove_Animal(std::uint64_t map_id, ReplyCallback action) {
    // The animal's id is part of the path, not a field: CommandServerId turns the map id into the
    // text appended to it.
    Request(ActionThenBase(std::move(action)), false, true,
            CommandFields("Animals/exchange/" + CommandServerId(map_id, "Remove_Animal")));
}

}  // namespace farm
