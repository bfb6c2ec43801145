/*
 * Puts one fixed logo sprite on the loading window each time the window's ShowAction fires.
 * Without a logo image nothing happens, and the listener checks that the component still exists
 * before using it.
 */
#include "game/ui/preloader_ui_behaviour.h"

#include "engine/ui/image.h"
#include "game/core/asset_lookup.h"

namespace farm {

void PreloaderUIBehaviour::Set() {
    engine::Image* image = logo.Get();
    if (image == nullptr) return;
    image->SetSprite(AssetLookup::LoadSpriteLogo(LOGO_NAME));
    image->gameObject()->SetActive(true);
}

void PreloaderUIBehaviour::Initialize(BaseUIBehaviour* base) {
    baseUI = base;
    if (base == nullptr) return;
    base->ShowAction.AddListener([self = engine::Ref<PreloaderUIBehaviour>(this)] {
        if (PreloaderUIBehaviour* preloader = self.Get()) preloader->Set();
    });
}

}  // namespace farm
