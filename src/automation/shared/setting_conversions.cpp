/*
 * Turns the value a client assigns to a setting into the type the setting is kept in. Each
 * function converts the VARIANT first, then applies the rule for its kind of setting where there
 * is one, and writes the caller's field last, once nothing more can be refused. Whichever step
 * refuses the value, the failure passes through OfSetting, so the client reads the setting's name
 * in front of the reason.
 */
#include "automation/shared/setting_conversions.h"

#include "com/variant_value.h"
#include "component/base/failures.h"
#include "component/base/value.h"
#include "platform/win32/raii.h"
#include "scan/scan_walk.h"

namespace pallwick::automation::setting {

namespace {
// A failure of an assignment, named after the setting: "MaxDepth: ...".
ErrorRecord OfSetting(std::u16string_view setting, const ErrorRecord& failure) {
  Text description(setting);
  description += u": ";
  description += failure.description;
  // The number passes through unchanged, so a script can still tell an overflow from a type
  // mismatch; the source is set here, which is why callers may leave it empty.
  return {failure.number, std::move(description), Text(kErrorSource)};
}

// The client's value as `type`, by the platform's own conversion, following references and default
// values. The failure says what the setting takes.
Outcome<win32::Variant> Converted(const VARIANT& value, VARTYPE type, std::u16string_view setting,
                           std::u16string_view takes) {
  win32::Variant converted;
  const HRESULT hr = com::ChangeType(value, type, 0, *converted.get());
  if (SUCCEEDED(hr)) return converted;
  // 3000000000 given to a VT_I4 setting is an overflow, since the type ends at 2147483647. Any
  // failure other than overflow or lack of memory counts as a type mismatch.
  const std::int32_t number = hr == DISP_E_OVERFLOW  ? failure::kOverflow
                              : hr == E_OUTOFMEMORY ? failure::kOutOfMemory
                                                    : failure::kTypeMismatch;
  Text description(FailureText(number));
  description += u"; the setting takes ";
  description += takes;
  return OfSetting(setting, {number, std::move(description), {}});
}

Status Checked(std::u16string_view setting, const Status& check) {
  return check ? check : Status(OfSetting(setting, check.error()));
}

}  // namespace

Status Patterns(Text& text, std::vector<Text>& patterns, const VARIANT& value, std::u16string_view setting) {
  auto converted = Converted(value, VT_BSTR, setting, u"name patterns separated by ';'");
  if (!converted) return converted.error();
  Text written = com::TextOfBstr(V_BSTR(&converted.value().value()));
  // Parsed before either output is touched: `text` and `patterns` describe the same list and must
  // change together or not at all.
  auto parsed = scan::check::Patterns(written);
  if (!parsed) return OfSetting(setting, parsed.error());
  text = std::move(written);
  patterns = std::move(parsed).value();
  return Succeeded();
}

Status Path(Text& field, const VARIANT& value, std::u16string_view setting) {
  auto converted = Converted(value, VT_BSTR, setting, u"a path, or an empty text for none");
  if (!converted) return converted.error();
  Text path = com::TextOfBstr(V_BSTR(&converted.value().value()));
  if (path.find(u'\0') != Text::npos) return OfSetting(setting, Failure(failure::kBadFileName));
  field = std::move(path);
  return Succeeded();
}

Status Whole(std::int32_t& field, const VARIANT& value, std::u16string_view setting, Status (*check)(std::int32_t)) {
  auto converted = Converted(value, VT_I4, setting, u"a whole number");
  if (!converted) return converted.error();
  const std::int32_t number = V_I4(&converted.value().value());
  // The check judges the converted number, so the text "12" is checked as 12 and 2.6 as 3.
  if (Status checked = Checked(setting, check(number)); !checked) return checked;
  field = number;
  return Succeeded();
}

Status Size(double& field, const VARIANT& value, std::u16string_view setting) {
  auto converted = Converted(value, VT_R8, setting, u"a number of bytes, or -1 for no bound");
  if (!converted) return converted.error();
  // A double holds whole numbers exactly up to 2^53, so bounds far beyond the 32-bit range keep
  // every byte.
  const double bound = V_R8(&converted.value().value());
  if (Status checked = Checked(setting, scan::check::SizeBound(bound)); !checked) return checked;
  field = bound;
  return Succeeded();
}

Status Moment(std::optional<Date>& field, const VARIANT& value, std::u16string_view setting) {
  // Tested before the conversion, because the platform converts Empty to date 0, 30 December 1899,
  // which would then stand as a real bound.
  if (V_VT(&value) == VT_EMPTY) {
    field.reset();
    return Succeeded();
  }
  auto converted = Converted(value, VT_DATE, setting, u"a date, or Empty for no bound");
  if (!converted) return converted.error();
  field = Date{V_DATE(&converted.value().value())};
  return Succeeded();
}

Status Switch(bool& field, const VARIANT& value, std::u16string_view setting) {
  auto converted = Converted(value, VT_BOOL, setting, u"True or False");
  if (!converted) return converted.error();
  // VARIANT_TRUE is -1, not 1, so the test is for anything but VARIANT_FALSE.
  field = V_BOOL(&converted.value().value()) != VARIANT_FALSE;
  return Succeeded();
}

}  // namespace pallwick::automation::setting
