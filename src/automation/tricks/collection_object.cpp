/*
 * Offers one store of elements, items_, to two kinds of caller: scripts, through COM methods that
 * take VARIANTs and answer HRESULTs, and the core, through port methods that take Values and
 * answer a Status or an Outcome. The COM methods translate their arguments before they touch the
 * store and turn its failures into reported errors. Access to the store runs under the call lock
 * of the thread's state, so a listing that fills the collection and a script that reads it take
 * turns.
 */
#include "automation/tricks/collection_object.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "automation/tricks/collection_enumerator.h"
#include "com/error_info.h"
#include "com/variant_value.h"
#include "component/base/failures.h"

namespace pallwick::automation {

using com::ChangeType;
using com::Guarded;
using com::IsAbsent;
using com::PeerPort;
using com::ReportFailure;
using com::StoreValue;
using com::ValueOfVariant;
using win32::Variant;

namespace {

// A position or a key, as a script gives it: text is a key, anything else a number.
HRESULT IndexOf(const VARIANT* argument, std::optional<CollectionIndex>& index) {
  index.reset();
  // A missing argument is a success with no index: Add reads it as no Before or After, while Item
  // and Remove go through Required, which refuses it.
  if (!argument || IsAbsent(*argument)) return S_OK;
  Value value;
  if (HRESULT hr = ValueOfVariant(*argument, value); FAILED(hr)) return hr;
  // Text is never tried as a number: "3" looks for the key "3", while 3 and 2.6 both mean position
  // 3.
  if (const Text* key = value.AsText()) {
    index = *key;
    return S_OK;
  }
  Variant position;
  const HRESULT hr = ChangeType(*argument, VT_I4, 0, *position.out());
  if (hr == DISP_E_OVERFLOW) return ReportFailure(Failure(failure::kOverflow));
  if (FAILED(hr)) return ReportFailure(Failure(failure::kTypeMismatch));
  index = static_cast<std::int32_t>(V_I4(&position.value()));
  return S_OK;
}

HRESULT Required(const VARIANT* argument, std::optional<CollectionIndex>& index) {
  if (HRESULT hr = IndexOf(argument, index); FAILED(hr)) return hr;
  return index ? S_OK : ReportFailure(Failure(failure::kInvalidArgument));
}

}  // namespace

std::shared_ptr<Collection> CollectionObject::NewPeerPort(const ThreadFileSystem& state) {
  // Made with the caller's state, the new collection shares its call lock.
  return PeerPort<Collection>(New(state));
}

// An element or an argument may be a client's object: converting an argument, copying an element out
// and releasing a removed one run client code.

HRESULT CollectionObject::Item(VARIANT* index, VARIANT* result) {
  return Serialised([&] {
    if (!result) return E_POINTER;
    // Set to Empty before anything can fail, so a client that clears its result after a failure
    // finds nothing to free. What it held before is not released, as it is an out-parameter.
    VariantInit(result);
    std::optional<CollectionIndex> at;
    if (HRESULT hr = Required(index, at); FAILED(hr)) return hr;
    // Positions from 1 to Size() take the direct way through StoreElement; keys and positions
    // outside that range, such as 0, are left to items_.Get to answer.
    if (const auto* position = std::get_if<std::int32_t>(&*at); position && *position >= 1 && *position <= items_.Size())
      return StoreElement(*position, *result);
    Outcome<Value> item = items_.Get(*at);
    if (!item) return ReportFailure(item.error());
    return StoreValue(item.value(), *result);
  });
}

// Used by Item and by the enumerator. A listed path, kept as directory and name, is joined
// straight into the BSTR without building a Text first; other elements are stored as ordinary
// Values. The caller holds the call lock.
HRESULT CollectionObject::StoreElement(std::int32_t position, VARIANT& result) const {
  const std::optional<ListedPaths::Parts> path = items_.ListedPathAt(position);
  if (!path) {
    Outcome<Value> item = items_.Get(position);
    if (!item) return ReportFailure(item.error());
    return StoreValue(item.value(), result);
  }
  // Empty until the text exists, so a failed allocation leaves the caller nothing to free.
  VariantInit(&result);
  // The length leaves out the terminating NUL, which SysAllocStringLen adds itself: "C:\data" and
  // "a.txt" need 7 + 1 + 5 = 13 characters.
  BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>(path->directory.size() + 1 + path->name.size()));
  if (!text) return E_OUTOFMEMORY;
  OLECHAR* end = std::copy(path->directory.begin(), path->directory.end(), text);
  *end++ = L'\\';
  std::copy(path->name.begin(), path->name.end(), end);
  V_BSTR(&result) = text;
  V_VT(&result) = VT_BSTR;
  return S_OK;
}

