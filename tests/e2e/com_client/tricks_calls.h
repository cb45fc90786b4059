#pragma once
// Calls through the _Tricks vtable that several suites make, each checked to return S_OK.

#include <gtest/gtest.h>

#include <string>

#include "com_support.h"
#include "layout.h"

namespace e2e {

// CopyFile with two texts: the copy's answer.
inline VARIANT_BOOL Copy(ITricksLayout* t, const std::wstring& destination, const std::wstring& source) {
  Variant d(destination), s(source);
  VARIANT_BOOL answer = 1;
  EXPECT_EQ(S_OK, t->CopyFile(d.get(), s.get(), &answer));
  return answer;
}

}  // namespace e2e
