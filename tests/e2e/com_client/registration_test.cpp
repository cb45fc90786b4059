// DllUnregisterServer removes what registration wrote and nothing of another library's; the DLL is
// registered again at the end for whatever runs next.
#include <gtest/gtest.h>

#include <string>

#include "com_support.h"
#include "library.h"
#include "scan_layout.h"
#include "watch_layout.h"
#include "temp_tree.h"

namespace e2e {
namespace {

// Interface key that another library is made to own in the foreign-registration test. It is
// outside the keys ExpectRegistered checks, because it may exist whether or not this library is
// registered.
const wchar_t kCollectionKey[] = L"Interface\\{A4C46780-499F-101B-BB78-00AA00383CBB}";
// Differs from both type library identifiers used below, so finding it under the collection key
// shows that the entry is still the foreign one.
const wchar_t kForeignTypeLib[] = L"{0F0E0D0C-0B0A-0908-0706-050403020100}";

// The default value of a key under HKEY_CLASSES_ROOT; "<absent>" when the key or value is missing.
std::wstring ClassesValue(const std::wstring& key) {
  // The size is passed in bytes, 1024 for these 512 characters. A longer value makes the call fail
  // and so also reads as "<absent>". On success RegGetValueW guarantees the terminator that the
  // return relies on.
  wchar_t data[512];
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
    return L"<absent>";
  return data;
}

bool ClassesKeyExists(const std::wstring& key) {
  RegistryKey opened;
  return RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, opened.out()) == ERROR_SUCCESS;
}

// Creates the key if needed. The result is not reported, so a caller that depends on the write
// reads it back.
void SetClassesValue(const std::wstring& key, const std::wstring& value) {
  // REG_SZ data is counted in bytes including the terminator: "Collection" has 10 characters and
  // is written as 22 bytes.
  RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                  DWORD((value.size() + 1) * sizeof(wchar_t)));
}

// Goes through the registry rather than the loaded module's exports, so it succeeds only while COM
// can find the class registration. The object is released on return.
bool Creatable(const CLSID& clsid) {
  ComPtr<IUnknown> object;
  return SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)));
}

// Needs both the name's entry and a class this process can load. It therefore fails after
// unregistration even when the name itself stays behind for the other architecture.
bool CreatableByProgId(const wchar_t* prog_id) {
  CLSID clsid{};
  return SUCCEEDED(CLSIDFromProgID(prog_id, &clsid)) && Creatable(clsid);
}

// The key path runs identifier, version, locale, and the trailing backslash lets a target name be
// appended, giving "...\3.0\0\win64" for a 64-bit build.
const std::wstring kVersionKey = L"TypeLib\\{1DCEBD53-75D9-11D1-9765-00400530F526}\\3.0\\0\\";
const std::wstring kScanVersionKey = L"TypeLib\\{DB517B9C-4D62-4F58-8E7D-53CC2E7EE2B1}\\1.0\\0\\";
// Pointer size tells the architecture of this client, which matches the DLL it loads in process: 8
// bytes selects win64 here and win32 as the other target.
const std::wstring kThisTarget = sizeof(void*) == 8 ? L"win64" : L"win32";
const std::wstring kOtherTarget = sizeof(void*) == 8 ? L"win32" : L"win64";

