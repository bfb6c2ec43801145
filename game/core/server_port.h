#pragma once
// What the core asks of the server client (WWWManager implements it): the purchases and removals
// the store reports, the upload of the player's client state, the id of the last request signed
// and the download of an item's icon.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/port.h"

namespace engine {
struct Texture;
}  // namespace engine

namespace farm {

class MapObjectBehaviour;
class MovingObjectBehaviour;

struct ServerPort : engine::PortFace {
    using Movings = std::vector<engine::Ref<MovingObjectBehaviour>>;
    using TextureCallback = std::function<void(std::shared_ptr<const engine::Texture>)>;

    // Sends the purchase of one object (placed on the map as mapObject, or taken from the
    // inventory); the pickups wait for its reply.
    virtual void Buy(const std::string& name_id, MapObjectBehaviour* mapObject, const Movings& movings,
                     bool inventory) = 0;
    // Sends the removal of a placed object (to the inventory, or a crop dug up).
    virtual void Remove(std::uint64_t map_id, const Movings& movings, bool inventory, bool plant) = 0;
    // Uploads the player's client state.
    virtual void SendUser() = 0;
    // The id of the last request signed.
    virtual double LastRequestId() const = 0;
    // Starts the download of an icon file and returns true; false when there is no server client
    // to ask (the callback is not called then).
    virtual bool RequestIcon(const std::string& file, TextureCallback callback) = 0;

    struct Null;
};

// A scene without a server client sends nothing, has signed nothing and downloads no icon.
struct ServerPort::Null final : ServerPort {
    void Buy(const std::string&, MapObjectBehaviour*, const Movings&, bool) override {}
    void Remove(std::uint64_t, const Movings&, bool, bool) override {}
    void SendUser() override {}
    double LastRequestId() const override { return 0; }
    bool RequestIcon(const std::string&, TextureCallback) override { return false; }
};

}  // namespace farm
