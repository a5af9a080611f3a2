// A whole run of the saver on the scripted device, in a temporary directory,
// with a fixed time of day and so a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "control/saver.h"
#include "support/scripted_device.h"
#include "support/temp_dir.h"

namespace devuva::testing_support {

struct SaverRun : ::testing::Test {
    TempDir dir;
    ScriptedDevice device;
    Console console{device};
    SaverState state;
    Random random;
    std::optional<ProgramEnd> end;  // empty when the script ran out first

    SaverRun() { device.SetTime({12, 34, 56, 78}); }

    // Runs until the program ends or the script stops it; a stopped run's
    // appended bytes are written out so the record can be read.
    void Run() {
        try {
            end = RunSaver(state, console, random);
        } catch (const ScriptExhausted&) {
            state.record.recordFile.SaveBuffered();
        }
    }

    // The numbers of the record file, in order.
    static std::vector<int> RecordNumbers() {
        std::vector<int> numbers;
        const std::string bytes = ReadFile("Devuva.pos");
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::size_t crlf = bytes.find("\r\n", at);
            if (crlf == std::string::npos) break;
            numbers.push_back(std::stoi(bytes.substr(at, crlf - at)));
            at = crlf + 2;
        }
        return numbers;
    }

    // The seed a run with this fixture's time of day starts from.
    Random SeededRandom() {
        Random seeded;
        SeedRandom(seeded, device.Now());
        return seeded;
    }
};

}  // namespace devuva::testing_support