HRESULT CollectionObject::Add(VARIANT* item, VARIANT* key, VARIANT* before, VARIANT* after) {
  return Serialised([&] {
    if (!item) return E_POINTER;
    Value element;
    if (HRESULT hr = ValueOfVariant(*item, element); FAILED(hr)) return hr;
    std::optional<Text> keyText;
    if (key && !IsAbsent(*key)) {
      Value keyValue;
      if (HRESULT hr = ValueOfVariant(*key, keyValue); FAILED(hr)) return hr;
      // A key need not be text: it is stored as the text of its value. Item must then be given
      // text to find it, since a number there means a position.
      Outcome<Text> text = TextOf(keyValue);
      if (!text) return ReportFailure(text.error());
      keyText = std::move(text).value();
    }
    std::optional<CollectionIndex> beforeIndex, afterIndex;
    if (HRESULT hr = IndexOf(before, beforeIndex); FAILED(hr)) return hr;
    if (HRESULT hr = IndexOf(after, afterIndex); FAILED(hr)) return hr;
    // Reached only when every argument has been converted, so a bad key or Before leaves the
    // collection unchanged.
    Status added = items_.Insert(element, keyText, beforeIndex, afterIndex);
    return added ? S_OK : ReportFailure(added.error());
  });
}

HRESULT CollectionObject::Count(long* result) {
  return Serialised([&] {
    if (!result) return E_POINTER;
    *result = items_.Size();
    return S_OK;
  });
}

HRESULT CollectionObject::Remove(VARIANT* index) {
  return Serialised([&] {
    std::optional<CollectionIndex> at;
    if (HRESULT hr = Required(index, at); FAILED(hr)) return hr;
    Status removed = items_.Erase(*at);
    return removed ? S_OK : ReportFailure(removed.error());
  });
}

HRESULT CollectionObject::NewEnum(IUnknown** result) {
  // Takes no call lock, as it reads no element: it only gives the enumerator a reference to this
  // collection, which keeps it alive for the loop. The enumerator's own calls take the lock.
  return Guarded([&] {
    if (!result) return E_POINTER;
    *result = CollectionEnumerator::Over(Microsoft::WRL::ComPtr<CollectionObject>(this)).Detach();
    return S_OK;
  });
}

// The core's calls come from a Tricks call, which holds its thread's call lock already: the same one
// again, unless the host gave that object a list of another thread's.
Status CollectionObject::Add(Value item, const std::optional<Text>& key) {
  ReentrantLock::Held held(calls());
  return items_.Add(std::move(item), key);
}
Status CollectionObject::AddListedPath(const Text& directory, const Text& name) {
  ReentrantLock::Held held(calls());
  return items_.AddListedPath(directory, name);
}
Status CollectionObject::AddPathKeyedByItself(const Text& path) {
  ReentrantLock::Held held(calls());
  return items_.AddPathKeyedByItself(path);
}
Outcome<Value> CollectionObject::Item(std::int32_t position) {
  ReentrantLock::Held held(calls());
  // The returned Value is built before `held` is destroyed, so reading the element is covered by
  // the lock too.
  return items_.Item(position);
}
Outcome<std::int32_t> CollectionObject::Count() {
  ReentrantLock::Held held(calls());
  return items_.Count();
}
Status CollectionObject::Remove(std::int32_t position) {
  ReentrantLock::Held held(calls());
  return items_.Remove(position);
}

HRESULT CollectionObject::InterfaceSupportsErrorInfo(REFIID iid) {
  // S_OK tells a client that error information left after a failed call through this interface
  // belongs to that call.
  return iid == kIidCollection ? S_OK : S_FALSE;
}

}  // namespace pallwick::automation
