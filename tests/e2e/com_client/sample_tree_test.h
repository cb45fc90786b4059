#pragma once
// A test of one Tricks object over its own copy of the sample tree.
#include <gtest/gtest.h>

#include "com_support.h"
#include "temp_tree.h"

namespace e2e {

class TricksOnSampleTree : public testing::Test {
 protected:
  void SetUp() override {
    tree_.FillSample();
    tricks_ = NewTricks();
    ASSERT_TRUE(tricks_);
  }
  TempTree tree_;
  ComPtr<ITricksLayout> tricks_;
};

}  // namespace e2e