// Holds the DLL loaded for the whole test, so that its registration functions can be called
// whatever the registry says. The tests change machine-wide state and so must not run beside
// others that create these classes.
class Registration : public testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body, but TearDown still runs, which is why it checks
    // register_ before calling it.
    ASSERT_TRUE(library_.module());
    register_ = library_.Export<RegistrationFunction>("DllRegisterServer");
    unregister_ = library_.Export<RegistrationFunction>("DllUnregisterServer");
    ASSERT_TRUE(register_ && unregister_);
  }
  // Whatever happened, the foreign key goes and our registration is back.
  void TearDown() override {
    // Takes the TypeLib subkey along. The result is ignored because the tests that never write
    // this key may find nothing to delete. It comes before registration so that registration runs
    // without the foreign entry.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kCollectionKey);
    if (register_) {
      EXPECT_EQ(S_OK, register_());
    }
  }

  // Class and interface keys live in this build's registry view; the programmatic identifiers and
  // the type library key are shared with the other architecture's build and stay while it is
  // registered.
  void ExpectRegistered(bool registered) {
    EXPECT_EQ(registered, Creatable(kClsidTricks));
    EXPECT_EQ(registered, Creatable(kClsidItemDesc));
    EXPECT_EQ(registered, CreatableByProgId(L"Pallwick.Tricks"));
    EXPECT_EQ(registered, CreatableByProgId(L"Pallwick.ItemDesc"));
    EXPECT_EQ(registered, Creatable(kClsidScan));
    EXPECT_EQ(registered, CreatableByProgId(L"Pallwick.Scan"));
    EXPECT_EQ(registered, CreatableByProgId(L"Pallwick.Scan.1"));
    EXPECT_EQ(registered, Creatable(kClsidWatch));
    EXPECT_EQ(registered, CreatableByProgId(L"Pallwick.Watch"));
    EXPECT_EQ(registered, CreatableByProgId(L"Pallwick.Watch.1"));
    for (const wchar_t* key : {L"CLSID\\{7B5C2596-E493-4F59-ACB1-13642011E5C1}",
                               L"Interface\\{4576874A-7B2A-458E-BEB4-3D9A05D6A258}",
                               L"Interface\\{479BB81D-39BD-4DC8-8E89-6716A47BEB12}",
                               L"Interface\\{D383EFF6-B6CA-4066-89E5-81F8CF05B8D4}",
                               L"Interface\\{958331AA-9CE8-404A-B82B-59C9FD2FFF68}",
                               L"Interface\\{320B2BA8-E552-4115-BA57-F1A20B652BDE}",
                               L"CLSID\\{E8E4CDA3-AEBF-4CB0-A06E-0C568CF85BF0}",
                               L"Interface\\{3F0990EA-2DCB-4B2D-AE8F-24D8AEC35489}",
                               L"Interface\\{EEB84067-C82F-4976-AB6A-811CF58F8F08}",
                               L"CLSID\\{5531EA0A-A66C-11D1-978E-00400530F526}",
                               L"CLSID\\{5531EA08-A66C-11D1-978E-00400530F526}",
                               L"Interface\\{5531EA09-A66C-11D1-978E-00400530F526}",
                               L"Interface\\{5531EA07-A66C-11D1-978E-00400530F526}",
                               L"Interface\\{5531EA0B-A66C-11D1-978E-00400530F526}"})
      EXPECT_EQ(registered, ClassesKeyExists(key)) << testing::PrintToString(std::wstring(key));
    // The target subkey belongs to one architecture, so it follows `registered` exactly, unlike
    // the type library key above it.
    EXPECT_EQ(registered, ClassesKeyExists(kVersionKey + kThisTarget));
    EXPECT_EQ(registered, ClassesKeyExists(kScanVersionKey + kThisTarget));
    // For example, after a 64-bit build unregisters, a remaining win32 subkey makes `shared` true
    // and the names must still exist; without that subkey they must be gone. While registered, the
    // other target does not matter.
    const bool shared = registered || ClassesKeyExists(kVersionKey + kOtherTarget);
    for (const wchar_t* key : {L"Pallwick.Tricks", L"Pallwick.ItemDesc",
                               L"TypeLib\\{1DCEBD53-75D9-11D1-9765-00400530F526}"})
      EXPECT_EQ(shared, ClassesKeyExists(key)) << testing::PrintToString(std::wstring(key));
    // Worked out separately because the second type library has its own version key, and the other
    // architecture may have one library registered without the other.
    const bool scan_shared = registered || ClassesKeyExists(kScanVersionKey + kOtherTarget);
    for (const wchar_t* key : {L"Pallwick.Scan", L"Pallwick.Scan.1", L"Pallwick.Watch", L"Pallwick.Watch.1",
                               L"TypeLib\\{DB517B9C-4D62-4F58-8E7D-53CC2E7EE2B1}"})
      EXPECT_EQ(scan_shared, ClassesKeyExists(key)) << testing::PrintToString(std::wstring(key));
  }

  // Declared before the function pointers that point into it, and unloaded only after TearDown has
  // made its last call through them.
  Library library_{DllPath()};
  RegistrationFunction register_ = nullptr;
  RegistrationFunction unregister_ = nullptr;
};

TEST_F(Registration, RegistersTheClassesAsInProcessServersOfThisFile) {
  ASSERT_EQ(S_OK, register_());
  ExpectRegistered(true);
  // The second type library is the file's resource 2; a client loads it from the registration.
  EXPECT_EQ(0, _wcsicmp((DllPath() + L"\\2").c_str(), ClassesValue(kScanVersionKey + kThisTarget).c_str()));
  ComPtr<ITypeLib> scan_library;
  // Version 1, 0 and locale 0 select the same entry as kScanVersionKey, so this load follows the
  // path checked above.
  ASSERT_EQ(S_OK, LoadRegTypeLib(kScanLibid, 1, 0, 0, &scan_library));
  // _Scan, Scan, __Scan, _ScanResults, _ScanEntry, _ScanFailure, _ChangeResults, _Change, _TreeResults,
  // _Watch, Watch, __Watch.
  EXPECT_EQ(12u, scan_library->GetTypeInfoCount());
  EXPECT_EQ(L"Pallwick.Scan.1", ClassesValue(L"Pallwick.Scan\\CurVer"));
  EXPECT_EQ(L"Pallwick.Watch.1", ClassesValue(L"Pallwick.Watch\\CurVer"));
  // The four creatable classes: each must name this file and carry its own threading model.
  for (const wchar_t* clsid : {L"{5531EA0A-A66C-11D1-978E-00400530F526}", L"{5531EA08-A66C-11D1-978E-00400530F526}",
                               L"{7B5C2596-E493-4F59-ACB1-13642011E5C1}", L"{E8E4CDA3-AEBF-4CB0-A06E-0C568CF85BF0}"}) {
    const std::wstring key = std::wstring(L"CLSID\\") + clsid + L"\\InprocServer32";
    // Compared without case, since Windows paths may differ in case and still name the same file.
    EXPECT_EQ(0, _wcsicmp(DllPath().c_str(), ClassesValue(key).c_str())) << testing::PrintToString(ClassesValue(key));
    // ThreadingModel is a named value, while ClassesValue reads only a key's default value, hence
    // the separate query.
    wchar_t model[64];
    DWORD size = sizeof model;
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), L"ThreadingModel", RRF_RT_REG_SZ, nullptr,
                                          model, &size));
    EXPECT_STREQ(L"Apartment", model);
  }
}

