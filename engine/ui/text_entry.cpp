/*
 * Routes typed text, compositions and editing keys to the sink of the one current session, held in
 * a function-local state. Begin replaces the session and tells the old owner; End and the
 * keyboard's destructor act only when their id is still current, so a late call from a former
 * owner does nothing. The backend is switched on with the first session and stays on while one
 * session replaces another. OnScreenKeyboard is a client of this: its sink callbacks edit its text
 * and status.
 */
#include "engine/ui/text_entry.h"

#include <cmath>
#include <utility>

#include "engine/core/statics.h"
#include "engine/platform/sdl_library.h"
#include "engine/render/window.h"

namespace engine {

namespace {
struct InputState {
    std::uint64_t session = 0;
    std::uint64_t next = 0;
    TextEntry::Sink sink;
    TextEntry::Backend backend;
    bool started = false;
};

TextEntry::Backend WindowBackend() {
    TextEntry::Backend b;
    b.start = [] { TextInput::Start(); };
    b.stop = [] { TextInput::Stop(); };
    b.setArea = [](Rect area) {
        // Only a window opens SDL; without one there is no IME to place.
        const sdl::Core* sdl = sdl::LoadedCore();
        if (!sdl || !sdl->SDL_WasInit(SDL_INIT_VIDEO)) return;
        SDL_Rect r{static_cast<int>(std::lround(area.x)), static_cast<int>(std::lround(area.y)),
                   static_cast<int>(std::lround(area.width)), static_cast<int>(std::lround(area.height))};
        sdl->SDL_SetTextInputRect(&r);  // where the IME shows its candidates
    };
    return b;
}

// Built on first use, which lets other static initialisers call in whatever their order.
InputState& State() {
    static InputState s{0, 0, {}, WindowBackend(), false};
    return s;
}

void StopBackend(InputState& s) {
    if (s.started && s.backend.stop) s.backend.stop();
    s.started = false;
}
}  // namespace

std::uint64_t TextEntry::Begin(Sink sink, Rect area) {
    InputState& s = State();
    if (s.session != 0) {
        Sink old = std::move(s.sink);
        // Cleared before onEnd runs, so the old owner sees no active session, and ending its old
        // id from there neither stops the backend nor touches the new session.
        s.session = 0;
        s.sink = {};
        if (old.onEnd) old.onEnd();
    }
    s.session = ++s.next;
    s.sink = std::move(sink);
    if (s.backend.setArea) s.backend.setArea(area);
    // On a handover the backend is already running and is not started twice.
    if (!s.started && s.backend.start) s.backend.start();
    s.started = true;
    return s.session;
}

void TextEntry::End(std::uint64_t session) {
    InputState& s = State();
    if (session == 0 || session != s.session) return;
    s.session = 0;
    // The sink is dropped without calling onEnd, which is kept for being replaced by another
    // session.
    s.sink = {};
    StopBackend(s);
}

bool TextEntry::active() {
    return State().session != 0;
}
std::uint64_t TextEntry::currentSession() {
    return State().session;
}

void TextEntry::Commit(std::string_view utf8) {
    InputState& s = State();
    if (s.session == 0 || utf8.empty()) return;
    auto fn = s.sink.onText;  // the handler may end the session
    if (fn) fn(std::string(utf8));
}

void TextEntry::Compose(std::string_view utf8) {
    InputState& s = State();
    // Unlike Commit, empty text is passed on: it tells the owner that the composition is over.
    if (s.session == 0) return;
    auto fn = s.sink.onComposition;
    if (fn) fn(std::string(utf8));
}

void TextEntry::Key(TextEntryKey key) {
    InputState& s = State();
    if (s.session == 0) return;
    // Copied because the handler may call End, which empties the stored sink while the function is
    // still running.
    auto fn = s.sink.onKey;
    if (fn) fn(key);
}

void TextEntry::SetBackend(Backend backend) {
    InputState& s = State();
    const bool wasStarted = s.started;
    StopBackend(s);
    s.backend = std::move(backend);
    if (wasStarted && s.session != 0 && s.backend.start) {
        s.backend.start();
        s.started = true;
    }
}

void TextEntry::DrainWindowInput() {
    // Each event looks up the session anew, so once a handler ends it, the remaining events are
    // dropped unless another session has begun.
    for (const TextInputEvent& e : TextInput::Take()) {
        switch (e.kind) {
            case TextInputEvent::Kind::Text:
                Commit(e.text);
                break;
            case TextInputEvent::Kind::Backspace:
                Key(TextEntryKey::Backspace);
                break;
            case TextInputEvent::Kind::Submit:
                Key(TextEntryKey::Return);
                break;
            case TextInputEvent::Kind::Composition:
                Compose(e.text);
                break;
            case TextInputEvent::Kind::Cancel:
                Key(TextEntryKey::Escape);
                break;
        }
    }
}

void TextEntry::Reset() {
    InputState& s = State();
    StopBackend(s);
    // The id counter is left alone, so an id from before the reset can't match a later session.
    s.session = 0;
    s.sink = {};
    s.backend = WindowBackend();
}

// --- UTF-8 helpers -----------------------------------------------------------------------------

void PopUtf8(std::string& s) {
    if (s.empty()) return;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte: for C3 A9 it goes from index
    // 1 to 0 and erases both.
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}

size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// --- OnScreenKeyboard --------------------------------------------------------------------------

namespace {
std::weak_ptr<OnScreenKeyboard>& OpenKeyboard() {
    static std::weak_ptr<OnScreenKeyboard> k;
    return k;
}
}  // namespace

std::shared_ptr<OnScreenKeyboard> OnScreenKeyboard::Open(std::string text) {
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<OnScreenKeyboard> k(new OnScreenKeyboard());
    k->m_Text = std::move(text);
    // The sink lives in static state; a strong pointer there would keep the keyboard alive, and
    // its destructor would not get to end the session.
    std::weak_ptr<OnScreenKeyboard> weak = k;
    TextEntry::Sink sink;
    sink.onText = [weak](const std::string& t) {
        if (auto self = weak.lock()) self->m_Text += t;
    };
    sink.onComposition = [weak](const std::string& t) {
        if (auto self = weak.lock()) self->m_Composition = t;
    };
    sink.onKey = [weak](TextEntryKey key) {
        auto self = weak.lock();
        if (!self) return;
        if (key == TextEntryKey::Backspace) {
            // While a composition is in progress, Backspace leaves the committed text alone.
            if (self->m_Composition.empty()) PopUtf8(self->m_Text);
        } else {
            self->m_Status = key == TextEntryKey::Return ? Status::Done : Status::Canceled;
            TextEntry::End(self->m_Session);
        }
    };
    sink.onEnd = [weak] {
        if (auto self = weak.lock(); self && self->m_Status == Status::Visible)
            self->m_Status = Status::LostFocus;
    };
    // A keyboard that was still visible gets LostFocus during this call, through its own onEnd.
    k->m_Session = TextEntry::Begin(std::move(sink));
    OpenKeyboard() = k;
    return k;
}

bool OnScreenKeyboard::visible() {
    auto k = OpenKeyboard().lock();
    return k && k->active();
}

void OnScreenKeyboard::Close() {
    // A status already reached, such as Done, is kept.
    if (m_Status == Status::Visible) m_Status = Status::Canceled;
    TextEntry::End(m_Session);
}

OnScreenKeyboard::~OnScreenKeyboard() {
    TextEntry::End(m_Session);
}

namespace {
const RegisterReset textEntryReset(EngineStatics(), "text entry", ResetStage::State,
                                   [] { TextEntry::Reset(); });
}  // namespace

}  // namespace engine
