/*
 * Hands out the fields of one stored change as automation types. Each getter converts its field
 * and leaves writing the result to the shared copy helpers, so nothing is computed ahead or
 * cached.
 */
#include "automation/scan/change_object.h"

#include "automation/shared/property_values.h"

namespace pallwick::automation {

// The kind goes out as its name in text, not as the number of the enumeration.
HRESULT ChangeObject::get_Kind(BSTR* result) { return CopyText(Text(changes::KindName(change_.kind)), result); }
HRESULT ChangeObject::get_Path(BSTR* result) { return CopyText(change_.path, result); }
HRESULT ChangeObject::get_OldPath(BSTR* result) { return CopyText(change_.old_path, result); }
HRESULT ChangeObject::get_IsDirectory(VARIANT_BOOL* result) { return Copy(Boolean(change_.is_directory), result); }
HRESULT ChangeObject::get_Size(double* result) { return Copy(change_.size, result); }
HRESULT ChangeObject::get_OldSize(double* result) { return Copy(change_.old_size, result); }
// The stored time is turned into a DATE serial on each read; get_OldModified does the same for the
// earlier time.
HRESULT ChangeObject::get_Modified(DATE* result) { return Copy(changes::DateOf(change_.modified).serial, result); }
HRESULT ChangeObject::get_OldModified(DATE* result) {
  return Copy(changes::DateOf(change_.old_modified).serial, result);
}
HRESULT ChangeObject::get_Attributes(long* result) { return Copy(change_.attributes, result); }
HRESULT ChangeObject::get_OldAttributes(long* result) { return Copy(change_.old_attributes, result); }

}  // namespace pallwick::automation
