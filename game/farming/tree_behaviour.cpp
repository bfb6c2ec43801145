// Fruit trees: the saved record, the fruit's growth, harvest, speed-up, fertilizer, withering,
// chopping and the friends' help (tree_behaviour.h).

#include "game/farming/tree_behaviour.h"
#include "engine/core/port.h"
#include "game/core/farm_state.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "engine/core/log.h"
#include "game/core/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/time_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/coop_house_port.h"
#include "game/map/cut_down_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/template_copies.h"
#include "game/net/www_manager.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/records/social_records.h"

namespace farm {

namespace {

// Level 0 stands for a missing profile. No stored planting level is below it unless negative, so
// speedUpByLvlUp then stays false.
int PlayerLevel() {
    const ProfileManager* profile = ProfileManager::Singleton();
    return profile ? profile->level() : 0;
}

// The player's co-op id when the player is in a co-op (above 0), else 0.
long CoopId() {
    const std::string text = engine::Port<CoopHousePort>::Get().CoopId();
    long id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be a number: "12" gives 12, while "12a", an empty text and "-3" give 0.
    return error == std::errc() && end == text.data() + text.size() && id > 0 ? id : 0;
}

// The fields of a co-op chat command, each closed by the separator.
std::string ChatCommand(std::initializer_list<std::string_view> fields) {
    // The separator also opens the command: with S for the separator, the fields a and b give
    // SaSbS.
    std::string out = records::COOP_MESSAGE_SEPARATOR;
    for (std::string_view field : fields) {
        out += field;
        out += records::COOP_MESSAGE_SEPARATOR;
    }
    return out;
}

// A tree that has given its harvests bears no more fruit.
bool Withered(int harvests, const records::TreeInfo& info) {
    // With a limit of 3, a tree at 2 harvests still bears and one at 3 does not. Plant and
    // FruitOfCopy share this test, so fruit is prepared ahead only for trees that will plant it.
    return harvests >= info.harvests;
}

// The fruit the load of a tree copied ahead of the farm's build plants (SetData plants one unless
// the tree is withered).
std::shared_ptr<const engine::Template> FruitOfCopy(engine::GameObject& copy, const records::TreeData& record,
                                                    const records::TreeInfo& info) {
    // The count comes from the saved record, because the copy has not been given its data yet.
    if (Withered(record.harvests, info)) return nullptr;
    const TreeBehaviour* tree = copy.GetComponentInChildren<TreeBehaviour>(true);
    return tree ? tree->fruitTemplate : nullptr;
}

// The constant exists for its initializer, which registers FruitOfCopy during static
// initialization.
const bool fruitsAnswered = TemplateCopies::AnswerFruits(&FruitOfCopy);

}  // namespace

// --- records ---------------------------------------------------------------------------------------

MapObjectBehaviour* TreeBehaviour::mapObjectBehaviour() const {
    return GetComponent<MapObjectBehaviour>();
}

// The placement's reference comes first and a component on the same object second; null when
// neither exists, so callers check.
BaseMapObjectBehaviour* TreeBehaviour::baseMapObjectBehaviour() const {
    const MapObjectBehaviour* placement = mapObjectBehaviour();
    BaseMapObjectBehaviour* base = placement ? placement->baseMapObjectBehaviour.Get() : nullptr;
    return base ? base : GetComponent<BaseMapObjectBehaviour>();
}

// 0 means the tree has no map object.
std::uint64_t TreeBehaviour::mapId() const {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour();
    return base ? base->map_id : 0;
}

// Must run before SetData, because Plant reads the harvest limit, growth time, drops and sprites
// from here. Stage n is loaded from the name with "_n" into m_Sprites[n - 1]. Stages 1 and 4 are
// the tree itself, bearing and withered; 2 and 3 are the fruit, growing and ripe.
void TreeBehaviour::SetInfo(const Info& value) {
    m_Info = value;
    if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour()) base->SetNameId(m_Info.name_id);
    for (int stage = 1; stage <= 4; ++stage)
        m_Sprites[stage - 1] = MainManager::LoadSpriteMap(m_Info.name_id + "_" + std::to_string(stage));
    SetTreeSprite(1);
    if (MapObjectBehaviour* placement = mapObjectBehaviour()) placement->ResetCollider(true, {});
}

