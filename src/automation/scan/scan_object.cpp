/*
 * Turns a client's automation calls into walks, CSV exports, snapshots, comparisons and tree
 * actions, run under one reentrant lock that the results share. The client's values are converted
 * first, and one that cannot be used is answered as a COM error. A failure in the file work of an
 * export, a snapshot or a comparison goes to the error properties instead, and the call still
 * answers S_OK. Work under way is listed in running_, controls_ or tree_control_, through which
 * Cancel stops it. Event handlers may call back into the object in the middle of a call, so
 * settings are copied before use and the lists allow for nested calls.
 */
#include "automation/scan/scan_object.h"

#include <olectl.h>

#include <algorithm>

#include "automation/scan/change_results_object.h"
#include "automation/scan/scan_results_object.h"
#include "automation/scan/scan_run.h"
#include "automation/scan/snapshot_file.h"
#include "automation/scan/tree_call.h"
#include "automation/shared/arguments.h"
#include "automation/shared/property_values.h"
#include "com/error_info.h"
#include "com/variant_value.h"
#include "component/base/failures.h"
#include "platform/win32/replacing_file.h"
#include "platform/win32/tick_clock.h"

namespace pallwick::automation {

namespace {

// An unset moment answers VT_EMPTY with S_OK, so a client can tell "no limit" from a date; a set
// one answers VT_DATE with the stored serial.
HRESULT CopyMoment(const std::optional<Date>& moment, VARIANT* result) {
  if (!result) return E_POINTER;
  VariantInit(result);
  if (moment) {
    V_VT(result) = VT_DATE;
    V_DATE(result) = moment->serial;
  }
  return S_OK;
}

// What the core answers for a walk the client cancelled.
constexpr std::int32_t kCancelledWalk = 18;

// Whether a comparison replaces its snapshot: False when left out.
Outcome<bool> ReplaceOf(VARIANT* argument) {
  // A left-out argument never reaches the conversion below, so it cannot end as a type mismatch.
  if (!argument || com::IsAbsent(*argument)) return false;
  win32::Variant copy;
  if (FAILED(Dereferenced(argument, copy))) return Failure(failure::kTypeMismatch);
  win32::Variant converted;
  if (FAILED(com::ChangeType(copy.value(), VT_BOOL, 0, *converted.get()))) return Failure(failure::kTypeMismatch);
  // The test is against VARIANT_FALSE because a true VARIANT_BOOL is -1, not 1.
  return V_BOOL(converted.get()) != VARIANT_FALSE;
}

// The walk's events go to the client, and what it could not read to the results that keep it too.
class SnapshotEvents final : public scan::Events {
 public:
  SnapshotEvents(ScanObject& scan, ChangeResultsObject* results) : scan_(scan), results_(results) {}
  void OnProgress(const scan::Progress& progress) override { scan_.Progressed(progress); }
  void OnFailure(const scan::Failure& failure) override {
    // Null while a snapshot is written, which has no results object: its failures reach only the
    // error properties and the event.
    if (results_) results_->Failed(failure);
    scan_.Failed(failure);
  }

 private:
  ScanObject& scan_;
  ChangeResultsObject* results_;
};

// The changes as told; the results take them only once the comparison completed.
class HeldChanges final : public changes::ChangeSink {
 public:
  Status Add(changes::Change change) override {
    // The comparison hands its changes over one at a time, before it is known whether it will
    // complete, so success here means only that the change is held.
    told.push_back(std::move(change));
    return Succeeded();
  }
  std::vector<changes::Change> told;
};

// The replacement of the snapshot being read: the snapshot is let go before the replacement takes its
// place, which a file held open would refuse.
class Replacement final : public scan::OutputFile {
 public:
  // Both are borrowed: the file and the snapshot must outlive this object, which Changes ensures
  // by declaring them in outer scopes.
  Replacement(win32::ReplacingFile& file, SnapshotFile& snapshot) : file_(file), snapshot_(snapshot) {}
  Status Write(std::string_view bytes) override { return file_.Write(bytes); }
  Status Commit() override {
    snapshot_.Close();
    return file_.Commit();
  }
  // The replacement's own files and the snapshot it replaces.
  bool Holds(std::u16string_view prefix, std::u16string_view name) override { return file_.Holds(prefix, name); }

