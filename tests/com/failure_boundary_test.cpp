// What crosses the COM boundary when a call fails: the HRESULT and the thread's error info, also when
// there is no memory left to describe the failure.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <new>
#include <stdexcept>
#include <string>

#include "com/error_info.h"

namespace pallwick::com {
namespace {

using win32::Bstr;

const ErrorRecord kNotFound{53, u"File not found", u"Pallwick"};

// The thread's error info, taken (and so cleared), as "source: description"; "none" without any.
std::wstring TakeErrorInfo() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return L"none";
  Bstr description, source;
  info->GetDescription(description.out());
  info->GetSource(source.out());
  info->Release();
  return std::wstring(source.view()) + L": " + std::wstring(description.view());
}

// An allocator that has memory for `left` texts and none after.
int g_texts_left = 0;
BSTR WINAPI ShortOfMemory(const OLECHAR* text, UINT length) {
  return g_texts_left-- > 0 ? SysAllocStringLen(text, length) : nullptr;
}

class FailureBoundary : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override {
    SetErrorInfo(0, nullptr);
    CoUninitialize();
  }
};

TEST_F(FailureBoundary, AFailureBecomesItsNumberAndErrorInfo) {
  EXPECT_EQ(HRESULT(0x800A0035), ReportFailure(kNotFound));
  EXPECT_EQ(L"Pallwick: File not found", TakeErrorInfo());
}

TEST_F(FailureBoundary, NoMemoryForTheTextsAnswersOutOfMemoryWithoutErrorInfo) {
  for (int texts : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "memory for " << texts << " of the two texts");
    ASSERT_EQ(HRESULT(0x800A0035), ReportFailure(kNotFound));  // a stale error info to be cleared
    g_texts_left = texts;
    EXPECT_EQ(E_OUTOFMEMORY, ReportFailure(kNotFound, ShortOfMemory));
    EXPECT_EQ(L"none", TakeErrorInfo());
  }
}

TEST_F(FailureBoundary, GuardedTurnsEachExceptionIntoItsHresult) {
  EXPECT_EQ(S_FALSE, Guarded([] { return S_FALSE; }));
  EXPECT_EQ(HRESULT(0x800A0035), Guarded([]() -> HRESULT { throw EscapedFailure{kNotFound}; }));
  EXPECT_EQ(L"Pallwick: File not found", TakeErrorInfo());
  EXPECT_EQ(E_OUTOFMEMORY, Guarded([]() -> HRESULT { throw std::bad_alloc(); }));
  EXPECT_EQ(E_UNEXPECTED, Guarded([]() -> HRESULT { throw std::runtime_error("anything else"); }));
}

}  // namespace
}  // namespace pallwick::com
