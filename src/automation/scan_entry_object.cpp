/*
 * Lets clients read one found entry or one failure from the values stored with it, without going
 * back to the disk. Text passes through CopyText and fixed types through Copy, both of which check
 * the result pointer. Sizes and totals travel in a VARIANT because their type depends on the
 * value, or on whether there is one.
 */
#include "automation/scan_entry_object.h"

#include <limits>

#include "com/error_info.h"
#include "platform/win32/raii.h"

namespace pallwick::automation {

namespace {

HRESULT CopyText(const Text& text, BSTR* result) {
  return com::Guarded([&]() -> HRESULT {
    if (!result) return E_POINTER;
    *result = win32::Bstr(text).release();
    // The client owns the string from here on and frees it; a null one is reported as memory
    // running out.
    return *result ? S_OK : E_OUTOFMEMORY;
  });
}

template <class Out, class In>
HRESULT Copy(In value, Out* result) {
  if (!result) return E_POINTER;
  *result = static_cast<Out>(value);
  return S_OK;
}

// Callers check result first. The variant is overwritten without being cleared, since an out
// parameter arrives with nothing to free.
HRESULT Number(double value, VARIANT* result) {
  V_VT(result) = VT_R8;
  V_R8(result) = value;
  return S_OK;
}

}  // namespace

HRESULT ScanEntryObject::get_Path(BSTR* result) { return CopyText(entry_.path, result); }
HRESULT ScanEntryObject::get_Name(BSTR* result) { return CopyText(entry_.name, result); }
HRESULT ScanEntryObject::get_Parent(BSTR* result) { return CopyText(entry_.parent, result); }
HRESULT ScanEntryObject::get_IsDirectory(VARIANT_BOOL* result) {
  return Copy(entry_.is_directory ? VARIANT_TRUE : VARIANT_FALSE, result);
}

// As ItemSize gives a file's: a Long while it fits, a Double (exact below 2^53) above.
HRESULT ScanEntryObject::get_Size(VARIANT* result) {
  if (!result) return E_POINTER;
  // A size of 2,147,483,647 is the last to go out as a Long; one byte more goes out as the Double
  // 2147483648.
  if (entry_.size <= std::numeric_limits<std::int32_t>::max()) {
    V_VT(result) = VT_I4;
    V_I4(result) = static_cast<LONG>(entry_.size);
    return S_OK;
  }
  return Number(static_cast<double>(entry_.size), result);
}

HRESULT ScanEntryObject::get_Modified(DATE* result) { return Copy(entry_.modified.serial, result); }
HRESULT ScanEntryObject::get_Attributes(long* result) { return Copy(entry_.attributes, result); }
HRESULT ScanEntryObject::get_Depth(long* result) { return Copy(entry_.depth, result); }

// The member pointer lets one body serve several totals. An entry without totals answers Empty
// with S_OK, so a client can tell a total that was not kept from a total of zero.
HRESULT ScanEntryObject::Total(double scan::Totals::*field, VARIANT* result) {
  if (!result) return E_POINTER;
  VariantInit(result);
  return entry_.totals ? Number((*entry_.totals).*field, result) : S_OK;
}
// Chosen by the field's declared type, for totals kept as whole numbers; as a Double they stay
// exact up to 2^53.
HRESULT ScanEntryObject::Total(std::uint64_t scan::Totals::*field, VARIANT* result) {
  if (!result) return E_POINTER;
  VariantInit(result);
  return entry_.totals ? Number(static_cast<double>((*entry_.totals).*field), result) : S_OK;
}

HRESULT ScanEntryObject::get_TotalFiles(VARIANT* result) { return Total(&scan::Totals::files, result); }
HRESULT ScanEntryObject::get_TotalBytes(VARIANT* result) { return Total(&scan::Totals::bytes, result); }
HRESULT ScanEntryObject::get_TotalDirectories(VARIANT* result) { return Total(&scan::Totals::directories, result); }

HRESULT ScanFailureObject::get_Path(BSTR* result) { return CopyText(failure_.path, result); }
HRESULT ScanFailureObject::get_Number(long* result) { return Copy(failure_.error.number, result); }
HRESULT ScanFailureObject::get_Description(BSTR* result) { return CopyText(failure_.error.description, result); }

}  // namespace pallwick::automation
