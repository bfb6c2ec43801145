// MainManager: the singleton's helpers — scene start, sizes, restart, background, readable uid and
// version texts, delayed calls and the bundle callbacks.

#include "game/core/main_manager.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/core/catalogue.h"
#include "game/core/start_up_port.h"
#include "game/core/startup_pictures.h"
#include "game/records/statics.h"

namespace farm {

// The tables are created here, not in the header, because the header only forward-declares their
// type; both make_unique and the unique_ptr's deleter need the complete type from catalogue.h.
MainManager::MainManager() : m_Tables(std::make_unique<Tables>()) {}

// Defaulted here for the same reason: destroying m_Tables needs the complete table type.
MainManager::~MainManager() = default;

// --- scene start ------------------------------------------------------------------------------

void MainManager::Awake() {
    if (StartUpPort* startUp = engine::Port<StartUpPort>::Find())
        startUp->StartUp(*this);
    else
        engine::Log::Info("MainManager.Awake: the scene has no start-up; none runs");
}

// --- sizes and unlocks ------------------------------------------------------------------------

void MainManager::SetSizes(const std::vector<Size>& sizes) {
    m_Sizes.clear();
    // emplace leaves an existing key alone, which is what makes the first of two sizes with the
    // same name id win.
    for (const Size& size : sizes) m_Sizes.emplace(size.name_id, size.value);
}

// Looks for a configured size first and falls back on the type word. Configuration therefore
// overrides every size below.
engine::Vector2Int MainManager::GetSize(std::string_view name_id) const {
    const std::string type = GetNameType(name_id);
    const std::string sub = GetSubNameType(name_id);
    std::string key(name_id);
    // Animals are looked up by type and subtype alone, so those of one subtype share a single
    // configured entry.
    if (type == TYPE_ANIMAL) key = std::string(TYPE_ANIMAL) + TYPE_SEPARATOR + std::string(sub);
    if (auto it = m_Sizes.find(key); it != m_Sizes.end()) return it->second;

    if (type == TYPE_PRODUCTION || type == TYPE_STORAGE || type == TYPE_AUTO_BUILDING ||
        type == TYPE_ANIMAL_HOUSE)
        return {4, 4};
    if (type == TYPE_GRASS) return {8, 8};
    if (type == TYPE_FENCE) return sub == "long" ? engine::Vector2Int{1, 3} : engine::Vector2Int{1, 2};
    if (type == TYPE_VISITOR) return {1, 1};
    // An animal reaches this branch only when the configuration has no entry for its subtype.
    if (type == TYPE_DECORATION || type == TYPE_DECORATION_TILE || type == TYPE_TREE || type == TYPE_HURDLE ||
        type == TYPE_CHEST || type == TYPE_RARE_ANIMAL || type == NAME_ID_FIELD || type == TYPE_ANIMAL)
        return {2, 2};
    // An unknown type without a configured size covers no tiles, so a caller must be ready for a
    // zero width and height.
    return {0, 0};
}

std::vector<std::string> MainManager::GetProductsUnlocked(int level) const {
    std::vector<std::string> out;
    // The test is equality, so products of lower levels are left out.
    for (const auto& [nameId, product] : tables().products_info)
        if (product.lvl == level) out.push_back(nameId);
    return out;
}

// --- date and time ----------------------------------------------------------------------------

namespace {

// Reads exactly `digits` decimal digits at `pos`. The length test comes first, so callers may ask
// beyond the end of the text and get false; `out` is written only on success.
bool ReadNumber(std::string_view text, std::size_t pos, std::size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    // Checking each character refuses a minus sign, which from_chars alone would accept, and a
    // number cut short by another character.
    for (std::size_t i = pos; i < pos + digits; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + pos, text.data() + pos + digits, out);
    return true;
}

// The month must be 1 to 12, since it indexes the array. Century years are leap years only when
// divisible by 400: February has 29 days in 2000 and 28 in 1900.
int DaysInMonth(int year, int month) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

}  // namespace

std::optional<MainManager::DateTime> MainManager::DateTime::Parse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    DateTime d;
    // The size test stands before text[4] and text[7] are read; the short-circuit order keeps
    // those accesses within the text.
    if (!ReadNumber(text, 0, 4, d.year) || text.size() < 10 || text[4] != '-' ||
        !ReadNumber(text, 5, 2, d.month) || text[7] != '-' || !ReadNumber(text, 8, 2, d.day))
        return std::nullopt;
    // Only lengths 10 and 19 pass: a time must be complete with its seconds, and nothing may
    // follow it.
    if (text.size() > 10) {
        if (text.size() != 19 || (text[10] != ' ' && text[10] != 'T') || !ReadNumber(text, 11, 2, d.hour) ||
            text[13] != ':' || !ReadNumber(text, 14, 2, d.minute) || text[16] != ':' ||
            !ReadNumber(text, 17, 2, d.second))
            return std::nullopt;
    }
    // The month is checked before DaysInMonth uses it. "2023-02-29" has the right shape but is
    // refused here.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) || d.hour > 23 ||
        d.minute > 59 || d.second > 59)
        return std::nullopt;
    return d;
}

