/*
 * Builds one object tree from JSON text and reads its components back, which takes the registered
 * widget types from field parsing through to live objects. Registration comes first because the
 * template names its component types by string; Parse then gives a template and Instantiate the
 * tree that the expectations look into.
 */
#include "game/ui/widget_template_types.h"

#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "game/ui/scroll_rect_ui_behaviour.h"
#include "game/ui/target_ui_behaviour.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

class WidgetTemplateTest : public WidgetTest {};

TEST_F(WidgetTemplateTest, TemplatesSetWidgetFieldsAndReferences) {
    farm::RegisterWidgetTemplateTypes();
    farm::RegisterWidgetTemplateTypes();  // a second call changes nothing
    // Enumerations are given as numbers: fill 1 reads back as Vertical, clamp 2 as Looped and
    // defaultValue 2 as Middle, so renumbering an enum changes what a template means.
    auto tpl = engine::Template::Parse(R"({
      "name": "default_list",
      "components": [
        {"type": "ScrollRectUIBehaviour", "fields": {"fill": 1, "clamp": 2, "elementsCount": [1, 5],
                                                     "inertia": 0.1, "elementTemplate": "Row"}},
        {"type": "InputRangeUIBehaviour", "fields": {"step": 5, "delay": 0.25, "defaultValue": 2}}
      ],
      "children": [
        {"name": "Row", "active": false, "components": [{"type": "ScrollRectElementUIBehaviour"}]},
        {"name": "Look", "components": [{"type": "TargetUIBehaviour", "fields": {
          "hintDelay": 0,
          "targets": [{"hasScaleX": true, "pressedEffect": {"mute": false, "scaleX": 0.9}}]}}]}
      ]})");
    ASSERT_NE(tpl, nullptr);
    engine::GameObject* go = tpl->Instantiate();
    ASSERT_NE(go, nullptr);
    auto* list = go->GetComponent<farm::ScrollRectUIBehaviour>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->fill, farm::ScrollRectUIBehaviour::Fill::Vertical);
    EXPECT_EQ(list->clamp, farm::ScrollRectUIBehaviour::Clamp::Looped);
    EXPECT_EQ(list->elementsCount, engine::Vector2Int(1, 5));
    // The template names the row by a plain string, and the row is an inactive child listed after
    // the component; the reference must find it all the same.
    ASSERT_TRUE(list->elementTemplate);
    EXPECT_EQ(list->elementTemplate->name, "Row");
    auto* range = go->GetComponent<farm::InputRangeUIBehaviour>();
    EXPECT_EQ(range->step, 5);
    EXPECT_EQ(range->defaultValue, farm::InputRangeUIBehaviour::DefaultValue::Middle);
    auto* look = go->GetComponentInChildren<farm::TargetUIBehaviour>(true);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->hintDelay, 0);
    ASSERT_EQ(look->targets.size(), 1u);
    EXPECT_TRUE(look->targets[0].hasScaleX);
    EXPECT_FALSE(look->targets[0].pressedEffect.mute);
    EXPECT_FLOAT_EQ(look->targets[0].pressedEffect.scaleX, 0.9f);
    // The JSON has no normalEffect, so this checks a value the template left at its default.
    EXPECT_TRUE(look->targets[0].normalEffect.mute);
}

}  // namespace
