#include "com/class_factory.h"

#include "com/com_object.h"
#include "automation/guids.h"
#include "automation/item_desc_object.h"
#include "automation/module.h"
#include "automation/tricks_object.h"

namespace pallwick::automation {

HRESULT ClassFactory::QueryInterface(REFIID iid, void** result) {
  return QueryInterfaceOf<Exposes<IClassFactory, IID_IClassFactory>>(this, iid, result);
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  return create_(iid, result);
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  LockModule(lock != FALSE);
  return S_OK;
}

HRESULT ClassObject(REFCLSID clsid, REFIID iid, void** result) {
  static ClassFactory tricks(&TricksObject::Create);
  static ClassFactory itemDesc(&ItemDescObject::Create);
  if (!result) return E_POINTER;
  *result = nullptr;
  if (clsid == kClsidTricks) return tricks.QueryInterface(iid, result);
  if (clsid == kClsidItemDesc) return itemDesc.QueryInterface(iid, result);
  return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace pallwick::automation
