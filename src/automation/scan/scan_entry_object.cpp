/*
 * Presents the facts of one scan entry, or of one failure, to scripts. Both objects read from a
 * const copy, so their getters need no lock. An entry's properties can be reached in two ways:
 * through the vtable, or through Invoke, which tries Read first and falls back to the type
 * library's dispatch. Both ways end in the same getters.
 */
#include "automation/scan/scan_entry_object.h"

#include <limits>

#include "automation/shared/property_values.h"
#include "com/direct_read.h"
#include "com/error_info.h"
#include "com/variant_value.h"
#include "platform/win32/raii.h"

namespace pallwick::automation {

namespace {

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
  return Copy(Boolean(entry_.is_directory), result);
}

// As ItemSize gives a file's: a Long while it fits, a Double (exact below 2^53) above.
HRESULT ScanEntryObject::get_Size(VARIANT* result) {
  if (!result) return E_POINTER;
  // The limit itself still fits: 2147483647 goes out as a Long, 2147483648 as a Double.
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

// The two overloads are told apart by the type of the field pointed to, so the getters below look
// alike whichever type a total has.
HRESULT ScanEntryObject::Total(double scan::Totals::*field, VARIANT* result) {
  if (!result) return E_POINTER;
  // Makes the result Empty first, which is what the caller gets, with S_OK, when the entry has no
  // totals.
  VariantInit(result);
  return entry_.totals ? Number((*entry_.totals).*field, result) : S_OK;
}
// Counts go out as doubles too, so a script sees one type for a total whatever its size; whole
// numbers are exact up to 2^53.
HRESULT ScanEntryObject::Total(std::uint64_t scan::Totals::*field, VARIANT* result) {
  if (!result) return E_POINTER;
  VariantInit(result);
  return entry_.totals ? Number(static_cast<double>((*entry_.totals).*field), result) : S_OK;
}

HRESULT ScanEntryObject::get_TotalFiles(VARIANT* result) { return Total(&scan::Totals::files, result); }
HRESULT ScanEntryObject::get_TotalBytes(VARIANT* result) { return Total(&scan::Totals::bytes, result); }
HRESULT ScanEntryObject::get_TotalDirectories(VARIANT* result) { return Total(&scan::Totals::directories, result); }

// Maps a DISPID straight to its getter. A property without a case here still works, but takes the
// slower way through the type library.
HRESULT ScanEntryObject::Read(DISPID id, VARIANT* result) {
  using com::ReadInto;
  switch (id) {
    case scan_dispid::kPath: return ReadInto(this, &ScanEntryObject::get_Path, result);
    case scan_dispid::kName: return ReadInto(this, &ScanEntryObject::get_Name, result);
    case scan_dispid::kParent: return ReadInto(this, &ScanEntryObject::get_Parent, result);
    case scan_dispid::kIsDirectory: return ReadInto(this, &ScanEntryObject::get_IsDirectory, result);
    case scan_dispid::kSize: return ReadInto(this, &ScanEntryObject::get_Size, result);
    case scan_dispid::kModified: return ReadInto(this, &ScanEntryObject::get_Modified, result);
    case scan_dispid::kAttributes: return ReadInto(this, &ScanEntryObject::get_Attributes, result);
    case scan_dispid::kDepth: return ReadInto(this, &ScanEntryObject::get_Depth, result);
    case scan_dispid::kTotalFiles: return ReadInto(this, &ScanEntryObject::get_TotalFiles, result);
    case scan_dispid::kTotalBytes: return ReadInto(this, &ScanEntryObject::get_TotalBytes, result);
    case scan_dispid::kTotalDirectories: return ReadInto(this, &ScanEntryObject::get_TotalDirectories, result);
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

// A getter may run twice for one call, first directly and then through the base class, so getters
// must have no side effects. An unknown DISPID fails in Read and gets its final answer from the
// base class.
HRESULT ScanEntryObject::Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  // A getter that fails is called again the standard way, which reports its failure as clients know it.
  if (com::IsPlainRead(riid, flags, params, result) && SUCCEEDED(Read(id, result))) return S_OK;
  return Dual::Invoke(id, riid, locale, flags, params, result, exception, argumentError);
}

HRESULT ScanFailureObject::get_Path(BSTR* result) { return CopyText(failure_.path, result); }
HRESULT ScanFailureObject::get_Number(long* result) { return Copy(failure_.error.number, result); }
HRESULT ScanFailureObject::get_Description(BSTR* result) { return CopyText(failure_.error.description, result); }

// Wraps the failure in an object, puts that in a variant and converts it to the Value that the
// collection takes. The outcome is dropped on purpose: recording a failure must not stop the scan.
void ScanFailureObject::AddTo(Collection& failures, const scan::Failure& failure) {
  win32::Variant item;
  V_VT(item.get()) = VT_DISPATCH;
  // Detach hands the new object's reference to the variant. The cast picks the interface whose
  // IDispatch is stored.
  V_DISPATCH(item.get()) = static_cast<IScanFailure*>(New(failure).Detach());
  Value value;
  if (SUCCEEDED(com::ValueOfVariant(item.value(), value))) (void)failures.Add(std::move(value), std::nullopt);
}

}  // namespace pallwick::automation
