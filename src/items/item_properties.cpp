#include "items/item_properties.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "component/ports/item_desc.h"
#include "component/files/file_system.h"

namespace pallwick {

namespace {

// The whole attribute value picks the text: a read-only file that also carries the archive bit is
// "Archive", and so is every other combination.
const char16_t* AttributeText(std::uint32_t attributes) {
  switch (attributes) {
    case 0: return u"Normal";
    case attribute::kReadOnly: return u"Read-only";
    case attribute::kHidden: return u"Hidden";
    case attribute::kSystem: return u"System";
    case attribute::kDirectory: return u"Directory or folder";
    default: return u"Archive";
  }
}

// A length that fits 32 bits is an integer; a larger one a double (exact below 2^53), the way the
// platform's own file object reports large sizes.
Value SizeValue(std::int64_t length) {
  if (length >= std::numeric_limits<std::int32_t>::min() && length <= std::numeric_limits<std::int32_t>::max())
    return Value(static_cast<std::int32_t>(length));
  return Value(static_cast<double>(length));
}

// The number's text form scripts have always seen: a blank (or a minus sign) before the digits.
Text TotalText(std::int64_t total) {
  std::string digits = std::to_string(total);
  if (total >= 0) digits.insert(digits.begin(), ' ');
  return Text(digits.begin(), digits.end());
}

// Adds `length` to `total` unless the sum would leave the 64-bit range.
bool AddExactly(std::int64_t& total, std::int64_t length) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  if ((length > 0 && total > kMax - length) || (length < 0 && total < kMin - length)) return false;
  total += length;
  return true;
}

// The value of a step, or nothing once its failure has been recorded.
template <class T>
std::optional<T> Recorded(Tricks& tricks, Outcome<T> outcome) {
  if (outcome) return std::move(outcome).value();
  tricks.Record(outcome.error());
  return std::nullopt;
}

// A query of the path as the variable holds it now: an event handler may have changed it since.
template <class T>
Outcome<T> OfPath(Tricks& tricks, const Value& path, Outcome<T> (FileSystem::*query)(const Text&)) {
  Outcome<Text> text = TextOf(path);
  if (!text) return text.error();
  return (tricks.Files().*query)(text.value());
}

// ThisItem is fetched afresh for every member, so an item a handler put in place is the one filled.
void Store(Tricks& tricks, ItemField field, const Value& value) {
  Status stored = tricks.ThisItem()->Set(field, value);
  if (!stored) tricks.Record(stored.error());
}

// The lengths of the ordinary files directly inside the directory (hidden and system ones are never
// listed). Without a text form for the path the prefix stays empty and the pattern is "*.*" alone.
std::int64_t SumOfFiles(Tricks& tricks, const Value& path) {
  FileSystem& files = tricks.Files();
  Text prefix;
  if (std::optional<Text> directory = Recorded(tricks, TextOf(path))) prefix = *directory + u"\\";
  Text name = Recorded(tricks, files.ListFirst(prefix + u"*.*", mask::kFiles)).value_or(Text());
  std::int64_t total = 0;
  while (!name.empty()) {
    if (std::optional<std::int64_t> length = Recorded(tricks, files.QueryLength(prefix + name)))
      if (!AddExactly(total, *length)) tricks.Record(OverflowFailure());
    std::optional<Text> next = Recorded(tricks, files.ListNext());
    if (!next) break;  // going round again would count the same file twice
    name = std::move(*next);
  }
  return total;
}

}  // namespace

void GetProperties(Tricks& tricks, Value& path) {
  tricks.NormalisePathArgument(path);
  Store(tricks, ItemField::FullName, path);
  if (std::optional<Date> modified = Recorded(tricks, OfPath(tricks, path, &FileSystem::QueryModified)))
    Store(tricks, ItemField::LastModified, Value(*modified));
  if (std::optional<std::uint32_t> attributes =
          Recorded(tricks, OfPath(tricks, path, &FileSystem::QueryAttributes)))
    Store(tricks, ItemField::Attr, Value(AttributeText(*attributes)));

  // The branch asks again rather than reusing the answer above; when it cannot tell, the item is
  // summed as a directory.
  std::optional<std::uint32_t> kind = Recorded(tricks, OfPath(tricks, path, &FileSystem::QueryAttributes));
  if (kind && *kind != attribute::kDirectory) {
    if (std::optional<std::int64_t> length = Recorded(tricks, OfPath(tricks, path, &FileSystem::QueryLength)))
      Store(tricks, ItemField::ItemSize, SizeValue(*length));
    return;
  }
  Store(tricks, ItemField::ItemSize, Value(TotalText(SumOfFiles(tricks, path))));
}

}  // namespace pallwick
