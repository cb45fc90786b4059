/*
 * Answers questions about files and directories by path, and makes directories, removes files and
 * compares names. A read of a single path turns it into its extended form, fetches every fact in
 * one query and hands back the one asked for. A listing builds the same facts from each search
 * record through FactsOf, so both ways report attributes, lengths and dates by the same rules.
 * Dates are converted with the time zone that zone_ supplies. A failure is returned as an error
 * record that carries the caller's own text, not the extended path.
 */
#include "platform/win32/win32_reader.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <utility>

#include "component/names/pattern_parts.h"
#include "platform/win32/directory_search.h"
#include "platform/win32/error_mapping.h"
#include "platform/win32/file_copy.h"
#include "platform/win32/file_time.h"
#include "platform/win32/file_information.h"
#include "platform/win32/wide_path.h"

namespace pallwick {

using namespace win32;

namespace {
// Callers compare whole attribute values (16, 48 ...), so every bit the platform reports is passed on:
// a directory with any further bit, a directory link (1040) among them, is not walked. Only "normal"
// (128), the platform's way of saying no bit is set, becomes 0.
DWORD ReportedAttributes(DWORD attributes) { return attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL); }
// Hidden and system entries are listed only when the mask names their bits.
DWORD UnlistedAttributes(std::uint16_t mask) {
  // With mask 2 (hidden) the system bit, 4, remains: a hidden entry is listed, while a system
  // entry, or one with both bits, is left out.
  return (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) & ~static_cast<DWORD>(mask);
}

bool IsDirectory(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

EntryFacts FactsOf(DWORD attributes, DWORD size_high, DWORD size_low, const FILETIME& modified,
                   const LocalTimeZone& zone) {
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301. A directory has length 0 whatever the platform reports.
  const std::int64_t length =
      IsDirectory(attributes) ? 0 : static_cast<std::int64_t>((std::uint64_t{size_high} << 32) | size_low);
  return {ReportedAttributes(attributes), length, zone.AutomationDate(modified)};
}

Outcome<EntryFacts> ReadFacts(const Text& path, const LocalTimeZone& zone) {
  Outcome<std::wstring> native = ExtendedPath(path);
  if (!native) return native.error();
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(native.value().c_str(), GetFileExInfoStandard, &data)) return LastFailure(path);
  return FactsOf(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime, zone);
}
}  // namespace

Outcome<Listing> Win32Reader::ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) {
  // No listing can reach the largest size_t, so the bound is never met and the optional holds a
  // value, which the dereference relies on.
  return *ReadListingWithin(pattern, mask, short_names, std::numeric_limits<std::size_t>::max());
}

// An empty optional means that more than most_entries entries match; it is neither a failure nor a
// shortened listing. With a bound of 2, two matches give a listing and a third gives nothing.
// Entries the mask leaves out do not count.
std::optional<Outcome<Listing>> Win32Reader::ReadListingWithin(const Text& pattern, std::uint16_t mask,
                                                               ShortNames short_names, std::size_t most_entries) {
  const bool with_short_names = short_names == ShortNames::kRead;
  // The basic level leaves cAlternateFileName empty, so short names need the standard one.
  Outcome<DirectorySearch> search =
      DirectorySearch::Start(pattern, with_short_names ? FindExInfoStandard : FindExInfoBasic);
  if (!search) return search.error();
  const bool with_directories = (mask & attribute::kDirectory) != 0;
  const DWORD unlisted = UnlistedAttributes(mask);
  Listing listing{SplitPattern(pattern).directory, {}, std::nullopt};
  const LocalTimeZone& zone = zone_.Current();
  for (DirectorySearch s = std::move(search).value(); const WIN32_FIND_DATAW* found = s.Current();) {
    const DWORD attributes = found->dwFileAttributes;
    if ((attributes & unlisted) == 0 && (with_directories || !IsDirectory(attributes))) {
      if (listing.entries.size() == most_entries) return std::nullopt;
      listing.entries.push_back({Narrow(found->cFileName),
                                 FactsOf(attributes, found->nFileSizeHigh, found->nFileSizeLow,
                                         found->ftLastWriteTime, zone),
                                 with_short_names ? Narrow(found->cAlternateFileName) : Text()});
    }
    // A failure part-way drops the entries gathered so far: the caller gets the error, not a
    // partial listing.
    if (Status next = s.Advance(); !next) return next.error();
  }
  return listing;
}

Outcome<std::uint32_t> Win32Reader::ReadAttributes(const Text& path) {
  Outcome<EntryFacts> facts = ReadFacts(path, zone_.Current());
  if (!facts) return facts.error();
  return facts.value().attributes;
}

// A directory succeeds with 0 here rather than failing.
Outcome<std::int64_t> Win32Reader::ReadLength(const Text& path) {
  Outcome<EntryFacts> facts = ReadFacts(path, zone_.Current());
  if (!facts) return facts.error();
  return facts.value().length;
}

Outcome<Date> Win32Reader::ReadModified(const Text& path) {
  Outcome<EntryFacts> facts = ReadFacts(path, zone_.Current());
  if (!facts) return facts.error();
  return facts.value().modified;
}

Outcome<FileIdentity> Win32Reader::ReadIdentity(const Text& path) {
  Outcome<std::wstring> native = ExtendedPath(path);
  if (!native) return native.error();
  Outcome<BY_HANDLE_FILE_INFORMATION> info = FileInformation(native.value(), path);
  if (!info) return info.error();
  const BY_HANDLE_FILE_INFORMATION& found = info.value();
  // A file index is unique only within its volume, so both parts are needed to tell whether two
  // paths reach one file.
  return FileIdentity{found.dwVolumeSerialNumber,
                      (std::uint64_t{found.nFileIndexHigh} << 32) | found.nFileIndexLow};
}

Status Win32Reader::MakeDirectory(const Text& path) {
  Outcome<std::wstring> native = ExtendedPath(path);
  if (!native) return native.error();
  if (!CreateDirectoryW(native.value().c_str(), nullptr)) return LastFailure(path);
  return Succeeded();
}

Status Win32Reader::RemoveFile(const Text& path) {
  Outcome<std::wstring> native = ExtendedPath(path);
  if (!native) return native.error();
  if (!DeleteFileW(native.value().c_str())) return LastFailure(path);
  return Succeeded();
}

bool Win32Reader::EqualIgnoringCase(std::u16string_view a, std::u16string_view b) const {
  // Ordinal folding goes unit by unit, so texts of different lengths cannot be equal.
  return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

int Win32Reader::CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const {
  // An empty view may hold a null pointer, so empty texts are settled before the platform call: an
  // empty one sorts before any other (0 - 1 = -1), and two are equal.
  if (a.empty() || b.empty()) return int{!a.empty()} - int{!b.empty()};
  // Names are far shorter than an int counts; a longer text is compared by its first INT_MAX units.
  const auto counted = [](std::u16string_view text) {
    return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  };
  // The platform answers 1, 2 or 3 for less, equal or greater; taking away CSTR_EQUAL (2) gives
  // -1, 0 or 1.
  return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()), counted(a),
                              reinterpret_cast<const wchar_t*>(b.data()), counted(b), TRUE) -
         CSTR_EQUAL;
}

Status Win32Reader::Copy(const Text& source, const Text& destination) {
  return CopyReplacing(source, destination);
}

}  // namespace pallwick
