// The settings of a run as a test names them: a live run of an item, or
// what a command line gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/command_line.h"

namespace devuva::testing_support {

// A live run in mode, of the "X" when text is "X" and of text otherwise,
// every question answered.
inline RunSettings LiveRunOf(uint8_t mode, const std::string& text) {
    RunSettings settings;
    settings.preset.mode = mode;
    settings.preset.replay = false;
    if (text == "X") {
        settings.preset.item = Preset::Item::kCross;
    } else {
        settings.preset.item = Preset::Item::kText;
        settings.preset.text = text;
    }
    return settings;
}

// The settings that these arguments give; a line that is not a run fails the test.
inline RunSettings Parsed(std::vector<std::string> args) {
    args.insert(args.begin(), "devuva");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const CommandLine line = ParseCommandLine(static_cast<int>(args.size()), argv.data(), "UTF-8");
    EXPECT_EQ(line.action, CommandLine::Action::kRun) << line.error;
    return line.settings;
}

}  // namespace devuva::testing_support
