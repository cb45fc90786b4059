// The library file's resources as a tool reads them: the type library, each interface identifier as
// resource 1 of a type named after it, the version information, and nothing else.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "com_support.h"
#include "library.h"

namespace e2e {
namespace {

// A resource type or name as text: "#n" for a numeric one.
std::wstring Spelled(LPCWSTR id) {
  return IS_INTRESOURCE(id) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(id)) : std::wstring(id);
}

// The numeric types, spelled for the wide functions (the client builds without UNICODE).
const LPCWSTR kCursorType = MAKEINTRESOURCEW(1);
const LPCWSTR kVersionType = MAKEINTRESOURCEW(16);

BOOL CALLBACK AddType(HMODULE, LPWSTR type, LONG_PTR found) {
  reinterpret_cast<std::set<std::wstring>*>(found)->insert(Spelled(type));
  return TRUE;
}

BOOL CALLBACK AddName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
  reinterpret_cast<std::set<std::wstring>*>(found)->insert(Spelled(name));
  return TRUE;
}

std::set<std::wstring> Types(HMODULE module) {
  std::set<std::wstring> types;
  EnumResourceTypesW(module, AddType, reinterpret_cast<LONG_PTR>(&types));
  return types;
}

std::set<std::wstring> Names(HMODULE module, LPCWSTR type) {
  std::set<std::wstring> names;
  EnumResourceNamesW(module, type, AddName, reinterpret_cast<LONG_PTR>(&names));
  return names;
}

TEST(Resources, EachInterfaceIdentifierIsResourceOneOfItsOwnType) {
  Library library(DllPath());
  ASSERT_TRUE(library.module());
  struct Expected {
    const wchar_t* type;
    GUID iid;
  };
  const Expected expected[] = {
      {L"_IID_TRICKS", kIidTricks}, {L"_IID_ITEMDESC", kIidItemDesc}, {L"_SRCIID_TRICKS", kIidTricksEvents}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(e.type)));
    HRSRC found = FindResourceW(library.module(), MAKEINTRESOURCEW(1), e.type);
    ASSERT_TRUE(found);
    ASSERT_EQ(20u, SizeofResource(library.module(), found));
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(library.module(), found)));
    ASSERT_TRUE(bytes);
    // A 32-bit little-endian length, then the identifier in the standard GUID layout.
    const std::vector<unsigned char> length(bytes, bytes + 4);
    EXPECT_EQ((std::vector<unsigned char>{16, 0, 0, 0}), length);
    GUID stored;
    std::memcpy(&stored, bytes + 4, sizeof stored);
    EXPECT_TRUE(IsEqualGUID(e.iid, stored));
    EXPECT_EQ(std::set<std::wstring>{L"#1"}, Names(library.module(), e.type));
  }
}

TEST(Resources, NoOtherTypesAndNoCursor) {
  Library library(DllPath());
  ASSERT_TRUE(library.module());
  const std::set<std::wstring> expected = {L"TYPELIB", L"_IID_TRICKS", L"_IID_ITEMDESC", L"_SRCIID_TRICKS",
                                           Spelled(kVersionType)};
  EXPECT_EQ(expected, Types(library.module()));
  // The first is the library of Tricks; the second the Scan object's.
  EXPECT_EQ((std::set<std::wstring>{L"#1", L"#2"}), Names(library.module(), L"TYPELIB"));
  EXPECT_EQ(std::set<std::wstring>{}, Names(library.module(), kCursorType));
}

// The strings installers and property pages show, beside the fixed version they compare.
TEST(Resources, VersionInformationAsInstallersReadIt) {
  const std::wstring path = DllPath();
  DWORD ignored = 0;
  std::vector<unsigned char> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(MAKELONG(0, 1), fixed->dwFileVersionMS);
  EXPECT_EQ(0u, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
  EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
  EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);
  const struct {
    const wchar_t* name;
    const wchar_t* text;
  } strings[] = {{L"FileVersion", L"1.00"},
                 {L"ProductVersion", L"1.00"},
                 {L"InternalName", L"Pallwick"},
                 {L"OriginalFilename", L"Pallwick.dll"},
                 {L"OLESelfRegister", L""}};
  for (const auto& expected : strings) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(expected.name)));
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + expected.name;
    wchar_t* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&text), &length));
    EXPECT_EQ(std::wstring(expected.text), std::wstring(text, length ? length - 1 : 0));
  }
}

}  // namespace
}  // namespace e2e
