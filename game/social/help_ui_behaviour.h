#pragma once
// HelpUIBehaviour: the marker of a friend's help over one of the player's map objects, on the own
// farm: the helping friend's avatar and name. A tap on the avatar offers accept and decline (a
// withered tree the friend chopped is taken at once); accepting performs the object's action with
// the help record, declining tells the server; either way the marker goes and the HUD makes the
// marker of the next help on that object, if any. The HUD (game/map/hud_build_progress.cpp) keeps
// the records and the markers.

#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/map/hud_widget_faces.h"
#include "game/records/social_records.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace farm {

class BaseMapObjectBehaviour;

class HelpUIBehaviour : public HelpAvatarFace {
public:
    // The help record and its friend (social_records.h).
    using UserData = records::HelpUserData;
    using Data = records::HelpData;

    // The marker's height above its object when the template sets none, by the object's kind.
    static constexpr float SCALE_FIELD = 200;
    static constexpr float SCALE_ANIMAL = 1060;
    static constexpr float SCALE_OTHER = 1700;

    // Template fields; each is optional.
    float scaleFactor = 0;
    engine::Ref<engine::Image> m_Ava;
    engine::Ref<engine::Text> m_AvaText;
    engine::Ref<engine::Button> avaButton;
    engine::Ref<engine::Button> acceptButton;
    engine::Ref<engine::Button> declineButton;

    const Data& data() const override { return m_Data; }
    // Binds the record: the friend's name, the helped object (by map id) and the marker's place.
    // False, with nothing bound, when no map object is registered under the record's map id.
    bool SetData(const Data& value) override;
    BaseMapObjectBehaviour* mapObject() const { return m_MapObjectBehaviour.Get(); }
    // The choice between accept and decline is shown.
    bool choiceOpen() const { return m_ChoiceOpen; }

    // The avatar's tap: a choppable tree is chopped with the record at once, anything else opens
    // the choice.
    void AvatarClick() override;
    // Performs the helped object's action with the record, then removes the marker.
    void Accept();
    // Tells the server the help is declined and removes the marker; over a tree that can be
    // chopped only the choice closes.
    void Decline();
    // Forgets and destroys this marker through the HUD, which then makes the missing markers.
    void Remove();
    // -1 when a lies deeper (larger z) than b, 1 when shallower, 0 when equal.
    static int Compare(const HelpUIBehaviour& a, const HelpUIBehaviour& b);
    // Compare against another avatar the HUD keeps (every one is of this class; 0 for another).
    int CompareDepth(const HelpAvatarFace& other) const override;

    void Start() override;
    void Update() override;

private:
    void Place();
    void ShowChoice(bool open);

    Data m_Data;
    engine::Ref<BaseMapObjectBehaviour> m_MapObjectBehaviour;
    bool m_ChoiceOpen = false;
    bool m_AvaClick = false;
    bool m_CloseNext = false;
};

}  // namespace farm
