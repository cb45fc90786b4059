#include "automation/scan/scan_object.h"

#include <olectl.h>

#include <algorithm>

#include "automation/scan/scan_results_object.h"
#include "automation/scan/scan_run.h"
#include "automation/shared/property_values.h"
#include "com/error_info.h"
#include "com/variant_value.h"
#include "component/base/failures.h"
#include "platform/win32/replacing_file.h"

namespace pallwick::automation {

namespace {

HRESULT CopyMoment(const std::optional<Date>& moment, VARIANT* result) {
  if (!result) return E_POINTER;
  VariantInit(result);
  if (moment) {
    V_VT(result) = VT_DATE;
    V_DATE(result) = moment->serial;
  }
  return S_OK;
}

// The client's value itself: a chain of VT_BYREF|VT_VARIANT followed to the variable it ends at.
HRESULT Dereferenced(const VARIANT* value, win32::Variant& copy) {
  if (!value) return E_POINTER;
  if (HRESULT hr = com::CheckVariant(*value); FAILED(hr)) return hr;
  return VariantCopyInd(copy.get(), const_cast<VARIANT*>(value));
}

// A path argument as text: Null has none (94), an embedded NUL would make the platform act on another
// path (52).
Outcome<Text> PathOf(VARIANT* argument) {
  Value value;
  if (!argument || FAILED(com::ValueOfVariant(*argument, value))) return Failure(failure::kTypeMismatch);
  auto text = TextOf(value);
  if (!text) return text;
  if (text.value().find(u'\0') != Text::npos) return Failure(failure::kBadFileName);
  return text;
}

}  // namespace

struct ScanObject::LastExport {
  scan::Settings settings;
  Text root;
  ScanResultsObject::Findings findings;
};

ScanObject::ScanObject() = default;

ScanObject::~ScanObject() = default;

HRESULT ScanObject::Put(VARIANT* value, Status (*assign)(ScanSettings&, const VARIANT&)) {
  return Serialised([&] {
    win32::Variant copy;
    if (HRESULT hr = Dereferenced(value, copy); FAILED(hr)) return hr;
    // The platform's conversion may call the client's object for its default value.
    ScanSettings changed = settings_;
    const Status assigned = assign(changed, copy.value());
    if (!assigned) return com::ReportFailure(assigned.error());
    settings_ = std::move(changed);
    return S_OK;
  });
}

HRESULT ScanObject::get_Filter(BSTR* result) {
  return Serialised([&] { return CopyText(settings_.filter, result); });
}
HRESULT ScanObject::put_Filter(VARIANT* value) { return Put(value, assign::Filter); }
HRESULT ScanObject::get_ExcludeDirectories(BSTR* result) {
  return Serialised([&] { return CopyText(settings_.exclude_directories, result); });
}
HRESULT ScanObject::put_ExcludeDirectories(VARIANT* value) { return Put(value, assign::ExcludeDirectories); }
HRESULT ScanObject::get_MaxDepth(long* result) {
  return Serialised([&] { return Copy(settings_.walk.max_depth, result); });
}
HRESULT ScanObject::put_MaxDepth(VARIANT* value) { return Put(value, assign::MaxDepth); }
HRESULT ScanObject::get_MinSize(double* result) {
  return Serialised([&] { return Copy(settings_.walk.min_size, result); });
}
HRESULT ScanObject::put_MinSize(VARIANT* value) { return Put(value, assign::MinSize); }
HRESULT ScanObject::get_MaxSize(double* result) {
  return Serialised([&] { return Copy(settings_.walk.max_size, result); });
}
HRESULT ScanObject::put_MaxSize(VARIANT* value) { return Put(value, assign::MaxSize); }
HRESULT ScanObject::get_ModifiedAfter(VARIANT* result) {
  return Serialised([&] { return CopyMoment(settings_.walk.modified_after, result); });
}
HRESULT ScanObject::put_ModifiedAfter(VARIANT* value) { return Put(value, assign::ModifiedAfter); }
HRESULT ScanObject::get_ModifiedBefore(VARIANT* result) {
  return Serialised([&] { return CopyMoment(settings_.walk.modified_before, result); });
}
HRESULT ScanObject::put_ModifiedBefore(VARIANT* value) { return Put(value, assign::ModifiedBefore); }
HRESULT ScanObject::get_IncludeHidden(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(settings_.walk.include_hidden), result); });
}
HRESULT ScanObject::put_IncludeHidden(VARIANT* value) { return Put(value, assign::IncludeHidden); }
HRESULT ScanObject::get_Kind(long* result) {
  return Serialised([&] { return Copy(settings_.walk.kind, result); });
}
HRESULT ScanObject::put_Kind(VARIANT* value) { return Put(value, assign::Kind); }
HRESULT ScanObject::get_Sorted(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(settings_.walk.sorted), result); });
}
HRESULT ScanObject::put_Sorted(VARIANT* value) { return Put(value, assign::Sorted); }
HRESULT ScanObject::get_DirectoryTotals(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(settings_.walk.directory_totals), result); });
}
HRESULT ScanObject::put_DirectoryTotals(VARIANT* value) { return Put(value, assign::DirectoryTotals); }
HRESULT ScanObject::get_FollowLinks(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(settings_.walk.follow_links), result); });
}
HRESULT ScanObject::put_FollowLinks(VARIANT* value) { return Put(value, assign::FollowLinks); }
HRESULT ScanObject::get_ProgressInterval(long* result) {
  return Serialised([&] { return Copy(settings_.walk.progress_interval_ms, result); });
}
HRESULT ScanObject::put_ProgressInterval(VARIANT* value) { return Put(value, assign::ProgressInterval); }
HRESULT ScanObject::get_RawCsv(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(settings_.raw_csv), result); });
}
HRESULT ScanObject::put_RawCsv(VARIANT* value) { return Put(value, assign::RawCsv); }

