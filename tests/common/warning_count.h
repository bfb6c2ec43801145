#pragma once
// A fixture whose tests count the warnings and errors the code under test logs (and keep them
// out of the output): tests of readers that must log exactly one line per bad input, or none.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/log.h"

namespace farm_test {

class WarningCountTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view) {
            if (level >= engine::LogLevel::Warning) ++m_Warnings;
        });
    }
    void TearDown() override { engine::Log::SetSink({}); }
    int m_Warnings = 0;
};

}  // namespace farm_test