MainManager::DateTime MainManager::DateTime::LocalNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string MainManager::DateTime::DateText() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

// --- static helpers ---------------------------------------------------------------------------

void MainManager::RestartGame() {
    engine::Log::Info("MainManager.RestartGame");
    engine::Scene::Current().RequestReload();
}

void MainManager::QuitGame() {
    engine::Log::Info("MainManager.QuitGame: the player leaves the game");
    engine::FrameLoop::RequestQuit();
}

std::string MainManager::GetReadableUID(std::string_view uid) {
    // Ten characters split into two halves, so "1234567890" gives "12345-67890".
    if (uid.size() != 10) return std::string(uid);
    std::string out(uid.substr(0, 5));
    out.push_back('-');
    out.append(uid.substr(5));
    return out;
}

std::string MainManager::VersionString(int code, bool isLong) {
    const int places = isLong ? 4 : 3;
    std::string digits = std::to_string(code < 0 ? -code : code);
    // Short codes get leading zeros so that every place has a digit: 5 becomes "005" and reads
    // 0.0.5.
    if (static_cast<int>(digits.size()) < places) digits.insert(0, places - digits.size(), '0');
    // The first place takes every digit beyond the others.
    const std::size_t head = digits.size() - (places - 1);
    // With 119 the head is one digit, giving 1.1.9; with isLong the padded "0119" gives 0.1.1.9.
    std::string out = digits.substr(0, head);
    for (std::size_t i = head; i < digits.size(); ++i) {
        out.push_back('.');
        out.push_back(digits[i]);
    }
    return code < 0 ? "-" + out : out;
}

// The action is taken by value so that the coroutine owns it while suspended; a reference could
// outlive the caller's object.
engine::Task MainManager::DelayedInvoke(std::function<void()> action, float seconds) {
    co_await engine::WaitSeconds(seconds);
    if (action) action();
}

engine::Task MainManager::DelayedInvoke(std::function<void()> action, int frames) {
    // A count of zero or less skips the loop, so the action runs without waiting for a frame end.
    for (int i = 0; i < frames; ++i) co_await engine::EndOfFrame();
    if (action) action();
}

// --- bundles ------------------------------------------------------------------------------------

void MainManager::OnLoadAssetBundleProgress(float progress) {
    m_AssetBundleProgress = progress;
}

void MainManager::OnLoadAssetBundleStartProgress(float progress) {
    m_AssetBundleStartProgress = progress;
}

void MainManager::OnLoadAssetBundle(std::shared_ptr<engine::AssetBundle> bundle) {
    // The bundle and the full progress are stored before the step is raised, so listeners already
    // see both.
    m_StaticAssetBundle = std::move(bundle);
    m_AssetBundleProgress = 1;
    OnStartupStep.Invoke("main bundle");
}

void MainManager::OnLoadAssetBundleStart(std::shared_ptr<engine::AssetBundle> bundle) {
    m_StaticAssetBundleStart = std::move(bundle);
    // A null bundle skips the decoding, yet the progress still becomes 1 and the step is still
    // raised.
    if (m_StaticAssetBundleStart) DecodeStartBundlePicturesAhead(*m_StaticAssetBundleStart);
    m_AssetBundleStartProgress = 1;
    OnStartupStep.Invoke("start bundle");
}

namespace {
// Clears the static listeners and the curtain flag on a reset. The two static bundle pointers are
// not touched here.
const engine::RegisterReset mainReset(GameStatics(), "main manager", engine::ResetStage::State, [] {
    MainManager::OnStartupStep.Clear();
    MainManager::block_curtain_hide = false;
});
}  // namespace

// --- generic operations -------------------------------------------------------------------------

std::vector<std::string> MainManager::JSONNodeArrayToList(const engine::JsonNode& node) {
    std::vector<std::string> out;
    out.reserve(node.Count());
    for (const engine::JsonMember& element : node) out.push_back(element.value.AsString());
    return out;
}

// Searches level by level within each branch: a prefix match among the direct children beats an
// exact match deeper down.
engine::Transform* MainManager::FindChild(std::string_view starts_with, const engine::Transform* parent,
                                          int depth) {
    if (parent == nullptr) return nullptr;
    const int count = parent->childCount();
    engine::Transform* prefixed = nullptr;
    for (int i = 0; i < count; ++i) {
        engine::Transform* child = parent->GetChild(i);
        const std::string& name = child->gameObject()->name;
        if (name == starts_with) return child;
        // Only the first prefix match is remembered, and the loop goes on because a later sibling
        // may match exactly.
        if (prefixed == nullptr && name.starts_with(starts_with)) prefixed = child;
    }
    // Depth 1 ends the search at this level. A start of 0 or less only moves further below 1, so
    // the recursion then stops at childless nodes.
    if (prefixed != nullptr || depth == 1) return prefixed;
    for (int i = 0; i < count; ++i)
        if (engine::Transform* found = FindChild(starts_with, parent->GetChild(i), depth - 1)) return found;
    return nullptr;
}

}  // namespace farm