// Gathers the record that SetData takes back. The fruit's two fields keep their defaults when
// there is no fruit, as on a tree loaded withered.
TreeBehaviour::Data TreeBehaviour::data() const {
    Data out;
    out.map_id = mapId();
    out.name_id = m_Info.name_id;
    if (const MapObjectBehaviour* placement = mapObjectBehaviour()) {
        out.x = placement->bottomIndexes().x;
        out.y = placement->bottomIndexes().y;
        out.r = placement->isRotated;
    }
    if (const BaseMapObjectBehaviour* base = baseMapObjectBehaviour(); base && out.name_id.empty())
        out.name_id = base->name_id;
    out.fertilized = m_Fertilized;
    out.harvests = harvests;
    if (const FruitBehaviour* current = fruit.Get()) {
        out.ts = current->ts;
        out.plvl = current->plvl;
    }
    out.help = m_Help;
    out.helperUid = helperUid;
    return out;
}

// The harvest count must be set before Plant, which decides from it whether the tree still bears.
// The 1 used on a visit is a moment long past, so the fruit ripens at its first Update; a 0 would
// mean "no time given" to Plant.
void TreeBehaviour::SetData(const Data& value) {
    ApplyPlacement(*this, value);
    SetFertilized(value.fertilized);
    harvests = value.harvests;
    // On another farm every fruit is ripe at load.
    Plant(IsVisiting() ? 1 : value.ts, value.plvl);
    helperUid = value.helperUid;
    m_Help = value.help;
    UpdateShield();
}

void TreeBehaviour::Start() {
    // Covers a tree that got no fruit from SetData, such as one just placed. A withered tree also
    // comes through here, and Plant merely shows its withered sprite again.
    if (!fruit) Plant(0, 0);
}

// --- queries ---------------------------------------------------------------------------------------

bool TreeBehaviour::canHarvest() const {
    // The isCollected test matters after the last harvest: Plant then makes no new fruit, and this
    // reference keeps pointing at the picked one until its delayed destruction.
    const FruitBehaviour* f = fruit.Get();
    return f != nullptr && f->hasGrown && !f->isCollected;
}

bool TreeBehaviour::canSpeedUp() const {
    const FruitBehaviour* f = fruit.Get();
    return f != nullptr && !f->hasGrown && !f->isCollected;
}

bool TreeBehaviour::canFertilize() const {
    // Only a fruit still growing can be fertilized, and only once per harvest.
    return canSpeedUp() && !m_Fertilized;
}

bool TreeBehaviour::isWithered() const {
    // A tree at its limit does not count as withered while a ripe fruit hangs on it, so the fruit
    // is picked before the tree can be chopped.
    return harvests >= m_Info.harvests && !canHarvest();
}

bool TreeBehaviour::canChop() const {
    // On a friend's farm a withered tree may be chopped only when its owner asked for help.
    return isWithered() && (!IsVisiting() || m_Help);
}

std::vector<TreeBehaviour::Item> TreeBehaviour::drops() const {
    // Depends on the current harvest count and the fertilizer, so Collect must ask before it
    // changes either.
    return ProfileManager::GetDrops(m_Info.drop_resources, harvests, m_Fertilized ? 1 : 0);
}

void TreeBehaviour::SetFertilized(bool value) {
    m_Fertilized = value;
    if (engine::ParticleSystem* effect = particleSystem.Get()) {
        if (value)
            effect->Play();
        else
            effect->Stop();
    }
}

void TreeBehaviour::SetHelp(bool value) {
    m_Help = value;
    UpdateShield();
}

// The shield needs a help request and hides while this tree's radial menu is open or the tree is
// being removed. Call it again after any of these changes, since nothing here watches them.
void TreeBehaviour::UpdateShield(bool radialMenuOnThisTree) {
    const MapObjectBehaviour* placement = mapObjectBehaviour();
    helpShieldShown = m_Help && !radialMenuOnThisTree && !(placement && placement->inRemove);
    if (engine::GameObject* shield = helpShield.Get()) shield->SetActive(helpShieldShown);
}

// --- the fruit's cycle -----------------------------------------------------------------------------

void TreeBehaviour::SetTreeSprite(int stage) {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour();
    engine::SpriteRenderer* renderer = base ? base->spriteRenderer.Get() : nullptr;
    // Stage must be 1 to 4. A sprite that failed to load leaves the previous one showing.
    if (renderer != nullptr && m_Sprites[stage - 1]) renderer->SetSprite(m_Sprites[stage - 1]);
}

