#pragma once
// NewspaperUIBehaviour: the newspaper window. Stand-in with its configuration record and the
// entry of the farm being visited.

#include <string>

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "game/records/orders_records.h"
#include "game/records/records.h"
#include "game/records/statics.h"

namespace farm {

class NewspaperUIBehaviour final : public engine::Behaviour {
public:
    using Info = records::NewspaperInfo;

    Info info;

    // One player's entry of the newspaper.
    struct Data {
        std::string uid;
        std::string name;
        std::string avatar;
        // The entry of the farm being visited (its player's uid, name and avatar); set by the
        // visit, never by the stand-in.
        static Data visitingData;
    };
};

inline NewspaperUIBehaviour::Data NewspaperUIBehaviour::Data::visitingData;

inline const engine::RegisterReset newspaperStatics(GameStatics(), "visited newspaper entry",
                                                    engine::ResetStage::State,
                                                    [] { NewspaperUIBehaviour::Data::visitingData = {}; });

}  // namespace farm