 private:
  win32::ReplacingFile& file_;
  SnapshotFile& snapshot_;
};

}  // namespace

// Defined here because Findings is nested in ScanResultsObject, which the header only declares.
struct ScanObject::LastExport {
  scan::Settings settings;
  Text root;
  ScanResultsObject::Findings findings;
};

// Kept out of the header like the destructor: a constructor must be able to destroy the members
// already built, and last_export_ needs LastExport complete for that.
ScanObject::ScanObject() = default;

ScanObject::~ScanObject() = default;

// The common path of the setters: the client's value is dereferenced into a copy, `assign` checks
// and stores it, and its error becomes the COM error of the call.
HRESULT ScanObject::Put(VARIANT* value, Status (*assign)(ScanSettings&, const VARIANT&)) {
  return Serialised([&] {
    win32::Variant copy;
    if (HRESULT hr = Dereferenced(value, copy); FAILED(hr)) return hr;
    // The platform's conversion may call the client's object for its default value.
    ScanSettings changed = settings_;
    // Works on the copy, so a value refused half way leaves the object's settings as they were.
    const Status assigned = assign(changed, copy.value());
    if (!assigned) return com::ReportFailure(assigned.error());
    settings_ = std::move(changed);
    return S_OK;
  });
}

HRESULT ScanObject::get_Filter(BSTR* result) {
  // The text handed back lives beside settings_.walk, not in it; Find gives its results
  // settings_.walk alone.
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
  // A Variant rather than a date, since the limit may be unset.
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
  // Checked before the lock is taken, as there is nowhere to put an answer.
  if (!result) return E_POINTER;
  *result = nullptr;
  return Serialised([&] {
    auto path = PathOf(root);
    if (!path) return com::ReportFailure(path.error());
    // The results keep a counted reference to this object, so a client may release the Scan and
    // still enumerate them.
    auto results = ScanResultsObject::New(this, settings_.walk, std::move(path).value());
    *result = static_cast<IScanResults*>(results.Detach());
    return S_OK;
  });
}

// Answers the rows written. A failed export answers 0 with S_OK, and the reason is in the error
// properties; only an unusable root or path argument makes the call itself fail.
HRESULT ScanObject::WriteCsv(VARIANT* root, VARIANT* path, double* result) {
  if (!result) return E_POINTER;
  *result = 0;
  return Serialised([&] {
    auto from = PathOf(root);
    if (!from) return com::ReportFailure(from.error());
    auto to = PathOf(path);
    if (!to) return com::ReportFailure(to.error());
    // The client is not given this object. It serves the run as the place for its summary and
    // failures, which are copied out below.
    auto results = ScanResultsObject::New(this, settings_.walk, std::move(from).value());
    double rows = 0;
    {
      // The run starts before the file is made, so that a destination that cannot be written is a
      // failure of this export in its results too.
      ScanRun run(*results.Get());
      // The block around the run matters: the run ends at its closing brace and leaves its
      // findings in the results, which are read only after that.
      auto file = win32::ReplacingFile::Create(to.value());
      if (!file) {
        Record(file.error());
      } else {
        auto replacing = std::move(file).value();
        const auto written =
            scan::WriteCsv(run.walk(), settings_.walk.directory_totals,
                           settings_.raw_csv ? scan::TextFields::kRaw : scan::TextFields::kGuarded, replacing);
        // A failure part way leaves rows at 0, whatever was written before it.
        if (written)
          rows = static_cast<double>(written.value());
        else
          Record(written.error());
      }
    }
    // Reached after a failed export as well, so LastResults then shows that export's failures. An
    // unusable argument returns earlier and keeps the previous export.
    last_export_ = std::make_unique<LastExport>(LastExport{results->settings(), results->root(), results->findings()});
    *result = rows;
    return S_OK;
  });
}

// Lends `body` a set of ports that live on this stack frame, so the ports must not be kept after
// `body` returns.
template <class Body>
void ScanObject::WithPorts(scan::Events& events, scan::OwnFiles* passed_over, Body&& body) {
  win32::TickClock clock;
  changes::ReaderIdentities identities(reader());
  changes::WalkControl control;
  // Listed before the walk starts, so that Cancel called from the first event already finds it.
  controls_.push_back(&control);
  const struct Registered {
    std::vector<changes::WalkControl*>& controls;
    // Taking the last one off is enough because these calls nest: if a handler of snapshot A
    // starts comparison B, the list is A, B, and B ends before A. The destructor also runs when
    // `body` throws, so no pointer to a dead control stays listed.
    ~Registered() { controls.pop_back(); }
  } registered{controls_};
  body(changes::WalkPorts{reader(), workers(), clock, events, identities, &control, passed_over});
}

// Unlike WriteCsv, this makes the destination before any walk exists and keeps no findings for
// LastResults. A failure answers 0 with S_OK and is recorded.
HRESULT ScanObject::WriteSnapshot(VARIANT* root, VARIANT* path, double* result) {
  if (!result) return E_POINTER;
  *result = 0;
  return Serialised([&] {
    auto from = PathOf(root);
    if (!from) return com::ReportFailure(from.error());
    auto to = PathOf(path);
    if (!to) return com::ReportFailure(to.error());
    auto file = win32::ReplacingFile::Create(to.value());
    if (!file) {
      Record(file.error());
      return S_OK;
    }
    auto replacing = std::move(file).value();
    SnapshotEvents events(*this, nullptr);
    WithPorts(events, nullptr, [&](const changes::WalkPorts& ports) {
      // The root is moved into the request, so it cannot be used after this call.
      const auto written = changes::WriteSnapshot(ports, {std::move(from).value(), settings_.walk}, replacing);
      if (written)
        *result = static_cast<double>(written.value());
      else
        Record(written.error());
    });
    return S_OK;
  });
}

// A failed comparison answers results with no changes and Finished False, its failure recorded.
HRESULT ScanObject::Changes(VARIANT* path, VARIANT* replace, IDispatch** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  return Serialised([&] {
    auto from = PathOf(path);
    if (!from) return com::ReportFailure(from.error());
    auto replacing = ReplaceOf(replace);
    // An argument that cannot become a Boolean fails the call itself, before results exist to hold
    // the failure.
    if (!replacing) return com::ReportFailure(replacing.error());
    auto results = ChangeResultsObject::New(this);
    results->WritesCsvAs(settings_.raw_csv ? scan::TextFields::kRaw : scan::TextFields::kGuarded);
    // A cancelled walk comes back as an error like the others: number 18 marks the results as
    // cancelled and is recorded too, while other numbers are only recorded.
    const auto fail = [&](const ErrorRecord& failure) {
      if (failure.number == kCancelledWalk) results->Cancelled();
      Record(failure);
    };
    // Opened before a replacement is made, so a snapshot that cannot be opened leads to no new
    // file.
    auto opened = SnapshotFile::Open(from.value(), replacing.value());
    if (!opened) {
      fail(opened.error());
    } else {
      // Declared before the replacement and the ports, which refer to it, and so destroyed after
      // them.
      SnapshotFile snapshot = std::move(opened).value();
      std::optional<win32::ReplacingFile> file;
      if (replacing.value()) {
        auto made = win32::ReplacingFile::Create(from.value());
        if (made) file.emplace(std::move(made).value());
        else fail(made.error());
      }
      // Three cases: no replacement wanted, compare; wanted and made, compare and write; wanted
      // but not made, skip the comparison, since its failure is already recorded.
      if (file || !replacing.value()) {
        std::optional<Replacement> replacement;
        if (file) replacement.emplace(*file, snapshot);
        SnapshotEvents events(*this, results.Get());
        HeldChanges held;
        // The snapshot goes in as the files the walk passes over; WriteSnapshot gives null there.
        WithPorts(events, &snapshot, [&](const changes::WalkPorts& ports) {
          const auto done = changes::CompareWithSnapshot(ports, snapshot, from.value(), held,
                                                         replacement ? &*replacement : nullptr);
          // If 500 changes were told and the walk then failed, the 500 are dropped with `held` and
          // the results stay without changes.
          if (done)
            results->Complete(std::move(held.told));
          else
            fail(done.error());
        });
      }
    }
    *result = static_cast<IChangeResults*>(results.Detach());
    return S_OK;
  });
}

// From here the settings belong to tree actions and are kept in settings_.tree, apart from the log
// path; the walks of Find and of the snapshots do not receive them.
HRESULT ScanObject::get_WhatIf(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(settings_.tree.what_if), result); });
}
HRESULT ScanObject::put_WhatIf(VARIANT* value) { return Put(value, assign::WhatIf); }
HRESULT ScanObject::get_Overwrite(long* result) {
  return Serialised([&] { return Copy(settings_.tree.overwrite, result); });
}
HRESULT ScanObject::put_Overwrite(VARIANT* value) { return Put(value, assign::Overwrite); }
HRESULT ScanObject::get_Purge(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(settings_.tree.purge), result); });
}
HRESULT ScanObject::put_Purge(VARIANT* value) { return Put(value, assign::Purge); }
HRESULT ScanObject::get_RemoveEmptyDirectories(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(settings_.tree.remove_empty_directories), result); });
}
HRESULT ScanObject::put_RemoveEmptyDirectories(VARIANT* value) { return Put(value, assign::RemoveEmptyDirectories); }
HRESULT ScanObject::get_Retries(long* result) {
  return Serialised([&] { return Copy(settings_.tree.retries, result); });
}
HRESULT ScanObject::put_Retries(VARIANT* value) { return Put(value, assign::Retries); }
HRESULT ScanObject::get_RetryWait(long* result) {
  return Serialised([&] { return Copy(settings_.tree.retry_wait_ms, result); });
}
HRESULT ScanObject::put_RetryWait(VARIANT* value) { return Put(value, assign::RetryWait); }
HRESULT ScanObject::get_LogPath(BSTR* result) {
  return Serialised([&] { return CopyText(settings_.log_path, result); });
}
HRESULT ScanObject::put_LogPath(VARIANT* value) { return Put(value, assign::LogPath); }