// Hangs a new fruit on the tree and makes it the current one, or shows the withered stage when the
// harvests are used up. A ts of 0 starts the growth now and a plvl of 0 takes the player's present
// level; the fruit's Collect calls it with both at 0 for the next round.
void TreeBehaviour::Plant(double ts, int plvl) {
    BaseMapObjectBehaviour* base = baseMapObjectBehaviour();
    if (Withered(harvests, m_Info)) {
        SetTreeSprite(4);
        if (base) base->muteAnimation = true;
        return;
    }
    const std::string fruitNameId =
        m_Info.drop_resources.empty() ? std::string("fruit") : m_Info.drop_resources.front().name_id;
    engine::GameObject* object = nullptr;
    if (fruitTemplate) {
        // A copy made ahead of the farm's build is the tree this instantiation would make.
        object = TemplateCopies::Take(fruitTemplate, transform());
        if (object == nullptr) object = fruitTemplate->Instantiate(transform());
    } else {
        engine::Log::Warning("TreeBehaviour.Plant: ", m_Info.name_id, " has no fruit template; a bare fruit");
        object = engine::GameObject::Create(fruitNameId, transform());
    }
    if (object == nullptr) return;
    object->name = fruitNameId;
    FruitBehaviour* next = object->GetComponent<FruitBehaviour>();
    if (next == nullptr) next = object->AddComponent<FruitBehaviour>();

    next->treeBehaviour = this;
    if (engine::SpriteRenderer* renderer = next->spriteRenderer.Get()) renderer->SetSprite(m_Sprites[1]);
    next->grownSprite = m_Sprites[2];
    next->growTime = static_cast<float>(m_Info.time);
    // With a growth time of 3600 planted at server time 1000, the fruit ripens at 4600. On a visit
    // a fruit without a time gets the largest double, so it does not ripen by the clock.
    if (ts != 0)
        next->ts = ts;
    else
        next->ts = IsVisiting() ? std::numeric_limits<double>::max() : ServerNow() + next->growTime;
    next->plvl = plvl != 0 ? plvl : PlayerLevel();

    const engine::SpriteRenderer* treeRenderer = base ? base->spriteRenderer.Get() : nullptr;
    if (engine::SpriteRenderer* renderer = next->spriteRenderer.Get(); renderer && treeRenderer) {
        renderer->SetSortingLayerName(treeRenderer->sortingLayerName());
        renderer->SetSortingOrder(treeRenderer->sortingOrder());
    }
    // The fruit holds a reference that is resolved on each call, so a fruit that outlives its tree
    // calls nothing.
    next->OnFruitGrown = [self = engine::Ref<TreeBehaviour>(this)] {
        if (TreeBehaviour* tree = self.Get()) tree->OnFruitGrown();
    };
    if (base) {
        // The previous fruit's handler goes first, so that one touch of the tree does not also
        // reach a fruit already replaced.
        if (m_MouseEnterToken) base->OnMouseEnterAction.Remove(m_MouseEnterToken);
        m_MouseEnterToken = base->OnMouseEnterAction.Add([f = engine::Ref<FruitBehaviour>(next)] {
            if (FruitBehaviour* current = f.Get()) current->MouseEnter();
        });
    }
    // Blossom and fruit sway in step with the tree.
    engine::Animation* treeClips = base ? base->animation.Get() : nullptr;
    engine::Animation* fruitClips = next->animation.Get();
    // Copied only while the tree's wind clip plays; the fruit's clip starts from the tree's
    // current time instead of from 0.
    if (treeClips && fruitClips && treeClips->IsPlaying(ANIMATION_WIND_NAME)) {
        const engine::AnimationState* treeWind = treeClips->GetState(ANIMATION_WIND_NAME);
        if (engine::AnimationState* wind = fruitClips->GetState(ANIMATION_WIND_NAME); wind && treeWind) {
            wind->SetTime(treeWind->time());
            wind->layer = 2;
            fruitClips->Play(ANIMATION_WIND_NAME);
        }
    }
    fruit = next;
}

void TreeBehaviour::OnFruitGrown() {
    if (engine::ParticleSystem* shine = shineOnGrow.Get()) shine->Play();
}

// A fruit planted at level 4 ripens at once when the player is at 5. No request is sent here;
// Collect reports the level-up to the server with the harvest.
bool TreeBehaviour::TrySpeedUpByLvlUp() {
    FruitBehaviour* f = fruit.Get();
    if (f == nullptr || f->hasGrown || f->isCollected || !f->speedUpByLvlUp()) return false;
    f->MakeGrown();
    return true;
}

// --- operations ------------------------------------------------------------------------------------

