#pragma once
// An asset load that completes in a later frame.
//
// The caller keeps the handle: the request completes in the pump phase of a later frame (the
// first with read budget left, see asset_pump.h), then isDone() holds and the callback runs once
// on the main thread. Dropping the last handle before that cancels the load; the callback never
// runs. A Task waits for it with `co_await WaitUntil([r] { return r->isDone(); })`.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/assets/asset_pump.h"

namespace engine {

template <class T>
class AssetRequest final : public detail::AssetJob {
public:
    using Callback = std::function<void(const std::shared_ptr<const T>&)>;
    // Loads the item and reports the bytes it read, which come off the frame's budget.
    using Loader = std::function<std::vector<std::shared_ptr<const T>>(std::size_t& bytesRead)>;

    explicit AssetRequest(Loader loader) : m_Loader(std::move(loader)) {}

    bool isDone() const { return m_Done; }
    // The first asset found, or null (also while not done).
    std::shared_ptr<const T> asset() const { return m_Assets.empty() ? nullptr : m_Assets.front(); }
    // Every asset of the item (sub-assets in order).
    const std::vector<std::shared_ptr<const T>>& allAssets() const { return m_Assets; }
    // Runs once with asset() when the load completes, or at once when it has. Replaces a callback
    // that has not run yet.
    void OnComplete(Callback callback) {
        if (m_Done) {
            if (callback) callback(asset());
            return;
        }
        m_Callback = std::move(callback);
    }

    bool Step(std::size_t& budget) override {
        if (m_Done) return true;
        if (budget == 0) return false;
        std::size_t read = 0;
        if (m_Loader) m_Assets = m_Loader(read);
        m_Loader = nullptr;
        budget -= std::min(budget, read);
        m_Done = true;
        if (Callback callback = std::exchange(m_Callback, nullptr)) callback(asset());
        return true;
    }

    // Queues a request on the pump and returns it.
    static std::shared_ptr<AssetRequest> Start(Loader loader, Callback callback) {
        auto request = std::make_shared<AssetRequest>(std::move(loader));
        request->m_Callback = std::move(callback);
        detail::AssetPump::Add(request);
        return request;
    }

private:
    Loader m_Loader;
    bool m_Done = false;
    std::vector<std::shared_ptr<const T>> m_Assets;
    Callback m_Callback;
};

}  // namespace engine