TEST_F(Registration, UnregisterRemovesItAndLeavesAForeignCollectionRegistration) {
  // Starts from an unregistered state, so that the collection key written below cannot be mistaken
  // for something this library left.
  EXPECT_EQ(S_OK, unregister_());
  ExpectRegistered(false);

  // Someone else's registration of the collection interface, made while ours is gone.
  SetClassesValue(kCollectionKey, L"Collection");
  SetClassesValue(std::wstring(kCollectionKey) + L"\\TypeLib", kForeignTypeLib);
  // Confirms that the writes took effect. Otherwise the later checks would blame registration or
  // unregistration for a value that was never there.
  ASSERT_EQ(kForeignTypeLib, ClassesValue(std::wstring(kCollectionKey) + L"\\TypeLib"));

  ASSERT_EQ(S_OK, register_());
  ExpectRegistered(true);
  EXPECT_EQ(kForeignTypeLib, ClassesValue(std::wstring(kCollectionKey) + L"\\TypeLib")) << "overwritten by registration";

  // The second removal is the one that matters: it runs with the foreign key present, and both its
  // default value and its TypeLib subkey must survive.
  EXPECT_EQ(S_OK, unregister_());
  ExpectRegistered(false);
  EXPECT_EQ(kForeignTypeLib, ClassesValue(std::wstring(kCollectionKey) + L"\\TypeLib")) << "removed by unregistration";
  EXPECT_EQ(L"Collection", ClassesValue(kCollectionKey));
}

// Unregistering a copy of the DLL at another path leaves the registration of the file it names, in
// either direction; the file that is registered takes its registration away.
TEST_F(Registration, UnregisteringACopyElsewhereLeavesTheRegisteredFile) {
  TempTree tree;
  const std::wstring copy = tree.Path(L"Pallwick.dll");
  // TRUE makes the copy fail rather than replace an existing file.
  ASSERT_TRUE(CopyFileW(DllPath().c_str(), copy.c_str(), TRUE));
  const std::wstring server = L"CLSID\\{5531EA0A-A66C-11D1-978E-00400530F526}\\InprocServer32";
  {
    // The inner scope unloads the copy before DeleteFileW below, as Windows does not delete a DLL
    // that is still mapped into a process.
    Library other(copy);
    const auto register_copy = other.Export<RegistrationFunction>("DllRegisterServer");
    const auto unregister_copy = other.Export<RegistrationFunction>("DllUnregisterServer");
    ASSERT_TRUE(register_copy && unregister_copy);

    // One direction of the test: the file that registers and unregisters itself, the other file's
    // unregister function, and the path the registry should name meanwhile.
    struct Case {
      const char* registered;
      RegistrationFunction register_it, unregister_it, unregister_other;
      std::wstring path;
    };
    // The first round ends unregistered, so the copy in the second round does not register over
    // this file's entries.
    for (const Case& c : {Case{"this file", register_, unregister_, unregister_copy, DllPath()},
                          Case{"the copy", register_copy, unregister_copy, unregister_, copy}}) {
      SCOPED_TRACE(c.registered);
      ASSERT_EQ(S_OK, c.register_it());
      // Unregistering from the file that is not registered still answers S_OK; it succeeds by
      // leaving the entries alone, as the next three checks show.
      EXPECT_EQ(S_OK, c.unregister_other());
      ExpectRegistered(true);
      EXPECT_EQ(0, _wcsicmp(c.path.c_str(), ClassesValue(server).c_str())) << testing::PrintToString(ClassesValue(server));
      // The first type library is registered by the bare path, without the "\2" suffix that
      // selects the second one's resource.
      EXPECT_EQ(0, _wcsicmp(c.path.c_str(), ClassesValue(kVersionKey + kThisTarget).c_str()));
      EXPECT_EQ(S_OK, c.unregister_it());
      ExpectRegistered(false);
    }
  }
  DeleteFileW(copy.c_str());
}

}  // namespace
}  // namespace e2e
