#include "automation/scan/scan_settings.h"

#include <string_view>

#include "com/variant_value.h"
#include "component/base/failures.h"
#include "component/base/value.h"

namespace pallwick::automation {

namespace {

// A failure of an assignment, named after the setting: "MaxDepth: ...".
ErrorRecord OfSetting(std::u16string_view setting, const ErrorRecord& failure) {
  Text description(setting);
  description += u": ";
  description += failure.description;
  return {failure.number, std::move(description), Text(kErrorSource)};
}

// The client's value as `type`, by the platform's own conversion, following references and default
// values. The failure says what the setting takes.
Outcome<win32::Variant> Converted(const VARIANT& value, VARTYPE type, std::u16string_view setting,
                           std::u16string_view takes) {
  win32::Variant converted;
  const HRESULT hr = com::ChangeType(value, type, 0, *converted.get());
  if (SUCCEEDED(hr)) return converted;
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

Status Patterns(Text& text, std::vector<Text>& patterns, const VARIANT& value, std::u16string_view setting) {
  auto converted = Converted(value, VT_BSTR, setting, u"name patterns separated by ';'");
  if (!converted) return converted.error();
  Text written = com::TextOfBstr(V_BSTR(&converted.value().value()));
  auto parsed = scan::check::Patterns(written);
  if (!parsed) return OfSetting(setting, parsed.error());
  text = std::move(written);
  patterns = std::move(parsed).value();
  return Succeeded();
}

Status Whole(std::int32_t& field, const VARIANT& value, std::u16string_view setting, Status (*check)(std::int32_t)) {
  auto converted = Converted(value, VT_I4, setting, u"a whole number");
  if (!converted) return converted.error();
  const std::int32_t number = V_I4(&converted.value().value());
  if (Status checked = Checked(setting, check(number)); !checked) return checked;
  field = number;
  return Succeeded();
}

Status Size(double& field, const VARIANT& value, std::u16string_view setting) {
  auto converted = Converted(value, VT_R8, setting, u"a number of bytes, or -1 for no bound");
  if (!converted) return converted.error();
  const double bound = V_R8(&converted.value().value());
  if (Status checked = Checked(setting, scan::check::SizeBound(bound)); !checked) return checked;
  field = bound;
  return Succeeded();
}

// Empty clears the bound; anything else must convert to a date.
Status Moment(std::optional<Date>& field, const VARIANT& value, std::u16string_view setting) {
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
  field = V_BOOL(&converted.value().value()) != VARIANT_FALSE;
  return Succeeded();
}

}  // namespace

namespace assign {
Status Filter(ScanSettings& settings, const VARIANT& value) {
  return Patterns(settings.filter, settings.walk.filter, value, u"Filter");
}
Status ExcludeDirectories(ScanSettings& settings, const VARIANT& value) {
  return Patterns(settings.exclude_directories, settings.walk.exclude_directories, value, u"ExcludeDirectories");
}
Status MaxDepth(ScanSettings& settings, const VARIANT& value) {
  return Whole(settings.walk.max_depth, value, u"MaxDepth", scan::check::MaxDepth);
}
Status MinSize(ScanSettings& settings, const VARIANT& value) {
  return Size(settings.walk.min_size, value, u"MinSize");
}
Status MaxSize(ScanSettings& settings, const VARIANT& value) {
  return Size(settings.walk.max_size, value, u"MaxSize");
}
Status ModifiedAfter(ScanSettings& settings, const VARIANT& value) {
  return Moment(settings.walk.modified_after, value, u"ModifiedAfter");
}
Status ModifiedBefore(ScanSettings& settings, const VARIANT& value) {
  return Moment(settings.walk.modified_before, value, u"ModifiedBefore");
}
Status IncludeHidden(ScanSettings& settings, const VARIANT& value) {
  return Switch(settings.walk.include_hidden, value, u"IncludeHidden");
}
Status Kind(ScanSettings& settings, const VARIANT& value) {
  return Whole(settings.walk.kind, value, u"Kind", scan::check::Kind);
}
Status Sorted(ScanSettings& settings, const VARIANT& value) {
  return Switch(settings.walk.sorted, value, u"Sorted");
}
Status DirectoryTotals(ScanSettings& settings, const VARIANT& value) {
  return Switch(settings.walk.directory_totals, value, u"DirectoryTotals");
}
Status FollowLinks(ScanSettings& settings, const VARIANT& value) {
  return Switch(settings.walk.follow_links, value, u"FollowLinks");
}
Status ProgressInterval(ScanSettings& settings, const VARIANT& value) {
  return Whole(settings.walk.progress_interval_ms, value, u"ProgressInterval", scan::check::ProgressInterval);
}
Status RawCsv(ScanSettings& settings, const VARIANT& value) { return Switch(settings.raw_csv, value, u"RawCsv"); }
Status WhatIf(ScanSettings& settings, const VARIANT& value) { return Switch(settings.tree.what_if, value, u"WhatIf"); }
Status Overwrite(ScanSettings& settings, const VARIANT& value) {
  return Whole(settings.tree.overwrite, value, u"Overwrite", actions::check::Overwrite);
}
Status Purge(ScanSettings& settings, const VARIANT& value) { return Switch(settings.tree.purge, value, u"Purge"); }
Status RemoveEmptyDirectories(ScanSettings& settings, const VARIANT& value) {
  return Switch(settings.tree.remove_empty_directories, value, u"RemoveEmptyDirectories");
}
Status Retries(ScanSettings& settings, const VARIANT& value) {
  return Whole(settings.tree.retries, value, u"Retries", actions::check::Retries);
}
Status RetryWait(ScanSettings& settings, const VARIANT& value) {
  return Whole(settings.tree.retry_wait_ms, value, u"RetryWait", actions::check::RetryWait);
}
// A path, or empty for none; an embedded NUL would have the log written elsewhere (52).
Status LogPath(ScanSettings& settings, const VARIANT& value) {
  auto converted = Converted(value, VT_BSTR, u"LogPath", u"a path, or an empty text for no log");
  if (!converted) return converted.error();
  Text path = com::TextOfBstr(V_BSTR(&converted.value().value()));
  if (path.find(u'\0') != Text::npos) return OfSetting(u"LogPath", Failure(failure::kBadFileName));
  settings.log_path = std::move(path);
  return Succeeded();
}
}  // namespace assign

}  // namespace pallwick::automation
