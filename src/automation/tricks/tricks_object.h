/*
 * Joins a COM face to the core: a client's operation or object property call takes the call lock
 * of files_ and reaches core_, which calls back through the two private bases for new lists, new
 * items and error events. Lists and items made here are given files_ as well, so they answer under
 * the same lock as this object. Operations go through Run, which also converts the arguments and
 * writes them back, while the object properties need only Serialised.
 */
#pragma once
// The creatable Tricks object: dual _Tricks over the core's Tricks state and operations, source of
// __Tricks through its one connection point, with class information and error info support.

#include <windows.h>
#include <ocidl.h>

#include "com/com_object.h"
#include "com/dual.h"
#include "automation/shared/error_properties.h"
#include "automation/shared/event_point.h"
#include "identity/guids.h"
#include "automation/shared/interfaces.h"
#include "automation/shared/module.h"
#include "automation/shared/serial_calls.h"
#include "component/ports/object_factory.h"
#include "component/tricks.h"

namespace pallwick::automation {

class TricksObject final
    : public com::ComObject<TricksObject, com::DualInterface<WithErrorProperties<ITricks, TricksObject>, kIidTricks>,
                            com::Exposes<IConnectionPointContainer, IID_IConnectionPointContainer>,
                            com::Exposes<IProvideClassInfo2, IID_IProvideClassInfo, IID_IProvideClassInfo2>,
                            com::Exposes<ISupportErrorInfo, IID_ISupportErrorInfo>>,
      private ObjectFactory,
      private ErrorEventSink {
 public:
  TricksObject();

  HRESULT STDMETHODCALLTYPE get_DirList(ICollection** result) override;
  HRESULT STDMETHODCALLTYPE let_DirList(ICollection* value) override;
  HRESULT STDMETHODCALLTYPE putref_DirList(ICollection* value) override;
  HRESULT STDMETHODCALLTYPE get_FileList(ICollection** result) override;
  HRESULT STDMETHODCALLTYPE let_FileList(ICollection* value) override;
  HRESULT STDMETHODCALLTYPE putref_FileList(ICollection* value) override;
  HRESULT STDMETHODCALLTYPE get_ThisItem(IItemDesc** result) override;
  HRESULT STDMETHODCALLTYPE let_ThisItem(IItemDesc* value) override;
  HRESULT STDMETHODCALLTYPE putref_ThisItem(IItemDesc* value) override;
  // A VARIANT result stays Empty, as these operations have nothing to answer. The typed results
  // further down start at 0 or VARIANT_FALSE and keep that unless the operation returns an answer.
  HRESULT STDMETHODCALLTYPE CleanDirList(VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE CleanFileList(VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE DirScanRecursive(VARIANT* origPath, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE DirScanSimple(VARIANT* origPath, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE RemoveFromDirList(VARIANT* str, short* result) override;
  HRESULT STDMETHODCALLTYPE FileScanSimple(VARIANT* strDir, VARIANT* strFilter, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE FileScanRecursive(VARIANT* strDir, VARIANT* strFilter, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE GetProperties(VARIANT* strName, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE CreateNewDirectory(VARIANT* strDirName, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE IsExists(VARIANT* strPath, VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE DeleteFromDisk(VARIANT* strFiles, VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE CopyFile(VARIANT* dstFile, VARIANT* srcFile, VARIANT_BOOL* result) override;

  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** result) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** result) override;

  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** result) override;
  HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* result) override;

  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

 private:
  // The base is handed this class as a template argument and needs friendship to reach private
  // members such as Errors().
  friend class WithErrorProperties<ITricks, TricksObject>;
  // Private, so that outside code can neither delete the object nor put one on the stack: its life
  // follows its reference count.
  ~TricksObject() override = default;

  // One call of this object, run whole before any other call of an object of its creating thread
  // (module.h).
  template <class Body>
  HRESULT Serialised(Body&& body) {
    return SerialCall(this, files_.calls(), body);
  }
  // One operation over the client's by-reference arguments, answering `result`, the whole call held
  // (see the .cpp).
  template <class Result, class Body, class... Pointers>
  HRESULT Run(Result* result, Body&& body, Pointers*... pointers);

  // The braces follow the order in which ErrorFields takes its members: number, description,
  // source.
  ErrorFields Errors() { return {core_.error_num, core_.error_desc, core_.error_src}; }

  std::shared_ptr<Collection> NewCollection() override;
  std::shared_ptr<ItemDesc> NewItemDesc() override;
  void ErrorEvent() override;

  // Must stay the first of the three: members are built in the order of declaration, and both
  // events_ and core_ are built from files_. They are destroyed in reverse, so files_ also
  // outlives them.
  ThreadFileSystem files_;
  EventPoint events_{*this, kIidTricksEvents, files_.calls()};
  Tricks core_;
};

}  // namespace pallwick::automation
