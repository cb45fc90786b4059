#include "platform/win32/copy_beside.h"

#include <windows.h>

namespace pallwick::win32 {

namespace {
// Called by the platform between parts of the data, inside its own frames: nothing may escape it, and
// a check that cannot answer stops the copy.
DWORD CALLBACK AskBetweenParts(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE,
                               HANDLE, LPVOID context) {
  try {
    return (*static_cast<const std::function<bool()>*>(context))() ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
  } catch (...) {
    return PROGRESS_CANCEL;
  }
}
}  // namespace

Outcome<TemporaryFile> CopyBeside(const std::wstring& source, const std::wstring& destination,
                                  const Text& caller_destination, const std::function<bool()>& cancelled) {
  DWORD code = ERROR_SUCCESS;
  Outcome<TemporaryFile> copy =
      TemporaryFile::MakeBeside(destination, caller_destination, [&](const std::wstring& temporary) {
        LPPROGRESS_ROUTINE progress = cancelled ? AskBetweenParts : nullptr;
        void* context = cancelled ? const_cast<std::function<bool()>*>(&cancelled) : nullptr;
        if (CopyFileExW(source.c_str(), temporary.c_str(), progress, context, nullptr, COPY_FILE_FAIL_IF_EXISTS))
          return true;
        code = GetLastError();
        return false;
      });
  if (!copy) SetLastError(code);  // the removal of what was begun has set errors of its own
  return copy;
}

}  // namespace pallwick::win32
