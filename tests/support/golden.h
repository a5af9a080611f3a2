// Compares a text with a golden file under tests/data. With
// DEVUVA_UPDATE_GOLDEN=1 in the environment the file is written instead, so a
// deliberate change is one run and a review of the diff.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace devuva::testing_support {

inline void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(DEVUVA_TEST_DATA) + "/" + name;
    const char* update = std::getenv("DEVUVA_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        WriteFile(path, actual);
        return;
    }
    ASSERT_TRUE(Exists(path)) << path << " is missing; run with DEVUVA_UPDATE_GOLDEN=1";
    EXPECT_EQ(ReadFile(path), actual) << "differs from " << path;
}

}  // namespace devuva::testing_support
