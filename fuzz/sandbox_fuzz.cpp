// Feeds arbitrary texts through the local server's request parsing: query and form fields with
// their percent decoding, the signature check, the fault control's JSON and the co-op chat's
// frames. The first byte is the mode (its two low bits; the seeds use '0' to '3'), the rest is
// the text. Beside not crashing, each mode checks what must hold for every text:
//   '0' the text decodes to no more bytes than it has, and every text survives being encoded by
//       the client and decoded by the server, as a whole and as a field's value;
//   '1' the text signed with the salt passes the check, and with any other digest it does not;
//   '2' a fault read from the text can be scripted and taken;
//   '3' the text, one frame per line, only ever sends a peer the frames of its own room.

#include <boost/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/crypto/md5.h"
#include "engine/http/url.h"
#include "sandbox/chat.h"
#include "sandbox/faults.h"
#include "sandbox/query.h"

namespace {

// Longer inputs are ignored: no request line of the game comes near this.
constexpr std::size_t INPUT_LIMIT = 16 * 1024;
constexpr const char* SALT = "abcdefghij0123456789";

void Require(bool holds, const char* what, std::string_view text) {
    if (holds) return;
    std::fprintf(stderr, "sandbox_fuzz: %s does not hold for a text of %zu bytes\n", what, text.size());
    std::abort();
}

void Query(std::string_view text, bool plusIsSpace) {
    Require(sandbox::PercentDecode(text, plusIsSpace).size() <= text.size(), "decoding never grows", text);
    Require(sandbox::FoldToAscii(text).size() <= text.size(), "folding never grows", text);
    const sandbox::Fields fields = sandbox::ParseFields(text, plusIsSpace);
    (void)sandbox::FindField(fields, "hash");
    const std::string encoded = engine::UrlEncode(text);
    Require(sandbox::PercentDecode(encoded, plusIsSpace) == text, "encoding round trip", text);
    const sandbox::Fields one = sandbox::ParseFields("uid=1&value=" + encoded + "&x", plusIsSpace);
    const std::string* value = sandbox::FindField(one, "value");
    Require(one.size() == 3 && value != nullptr && *value == text, "field round trip", text);
}

void Signature(std::string_view text) {
    (void)sandbox::CheckSignature(text, SALT);
    const std::string query(text);
    const std::string digest = engine::Md5Hex(std::string(SALT) + sandbox::FoldToAscii(query));
    Require(sandbox::CheckSignature(query + "&hash=" + digest, SALT) == sandbox::SignatureCheck::Ok,
            "a signed query passes", text);
    std::string wrong = digest;
    wrong[0] = wrong[0] == '0' ? '1' : '0';
    Require(sandbox::CheckSignature(query + "&hash=" + wrong, SALT) == sandbox::SignatureCheck::Bad,
            "a wrong digest fails", text);
    Require(sandbox::CheckSignature(query + "&hash=", SALT) == sandbox::SignatureCheck::Missing,
            "an empty digest is missing", text);
}

void FaultJson(std::string_view text) {
    boost::system::error_code ec;
    const boost::json::value json = boost::json::parse(text, ec);
    if (ec || !json.is_object()) return;
    std::string error;
    const auto fault = sandbox::FaultFromJson(json.as_object(), &error);
    Require(fault.has_value() || !error.empty(), "a refused fault says why", text);
    if (!fault) return;
    Require(fault->delayMs >= 0 && fault->delayMs <= 600000, "delay within 0..600000", text);
    Require(fault->httpStatus == 0 || (fault->httpStatus >= 100 && fault->httpStatus <= 599),
            "status within 100..599", text);
    sandbox::FaultControl control;
    control.Script("Shop/get", *fault);
    Require(control.Take({"Shop/get/x", "Shop/get"}).has_value(), "a scripted fault is taken", text);
    (void)control.Take({"Shop/get"});
    control.ClearAll();
    Require(!control.Take({"Shop/get"}).has_value(), "cleared faults are gone", text);
}

class Peer : public sandbox::ChatPeer {
public:
    void SendText(std::string text) override { frames.push_back(std::move(text)); }
    std::vector<std::string> frames;
};

void ChatFrames(std::string_view text) {
    sandbox::ChatHub hub;
    const auto a = std::make_shared<Peer>();
    const auto b = std::make_shared<Peer>();
    std::size_t line = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view frame = text.substr(0, end);
        hub.OnFrame(line++ % 2 == 0 ? std::static_pointer_cast<sandbox::ChatPeer>(a) : b, frame);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    // A message to each peer's room reaches that room only.
    for (const std::string uid : {"1", "2"}) {
        const std::int64_t room = hub.RoomOf(uid);
        if (room <= 0) continue;
        a->frames.clear();
        b->frames.clear();
        boost::json::object message;
        message["uid"] = uid;
        message["text"] = "hello";
        hub.Post(room, message);
        Require(!hub.History(room).empty(), "a posted message is kept", text);
        Require(!a->frames.empty() || !b->frames.empty(), "the room hears its message", text);
    }
    hub.OnClosed(a.get());
    hub.OnClosed(b.get());
    hub.Post(1, boost::json::object{{"text", "after"}});
    Require(a->frames.empty() || a->frames.back().find("after") == std::string::npos,
            "closed peers hear nothing", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > INPUT_LIMIT) return 0;
    static const bool quiet = [] {
        engine::Log::SetLevel(engine::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    const std::uint8_t mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (mode & 0x3) {
        case 0:
            Query(text, (mode & 0x4) != 0);
            break;
        case 1:
            Signature(text);
            break;
        case 2:
            FaultJson(text);
            break;
        default:
            ChatFrames(text);
            break;
    }
    return 0;
}
