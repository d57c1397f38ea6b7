// Opening and atomically replacing files on Windows. A reparse point (a symbolic link, a
// junction) or anything but a file on disk where Brevark expects its own file is never
// opened for use: the log folder and Linkwright's folder are open to every user.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/handle.h"

namespace brevark::platform::win32 {

// On a real PC antivirus programs and the search indexer open a file just written, for a few
// milliseconds up to a second, without letting others delete or rename it: a replace, a
// rename or an open for writing then fails with ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION
// or ERROR_ACCESS_DENIED for a moment. attempt is made again after growing pauses while it
// fails so, for about two seconds in all (a genuine denial then fails as late); its last
// error is kept. Every write of Brevark's files on Windows goes through here.
[[nodiscard]] bool RetryWhileHeld(const std::function<bool()>& attempt);

// CreateFileW that refuses a reparse point and what is not a disk file (a pipe, a device)
// with ERROR_ACCESS_DENIED; an invalid handle and the last error set on failure. opened,
// when given, gets the opened file's times and attributes.
[[nodiscard]] Handle OpenPlainFile(std::u16string_view path, DWORD access, DWORD share,
                                   DWORD disposition, FILE_BASIC_INFO* opened = nullptr);

// Reads of files that others may have put there are bounded: one above limit bytes is not
// read (ERROR_INVALID_DATA).
inline constexpr std::size_t kNoReadLimit = static_cast<std::size_t>(-1);

[[nodiscard]] std::optional<std::string> ReadWholeFile(std::u16string_view path,
                                                       std::size_t limit = kNoReadLimit);
// An open file's bytes from its start, bounded as above.
[[nodiscard]] std::optional<std::string> ReadFromStart(HANDLE file, std::size_t limit);

// Writes a file that must not exist yet, whole or not at all: a temporary file beside it is
// written and flushed, then moved to its name without replacing anything there. 0 or the
// system error of the failed step.
[[nodiscard]] DWORD WriteNewFile(std::u16string_view path, std::string_view bytes);

// A file about to be replaced, held open (and so locked against other writers, renames and
// removals) until the replacement. The replacement keeps the file's access list and owner
// (ReplaceFileW); left-over temporary files of interrupted replacements are removed first.
class FileReplacement {
 public:
  explicit FileReplacement(std::u16string_view path);
  // 0, or the system error that refuses the replacement (a read-only file, one that another
  // writer holds, a reparse point).
  [[nodiscard]] DWORD error() const { return error_; }
  // Whether there was a file to hold.
  [[nodiscard]] bool exists() const { return existing_.valid(); }
  // The held file's bytes (empty when there is none yet), bounded as ReadWholeFile; what is
  // read stays so until Commit, since nobody else may write the held file.
  [[nodiscard]] std::optional<std::string> Read(std::size_t limit);
  // 0 or the system error of the failed step; the file is then as it was.
  // kFileMadeMeanwhile: there was no file, and another program made one since.
  [[nodiscard]] DWORD Commit(std::string_view bytes);
  static constexpr DWORD kFileMadeMeanwhile = 0xFFFFFFFF;

 private:
  void RemoveLeftovers() const;

  std::wstring path_;
  std::wstring folder_;
  std::wstring name_;
  Handle existing_;
  DWORD error_ = 0;
};

}  // namespace brevark::platform::win32
