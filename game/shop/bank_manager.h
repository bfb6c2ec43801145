#pragma once
// BankManager: the bank's currency packs and offers. Stand-in that records the start-up's calls.

#include <cstdlib>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/shop/rate_the_game_ui_behaviour.h"
#include "game/ui/rate_the_game_port.h"
#include "game/ui/ruby_pack_port.h"

namespace farm {

// The shop's manager in the scene: it answers the item cells' ruby-pack icons and the reward
// popup's rate-the-game prompt.
class BankManager : public engine::Behaviour,
                    public engine::SingletonAccess<BankManager>,
                    public RubyPackPort,
                    public RateTheGamePort {
public:
    int RubyPackIndex(int count) override { return GetRubyCountClosestIndex(count); }
    bool RateTheGameShown() override { return RateTheGameUIBehaviour::isShown; }
    void CheckRateTheGame(records::RateTheGameTrigger trigger) override {
        RateTheGameUIBehaviour::CheckToShow(trigger);
    }

    // Reads the bank's packs and offers under the data reply's "Bank".
    void Initialize(const engine::JsonNode& dataReply) {
        bank = dataReply["Bank"];
        ++initializeCount;
        engine::Log::Debug("BankManager.Initialize");
    }
    // Refreshes the HUD's bank offer icon.
    void UpdateBankOfferIcon() {
        ++updateBankOfferIconCount;
        engine::Log::Debug("BankManager.UpdateBankOfferIcon");
    }

    // The index of the ruby pack whose ruby count is nearest to count (the first on ties); -1 when
    // there is no ruby pack.
    int GetRubyCountClosestIndex(int count) const {
        int best = -1;
        long long bestDistance = 0;
        for (std::size_t i = 0; i < rubyPackCounts.size(); ++i) {
            const long long d = std::llabs(static_cast<long long>(rubyPackCounts[i]) - count);
            if (best < 0 || d < bestDistance) {
                best = static_cast<int>(i);
                bestDistance = d;
            }
        }
        return best;
    }

    engine::JsonNode bank;
    // The ruby counts of the bank's ruby packs, in the bank's order.
    std::vector<int> rubyPackCounts;
    int initializeCount = 0;
    int updateBankOfferIconCount = 0;
};

}  // namespace farm
