// Opening, reading and atomically replacing the machine's files.
//
// Folders that every local user may write (the log folder, Linkwright's folder) let any of
// them put a link or a FIFO where Brevark expects its own file. So below a folder that
// another user may write, no name is followed through a link, and no open ever waits: only
// folders and regular files are opened at all. A replacement writes a temporary file beside
// the target, flushes it and renames it over the target, so a reader or a crash sees the old
// file or the new one, never a mix.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brevark::platform::posix {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  int Release();
  // Closes now, so the error of the close itself is seen.
  int Close();

 private:
  int fd_;
};

// Whether a user other than this one (and root) may write the file or add and replace
// names in the folder: it is another user's, or its group or everybody may write it.
[[nodiscard]] bool OthersMayWrite(const struct stat& info);
[[nodiscard]] bool OthersMayWrite(int fd);

// open(2) of an absolute path with the rule above; an invalid descriptor and errno on
// failure (ELOOP for a link, EACCES for something that is neither file nor folder). The
// folders on the way that nobody else may write are kept open and walked from the next time
// (see proved_folders.h). opened, when given, gets the opened file's status.
[[nodiscard]] Descriptor OpenGuarded(const std::filesystem::path& path, int flags, mode_t mode = 0,
                                     struct stat* opened = nullptr);

// After this process changed who may write a folder: the kept folders below it were proved
// under the old rights.
void ForgetProvedFolders();

// Reads of files that others may have put there are bounded: one above limit bytes is not
// read (errno EFBIG).
inline constexpr std::size_t kNoReadLimit = static_cast<std::size_t>(-1);

[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                                       std::size_t limit = kNoReadLimit);

// What is left to read of an open file; nothing when a read fails or passes limit. size, the
// size fstat gave for a file read from its start, ends the reading at a short read that stops
// there (a small file in one read) instead of asking once more for its end.
[[nodiscard]] std::optional<std::string> ReadAll(int fd, std::optional<off_t> size = std::nullopt,
                                                 std::size_t limit = kNoReadLimit);

// Writes every byte from offset on; false (errno set) when a write fails.
[[nodiscard]] bool WriteAllAt(int fd, std::string_view bytes, off_t offset);

// Writes a file that must not exist yet, whole or not at all: a temporary file beside it is
// written and flushed, then linked under its name, which fails when the name is taken. A
// kill leaves no file under the name, at most a temporary one (".NAME.XXXXXX"). 0 or errno.
[[nodiscard]] int WriteNewFile(const std::filesystem::path& path, std::string_view bytes);

// A file about to be replaced. It holds the folder open and the existing file (if any)
// open for reading and writing under an exclusive lock until it is destroyed, so a second
// writer that takes the lock, a read-only file or one the user may not write is refused
// before anything is written.
class FileReplacement {
 public:
  explicit FileReplacement(const std::filesystem::path& path);

  // 0 when the file may be replaced, else the errno of the refusal (EWOULDBLOCK: another
  // writer holds it).
  [[nodiscard]] int error() const { return error_; }
  // Whether there was a file to hold.
  [[nodiscard]] bool exists() const { return existing_.valid(); }

  // The held file's bytes (empty when there is no file yet), kept for Commit's check;
  // nothing (errno set) when it cannot be read or is above limit.
  [[nodiscard]] std::optional<std::string> Read(std::size_t limit);

  // Writes bytes in place of the file: the replacement keeps the old file's owner, group,
  // mode and access list; a new file gets what the folder passes on. Left-over temporary
  // files of earlier, interrupted replacements are removed first. After a Read, only while
  // the name still gives the held file with the bytes read (or still no file): ESTALE when
  // another program changed, replaced or made it meanwhile. 0 or the errno of the step that
  // failed; the file is then untouched.
  [[nodiscard]] int Commit(std::string_view bytes);

 private:
  [[nodiscard]] bool StillAsRead() const;
  [[nodiscard]] int NewName(const std::string& temporary);
  [[nodiscard]] int ExchangeWithHeld(const std::string& temporary);
  [[nodiscard]] int RewriteInPlace(std::string_view bytes);
  void RemoveLeftovers() const;

  std::string name_;
  Descriptor folder_;
  Descriptor existing_;
  std::optional<std::string> read_;
  int error_ = 0;
  int folder_error_ = 0;
};

// The Windows error number for an errno.
[[nodiscard]] std::uint32_t WindowsErrorFromErrno(int error);

}  // namespace brevark::platform::posix