bool TreeBehaviour::OwnHelp(const HelpData* help, const char* operation) const {
    // No record means the player acts for himself, and there is nothing to check. A record must
    // carry a server id that maps to one of the player's objects; a map id of 0 means it does not.
    if (help == nullptr) return true;
    if (IsVisiting()) {
        engine::Log::Warning("TreeBehaviour.", operation, ": a friend's help record (map id ", help->map_id,
                             ") is taken only on the own farm; dropped");
        return false;
    }
    const WWWManager* www = WWWManager::Singleton();
    if (help->server_id.empty() || www == nullptr || www->GetClientMapId(help->server_id) == 0) {
        engine::Log::Warning("TreeBehaviour.", operation, ": the key of a friend's help record (map id ",
                             help->map_id, ") names none of the player's objects; dropped");
        return false;
    }
    return true;
}

// The order of steps matters. Drops, icons and the request are made while the harvest count,
// fertilizer and fruit are still those of this harvest; the count, the fruit and the fertilizer
// change only afterwards.
void TreeBehaviour::Collect(const HelpData* help) {
    if (!OwnHelp(help, "Collect")) return;
    FruitBehaviour* current = fruit.Get();
    if (current == nullptr) {
        engine::Log::Warning("TreeBehaviour.Collect: ", m_Info.name_id, " (", mapId(), ") has no fruit");
        return;
    }
    WWWManager::Movings icons;
    if (ProfileManager* profile = ProfileManager::Singleton())
        icons = profile->AddMap(transform()->position(), m_Info.xp, drops(), true, false, false, true);
    if (WWWManager* www = WWWManager::Singleton())
        www->Collect_Tree(mapId(), icons, help, current->speedUpByLvlUp());
    // Raised before current->Collect(), which plants the next fruit: with a limit of 3, the third
    // harvest makes this 3 and Plant turns the tree withered instead.
    ++harvests;
    // Has to happen before current->Collect(), because Plant stores the next fruit's token in the
    // same member. Plant cannot be left to do it, as it returns early on a withered tree.
    if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour(); base && m_MouseEnterToken) {
        base->OnMouseEnterAction.Remove(m_MouseEnterToken);
        m_MouseEnterToken = 0;
    }
    current->Collect();
    // Fertilizing lasts one harvest.
    SetFertilized(false);
    if (engine::ParticleSystem* shine = shineOnGrow.Get()) shine->Stop();
    if (AudioManager* audio = AudioManager::Singleton()) audio->PlayCollected("fruit");
}

void TreeBehaviour::SpeedUp(const HelpData* help) {
    if (!OwnHelp(help, "SpeedUp")) return;
    FruitBehaviour* current = fruit.Get();
    if (current == nullptr) {
        engine::Log::Warning("TreeBehaviour.SpeedUp: ", m_Info.name_id, " (", mapId(), ") has no fruit");
        return;
    }
    if (WWWManager* www = WWWManager::Singleton()) www->SpeedUp_Tree(mapId(), help);
    // Goes through the same step as natural ripening, so sprite, time and shine follow as usual.
    current->MakeGrown();
}

// The tree's state is not tested here; AcceptHelp asks canFertilize first. The effect lasts until
// Collect clears it.
void TreeBehaviour::Fertilize(const HelpData* help) {
    if (!OwnHelp(help, "Fertilize")) return;
    if (WWWManager* www = WWWManager::Singleton()) www->Fertilize_Tree(mapId(), help);
    SetFertilized(true);
    if (AudioManager* audio = AudioManager::Singleton()) audio->PlayUsed("material_fertilizer");
}

// Chopping for a friend brings the resources but no experience. The tree is not destroyed here;
// the CutDownBehaviour takes over.
void TreeBehaviour::Chop(const HelpData* help) {
    if (!OwnHelp(help, "Chop")) return;
    const bool visiting = IsVisiting();
    WWWManager* www = WWWManager::Singleton();
    // Read before the request forgets it.
    const std::string serverId = www ? www->ServerId(mapId()) : std::string();
    WWWManager::Movings icons;
    if (ProfileManager* profile = ProfileManager::Singleton())
        icons = profile->AddMap(transform()->position(), visiting ? 0 : m_Info.chop_xp, m_Info.chop_resources,
                                0, 0);
    if (www != nullptr) www->Remove_Tree(mapId(), icons, help);
    // The co-op's chat hears of the chop only when it was done on a friend's farm by a player who
    // is in a co-op.
    if (visiting && www != nullptr && CoopId() > 0) {
        const MainManager* main = MainManager::Singleton();
        www->SendChatMessages(ChatCommand({CHAT_FRIEND_HELP_TO_TREE, www->myUID,
                                           main ? main->visiting_uid : std::string(), serverId}),
                              true);
    }
    // Lets UpdateShield below hide the shield, and on a friend's farm makes canChop false, so the
    // same tree is not offered again.
    m_Help = false;
    CutDownBehaviour* cut = cutDownBehaviour.Get();
    // A component already on the object is used before a new one is added, so the tree does not
    // end up with two.
    if (cut == nullptr) cut = GetComponent<CutDownBehaviour>();
    if (cut == nullptr) cut = gameObject()->AddComponent<CutDownBehaviour>();
    cutDownBehaviour = cut;
    cut->chop();
    UpdateShield();
}

