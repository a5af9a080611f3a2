// A whole run of the saver on the scripted device, in a temporary directory,
// with a fixed time of day and so a fixed seed. SaverRig is one run; a test
// that compares two runs makes one after the other, since each works in a
// directory of its own. SaverRun is the fixture of a test with one run.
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

struct SaverRig {
    TempDir dir;
    ScriptedDevice device;
    Console console{device};
    SaverState state;
    Record record;
    Random random;
    RunSettings settings;           // the program without arguments unless a test sets them
    std::optional<ProgramEnd> end;  // empty when the script ran out first

    SaverRig() { device.SetTime({12, 34, 56, 78}); }

    // Runs until the program ends or the script stops it; a stopped run's
    // appended bytes are written out so the record can be read.
    void Run() {
        try {
            end = RunSaver(state, record, console, random, settings);
        } catch (const ScriptExhausted&) {
            record.SaveBuffered();
        }
    }

    // The numbers of the record file, in order.
    static std::vector<int> RecordNumbers(const std::string& name = "Devuva.pos") {
        std::vector<int> numbers;
        const std::string bytes = ReadFile(name);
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

struct SaverRun : ::testing::Test, SaverRig {
    using SaverRig::Run;  // not the Test's own
};

}  // namespace devuva::testing_support
