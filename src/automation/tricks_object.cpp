/*
 * Carries COM calls to the core and its answers back. An operation method presets its result, then
 * Run turns the VARIANT arguments into Values, calls the core's function and writes changed
 * arguments back. Object properties leave through Publish and come in through Assign, which checks
 * the interface first. While an operation runs, the core may call back into this same object for a
 * new list or item, or to raise the error event.
 */
#include "automation/tricks_object.h"

#include <tuple>
#include <olectl.h>
#include <wrl/client.h>

#include "automation/client_adapters.h"
#include "automation/collection_object.h"
#include "automation/error_info.h"
#include "automation/item_desc_object.h"
#include "automation/module.h"
#include "automation/variant_value.h"
#include "items/file_operations.h"
#include "items/item_properties.h"
#include "listing/directory_list.h"
#include "listing/file_listing.h"
#include "listing/recursive_file_listing.h"

namespace pallwick::automation {

namespace {

// The parameter is ignored on purpose: it lets a pack of pointers expand to one VariantArgument
// each, so two pointers give a tuple of two.
template <class>
using ArgumentFor = VariantArgument;

// Runs one operation over the client's by-reference arguments. Each is written back only when the
// operation changed it, and also when a failure escapes the operation after the change was made.
template <class Body, class... Pointers>
HRESULT Run(Body&& body, Pointers*... pointers) {
  return Guarded([&]() -> HRESULT {
    std::tuple<ArgumentFor<Pointers>...> arguments(pointers...);
    HRESULT status = S_OK;
    // The fold runs left to right and keeps the first failure: for S_OK, DISP_E_TYPEMISMATCH,
    // E_FAIL it ends with DISP_E_TYPEMISMATCH. With no arguments the status stays S_OK.
    std::apply([&](auto&... each) { ((status = FAILED(status) ? status : each.status()), ...); },
               arguments);
    // The operation has not run yet, so there is nothing to write back.
    if (FAILED(status)) return status;
    const auto writeBack = [&] { std::apply([](auto&... each) { (each.WriteBack(), ...); }, arguments); };
    try {
      // The body receives references into the tuple, so what it assigns to a Value is what
      // WriteBack finds afterwards.
      std::apply([&](auto&... each) { body(each.value()...); }, arguments);
    } catch (const EscapedFailure&) {
      // Only an EscapedFailure gets this write-back; another exception passes by and leaves the
      // client's arguments as they were.
      writeBack();
      throw;
    }
    writeBack();
    return S_OK;
  });
}

// Called before Run, so that a null result is refused before the operation has had an effect.
// VariantInit is used rather than VariantClear because an out VARIANT may hold garbage, which
// clearing would try to free.
HRESULT EmptyResult(VARIANT* result) {
  if (!result) return E_POINTER;
  VariantInit(result);
  return S_OK;
}

// The result is nulled before the interface is asked for, so the caller holds no stray pointer if
// that step throws.
template <class Port>
HRESULT Publish(const std::shared_ptr<Port>& member, REFIID iid, void** result) {
  return Guarded([&]() -> HRESULT {
    if (!result) return E_POINTER;
    *result = nullptr;
    return PeerInterface(member, iid, result);
  });
}

// release() gives the string up to the caller, who must free it as with any BSTR out parameter.
HRESULT CopyText(const Text& text, BSTR* result) {
  return Guarded([&]() -> HRESULT {
    if (!result) return E_POINTER;
    *result = Bstr(text).release();
    return S_OK;
  });
}

// VARIANT_TRUE is -1, not 1, so a C++ bool cannot simply be assigned.
VARIANT_BOOL Boolean(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace

// The core gets this object twice, as the maker of lists and items and as the receiver of
// ErrorEvent. files_ must be built before core_, since it is used here.
TricksObject::TricksObject() : core_(files_.files(), *this, *this) {}

// Counts on a new object starting with one reference. If QueryInterface succeeds the count goes to
// 2 and Release leaves the caller's 1; if it fails, Release takes 1 to 0 and the object is
// deleted.
HRESULT TricksObject::Create(REFIID iid, void** result) {
  return Guarded([&] {
    auto* object = new TricksObject();
    const HRESULT hr = object->QueryInterface(iid, result);
    object->Release();
    return hr;
  });
}

// Each cast picks the base whose method table the caller expects. IUnknown must give the same
// pointer at every request, as COM compares identity by it, so it always goes through ITricks.
// IProvideClassInfo2 extends IProvideClassInfo, so one pointer serves both.
HRESULT TricksObject::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIidTricks)
    *result = static_cast<ITricks*>(this);
  else if (iid == IID_IConnectionPointContainer)
    *result = static_cast<IConnectionPointContainer*>(this);
  else if (iid == IID_IProvideClassInfo || iid == IID_IProvideClassInfo2)
    *result = static_cast<IProvideClassInfo2*>(this);
  else if (iid == IID_ISupportErrorInfo)
    *result = static_cast<ISupportErrorInfo*>(this);
  else {
    *result = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// The count is kept in a local because no member may be read once the object is deleted.
ULONG TricksObject::Release() {
  const ULONG left = life_.Release();
  if (left == 0) delete this;
  return left;
}

std::shared_ptr<Collection> TricksObject::NewCollection() { return CollectionObject::New(); }
std::shared_ptr<ItemDesc> TricksObject::NewItemDesc() { return ItemDescObject::New(); }

void TricksObject::ErrorEvent() {
  // A sink may drop the client's last reference while the event is under way.
  Microsoft::WRL::ComPtr<ITricks> alive(this);
  events_.Fire();
}

HRESULT TricksObject::get_DirList(ICollection** result) {
  return Publish(core_.DirList(), kIidCollection, reinterpret_cast<void**>(result));
}
HRESULT TricksObject::get_FileList(ICollection** result) {
  return Publish(core_.FileList(), kIidCollection, reinterpret_cast<void**>(result));
}
HRESULT TricksObject::get_ThisItem(IItemDesc** result) {
  return Publish(core_.ThisItem(), kIidItemDesc, reinterpret_cast<void**>(result));
}

// The value assignments of the object properties are not offered: they change nothing.
HRESULT TricksObject::let_DirList(ICollection*) { return E_NOTIMPL; }
HRESULT TricksObject::let_FileList(ICollection*) { return E_NOTIMPL; }
HRESULT TricksObject::let_ThisItem(IItemDesc*) { return E_NOTIMPL; }

// The dispatch layer hands over whatever object the client assigned, so its interface is checked here;
// an empty reference clears the member.
namespace {
// A null from adopt has two meanings: nothing was assigned, or the object lacks the interface.
// Checking value tells them apart, and since store runs last, a refused object leaves the former
// member in place.
template <class Adopt, class Store>
HRESULT Assign(IUnknown* value, Adopt adopt, Store store) {
  return Guarded([&]() -> HRESULT {
    auto member = adopt(value);
    if (value && !member) return DISP_E_TYPEMISMATCH;
    store(std::move(member));
    return S_OK;
  });
}
}  // namespace

HRESULT TricksObject::putref_DirList(ICollection* value) {
  return Assign(value, CollectionFromClient, [&](auto list) { core_.SetDirList(std::move(list)); });
}
HRESULT TricksObject::putref_FileList(ICollection* value) {
  return Assign(value, CollectionFromClient, [&](auto list) { core_.SetFileList(std::move(list)); });
}
HRESULT TricksObject::putref_ThisItem(IItemDesc* value) {
  return Assign(value, ItemDescFromClient, [&](auto item) { core_.SetThisItem(std::move(item)); });
}

// Copying a number allocates nothing, so this goes without the Guarded that the text properties
// use.
HRESULT TricksObject::get_ErrorNum(short* result) {
  if (!result) return E_POINTER;
  *result = core_.ErrorNum;
  return S_OK;
}
HRESULT TricksObject::put_ErrorNum(short value) {
  core_.ErrorNum = value;
  return S_OK;
}
HRESULT TricksObject::get_ErrorDesc(BSTR* result) { return CopyText(core_.ErrorDesc, result); }
HRESULT TricksObject::put_ErrorDesc(BSTR value) {
  return Guarded([&] {
    core_.ErrorDesc = TextOfBstr(value);
    return S_OK;
  });
}
HRESULT TricksObject::get_ErrorSrc(BSTR* result) { return CopyText(core_.ErrorSrc, result); }
HRESULT TricksObject::put_ErrorSrc(BSTR value) {
  return Guarded([&] {
    core_.ErrorSrc = TextOfBstr(value);
    return S_OK;
  });
}

// The namespace must be spelled out in the call: inside the class the bare name would find this
// method, not the core's function. The same holds for the operations below.
HRESULT TricksObject::CleanDirList(VARIANT* result) {
  if (HRESULT hr = EmptyResult(result); FAILED(hr)) return hr;
  return Run([&] { pallwick::CleanDirList(core_); });
}
HRESULT TricksObject::CleanFileList(VARIANT* result) {
  if (HRESULT hr = EmptyResult(result); FAILED(hr)) return hr;
  return Run([&] { pallwick::CleanFileList(core_); });
}
HRESULT TricksObject::DirScanRecursive(VARIANT* OrigPath, VARIANT* result) {
  if (HRESULT hr = EmptyResult(result); FAILED(hr)) return hr;
  return Run([&](Value& path) { pallwick::DirScanRecursive(core_, path); }, OrigPath);
}
HRESULT TricksObject::DirScanSimple(VARIANT* OrigPath, VARIANT* result) {
  if (HRESULT hr = EmptyResult(result); FAILED(hr)) return hr;
  return Run([&](Value& path) { pallwick::DirScanSimple(core_, path); }, OrigPath);
}
// Run has no result of its own here, so the body stores the count through the pointer. The 0 set
// beforehand stands if an argument is refused or the operation throws.
HRESULT TricksObject::RemoveFromDirList(VARIANT* str, short* result) {
  if (!result) return E_POINTER;
  *result = 0;
  return Run([&](Value& text) { *result = pallwick::RemoveFromDirList(core_, text); }, str);
}
HRESULT TricksObject::FileScanSimple(VARIANT* strDir, VARIANT* strFilter, VARIANT* result) {
  if (HRESULT hr = EmptyResult(result); FAILED(hr)) return hr;
  return Run([&](Value& dir, Value& filter) { pallwick::FileScanSimple(core_, dir, filter); }, strDir, strFilter);
}
HRESULT TricksObject::FileScanRecursive(VARIANT* strDir, VARIANT* strFilter, VARIANT* result) {
  if (HRESULT hr = EmptyResult(result); FAILED(hr)) return hr;
  return Run([&](Value& dir, Value& filter) { pallwick::FileScanRecursive(core_, dir, filter); }, strDir,
             strFilter);
}
HRESULT TricksObject::GetProperties(VARIANT* StrName, VARIANT* result) {
  if (HRESULT hr = EmptyResult(result); FAILED(hr)) return hr;
  return Run([&](Value& name) { pallwick::GetProperties(core_, name); }, StrName);
}
HRESULT TricksObject::CreateNewDirectory(VARIANT* strDirName, VARIANT* result) {
  if (HRESULT hr = EmptyResult(result); FAILED(hr)) return hr;
  return Run([&](Value& name) { pallwick::CreateNewDirectory(core_, name); }, strDirName);
}
// VARIANT_FALSE is set first for the same reason as the 0 above: the caller reads a definite no
// when the question could not be answered.
HRESULT TricksObject::IsExists(VARIANT* strPath, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  return Run([&](Value& path) { *result = Boolean(pallwick::IsExists(core_, path)); }, strPath);
}
HRESULT TricksObject::DeleteFromDisk(VARIANT* strFiles, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  return Run([&](Value& files) { *result = Boolean(pallwick::DeleteFromDisk(core_, files)); }, strFiles);
}
// The destination comes first and the source second, the reverse of the Win32 function of the same
// name.
HRESULT TricksObject::CopyFile(VARIANT* dstFile, VARIANT* srcFile, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  return Run([&](Value& destination, Value& source) {
    *result = Boolean(pallwick::CopyFile(core_, destination, source));
  }, dstFile, srcFile);
}

// Enumeration is not offered, but the pointer is still nulled; a client has to ask for the event
// interface by its id.
HRESULT TricksObject::EnumConnectionPoints(IEnumConnectionPoints** result) {
  if (result) *result = nullptr;
  return E_NOTIMPL;
}

// There is one connection point, for the one event interface. The pointer handed out carries its
// own reference, which the caller releases.
HRESULT TricksObject::FindConnectionPoint(REFIID iid, IConnectionPoint** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (iid != kIidTricksEvents) return CONNECT_E_NOCONNECTION;
  *result = &events_;
  events_.AddRef();
  return S_OK;
}

HRESULT TricksObject::GetClassInfo(ITypeInfo** result) {
  if (!result) return E_POINTER;
  return TypeInfoOf(kClsidTricks, result);
}

// Only the default source dispinterface can be asked for; other kinds are refused and leave the
// result untouched.
HRESULT TricksObject::GetGUID(DWORD kind, GUID* result) {
  if (!result) return E_POINTER;
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
  *result = kIidTricksEvents;
  return S_OK;
}

// S_FALSE is a success code too, so callers must compare with S_OK instead of using SUCCEEDED.
HRESULT TricksObject::InterfaceSupportsErrorInfo(REFIID iid) { return iid == kIidTricks ? S_OK : S_FALSE; }

}  // namespace pallwick::automation
