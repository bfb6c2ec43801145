#pragma once
// Text entry: one editing session at a time, owned by an input field or by the on-screen keyboard
// stand-in.
//
// What the user types (committed UTF-8 text, an IME's composition in progress, the editing keys)
// goes to the session's owner. Starting a session ends the one before (its owner hears it through
// onEnd). The window's typed-text queue (TextInput) is drained into the session every frame by
// the UI pass; starting and ending sessions switch the window's text input on and off.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

enum class TextEntryKey { Backspace, Return, Escape };

class TextEntry {
public:
    struct Sink {
        std::function<void(const std::string&)> onText;         // committed text
        std::function<void(const std::string&)> onComposition;  // the IME's text in progress ("" when done)
        std::function<void(TextEntryKey)> onKey;
        std::function<void()> onEnd;  // the session was ended by another one starting
    };
    struct Backend {
        std::function<void()> start;
        std::function<void()> stop;
        std::function<void(Rect)> setArea;  // where the edited text is, screen pixels, y down
    };

    // Starts a session; returns its id (never 0).
    static std::uint64_t Begin(Sink sink, Rect screenArea = {});
    // Ends the session if it is still the current one.
    static void End(std::uint64_t session);
    static bool active();
    static std::uint64_t currentSession();

    // What was typed, on the main thread (the UI pass feeds the window's queue through these).
    static void Commit(std::string_view utf8);
    static void Compose(std::string_view utf8);
    static void Key(TextEntryKey key);

    // The platform side; by default the window's text input.
    static void SetBackend(Backend backend);
    // Hands what the window queued since the last frame to the current session.
    static void DrainWindowInput();
    static void Reset();
};

// The phone's on-screen keyboard, standing in on the desktop as the window's text input: opened
// with a text, it collects what is typed until Return (done) or Escape (cancelled).
class OnScreenKeyboard {
public:
    enum class Status { Visible, Done, Canceled, LostFocus };

    static std::shared_ptr<OnScreenKeyboard> Open(std::string text = {});
    // Whether a keyboard is open and taking text.
    static bool visible();

    Status status() const { return m_Status; }
    bool active() const { return m_Status == Status::Visible; }
    const std::string& text() const { return m_Text; }
    void Close();
    ~OnScreenKeyboard();

private:
    OnScreenKeyboard() = default;
    std::string m_Text;
    std::string m_Composition;
    Status m_Status = Status::Visible;
    std::uint64_t m_Session = 0;
};

// Removes the last code point of a UTF-8 string.
void PopUtf8(std::string& s);
// Number of code points of a UTF-8 string.
size_t Utf8Length(std::string_view s);

}  // namespace engine
