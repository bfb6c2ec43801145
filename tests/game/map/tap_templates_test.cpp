// Taps and long presses read the tag of the object whose collider was hit: in every map-object
// template each collider's object carries the tag of the kind it belongs to.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <boost/json.hpp>

namespace {

namespace fs = std::filesystem;

// The objects of a template that carry a collider but not the tag of their nearest tagged
// ancestor (or carry a collider under no tagged object at all).
void Untagged(const boost::json::object& node, const std::string& inherited, const std::string& path,
              std::vector<std::string>& out) {
    const std::string name = node.contains("name") ? std::string(node.at("name").as_string()) : "?";
    const std::string here = path + "/" + name;
    const std::string tag = node.contains("tag") ? std::string(node.at("tag").as_string()) : std::string();
    bool collider = false;
    if (node.contains("components"))
        for (const auto& c : node.at("components").as_array()) {
            const std::string type(c.as_object().at("type").as_string());
            collider = collider || type == "PolygonCollider2D" || type == "BoxCollider2D";
        }
    if (collider && !inherited.empty() && tag != inherited) out.push_back(here + " (" + inherited + ")");
    if (node.contains("children"))
        for (const auto& child : node.at("children").as_array())
            Untagged(child.as_object(), tag.empty() ? inherited : tag, here, out);
}

TEST(MapTemplateTagsTest, EveryColliderOfAMapObjectCarriesItsKindsTag) {
    const fs::path folder = fs::path(FARM_SOURCE_RESOURCES) / "Templates";
    int templates = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const boost::json::value root =
            boost::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        std::vector<std::string> untagged;
        Untagged(root.as_object(), "", "", untagged);
        EXPECT_TRUE(untagged.empty()) << entry.path().filename() << ": " << testing::PrintToString(untagged);
        ++templates;
    }
    EXPECT_GT(templates, 10);
}

}  // namespace
