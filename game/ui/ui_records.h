#pragma once
// The interface's records: the tooltip's tuning from the server settings. Records only: this
// header includes engine/ and the game core's records, never a behaviour; HintUIBehaviour
// re-exports it (HintUIBehaviour::Settings).

#include <boost/describe/class.hpp>

#include "game/core/records.h"

namespace farm::records {

// The tooltip's tuning (HintUIBehaviour::Settings).
struct HintSettings {
    float delay = 0;            // seconds before a tooltip shows
    float ref_px_offset_y = 0;  // vertical offset of the tooltip in reference pixels
    BOOST_DESCRIBE_CLASS(HintSettings, (), (delay, ref_px_offset_y), (), ())
};

}  // namespace farm::records