void TreeBehaviour::AskFriends() {
    // The shield shows at once, without waiting for the server or needing a WWWManager.
    SetHelp(true);
    WWWManager* www = WWWManager::Singleton();
    if (www == nullptr) return;
    www->Help_Tree(mapId());
    if (CoopId() > 0) www->SendChatMessages(ChatCommand({CHAT_HELP_TREE_REMOVE}), false);
}

// A friend's help does whatever the tree needs now. Fertilizing must be tested before speeding up:
// whatever can be fertilized can also be sped up, so in the other order Fertilize would never be
// reached. A growing fruit that is already fertilized is sped up.
void TreeBehaviour::AcceptHelp(const HelpData& help) {
    if (canHarvest())
        Collect(&help);
    else if (canChop())
        Chop(&help);
    else if (canFertilize())
        Fertilize(&help);
    else if (canSpeedUp())
        SpeedUp(&help);
    else
        engine::Log::Info("TreeBehaviour.AcceptHelp: ", m_Info.name_id, " (", mapId(),
                          ") has nothing to help with");
}

// Rebuilds a help record from the saved helper's id, so help given earlier can be handed to the
// operations like a fresh one. Without a WWWManager the server id stays empty, and OwnHelp drops
// such a record.
std::optional<TreeBehaviour::HelpData> TreeBehaviour::helperRecord() const {
    if (helperUid.empty()) return std::nullopt;
    HelpData record;
    if (const WWWManager* www = WWWManager::Singleton()) record.server_id = www->ServerId(mapId());
    record.key = record.server_id;
    record.map_id = mapId();
    record.userData.m_UID = helperUid;
    return record;
}

// --- the fruit -------------------------------------------------------------------------------------

bool FruitBehaviour::speedUpByLvlUp() const {
    // Strictly below: a fruit planted at the player's present level grows its full time.
    return plvl < PlayerLevel();
}

void FruitBehaviour::Start() {
    if (engine::Animation* clips = animation.Get()) clips->Play(ANIMATION_APPEAR_NAME);
}

void FruitBehaviour::Update() {
    // Once ripe or picked, the clock no longer touches the fruit.
    if (!hasGrown && !isCollected) Grow(ServerNow());
}

void FruitBehaviour::Grow(double now) {
    // With ts at 4600, a server time of 4000 leaves 600, and 4700 is clamped to exactly 0, so the
    // comparison with 0 below is exact.
    leftTime = std::max(ts - now, 0.0);
    if (leftTime == 0) MakeGrown();
}

// Shared by the clock, SpeedUp and the level-up, so whatever must happen on ripening belongs here.
void FruitBehaviour::MakeGrown() {
    if (engine::SpriteRenderer* renderer = spriteRenderer.Get(); renderer && grownSprite)
        renderer->SetSprite(grownSprite);
    hasGrown = true;
    leftTime = 0;
    // The planned time is replaced by the moment of ripening. A fruit sped up early is therefore
    // saved with a time already past, and a reload finds it ripe instead of growing again.
    ts = ServerNow();
    if (TreeBehaviour* tree = treeBehaviour.Get())
        if (BaseMapObjectBehaviour* base = tree->baseMapObjectBehaviour()) base->muteAnimation = false;
    if (OnFruitGrown) OnFruitGrown();
}

void FruitBehaviour::MouseEnter() {
    // A growing fruit does not react to touch.
    if (!hasGrown) return;
    if (engine::Animation* clips = animation.Get()) clips->Play(ANIMATION_TOUCH_NAME);
}

void FruitBehaviour::Collect() {
    // Set first, so that Update and the tree's queries leave this fruit alone while its
    // disappearing clip plays.
    isCollected = true;
    if (engine::Animation* clips = animation.Get()) clips->Play(ANIMATION_DISAPPEAR_NAME);
    if (TreeBehaviour* tree = treeBehaviour.Get()) {
        if (BaseMapObjectBehaviour* base = tree->baseMapObjectBehaviour()) base->muteAnimation = true;
        // Replaces the tree's current fruit while this one still exists; for a moment both hang on
        // the tree.
        tree->Plant(0, 0);
    }
    // Delayed so that the disappearing clip can be seen.
    engine::Destroy(gameObject(), COLLECT_DESTROY_DELAY);
}

}  // namespace farm