// The results hold the settings as they are now; nothing is read until they are enumerated.
HRESULT ScanObject::Find(VARIANT* root, IDispatch** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  return Serialised([&] {
    auto path = PathOf(root);
    if (!path) return com::ReportFailure(path.error());
    auto results = ScanResultsObject::New(this, settings_.walk, std::move(path).value());
    *result = static_cast<IScanResults*>(results.Detach());
    return S_OK;
  });
}

HRESULT ScanObject::WriteCsv(VARIANT* root, VARIANT* path, double* result) {
  if (!result) return E_POINTER;
  *result = 0;
  return Serialised([&] {
    auto from = PathOf(root);
    if (!from) return com::ReportFailure(from.error());
    auto to = PathOf(path);
    if (!to) return com::ReportFailure(to.error());
    auto results = ScanResultsObject::New(this, settings_.walk, std::move(from).value());
    double rows = 0;
    {
      // The run starts before the file is made, so that a destination that cannot be written is a
      // failure of this export in its results too.
      ScanRun run(*results.Get());
      auto file = win32::ReplacingFile::Create(to.value());
      if (!file) {
        Record(file.error());
      } else {
        auto replacing = std::move(file).value();
        const auto written =
            scan::WriteCsv(run.walk(), settings_.walk.directory_totals,
                           settings_.raw_csv ? scan::TextFields::kRaw : scan::TextFields::kGuarded, replacing);
        if (written)
          rows = static_cast<double>(written.value());
        else
          Record(written.error());
      }
    }
    last_export_ = std::make_unique<LastExport>(LastExport{results->settings(), results->root(), results->findings()});
    *result = rows;
    return S_OK;
  });
}

HRESULT ScanObject::Cancel() {
  return Serialised([&] {
    for (scan::Walk* walk : running_) walk->Cancel();
    return S_OK;
  });
}

// Results of the export's root and settings, holding what the export found; enumerated, they walk anew.
HRESULT ScanObject::get_LastResults(IDispatch** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  return Serialised([&] {
    if (!last_export_) return S_OK;
    auto results = ScanResultsObject::New(this, last_export_->settings, last_export_->root);
    results->Restore(last_export_->findings);
    *result = static_cast<IScanResults*>(results.Detach());
    return S_OK;
  });
}

void ScanObject::Ended(scan::Walk& walk) {
  running_.erase(std::remove(running_.begin(), running_.end(), &walk), running_.end());
}

void ScanObject::Record(const ErrorRecord& failure) {
  error_num_ = static_cast<short>(failure.number);
  error_desc_ = failure.description;
  error_src_ = failure.source;
}

void ScanObject::Failed(const scan::Failure& failure) {
  Record(failure.error);
  win32::Variant arguments[3];
  arguments[2] = win32::Variant(failure.path);
  V_VT(arguments[1].get()) = VT_I4;
  V_I4(arguments[1].get()) = failure.error.number;
  arguments[0] = win32::Variant(failure.error.description);
  events_.Fire(scan_dispid::kFailureEvent, DISPPARAMS{arguments[0].get(), nullptr, 3, 0});
}

void ScanObject::Progressed(const scan::Progress& progress) {
  win32::Variant arguments[4];
  const double counts[] = {static_cast<double>(progress.directories), static_cast<double>(progress.files),
                           progress.bytes};
  for (int i = 0; i < 3; ++i) {
    V_VT(arguments[3 - i].get()) = VT_R8;
    V_R8(arguments[3 - i].get()) = counts[i];
  }
  arguments[0] = win32::Variant(progress.current_directory);
  events_.Fire(scan_dispid::kProgressEvent, DISPPARAMS{arguments[0].get(), nullptr, 4, 0});
}

HRESULT ScanObject::EnumConnectionPoints(IEnumConnectionPoints** result) { return events_.EnumeratePoints(result); }
HRESULT ScanObject::FindConnectionPoint(REFIID iid, IConnectionPoint** result) { return events_.FindPoint(iid, result); }

HRESULT ScanObject::GetClassInfo(ITypeInfo** result) {
  if (!result) return E_POINTER;
  return com::TypeInfoOf(kClsidScan, result);
}

HRESULT ScanObject::GetGUID(DWORD kind, GUID* result) { return events_.SourceGuid(kind, result); }

HRESULT ScanObject::InterfaceSupportsErrorInfo(REFIID iid) { return iid == kIidScan ? S_OK : S_FALSE; }

}  // namespace pallwick::automation