// The settings as they are now; the call runs whole before it returns its results.
HRESULT ScanObject::Tree(TreeOperation operation, VARIANT* root, VARIANT* destination, IDispatch** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  return Serialised([&] {
    // There is one tree_control_, and the end of a RunningTree sets it to null. A nested action
    // would therefore leave the outer one out of Cancel's reach.
    if (tree_control_)
      return com::ReportFailure(ErrorRecord{failure::kInvalidArgument,
                                            u"A tree action of this Scan is under way", Text(kErrorSource)});
    auto from = PathOf(root);
    if (!from) return com::ReportFailure(from.error());
    // Stays empty for a deletion, which has no destination.
    Text to;
    if (destination) {
      auto given = PathOf(destination);
      if (!given) return com::ReportFailure(given.error());
      to = std::move(given).value();
    }
    const ScanSettings settings = settings_;  // a handler may change the object's meanwhile
    auto done = RunTreeAction(*this, settings, operation, from.value(), to);
    if (!done) return com::ReportFailure(done.error());
    *result = static_cast<ITreeResults*>(std::move(done).value().Detach());
    return S_OK;
  });
}

HRESULT ScanObject::CopyTree(VARIANT* root, VARIANT* destination, IDispatch** result) {
  // Needed here because Tree reads a null destination as "this action has none" and would go on
  // with an empty path.
  if (!destination) return E_POINTER;
  return Tree(TreeOperation::kCopy, root, destination, result);
}
HRESULT ScanObject::MoveTree(VARIANT* root, VARIANT* destination, IDispatch** result) {
  if (!destination) return E_POINTER;
  return Tree(TreeOperation::kMove, root, destination, result);
}
HRESULT ScanObject::DeleteTree(VARIANT* root, IDispatch** result) {
  return Tree(TreeOperation::kDelete, root, nullptr, result);
}

