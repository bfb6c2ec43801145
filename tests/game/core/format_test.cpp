/*
 * Pins the exact strings that MainManager produces for counts and durations. The count formats are
 * static and need no scene, while the duration tests build a dormant main manager and a text
 * table, because the unit letters come from the localization texts. Most duration checks run one
 * table of seconds through several formatters, so differences in padding, dropped units and
 * rounding stand side by side.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using M = MainManager;

TEST(FormatTest, Counts) {
    EXPECT_EQ(M::AddX(3), "x3");
    EXPECT_EQ(M::AddPlus(12), "+12");
    // The plus is put in front whatever the sign, so a negative count shows both signs.
    EXPECT_EQ(M::AddPlus(-2), "+-2");
    struct Case {
        int n;
        const char* by3;
        const char* k;
    };
    // SplitBy3 groups digits with a space and keeps the minus outside the groups. ToK divides by
    // 1000 even below 1000 and drops trailing zeros: 1500 gives "1.5K", 2000 gives "2K" and 999
    // gives "0.999K".
    for (const Case& c : {Case{1234567, "1 234 567", "1234.567K"}, Case{-1234, "-1 234", "-1.234K"},
                          Case{999, "999", "0.999K"}, Case{1000, "1 000", "1K"}, Case{1500, "1 500", "1.5K"},
                          Case{2000, "2 000", "2K"}, Case{1234, "1 234", "1.234K"}, Case{0, "0", "0K"}}) {
        EXPECT_EQ(M::SplitBy3(c.n), c.by3) << c.n;
        EXPECT_EQ(M::ToK(c.n), c.k) << c.n;
    }
}

class DurationTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        m_Main = AddDormant<MainManager>("MainManager");
        m_Texts = AddDormant<LocalizationManager>("LocalizationManager");
        // SecondsToHM is called as a static function but prints unit letters as well, so this
        // table has to be loaded for it too.
        m_Texts->SetJsonNode(
            test::Json(R"({"TIME_DAYS": "d", "TIME_HOUR": "h", "TIME_MINUTE": "m", "TIME_SECOND": "s"})"));
    }
    MainManager* m_Main = nullptr;
    LocalizationManager* m_Texts = nullptr;
};

TEST_F(DurationTest, ClockFormats) {
    struct Case {
        double s;
        const char* hms;
        const char* ms;
        const char* hm;
        const char* msUnits;
    };
    // 3725 is 3600 + 2 * 60 + 5. The forms without hours drop them, so 90000, exactly 25 hours,
    // shows "0:00", while the forms with hours go past 24 instead of turning into days.
    for (const Case& c : {
             Case{3725, "1:02:05", "2:05", "1h 02m", "02m 05s"},
             Case{90000, "25:00:00", "0:00", "25h 00m", "00m 00s"},
             Case{65, "0:01:05", "1:05", "0h 01m", "01m 05s"},
             Case{0, "0:00:00", "0:00", "0h 00m", "00m 00s"},
             // The total is rounded before it is split: never a seconds part of 60.
             Case{119.7, "0:02:00", "2:00", "0h 02m", "02m 00s"},
             Case{3599.6, "1:00:00", "0:00", "1h 00m", "00m 00s"},
             Case{59.5, "0:01:00", "1:00", "0h 01m", "01m 00s"},
             Case{59.4, "0:00:59", "0:59", "0h 00m", "00m 59s"},
         }) {
        EXPECT_EQ(M::SecondsToTimeLapseHMS(c.s), c.hms) << c.s;
        EXPECT_EQ(M::SecondsToTimeLapseMS(c.s), c.ms) << c.s;
        EXPECT_EQ(M::SecondsToHM(c.s), c.hm) << c.s;
        EXPECT_EQ(m_Main->SecondsToMS(c.s), c.msUnits) << c.s;
    }
}

TEST_F(DurationTest, TwoLargestUnits) {
    struct Case {
        double s;
        const char* auto2;
        const char* noZeros;
    };
    // 90061 is one day, one hour, one minute and one second, and the last two are cut. The first
    // form pads hours to two digits when they lead but not after days. The second removes that
    // padding and a zero second unit, except after days, where "1d 0h" stays.
    for (const Case& c : {
             Case{90061, "1d 1h", "1d 1h"},
             Case{86400, "1d 0h", "1d 0h"},
             Case{3725, "01h 2m", "1h 2m"},
             Case{3600, "01h 0m", "1h"},
             Case{3660, "01h 1m", "1h 1m"},
             Case{125, "2m 5s", "2m 5s"},
             Case{120, "2m 0s", "2m"},
             Case{42, "42s", "42s"},
             Case{42.4, "42s", "42s"},
             Case{42.6, "43s", "43s"},
             Case{59.7, "1m 0s", "1m"},   // not "60s"
             Case{119.7, "2m 0s", "2m"},  // not "1m 60s"
             Case{86399.5, "1d 0h", "1d 0h"},
             Case{0, "0s", "0s"},
         }) {
        EXPECT_EQ(m_Main->SecondsAuto2Max(c.s), c.auto2) << c.s;
        EXPECT_EQ(m_Main->SecondsAuto2MaxNoLeadingZeroes(c.s), c.noZeros) << c.s;
    }
}

TEST_F(DurationTest, RoundSecondsAndMissingUnitTexts) {
    // One unit is shown and the remainder is cut, not rounded: 3599 / 60 is 59.98 and gives "59m".
    EXPECT_EQ(m_Main->RoundSeconds(59), "59s");
    EXPECT_EQ(m_Main->RoundSeconds(60), "1m");
    EXPECT_EQ(m_Main->RoundSeconds(3599), "59m");
    EXPECT_EQ(m_Main->RoundSeconds(7300), "2h");

    // Initialize replaces the whole table, so the hour text from SetUp is gone and its key appears
    // with spaces in place of underscores.
    m_Texts->Initialize(test::Json(R"({"TIME_MINUTE": "min"})"));
    EXPECT_EQ(m_Main->SecondsToHM(3725), "1TIME HOUR 02min");
    // A unit text that does not format without arguments shows nothing.
    m_Texts->Initialize(test::Json(R"({"TIME_SECOND": "{0}s"})"));
    test::LogCapture log;
    EXPECT_EQ(m_Main->SecondsAuto2Max(42), "42");
}

}  // namespace
}  // namespace farm
