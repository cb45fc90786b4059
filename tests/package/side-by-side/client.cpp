// A compiled client that knows Pallwick only through its application manifest: creates
// Pallwick.Tricks by class identifier or by programmatic identifier, lists a tree through late binding
// and prints what it found, or the HRESULT of the step that failed.
//   client clsid|progid|typelib TREE
// "typelib" loads the type library by its identifier instead, as early-binding clients do.

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cwchar>

namespace {

const CLSID kClsidTricks = {0x5531EA0A, 0xA66C, 0x11D1, {0x97, 0x8E, 0x00, 0x40, 0x05, 0x30, 0xF5, 0x26}};
const GUID kLibraryId = {0x1DCEBD53, 0x75D9, 0x11D1, {0x97, 0x65, 0x00, 0x40, 0x05, 0x30, 0xF5, 0x26}};

int Failed(const char* step, HRESULT hr) {
  std::printf("%s failed 0x%08lX\n", step, static_cast<unsigned long>(hr));
  return 1;
}

// Calls a member by name with by-reference VARIANT arguments (as scripts pass them), or reads a
// property when `flags` says so.
HRESULT Call(IDispatch* object, const wchar_t* name, WORD flags, VARIANT* args, UINT count, VARIANT* result) {
  DISPID id;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  VARIANT refs[2];
  for (UINT i = 0; i < count; ++i) {  // arguments go in reverse order
    V_VT(&refs[count - 1 - i]) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&refs[count - 1 - i]) = &args[i];
  }
  DISPPARAMS params = {refs, nullptr, count, 0};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
}

HRESULT CountOf(IDispatch* tricks, const wchar_t* list, long* count) {
  VARIANT collection, value;
  VariantInit(&collection);
  VariantInit(&value);
  HRESULT hr = Call(tricks, list, DISPATCH_PROPERTYGET, nullptr, 0, &collection);
  if (SUCCEEDED(hr) && V_VT(&collection) != VT_DISPATCH) hr = DISP_E_TYPEMISMATCH;
  if (SUCCEEDED(hr)) hr = Call(V_DISPATCH(&collection), L"Count", DISPATCH_PROPERTYGET, nullptr, 0, &value);
  if (SUCCEEDED(hr)) hr = VariantChangeType(&value, &value, 0, VT_I4);
  if (SUCCEEDED(hr)) *count = V_I4(&value);
  VariantClear(&collection);
  VariantClear(&value);
  return hr;
}

int Run(const wchar_t* mode, const wchar_t* tree) {
  if (std::wcscmp(mode, L"typelib") == 0) {
    ITypeLib* library = nullptr;
    HRESULT hr = LoadRegTypeLib(kLibraryId, 3, 0, 0, &library);
    if (FAILED(hr)) return Failed("LoadRegTypeLib", hr);
    UINT types = library->GetTypeInfoCount();
    library->Release();
    std::printf("type library with %u types\n", types);
    return 0;
  }
  CLSID clsid = kClsidTricks;
  if (std::wcscmp(mode, L"progid") == 0) {
    HRESULT hr = CLSIDFromProgID(L"Pallwick.Tricks", &clsid);
    if (FAILED(hr)) return Failed("CLSIDFromProgID", hr);
  }
  IDispatch* tricks = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&tricks));
  if (FAILED(hr)) return Failed("CoCreateInstance", hr);
  VARIANT args[2];
  V_VT(&args[0]) = VT_BSTR;
  V_BSTR(&args[0]) = SysAllocString(tree);
  V_VT(&args[1]) = VT_BSTR;
  V_BSTR(&args[1]) = SysAllocString(L"*");
  long directories = -1, files = -1;
  if (SUCCEEDED(hr)) hr = Call(tricks, L"DirScanRecursive", DISPATCH_METHOD, args, 1, nullptr);
  if (SUCCEEDED(hr)) hr = Call(tricks, L"FileScanRecursive", DISPATCH_METHOD, args, 2, nullptr);
  if (SUCCEEDED(hr)) hr = CountOf(tricks, L"DirList", &directories);
  if (SUCCEEDED(hr)) hr = CountOf(tricks, L"FileList", &files);
  VariantClear(&args[0]);
  VariantClear(&args[1]);
  tricks->Release();
  if (FAILED(hr)) return Failed("listing", hr);
  std::printf("%ld directories, %ld files\n", directories, files);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::printf("usage: client clsid|progid|typelib TREE\n");
    return 2;
  }
  CoInitialize(nullptr);
  const int status = Run(argv[1], argv[2]);
  CoUninitialize();
  return status;
}
