// Goods bought for rubies from an item cell: materials, crops, fruit and products, the tokens and
// the toss event's stones, each at the instant price the client charges for it.

#include <charconv>
#include <climits>

#include "sandbox/commands/command.h"

namespace sandbox {

namespace {

// The most of one item a single purchase may buy.
constexpr long MAX_AMOUNT = 1'000'000;

// An amount as sent: a decimal number from 1 up to MAX_AMOUNT; nothing for any other text.
std::optional<long> Amount(const std::string& text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > MAX_AMOUNT) return std::nullopt;
    return value;
}

// Charges the rubies of every item of the order at its instant price and grants the items; fails
// the command, changing nothing, when an item has no such price or the rubies do not reach.
void Buy(Command& c, const std::vector<std::pair<std::string, std::string>>& order) {
    std::vector<std::pair<std::string, long>> goods;
    long rubies = 0;
    for (const auto& [name, amountText] : order) {
        const std::optional<long> amount = Amount(amountText);
        if (name.empty() || !amount) return c.Fail("no item and count given");
        // The client names the item by its own name id.
        const std::optional<long> each = c.fixtures.InstantRuby(name);
        if (!each || *each < 0) return c.Fail("this item cannot be bought for rubies");
        if (*each > 0 && *amount > (LONG_MAX - rubies) / *each) return c.Fail("not enough rubies");
        rubies += *amount * *each;
        goods.emplace_back(ServerNameId(name), *amount);
    }
    if (!c.Take("ruby", rubies)) return c.Fail("not enough rubies");
    for (const auto& [name, amount] : goods) c.Add(name, amount);
    c.reply = {{"status", true}};
}

// "Material/buyforyourself/<name id>" (count).
void BuyForYourself(Command& c) {
    Buy(c, {{c.pathId, c.Field("count")}});
}

// "Material/buy_tokens" (token_type, amount): two lists of one length, item by item.
void BuyTokens(Command& c) {
    const std::vector<std::string> names = Split(c.Field("token_type"), ',');
    const std::vector<std::string> amounts = Split(c.Field("amount"), ',');
    if (names.size() != amounts.size()) return c.Fail("the items and their counts do not match");
    std::vector<std::pair<std::string, std::string>> order;
    for (std::size_t i = 0; i < names.size(); ++i) order.emplace_back(names[i], amounts[i]);
    Buy(c, order);
}

// "Toss/buy_stones" (stone_id "small" or "big", count).
void BuyStones(Command& c) {
    const std::string stone = c.Field("stone_id");
    if (stone != "small" && stone != "big") return c.Fail("no such stone");
    Buy(c, {{stone, c.Field("count")}});
}

}  // namespace

void AddGoodsCommands(CommandTable& t) {
    t.Add("Material/buyforyourself", BuyForYourself);
    t.Add("Material/buy_tokens", BuyTokens);
    t.Add("Toss/buy_stones", BuyStones);
}

}  // namespace sandbox
