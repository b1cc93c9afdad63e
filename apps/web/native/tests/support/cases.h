#pragma once
// Helpers for tables of cases.

#include <gtest/gtest.h>

#include <string>

namespace tb::test {

// Names each case of a parameterised suite after its `label` field.
struct LabelOf {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& param) const {
    return param.param.label;
  }
};

}  // namespace tb::test
