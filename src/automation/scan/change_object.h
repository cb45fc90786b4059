/*
 * Declares the COM object that carries one change to the client. It owns a copy of the change, so
 * it stays valid after the enumerator and the results that produced it are gone.
 */
#pragma once
// One change a comparison told (dual _Change, read-only), holding the facts the core gave.

#include "changes/change.h"
#include "com/com_object.h"
#include "com/dual.h"
#include "identity/guids.h"
#include "automation/shared/interfaces.h"

namespace pallwick::automation {

class ChangeObject final : public com::ComObject<ChangeObject, com::DualInterface<IChange, kIidChange>> {
 public:
  // Taken by value and moved, so a caller can pass an element of a list it keeps.
  explicit ChangeObject(changes::Change change) : change_(std::move(change)) {}

  HRESULT STDMETHODCALLTYPE get_Kind(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_Path(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_OldPath(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_IsDirectory(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE get_Size(double* result) override;
  HRESULT STDMETHODCALLTYPE get_OldSize(double* result) override;
  HRESULT STDMETHODCALLTYPE get_Modified(DATE* result) override;
  HRESULT STDMETHODCALLTYPE get_OldModified(DATE* result) override;
  HRESULT STDMETHODCALLTYPE get_Attributes(long* result) override;
  HRESULT STDMETHODCALLTYPE get_OldAttributes(long* result) override;

 private:
  ~ChangeObject() override = default;

  // Const, so what a client reads from one object cannot change between calls.
  const changes::Change change_;
};

}  // namespace pallwick::automation
