#pragma once
// The HUD's widgets over map objects (the friend-help avatars, the build-progress badges): made
// from their template under their container of the HUD, and sorted by depth for drawing.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/core/asset_lookup.h"

namespace farm {

// Larger world z first (the comparison's -1), then each widget's drawing order among its siblings
// is its place, so the nearer ones are drawn over the farther.
template <class T>
void ResortHudWidgets(std::vector<engine::Ref<T>>& list) {
    std::erase_if(list, [](const auto& ref) { return ref.Get() == nullptr; });
    if (list.empty()) return;
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return T::Compare(*a.Get(), *b.Get()) < 0; });
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->transform()->SetSiblingIndex(static_cast<int>(i));
}

// A widget from the template under the container; a bare object when either is missing.
inline engine::GameObject* MakeHudWidget(std::shared_ptr<const engine::Template>& source,
                                         const char* templateName,
                                         const engine::Ref<engine::RectTransform>& container,
                                         const char* bareName) {
    if (!source) source = AssetLookup::LoadTemplate(templateName);
    engine::Transform* parent = nullptr;
    if (engine::RectTransform* rect = container.Get()) parent = rect->transform();
    engine::GameObject* object = nullptr;
    if (source && parent != nullptr) object = source->Instantiate(parent);
    if (object == nullptr) {
        object = engine::GameObject::Create(bareName);
        if (parent != nullptr) object->transform()->SetParent(parent, false);
    }
    return object;
}

}  // namespace farm
