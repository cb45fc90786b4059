/*
 * Serves the class objects of two coclasses. ClassObject picks a factory by CLSID, and the
 * factories differ only in the create function they were built with, to which CreateInstance hands
 * the interface request.
 */
#include "automation/class_factory.h"

#include "automation/guids.h"
#include "automation/item_desc_object.h"
#include "automation/module.h"
#include "automation/tricks_object.h"

namespace pallwick::automation {

HRESULT ClassFactory::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *result = static_cast<IClassFactory*>(this);
    // No reference is added: the factories ClassObject serves are statics, whose lifetime does not
    // hang on a count.
    return S_OK;
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  // The create function receives a result already set to null.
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