// Meant to be called from an event handler, or between two steps of an enumeration: the lock makes
// a call from another thread wait until the running one returns. With nothing under way it does
// nothing and answers S_OK.
HRESULT ScanObject::Cancel() {
  return Serialised([&] {
    if (tree_control_) tree_control_->Cancel();
    for (scan::Walk* walk : running_) walk->Cancel();
    for (changes::WalkControl* control : controls_) control->Cancel();
    return S_OK;
  });
}

// Results of the export's root and settings, holding what the export found; enumerated, they walk anew.
HRESULT ScanObject::get_LastResults(IDispatch** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  return Serialised([&] {
    // Before the first export the answer is a null object with S_OK, not an error.
    if (!last_export_) return S_OK;
    // A new object for each call, so enumerating one replaces its own findings and leaves the kept
    // export as it was.
    auto results = ScanResultsObject::New(this, last_export_->settings, last_export_->root);
    results->Restore(last_export_->findings);
    *result = static_cast<IScanResults*>(results.Detach());
    return S_OK;
  });
}

// Searches for the walk instead of taking the last one: enumerators live as long as the client
// holds them, so their runs may end in a different order than they started.
void ScanObject::Ended(scan::Walk& walk) {
  running_.erase(std::remove(running_.begin(), running_.end(), &walk), running_.end());
}

