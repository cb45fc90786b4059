/*
 * Answers a class object's requests by handing creation to the stored function and locks to the
 * module.
 */
#include "com/class_factory.h"

#include "com/com_object.h"
#include "com/server_module.h"

namespace pallwick::com {

HRESULT ClassFactory::QueryInterface(REFIID iid, void** result) {
  return QueryInterfaceOf<Exposes<IClassFactory, IID_IClassFactory>>(this, iid, result);
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  // Refused only after the result is nulled, so the client finds no stale pointer.
  if (outer) return CLASS_E_NOAGGREGATION;
  return create_(iid, result);
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  LockModule(lock != FALSE);
  return S_OK;
}

}  // namespace pallwick::com
