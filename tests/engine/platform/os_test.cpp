/*
 * Checks the operating system calls of Os: opening a web address, going to the background, the
 * system language, the local date and the UTC offset. The fixture swaps the process spawner for
 * one that records argv and reports success, so most tests launch nothing; one test clears it and
 * runs a real script. Locale, time zone and PATH are changed through a scoped guard that restores
 * them. Each test ends with ResetStatics, since the lambdas given to Os and Log hold the fixture.
 */
#include "engine/platform/os.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace {

namespace fs = std::filesystem;
using engine::Os;

// Sets or unsets one environment variable for a scope and then restores the former state, which
// may be "not set". Guards for the same name must end in reverse order, as nested scopes do, or
// the wrong value is written last.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name) {
        // Copied, because the storage behind getenv's pointer may change once setenv runs.
        if (const char* old = getenv(name)) m_Old = old;
        // A null value unsets the variable, which is not the same as setting it to an empty text.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
        // Makes the C library read TZ again, which matters when the guard held that variable.
        tzset();
    }

private:
    // Kept as a pointer, so the name must outlive the guard; the callers here pass literals.
    const char* m_Name;
    std::optional<std::string> m_Old;
};

class OsTest : public testing::Test {
protected:
    void SetUp() override {
        // True stands for a started process, and OpenUrl returns it to its caller.
        Os::SetSpawner([this](const std::vector<std::string>& argv) {
            m_Spawned.push_back(argv);
            return true;
        });
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Warning) m_Warnings.emplace_back(line);
        });
    }
    void TearDown() override { engine::ResetStatics(); }

    std::vector<std::vector<std::string>> m_Spawned;
    std::vector<std::string> m_Warnings;
};

TEST_F(OsTest, OpensOnlyHttpAndHttpsAddressesAsOneArgument) {
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.com/faq", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=1&c=2;d=$(x)#top", true},
        {"https://example.com/%22quoted%22", true},
        {"https://", false},
        {"https:///path-only", false},
        {"https:example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"-flag", false},
        {"--help https://example.com", false},
        {"", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\"; rm -rf ~", false},
        {"https://example.com/'x'", false},
        {"https://example.com/`id`", false},
        {"https://example.com/\nsecond", false},
        {"https://example.com/\ttab", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        m_Spawned.clear();
        m_Warnings.clear();
        EXPECT_EQ(Os::OpenUrl(c.url), c.opened);
        if (c.opened) {
            ASSERT_EQ(m_Spawned.size(), 1u);
            EXPECT_EQ(m_Spawned[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(m_Spawned.empty());
            EXPECT_EQ(m_Warnings.size(), 1u);
        }
    }
}

TEST_F(OsTest, SpawnerFailureIsReported) {
    Os::SetSpawner([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(Os::OpenUrl("https://example.com"));
}

// The real launcher with a stand-in "xdg-open" first on PATH: the address arrives as exactly one
// argument and nothing in it is run by a shell.
TEST_F(OsTest, RealLauncherPassesTheAddressWithoutAShell) {
    std::string pattern = (fs::temp_directory_path() / "os-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and pattern holds the
    // real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path out = dir / "args.txt";
    {
        std::ofstream script(dir / "xdg-open");
        // The script writes the argument count and the first argument to args.tmp and then renames
        // it. The loop below waits merely for args.txt to exist, so the file must be complete the
        // moment it appears.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << (dir / "args.tmp").string() << "'\nmv '"
               << (dir / "args.tmp").string() << "' '" << out.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms(0700));
    // An empty spawner puts the real launcher back in place of the recorder from SetUp.
    Os::SetSpawner({});
    // A shell would run the touch and create the file pwned. $IFS stands where a blank would be,
    // because OpenUrl refuses addresses with blanks.
    const std::string url = "https://example.com/?a=1&b=$(touch$IFS" + (dir / "pwned").string() + ");c";
    {
        const char* old = getenv("PATH");
        // The former PATH stays behind the test folder, because the script still has to find mv.
        const std::string first = dir.string() + ":" + (old ? old : "/usr/bin:/bin");
        ScopedEnv path("PATH", first.c_str());
        ASSERT_TRUE(Os::OpenUrl(url));
    }
    // The script may finish after OpenUrl has returned, so the test polls for up to ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    // The leading 1 is the argument count; an address split in two would change it.
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    {
        // This folder is not created, so the search for xdg-open finds nothing.
        ScopedEnv path("PATH", (dir / "empty").c_str());
        EXPECT_FALSE(Os::OpenUrl("https://example.com"));  // no launcher found
    }
    fs::remove_all(dir);
}

TEST_F(OsTest, MoveToBackgroundRunsTheWindowHook) {
    // No hook is set yet, and without one the call returns false.
    EXPECT_FALSE(Os::MoveToBackground());
    int minimized = 0;
    Os::SetMinimizeHook([&] { ++minimized; });
    EXPECT_TRUE(Os::MoveToBackground());
    EXPECT_EQ(minimized, 1);
}

// LC_ALL goes before LC_MESSAGES and that before LANG; the first one that is not empty decides, so
// LC_ALL=C gives en even with a German LANG. The language is the part before _, . or @, in lower
// case. C, POSIX and a part with a digit, such as x1, give en.
TEST_F(OsTest, SystemLanguageFollowsTheMessageLocale) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, nullptr, "zh_CN", "zh"},
        {nullptr, nullptr, "pt_BR.UTF-8@euro", "pt"},
        {nullptr, nullptr, "FR", "fr"},
        {nullptr, nullptr, "fil_PH", "fil"},
        {nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", "ja"},
        {"ru_RU.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", "ru"},
        {"", "", "es_ES", "es"},  // empty values do not count
        {"C", nullptr, "de_DE.UTF-8", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, "x1_YY", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang ? c.lang : "(unset)") + " / " + (c.lcAll ? c.lcAll : "-"));
        // All three variables are set or unset in each row, so the machine's own locale cannot
        // reach the result.
        ScopedEnv all("LC_ALL", c.lcAll);
        ScopedEnv messages("LC_MESSAGES", c.lcMessages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(Os::SystemLanguage(), c.expected);
    }
}

// TZ strings count hours west of Greenwich as positive, so the sign turns round: IST-5:30 is 330
// minutes ahead of UTC and EST5 is 300 behind.
TEST_F(OsTest, LocalDateAndUtcOffsetFollowTheTimeZone) {
    const struct {
        const char* tz;
        int minutes;
    } cases[] = {
        {"UTC0", 0}, {"IST-5:30", 330}, {"NPT-5:45", 345}, {"EST5", -300}, {"XYZ-14", 840}, {"ABC12", -720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        ScopedEnv tz("TZ", c.tz);
        EXPECT_EQ(Os::UtcOffsetMinutes(), c.minutes);

        auto dateAt = [&](std::time_t t) {
            // Shifting the time by the offset and reading it as UTC gives the local date without
            // the local time functions, a second way to the same answer.
            t += c.minutes * 60;
            std::tm utc{};
            gmtime_r(&t, &utc);
            return std::to_string(utc.tm_year + 1900) + "-" + std::to_string(utc.tm_mon + 1) + "-" +
                   std::to_string(utc.tm_mday);
        };
        // Midnight may pass while LocalDate runs, so the date is taken before and after it and
        // either one is accepted.
        const std::string before = dateAt(std::time(nullptr));
        const auto d = Os::LocalDate();
        const std::string after = dateAt(std::time(nullptr));
        const std::string got =
            std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
        EXPECT_TRUE(got == before || got == after) << got << " vs " << before;
    }
}

}  // namespace