// Keeps one failure only; a later one replaces it. The number is narrowed to the 16 bits of
// error_num_.
void ScanObject::Record(const ErrorRecord& failure) {
  error_num_ = static_cast<short>(failure.number);
  error_desc_ = failure.description;
  error_src_ = failure.source;
}

void ScanObject::Failed(const scan::Failure& failure) {
  // Recorded before the event fires, so a handler that reads the error properties finds this
  // failure.
  Record(failure.error);
  win32::Variant arguments[3];
  // Automation takes arguments last first, so index 2 is the handler's first parameter: path,
  // number, description.
  arguments[2] = win32::Variant(failure.path);
  V_VT(arguments[1].get()) = VT_I4;
  V_I4(arguments[1].get()) = failure.error.number;
  arguments[0] = win32::Variant(failure.error.description);
  // The array is only lent to the call; the Variants free their strings when this method returns.
  events_.Fire(scan_dispid::kFailureEvent, DISPPARAMS{arguments[0].get(), nullptr, 3, 0});
}

void ScanObject::Progressed(const scan::Progress& progress) {
  win32::Variant arguments[4];
  const double counts[] = {static_cast<double>(progress.directories), static_cast<double>(progress.files),
                           progress.bytes};
  for (int i = 0; i < 3; ++i) {
    // Filled from the back for the same reason: directories go to index 3, files to 2 and bytes to
    // 1, which leaves 0 for the directory, the last parameter. Counts travel as doubles, exact up
    // to 2^53.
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
  // Describes the class rather than one interface, which is how a client finds the event interface
  // it can connect to.
  return com::TypeInfoOf(kClsidScan, result);
}

HRESULT ScanObject::GetGUID(DWORD kind, GUID* result) { return events_.SourceGuid(kind, result); }

// S_OK tells the client that error information after a failed call comes from this interface;
// S_FALSE is a plain "no", not a failure.
HRESULT ScanObject::InterfaceSupportsErrorInfo(REFIID iid) { return iid == kIidScan ? S_OK : S_FALSE; }

}  // namespace pallwick::automation
