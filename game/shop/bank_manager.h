#pragma once
// BankManager: the bank's currency packs and offers. Stand-in that records the start-up's calls.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

namespace farm {

class BankManager : public engine::Behaviour, public engine::SingletonAccess<BankManager> {
public:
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

    engine::JsonNode bank;
    int initializeCount = 0;
    int updateBankOfferIconCount = 0;
};

}  // namespace farm
