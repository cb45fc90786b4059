#pragma once
// The class object of one creatable class: static, counted only through LockServer.

#include <windows.h>
#include <unknwn.h>

namespace pallwick::com {

class ClassFactory final : public IClassFactory {
 public:
  using Creator = HRESULT (*)(REFIID iid, void** result);
  explicit constexpr ClassFactory(Creator create) : create_(create) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** result) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  Creator create_;
};

}  // namespace pallwick::com
