#pragma once
// The failures the component and its services report, with the runtime's conventional numbers,
// so that scripts can test ErrorNum the way they always have.

#include <string_view>

#include "component/base/outcome.h"

namespace pallwick {

namespace failure {
inline constexpr std::int32_t kInvalidArgument = 5;
inline constexpr std::int32_t kOverflow = 6;
inline constexpr std::int32_t kOutOfMemory = 7;
inline constexpr std::int32_t kSubscriptOutOfRange = 9;
inline constexpr std::int32_t kTypeMismatch = 13;
inline constexpr std::int32_t kBadFileName = 52;
inline constexpr std::int32_t kFileNotFound = 53;
inline constexpr std::int32_t kDeviceIoError = 57;
inline constexpr std::int32_t kFileAlreadyExists = 58;
inline constexpr std::int32_t kDiskFull = 61;
inline constexpr std::int32_t kPermissionDenied = 70;
inline constexpr std::int32_t kDiskNotReady = 71;
inline constexpr std::int32_t kPathFileAccessError = 75;
inline constexpr std::int32_t kPathNotFound = 76;
inline constexpr std::int32_t kInvalidUseOfNull = 94;
inline constexpr std::int32_t kDuplicateKey = 457;
// CopyFile's own failure for a source that does not exist, recorded without an event. Its text is not
// in the table below, so that a client's failure -1 keeps the generic text.
inline constexpr std::int32_t kSourceMissing = -1;
inline constexpr std::u16string_view kSourceMissingText = u"Source File does not exist";
}  // namespace failure

// The source every failure of the component names.
inline constexpr std::u16string_view kErrorSource = u"Pallwick";

// The conventional text for a failure number; a number outside the table gets a generic text.
std::u16string_view FailureText(std::int32_t number);

// A failure with the conventional text, followed by ": " and the path when one is given.
ErrorRecord Failure(std::int32_t number, std::u16string_view path = {});

// A failure whose number does not fit ErrorNum. Nothing was recorded; it ends the operation and
// passes to its caller: a private operation's calling step records it, a public operation hands it
// to the automation client as the call's error.
struct EscapedFailure {
  ErrorRecord failure;
};

}  // namespace pallwick
