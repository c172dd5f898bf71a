/*
 * Carries out the steps of replaceFile with Win32 calls and keeps the error code of a failed one,
 * which replaceFileOnDisk hands to its caller as the thread's last error. One object serves one
 * replacement: create opens the handle that write and close use, and the later steps go by name.
 */
#include "host/SafeReplace_win.h"

#include <windows.h>

#include "host/Compat_win.h"
#include "host/SafeReplace.h"

namespace morvane {

namespace {

class Win32FileSteps final : public FileSteps {
 public:
  bool create(const std::string& path) override {
    // CREATE_NEW makes the test for a free name and the creation one step, so two processes cannot
    // both claim it.
    file_ = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    return noted(file_ != INVALID_HANDLE_VALUE);
  }

  bool write(const char* data, std::size_t size) override {
    DWORD wrote = 0;
    // A write that succeeds but takes fewer bytes than asked counts as failed.
    return noted(WriteFile(file_, data, static_cast<DWORD>(size), &wrote, nullptr) &&
                 wrote == size);
  }

  bool close() override {
    const bool flushed = FlushFileBuffers(file_) != 0;
    // Closed even when the flush failed: the open handle shares nothing, so the temporary file
    // could not be deleted.
    const bool closed = CloseHandle(file_) != 0;
    file_ = INVALID_HANDLE_VALUE;
    return noted(flushed && closed);
  }

  bool exists(const std::string& path) override {
    // Not noted: claimName asks this after a failed claim, whose error code must stay.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  bool readOnly(const std::string& path) override {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const bool refused =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    // Refused as the system refuses to write over a read-only file, with the same reason.
    if (refused)
      failed_ = ERROR_ACCESS_DENIED;
    return refused;
  }

  // Windows 95, 98 and ME export MoveFileExA only as a stub that fails.
  bool replacesInOneStep() override { return !isWindows9x(); }

  bool replace(const std::string& from, const std::string& to) override {
    return noted(MoveFileExA(from.c_str(), to.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0);
  }

  bool rename(const std::string& from, const std::string& to) override {
    return noted(MoveFileA(from.c_str(), to.c_str()) != 0);
  }

  // Not noted either, so that clearing up after a failure keeps the reason for it.
  bool remove(const std::string& path) override { return DeleteFileA(path.c_str()) != 0; }

  // The system's error code of the last step that failed, for the user's message.
  DWORD failed() const { return failed_; }

 private:
  bool noted(bool ok) {
    if (!ok)
      failed_ = GetLastError();
    return ok;
  }

  HANDLE file_ = INVALID_HANDLE_VALUE;
  DWORD failed_ = 0;
};

}  // namespace

bool replaceFileOnDisk(const std::string& path, const std::string& bytes) {
  Win32FileSteps files;
  if (replaceFile(files, path, bytes, static_cast<unsigned>(GetCurrentProcessId())))
    return true;
  // Set last, since deleting the temporary file may have changed the thread's error code.
  SetLastError(files.failed());
  return false;
}

}  // namespace morvane
