// Names a parameterised test after its case's `name` field, so a failure
// reads "Rules/ScreenWrites.LeaveTheCursor.../WrapAfterColumn80".
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace devuva::testing_support {

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

}  // namespace devuva::testing_support
