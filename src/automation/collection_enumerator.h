#pragma once
// The IEnumVARIANT behind For Each: walks the live collection by position, so elements added or
// removed during the loop are seen the way a loop over Item(i) would see them.

#include <oaidl.h>

#include <cstdint>

#include "automation/com_object.h"

namespace pallwick::automation {

class CollectionObject;

class CollectionEnumerator final : public IEnumVARIANT {
 public:
  // A new enumerator standing before the first element; it keeps the collection alive.
  static IEnumVARIANT* Over(CollectionObject* collection, std::int32_t next = 1);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return life_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* elements, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** result) override;

 private:
  CollectionEnumerator(CollectionObject* collection, std::int32_t next);
  ~CollectionEnumerator();

  ComLifetime life_;
  CollectionObject* collection_;  // one reference held
  std::int64_t next_;             // the position Next hands out first
};

}  // namespace pallwick::automation
