/*
 * Turns platform error codes into failure numbers by one table, which LastFailure and
 * SystemFailure both reach through FailureNumberOf. Several codes share a number, so the way back
 * from a number to its code is lost: code that must tell a held file from a denied one has to look
 * at the DWORD first.
 */
#include "platform/win32/error_mapping.h"

#include <array>
#include <utility>

#include "component/base/failures.h"

namespace pallwick::win32 {

namespace {
using namespace failure;

// The size is written out and must match the entries: with a size too large, the spare pairs are
// {0, 0} and ERROR_SUCCESS would map to 0 instead of falling through to kInvalidArgument.
constexpr std::array<std::pair<DWORD, std::int32_t>, 40> kNumbers{{
    {ERROR_FILE_NOT_FOUND, kFileNotFound},
    {ERROR_NO_MORE_FILES, kFileNotFound},
    {ERROR_PATH_NOT_FOUND, kPathNotFound},
    {ERROR_INVALID_DRIVE, kPathNotFound},
    {ERROR_BAD_NETPATH, kPathNotFound},
    {ERROR_BAD_NET_NAME, kPathNotFound},
    {ERROR_BAD_PATHNAME, kPathNotFound},
    {ERROR_DIRECTORY, kPathNotFound},  // the directory part names a file
    {ERROR_ACCESS_DENIED, kPermissionDenied},
    {ERROR_UNABLE_TO_REMOVE_REPLACED, kPermissionDenied},
    {ERROR_SHARING_VIOLATION, kPermissionDenied},
    {ERROR_LOCK_VIOLATION, kPermissionDenied},
    {ERROR_WRITE_PROTECT, kPermissionDenied},
    {ERROR_USER_MAPPED_FILE, kPermissionDenied},
    {ERROR_ALREADY_EXISTS, kPathFileAccessError},
    {ERROR_DIR_NOT_EMPTY, kPathFileAccessError},
    {ERROR_CANNOT_MAKE, kPathFileAccessError},
    {ERROR_CANT_ACCESS_FILE, kPathFileAccessError},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT, kPathFileAccessError},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, kPathFileAccessError},
    {ERROR_FILE_EXISTS, kFileAlreadyExists},
    {ERROR_DISK_FULL, kDiskFull},
    {ERROR_HANDLE_DISK_FULL, kDiskFull},
    {ERROR_NOT_READY, kDiskNotReady},
    {ERROR_UNRECOGNIZED_VOLUME, kDiskNotReady},
    {ERROR_INVALID_NAME, kBadFileName},
    {ERROR_FILENAME_EXCED_RANGE, kBadFileName},
    {ERROR_NOT_ENOUGH_MEMORY, kOutOfMemory},
    {ERROR_OUTOFMEMORY, kOutOfMemory},
    {ERROR_CRC, kDeviceIoError},
    {ERROR_SEEK, kDeviceIoError},
    {ERROR_WRITE_FAULT, kDeviceIoError},
    {ERROR_READ_FAULT, kDeviceIoError},
    {ERROR_GEN_FAILURE, kDeviceIoError},
    {ERROR_IO_DEVICE, kDeviceIoError},
    {ERROR_FILE_CORRUPT, kDeviceIoError},
    {ERROR_FILE_INVALID, kDeviceIoError},
    {kErrorLostWriteBehindData, kDeviceIoError},
    {ERROR_INVALID_PARAMETER, kInvalidArgument},
    {ERROR_NOT_SUPPORTED, kInvalidArgument},
}};
}  // namespace

std::int32_t FailureNumberOf(DWORD code) {
  for (const auto& [system, number] : kNumbers)
    if (system == code) return number;
  // Codes missing from the table end here, ERROR_SUCCESS among them.
  return kInvalidArgument;
}

ErrorRecord SystemFailure(DWORD code, std::u16string_view path) {
  return Failure(FailureNumberOf(code), path);
}

// Call it right after the call that failed, since another platform call in between may replace the
// last error.
ErrorRecord LastFailure(std::u16string_view path) { return SystemFailure(GetLastError(), path); }

}  // namespace pallwick::win32
