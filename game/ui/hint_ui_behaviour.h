#pragma once
// HintUIBehaviour: the single tooltip. Stand-in with its tuning record from the server settings.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"

namespace farm {

class HintUIBehaviour : public engine::Behaviour {
public:
    struct Settings {
        float delay = 0;            // seconds before a tooltip shows
        float ref_px_offset_y = 0;  // vertical offset of the tooltip in reference pixels
        BOOST_DESCRIBE_CLASS(Settings, (), (delay, ref_px_offset_y), (), ())
    };
};

}  // namespace farm
