// Signing, deployment settings, the name mapping and the map-id-to-server-id table of WWWManager.

#include "game/net/www_manager.h"

#include "engine/core/log.h"
#include "engine/crypto/md5.h"
#include "engine/http/url.h"
#include "engine/text/format.h"
#include "game/records/names.h"
#include "game/records/statics.h"

namespace farm {

namespace {

// Name and value are both escaped, so a '&' or '=' inside a value cannot split the field: "a&b" is
// sent as "a%26b".
void AppendField(std::string& query, std::string_view name, std::string_view value) {
    if (!query.empty()) query.push_back('&');
    query.append(engine::UrlEncode(name));
    query.push_back('=');
    query.append(engine::UrlEncode(value));
}

}  // namespace

void WWWManager::Configure(std::string urlBase, std::string hashPrefix) {
    // Other methods append file names directly to the base, so it must end in a slash. An empty
    // base stays empty, which keeps the check for a missing address below working.
    if (!urlBase.empty() && urlBase.back() != '/') urlBase.push_back('/');
    s_UrlBase = std::move(urlBase);
    s_Url = s_UrlBase + "over_http.php";
    s_HashPrefix = std::move(hashPrefix);
    // Log lines and stored texts hide the values of the identity's secret half and of the
    // signature wherever they appear.
    engine::Log::AddCredentialKeys({FIELD_UHASH, FIELD_HASH});
    if (s_UrlBase.empty()) engine::Log::Warning("WWWManager: no server address is configured");
    if (s_HashPrefix.empty()) engine::Log::Warning("WWWManager: no request salt is configured");
}

std::string WWWManager::RequestIdText(double requestId) {
    return engine::FormatGeneral(requestId, 15);
}

// Reduces the text to ASCII before hashing, with one '?' for each character outside it: the two
// bytes of "é" become a single '?'.
std::string WWWManager::Digest(std::string_view text) {
    std::string ascii;
    ascii.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ascii.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // One UTF-8 sequence is one character; a byte that starts no valid sequence is one too.
        size_t length = 1;
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4;
        size_t run = 1;
        while (run < length && i + run < text.size() &&
               (static_cast<unsigned char>(text[i + run]) & 0xC0) == 0x80)
            ++run;
        ascii.push_back('?');
        i += run == length ? length : 1;
    }
    return engine::Md5Hex(ascii);
}

std::string WWWManager::Wrap(const Values& values) {
    return Wrap(URL(), values);
}

// Builds the signed address. The digest covers the query exactly as it is sent, so the order of
// the fields and their escaping are part of the signature, and a field added after the digest
// would not be covered by it.
std::string WWWManager::Wrap(const std::string& url, const Values& values) {
    if (values.size() % 2 != 0)
        engine::Log::Warning("WWWManager.Wrap: a field without a value is sent empty");
    std::string query;
    query.reserve(256);
    for (size_t i = 0; i < values.size(); i += 2)
        AppendField(query, values[i],
                    i + 1 < values.size() ? std::string_view(values[i + 1]) : std::string_view());
    // Each call replaces lastRequestId, so it belongs to the latest address built. Without a clock
    // hook it is 0.
    lastRequestId = core.currentTime ? core.currentTime() : 0.0;
    AppendField(query, REQUEST_ID, RequestIdText(lastRequestId));
    AppendField(query, FIELD_UHASH, m_MyUHash);
    AppendField(query, "lang", core.languageSname ? core.languageSname() : std::string("ENGLISH"));
    AppendField(query, "platform", PLATFORM);
    AppendField(query, "version", CLIENT_VERSION);
    // The prefix goes into the digest only and does not appear in the address.
    const std::string digest = Digest(s_HashPrefix + query);
    std::string out;
    out.reserve(url.size() + query.size() + 40);
    out.append(url).append("?").append(query).append("&").append(FIELD_HASH).append("=").append(digest);
    return out;
}

// --- names --------------------------------------------------------------------------------------

std::uint64_t WWWManager::GetClientMapId(const std::string& serverId) const {
    for (const auto& [mapId, id] : map_id_server_id)
        if (id && *id == serverId) return mapId;
    // 0 stands for "not found", and CallbackBuy_Plants relies on that. Entries without a server id
    // never match, not even an empty serverId.
    return 0;
}

// The empty result covers both an unknown map id and one whose purchase reply carried no id.
std::string WWWManager::ServerId(std::uint64_t mapId) const {
    auto it = map_id_server_id.find(mapId);
    if (it == map_id_server_id.end() || !it->second) return {};
    return *it->second;
}

namespace {
// The hooks and the cache pointer are static and would otherwise carry over from one run of the
// game state to the next. Configure with empty texts logs both of its warnings here.
const engine::RegisterReset wwwReset(GameStatics(), "server client", engine::ResetStage::State, [] {
    WWWManager::core = {};
    WWWManager::subsystems = {};
    WWWManager::Configure("", "");
    WWWManager::bundleCache = nullptr;
});
}  // namespace

}  // namespace farm
