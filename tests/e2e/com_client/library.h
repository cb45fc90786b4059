/*
 * Holds one load reference on a DLL for the lifetime of the object and looks up its exports by
 * name. A failed load is not reported at once: it leaves a null module, and Export then answers
 * null.
 */
#pragma once
// The DLL under test loaded by this client itself, to call its exports directly.

#include <windows.h>

#include <string>

namespace e2e {

using CanUnloadNowFunction = HRESULT(STDAPICALLTYPE*)();
using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using RegistrationFunction = HRESULT(STDAPICALLTYPE*)();

class Library {
 public:
  explicit Library(const std::wstring& path) : module_(LoadLibraryW(path.c_str())) {}
  ~Library() {
    if (module_) FreeLibrary(module_);
  }
  // A copy would free the module a second time for a single load.
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  HMODULE module() const { return module_; }
  // The pointer is good only while the module stays loaded, and Function must state the export's
  // real calling convention.
  template <class Function>
  Function Export(const char* name_or_ordinal) const {
    return module_ ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name_or_ordinal)))
                   : nullptr;
  }

 private:
  HMODULE module_;
};

}  // namespace e2e
