#include "game/map/template_copies.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/render/collider.h"
#include "engine/render/renderer_component.h"
#include "game/core/asset_lookup.h"
#include "game/core/assets_ahead.h"
#include "game/map/farm_build_order.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"
#include "game/records/names.h"
#include "game/records/records.h"
#include "game/records/statics.h"

namespace farm {

namespace {

TemplateCopies* g_Live = nullptr;
// Given once by the planting kinds' sources as the program starts (constant afterwards, so no
// reset: a fresh process has them).
TemplateCopies::CropAnswer g_CropAnswer = nullptr;
TemplateCopies::FruitAnswer g_FruitAnswer = nullptr;

const engine::RegisterReset templateCopiesReset(GameStatics(), "template copies", engine::ResetStage::State,
                                                [] { TemplateCopies::ResetStatics(); });

std::string_view TypeOf(std::string_view nameId) {
    return nameId.substr(0, nameId.find('_'));
}

// The tree's components of type T in the order they were made.
template <class T>
std::vector<T*> ByCreation(const engine::GameObject& root) {
    std::vector<T*> found = root.GetComponentsInChildren<T>(true);
    std::sort(found.begin(), found.end(),
              [](const T* a, const T* b) { return a->sequence() < b->sequence(); });
    return found;
}

// Adds the cache lines of `bytes` from `at` that `lines` does not end with.
void AddLines(std::vector<const void*>& lines, const void* at, std::size_t bytes) {
    constexpr std::uintptr_t LINE = 64;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(at) & ~(LINE - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(at) + bytes;
    for (std::uintptr_t line = first; line < end; line += LINE) {
        const void* address = reinterpret_cast<const void*>(line);
        if (lines.empty() || lines.back() != address) lines.push_back(address);
    }
}

// The lines the activation walk reads first in a copy's tree: each object, its component list
// and the base state of each component.
std::vector<const void*> LinesOf(engine::GameObject& root) {
    std::vector<const void*> lines;
    root.Visit([&lines](engine::GameObject& object) {
        AddLines(lines, &object, sizeof(engine::GameObject));
        const auto& components = object.components();
        AddLines(lines, components.data(), components.size() * sizeof(components[0]));
        for (const auto& component : components)
            AddLines(lines, component.get(),
                     component.get() == object.transform() ? sizeof(engine::Transform)
                                                           : sizeof(engine::Behaviour));
        return true;
    });
    return lines;
}

// Asks for the lines ahead of their reads: the copy's memory has gone to the far caches since
// it was made, and lines asked for together arrive together where the walk would wait for each.
void Prefetch(const std::vector<const void*>& lines) {
    for (const void* line : lines) __builtin_prefetch(line, 1, 2);
}

}  // namespace

std::size_t TemplateCopies::perFrame = TemplateCopies::PER_FRAME;

struct TemplateCopies::Plantings {
    std::size_t firstField = 0;  // the order of the first field's copy
    std::vector<records::FieldData> fields;
    std::size_t firstTree = 0;  // the order of the first tree's copy
    std::vector<records::TreeData> trees;
    std::vector<records::TreeInfo> treeInfos;  // each tree's store record
};

bool TemplateCopies::AnswerCrops(CropAnswer answer) {
    g_CropAnswer = answer;
    return true;
}

bool TemplateCopies::AnswerFruits(FruitAnswer answer) {
    g_FruitAnswer = answer;
    return true;
}

void TemplateCopies::ResetStatics() {
    perFrame = PER_FRAME;
    g_Live = nullptr;
}

TemplateCopies::TemplateCopies(const records::MapData& farm,
                               const std::vector<records::HurdleLocation>& hurdles,
                               const std::vector<records::ChestLocation>& chests,
                               const OrderedDictionary<std::string, records::TreeInfo>& trees)
    : m_PlanDrops(engine::Template::buildPlanDrops()), m_Plantings(std::make_unique<Plantings>()) {
    const auto add = [this](std::string_view nameId) {
        const std::string_view type = TypeOf(nameId);
        auto it =
            std::find_if(m_Kinds.begin(), m_Kinds.end(), [&](const Kind& kind) { return kind.type == type; });
        if (it == m_Kinds.end()) {
            it = m_Kinds.emplace(m_Kinds.end());
            it->type = type;
        }
        m_Order.push_back(static_cast<std::size_t>(it - m_Kinds.begin()));
    };
    // A copy counted here that the build does not make is freed at the end, an object made
    // without a copy is instantiated.
    ForEachBuiltObject(farm, hurdles, chests, [&](const BuiltObject& object) {
        if (object.index == 0 && object.group == BuiltObject::Group::Field)
            m_Plantings->firstField = m_Order.size();
        if (object.index == 0 && object.group == BuiltObject::Group::Tree)
            m_Plantings->firstTree = m_Order.size();
        add(object.made);
    });
    const records::PlayerObjects& objects = farm.player_objects;
    // What the fields' and trees' loads plant is asked of their copies as they are made.
    m_Plantings->fields = objects.fields;
    m_Plantings->trees = objects.trees;
    m_Plantings->treeInfos.reserve(objects.trees.size());
    for (const records::TreeData& record : objects.trees) {
        const records::TreeInfo* info = trees.Find(record.name_id);
        m_Plantings->treeInfos.push_back(info ? *info : records::TreeInfo());
    }
    g_Live = this;
}

TemplateCopies::~TemplateCopies() {
    if (g_Live == this) g_Live = nullptr;
}

std::size_t TemplateCopies::waiting() const {
    std::size_t count = 0;
    for (const Kind& kind : m_Kinds) count += kind.copies.size() - kind.taken;
    return count;
}

bool TemplateCopies::Step(std::size_t copies) {
    // Copies made after a plan was dropped would not be taken.
    if (engine::Template::buildPlanDrops() != m_PlanDrops) return done();
    const std::size_t end = std::min(m_Order.size(), m_Next + copies);
    for (; m_Next < end; ++m_Next) {
        Kind& kind = m_Kinds[m_Order[m_Next]];
        if (!kind.looked) {
            kind.looked = true;
            // What the lookup logs is written where the build first asks for the template.
            const LookupsAhead ahead;
            kind.source = AssetLookup::LoadTemplate(kind.type);
        }
        if (!kind.source) continue;
        if (!kind.holder) {
            engine::GameObject* holder = engine::GameObject::Create("template copies " + kind.type);
            holder->SetActive(false);
            kind.holder = engine::Scene::Current().DetachRoot(holder);
            if (!kind.holder) continue;
        }
        Copy& copy = kind.copies.emplace_back();
        {
            const engine::HeldEffects::Hold hold(copy.effects);
            copy.root = kind.source->Instantiate(kind.holder->transform());
        }
        if (copy.root == nullptr) {
            kind.copies.pop_back();
            continue;
        }
        // The copy to take next stays the holder's last child.
        copy.root->transform()->SetSiblingIndex(0);
        copy.renderers = ByCreation<engine::RendererComponent>(*copy.root);
        copy.colliders = ByCreation<engine::Collider2D>(*copy.root);
        copy.lines = LinesOf(*copy.root);
        // Last: it may add a kind, which `kind` and `copy` would no longer name.
        PlanPlanting(m_Next, *copy.root);
    }
    return done();
}

void TemplateCopies::PlanPlanting(std::size_t order, engine::GameObject& copy) {
    const Plantings& plantings = *m_Plantings;
    std::shared_ptr<const engine::Template> planted;
    if (g_CropAnswer != nullptr && order >= plantings.firstField &&
        order - plantings.firstField < plantings.fields.size())
        planted = g_CropAnswer(copy, plantings.fields[order - plantings.firstField]);
    else if (g_FruitAnswer != nullptr && order >= plantings.firstTree &&
             order - plantings.firstTree < plantings.trees.size())
        planted = g_FruitAnswer(copy, plantings.trees[order - plantings.firstTree],
                                plantings.treeInfos[order - plantings.firstTree]);
    if (!planted) return;
    // Take finds a template's copies in the first kind of that source.
    auto it = std::find_if(m_Kinds.begin(), m_Kinds.end(),
                           [&](const Kind& kind) { return kind.source == planted; });
    if (it == m_Kinds.end()) {
        it = m_Kinds.emplace(m_Kinds.end());
        it->type = planted->name();
        it->looked = true;
        it->source = std::move(planted);
    }
    m_Order.push_back(static_cast<std::size_t>(it - m_Kinds.begin()));
}

engine::GameObject* TemplateCopies::Take(const std::shared_ptr<const engine::Template>& source,
                                         engine::Transform* parent) {
    if (g_Live == nullptr || !source) return nullptr;
    for (Kind& kind : g_Live->m_Kinds)
        if (kind.source == source) return g_Live->TakeOf(kind, parent);
    return nullptr;
}

engine::GameObject* TemplateCopies::TakeOf(Kind& kind, engine::Transform* parent) {
    if (kind.taken >= kind.copies.size()) return nullptr;
    Copy& copy = kind.copies[kind.taken++];
    Prefetch(copy.lines);
    // The lines of the build come where the build would have run.
    copy.effects.Apply();
    if (engine::Template::buildPlanDrops() != m_PlanDrops) return nullptr;
    engine::GameObject& root = *copy.root;
    // Its renderers and colliders rank as if made now (nothing added or removed any since the
    // build: no call of the copy's own ran).
    for (engine::RendererComponent* renderer : copy.renderers) renderer->RenewSequence();
    for (engine::Collider2D* collider : copy.colliders) collider->RenewSequence();
    root.transform()->SetParent(parent, false);
    // The next copy of the kind is most often the next taken, after this object's set-up.
    if (kind.taken < kind.copies.size()) Prefetch(kind.copies[kind.taken].lines);
    return &root;
}

}  // namespace farm
