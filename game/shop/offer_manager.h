#pragma once
// OfferManager: the special offers. Stand-in that records the start-up's calls.

#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

namespace farm {

class OfferManager : public engine::Behaviour, public engine::SingletonAccess<OfferManager> {
public:
    // Creates the offer lists once.
    void Initialize() {
        ++initializeCount;
        engine::Log::Debug("OfferManager.Initialize");
    }
    // Adds every offer not yet known (the data reply's "Bank" "xxx").
    void ParseAllOffers(const engine::JsonNode& offers) {
        allOffers = offers.Count();
        engine::Log::Debug("OfferManager.ParseAllOffers ", allOffers);
    }
    // Files the running offers (the data reply's "Bank" "xOffer").
    void ParseActiveOffers(const engine::JsonNode& offers) {
        activeOffers = offers.Count();
        engine::Log::Debug("OfferManager.ParseActiveOffers ", activeOffers);
    }

    int initializeCount = 0;
    std::size_t allOffers = 0;
    std::size_t activeOffers = 0;
};

}  // namespace farm
