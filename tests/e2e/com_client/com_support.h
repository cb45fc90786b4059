#pragma once
// Owned BSTRs and VARIANTs, the DLL under test and short ways to reach the objects' state.

#include <wrl/client.h>

#include <string>
#include <vector>

#include "layout.h"
#include "platform/win32/raii.h"

namespace e2e {

using Microsoft::WRL::ComPtr;

using pallwick::win32::Adopt;
using pallwick::win32::Bstr;
using pallwick::win32::ExceptionInfo;
using pallwick::win32::FileHandle;
using pallwick::win32::FindHandle;
using pallwick::win32::RegistryKey;
using pallwick::win32::Variant;

// The text of a BSTR; of a VT_BSTR VARIANT, and "<vt N>" for any other type, so a wrong type shows in
// the comparison.
std::wstring TextOf(const Bstr& text);
std::wstring TextOf(const Variant& value);
Variant NullVariant();
Variant ShortVariant(short number);

// The Windows path of the DLL under test, from the command line.
const std::wstring& DllPath();
void SetDllPath(std::wstring path);

ComPtr<ITricksLayout> NewTricks();
ComPtr<IItemDescLayout> NewItemDesc();

short ErrorNum(ITricksLayout* tricks);
std::wstring ErrorDesc(ITricksLayout* tricks);
std::wstring ErrorSrc(ITricksLayout* tricks);
long Count(ICollectionLayout* list);
std::vector<std::wstring> Entries(ICollectionLayout* list);
std::vector<std::wstring> DirList(ITricksLayout* tricks);
std::vector<std::wstring> FileList(ITricksLayout* tricks);
// The same COM object, by its IUnknown identity.
bool SameObject(IUnknown* a, IUnknown* b);

}  // namespace e2e
