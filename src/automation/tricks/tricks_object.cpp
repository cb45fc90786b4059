#include "automation/tricks/tricks_object.h"

#include <olectl.h>

#include <tuple>
#include <type_traits>

#include "automation/tricks/client_adapters.h"
#include "automation/tricks/collection_object.h"
#include "com/error_info.h"
#include "automation/tricks/item_desc_object.h"
#include "automation/shared/module.h"
#include "automation/shared/property_values.h"
#include "com/snapshot_enumerator.h"
#include "com/variant_value.h"
#include "items/file_operations.h"
#include "items/item_properties.h"
#include "listing/directory_list.h"
#include "listing/file_listing.h"
#include "listing/recursive_file_listing.h"

namespace pallwick::automation {

using com::ConnectionPointEnumerator;
using com::Guarded;
using com::PeerInterface;
using com::TypeInfoOf;
using com::VariantArgument;

namespace {

template <class>
using ArgumentFor = VariantArgument;

// What an operation answers until it has run: Empty, or no for a question and 0 for a count.
template <class Result>
HRESULT ClearResult(Result* result) {
  if (!result) return E_POINTER;
  if constexpr (std::is_same_v<Result, VARIANT>)
    VariantInit(result);
  else
    *result = Result{};
  return S_OK;
}

// The dispatch layer hands over whatever object the client assigned, so its interface is checked here;
// an empty reference clears the member.
template <class Adopt, class Store>
HRESULT Assign(IUnknown* value, Adopt adopt, Store store) {
  auto member = adopt(value);
  if (value && !member) return DISP_E_TYPEMISMATCH;
  store(std::move(member));
  return S_OK;
}

}  // namespace

TricksObject::TricksObject() : core_(files_.files(), *this, *this) {}

// The result is cleared first; `body` answers it, unless it has none of its own (an Empty VARIANT).
// Each by-reference argument is written back only when the operation changed it, and also when a
// failure escapes the operation after the change was made. Reading an argument, the operation itself
// and the write-back may all reach client code (a default value, an event sink, a client's collection,
// the release of a replaced value), so the object is held, and the lock of its thread's state, from
// the first to the last.
template <class Result, class Body, class... Pointers>
HRESULT TricksObject::Run(Result* result, Body&& body, Pointers*... pointers) {
  if (HRESULT hr = ClearResult(result); FAILED(hr)) return hr;
  return Serialised([&]() -> HRESULT {
    std::tuple<ArgumentFor<Pointers>...> arguments(pointers...);
    HRESULT status = S_OK;
    std::apply([&](auto&... each) { ((status = FAILED(status) ? status : each.status()), ...); },
               arguments);
    if (FAILED(status)) return status;
    const auto writeBack = [&] { std::apply([](auto&... each) { (each.WriteBack(), ...); }, arguments); };
    try {
      core_.RunOperation([&] {
        std::apply(
            [&](auto&... each) {
              if constexpr (std::is_void_v<decltype(body(each.value()...))>)
                body(each.value()...);
              else
                *result = body(each.value()...);
            },
            arguments);
      });
    } catch (const EscapedFailure&) {
      writeBack();
      throw;
    }
    writeBack();
    return S_OK;
  });
}

std::shared_ptr<Collection> TricksObject::NewCollection() { return CollectionObject::NewPeerPort(files_); }
std::shared_ptr<ItemDesc> TricksObject::NewItemDesc() { return ItemDescObject::NewPeerPort(files_); }

void TricksObject::ErrorEvent() { events_.Fire(dispid::kErrorEvent); }

// A member may be the client's own object, whose QueryInterface is client code.
HRESULT TricksObject::get_DirList(ICollection** result) {
  return Serialised([&] { return PeerInterface(core_.DirList(), kIidCollection, reinterpret_cast<void**>(result)); });
}
HRESULT TricksObject::get_FileList(ICollection** result) {
  return Serialised([&] { return PeerInterface(core_.FileList(), kIidCollection, reinterpret_cast<void**>(result)); });
}
HRESULT TricksObject::get_ThisItem(IItemDesc** result) {
  return Serialised([&] { return PeerInterface(core_.ThisItem(), kIidItemDesc, reinterpret_cast<void**>(result)); });
}

// The value assignments of the object properties are not offered: they change nothing.
HRESULT TricksObject::let_DirList(ICollection*) { return E_NOTIMPL; }
HRESULT TricksObject::let_FileList(ICollection*) { return E_NOTIMPL; }
HRESULT TricksObject::let_ThisItem(IItemDesc*) { return E_NOTIMPL; }

// Asking the assigned object for its interface, and releasing the member it replaces, run client code.
HRESULT TricksObject::putref_DirList(ICollection* value) {
  return Serialised([&] {
    return Assign(value, CollectionFromClient, [&](auto list) { core_.SetDirList(std::move(list)); });
  });
}
HRESULT TricksObject::putref_FileList(ICollection* value) {
  return Serialised([&] {
    return Assign(value, CollectionFromClient, [&](auto list) { core_.SetFileList(std::move(list)); });
  });
}
HRESULT TricksObject::putref_ThisItem(IItemDesc* value) {
  return Serialised([&] {
    return Assign(value, ItemDescFromClient, [&](auto item) { core_.SetThisItem(std::move(item)); });
  });
}

HRESULT TricksObject::CleanDirList(VARIANT* result) {
  return Run(result, [&] { pallwick::CleanDirList(core_); });
}
HRESULT TricksObject::CleanFileList(VARIANT* result) {
  return Run(result, [&] { pallwick::CleanFileList(core_); });
}
HRESULT TricksObject::DirScanRecursive(VARIANT* origPath, VARIANT* result) {
  return Run(result, [&](Value& path) { pallwick::DirScanRecursive(core_, path); }, origPath);
}
HRESULT TricksObject::DirScanSimple(VARIANT* origPath, VARIANT* result) {
  return Run(result, [&](Value& path) { pallwick::DirScanSimple(core_, path); }, origPath);
}
HRESULT TricksObject::RemoveFromDirList(VARIANT* str, short* result) {
  return Run(result, [&](Value& text) { return pallwick::RemoveFromDirList(core_, text); }, str);
}
HRESULT TricksObject::FileScanSimple(VARIANT* strDir, VARIANT* strFilter, VARIANT* result) {
  return Run(result, [&](Value& dir, Value& filter) { pallwick::FileScanSimple(core_, dir, filter); }, strDir,
             strFilter);
}
HRESULT TricksObject::FileScanRecursive(VARIANT* strDir, VARIANT* strFilter, VARIANT* result) {
  return Run(result, [&](Value& dir, Value& filter) { pallwick::FileScanRecursive(core_, dir, filter); }, strDir,
             strFilter);
}
HRESULT TricksObject::GetProperties(VARIANT* strName, VARIANT* result) {
  return Run(result, [&](Value& name) { pallwick::GetProperties(core_, name); }, strName);
}
HRESULT TricksObject::CreateNewDirectory(VARIANT* strDirName, VARIANT* result) {
  return Run(result, [&](Value& name) { pallwick::CreateNewDirectory(core_, name); }, strDirName);
}
HRESULT TricksObject::IsExists(VARIANT* strPath, VARIANT_BOOL* result) {
  return Run(result, [&](Value& path) { return Boolean(pallwick::IsExists(core_, path)); }, strPath);
}
HRESULT TricksObject::DeleteFromDisk(VARIANT* strFiles, VARIANT_BOOL* result) {
  return Run(result, [&](Value& files) { return Boolean(pallwick::DeleteFromDisk(core_, files)); }, strFiles);
}
HRESULT TricksObject::CopyFile(VARIANT* dstFile, VARIANT* srcFile, VARIANT_BOOL* result) {
  return Run(
      result,
      [&](Value& destination, Value& source) { return Boolean(pallwick::CopyFileTo(core_, destination, source)); },
      dstFile, srcFile);
}

HRESULT TricksObject::EnumConnectionPoints(IEnumConnectionPoints** result) { return events_.EnumeratePoints(result); }
HRESULT TricksObject::FindConnectionPoint(REFIID iid, IConnectionPoint** result) { return events_.FindPoint(iid, result); }

HRESULT TricksObject::GetClassInfo(ITypeInfo** result) {
  if (!result) return E_POINTER;
  return TypeInfoOf(kClsidTricks, result);
}

HRESULT TricksObject::GetGUID(DWORD kind, GUID* result) { return events_.SourceGuid(kind, result); }

HRESULT TricksObject::InterfaceSupportsErrorInfo(REFIID iid) { return iid == kIidTricks ? S_OK : S_FALSE; }

}  // namespace pallwick::automation
