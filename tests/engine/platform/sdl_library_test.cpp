/*
 * Checks that functions are looked up in a shared library as a whole group or not at all, and that
 * PNG pictures and text work while SDL stays out of the process. The first test gives
 * LoadFunctions a missing file, a missing name and a good pair, with the C math library as its
 * subject. The second saves and loads a picture, renders a glyph and then looks through the
 * objects mapped into the process.
 */
#include "engine/platform/sdl_library.h"

#include <gtest/gtest.h>
#include <link.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/draw.h"
#include "engine/render/png.h"
#include "engine/ui/font.h"
#include "engine/ui/ttf_font.h"

namespace {

class SdlLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Error) m_Errors.emplace_back(line);
        });
    }
    void TearDown() override { engine::Log::SetSink({}); }
    std::vector<std::string> m_Errors;
};

TEST_F(SdlLibraryTest, AMissingLibraryOrFunctionLeavesEverySlotEmptyWithOneErrorLine) {
    struct Case {
        const char* file;
        std::vector<const char*> names;
        bool loads;
        const char* named;  // what the error line names
    } cases[] = {
        {"libfarm-no-such-library.so.0", {"cos"}, false, "libfarm-no-such-library.so.0"},
        {"libm.so.6", {"cos", "farm_no_such_function", "sin"}, false, "farm_no_such_function"},
        {"libm.so.6", {"cos", "sin"}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_Errors.clear();
        // The slots start non-null, so a null afterwards proves that they were cleared, even the
        // one for cos, which does exist in the library.
        std::vector<void*> slots(c.names.size(), reinterpret_cast<void*>(1));
        EXPECT_EQ(engine::sdl::LoadFunctions(c.file, "a test", c.names, slots), c.loads);
        if (!c.loads) {
            for (void* slot : slots) EXPECT_EQ(slot, nullptr);
            ASSERT_EQ(m_Errors.size(), 1u);
            EXPECT_NE(m_Errors[0].find(c.named), std::string::npos) << m_Errors[0];
            continue;
        }
        EXPECT_TRUE(m_Errors.empty());
        // cos(0) is 1 and sin(0) is 0, so the call also shows that the slots follow the order of
        // the names.
        EXPECT_EQ(reinterpret_cast<double (*)(double)>(slots[0])(0.0), 1.0);
    }
}

// The callback must convert to a plain C function pointer and so cannot capture; found reaches it
// through the data argument.
bool SdlIsMapped() {
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && std::string(info->dlpi_name).find("libSDL2") != std::string::npos)
                *static_cast<bool*>(data) = true;
            // Zero lets the walk go on to the next object.
            return 0;
        },
        &found);
    return found;
}

// Pictures in PNG, screenshots and text draw without SDL: a run without a window maps none of it.
TEST_F(SdlLibraryTest, PngPicturesAndTextNeedNoSdl) {
    char folder[] = "/tmp/farm-sdl-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path file = std::filesystem::path(folder) / "shot.png";
    // Three RGBA pixels with alpha 255, 128 and 0: the colour bytes must survive even where the
    // pixel is fully transparent.
    const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 1, 2, 3, 0};
    ASSERT_TRUE(engine::SavePng(file, pixels, 3, 1));
    auto back = engine::LoadImageFile(file);
    // Removed before the assertion, so a failed load leaves no folder behind.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->rgba(), pixels);

    // Where no font opens at the default path, the text part is skipped.
    if (auto font = engine::TtfFont::Open(engine::Fonts::DEFAULT_FONT_PATH)) {
        engine::GlyphImage glyph;
        EXPECT_TRUE(font->Glyph(U'a', 16, engine::FontStyle::Bold, 1, glyph));
    }
    // The first check asks the engine's own loader; the second would also catch SDL mapped in some
    // other way, such as by linking.
    EXPECT_EQ(engine::sdl::LoadedCore(), nullptr);
    EXPECT_FALSE(SdlIsMapped());
}

}  // namespace
