#include "component/base/failures.h"

#include <array>
#include <utility>

namespace pallwick {

namespace {
constexpr std::array<std::pair<std::int32_t, std::u16string_view>, 16> kTexts{{
    {failure::kInvalidArgument, u"Invalid procedure call or argument"},
    {failure::kOverflow, u"Overflow"},
    {failure::kOutOfMemory, u"Out of memory"},
    {failure::kSubscriptOutOfRange, u"Subscript out of range"},
    {failure::kTypeMismatch, u"Type mismatch"},
    {failure::kBadFileName, u"Bad file name or number"},
    {failure::kFileNotFound, u"File not found"},
    {failure::kDeviceIoError, u"Device I/O error"},
    {failure::kFileAlreadyExists, u"File already exists"},
    {failure::kDiskFull, u"Disk full"},
    {failure::kPermissionDenied, u"Permission denied"},
    {failure::kDiskNotReady, u"Disk not ready"},
    {failure::kPathFileAccessError, u"Path/File access error"},
    {failure::kPathNotFound, u"Path not found"},
    {failure::kInvalidUseOfNull, u"Invalid use of Null"},
    {failure::kDuplicateKey, u"This key is already associated with an element of this collection"},
}};
}  // namespace

std::u16string_view FailureText(std::int32_t number) {
  for (const auto& [n, text] : kTexts)
    if (n == number) return text;
  return u"Application-defined or object-defined error";
}

ErrorRecord Failure(std::int32_t number, std::u16string_view path) {
  Text description(FailureText(number));
  if (!path.empty()) {
    description += u": ";
    description += path;
  }
  return ErrorRecord{number, std::move(description), Text(kErrorSource)};
}

}  // namespace pallwick
