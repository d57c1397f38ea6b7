#include "platform/win32/file_io.h"

#include <random>

#include "text/wide_nls.h"

namespace brevark::platform::win32 {

using text::Wide;
namespace {

// Shared by RandomSuffix, which makes temporary names, and RemoveLeftovers, which recognises them
// by this length.
constexpr std::size_t kSuffixLength = 6;

bool IsAlphanumeric(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

std::wstring RandomSuffix() {
  static constexpr wchar_t kLetters[] =
      L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  static std::mt19937 generator{std::random_device{}()};
  // Both bounds are inclusive and the array's size counts its terminator: 62 letters make 63
  // elements, so the last index picked is 61.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kLetters) - 2);
  std::wstring suffix;
  for (std::size_t i = 0; i < kSuffixLength; ++i) suffix.push_back(kLetters[pick(generator)]);
  return suffix;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (::WriteFile(file, bytes.data(), chunk, &written, nullptr) == 0 || written == 0)
      return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool RetryWhileHeld(const std::function<bool()>& attempt) {
  // 2,000 ms in all: longer than a scan of a small file takes, short enough that a file
  // held for good fails while the user still waits for the window.
  static constexpr DWORD kPauses[] = {10, 20, 40, 80, 160, 320, 640, 730};
  for (const DWORD pause : kPauses) {
    if (attempt()) return true;
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION &&
        error != ERROR_ACCESS_DENIED) {
      return false;
    }
    ::Sleep(pause);
    ::SetLastError(error);
  }
  return attempt();
}

Handle OpenPlainFile(std::u16string_view path, DWORD access, DWORD share, DWORD disposition,
                     FILE_BASIC_INFO* opened) {
  Handle file(::CreateFileW(Wide(path).c_str(), access, share, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) return file;
  // The basic information is the handle's own (GetFileInformationByHandle also asks the
  // volume for its serial number, a round trip to the mount manager under Wine).
  FILE_BASIC_INFO info{};
  if (::GetFileType(file.get()) != FILE_TYPE_DISK ||
      ::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &info, sizeof info) == 0 ||
      (info.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    file.Close();
    ::SetLastError(ERROR_ACCESS_DENIED);
  } else if (opened != nullptr) {
    *opened = info;
  }
  return file;
}

DWORD WriteNewFile(std::u16string_view path, std::string_view bytes) {
  const std::wstring target = Wide(path);
  const std::size_t backslash = target.rfind(L'\\');
  if (backslash == std::wstring::npos) return ERROR_INVALID_NAME;
  std::wstring temporary;
  Handle file;
  for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
    temporary = target.substr(0, backslash + 1) + L"." + target.substr(backslash + 1) + L"." +
                RandomSuffix();
    file = Handle(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() && ::GetLastError() != ERROR_FILE_EXISTS) return ::GetLastError();
  }
  if (!file.valid()) return ERROR_FILE_EXISTS;
  DWORD error = 0;
  if (!WriteAll(file.get(), bytes) || ::FlushFileBuffers(file.get()) == 0) error = ::GetLastError();
  file.Close();
  if (error == 0 && !RetryWhileHeld([&] {
        return ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
      })) {
    error = ::GetLastError();
  }
  if (error != 0) ::DeleteFileW(temporary.c_str());
  return error;
}

std::optional<std::string> ReadFromStart(HANDLE file, std::size_t limit) {
  LARGE_INTEGER size{};
  const LARGE_INTEGER start{};
  if (::GetFileSizeEx(file, &size) == 0 ||
      ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) == 0) {
    return std::nullopt;
  }
  std::string bytes;
  char chunk[65536];
  for (;;) {
    if (static_cast<std::uint64_t>(size.QuadPart) > limit || bytes.size() > limit) {
      ::SetLastError(ERROR_INVALID_DATA);
      return std::nullopt;
    }
    DWORD got = 0;
    if (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) == 0) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(chunk, got);
  }
}

std::optional<std::string> ReadWholeFile(std::u16string_view path, std::size_t limit) {
  const Handle file =
      OpenPlainFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (!file.valid()) return std::nullopt;
  return ReadFromStart(file.get(), limit);
}

FileReplacement::FileReplacement(std::u16string_view path) : path_(Wide(path)) {
  const std::size_t slash = path_.find_last_of(L"\\/");
  folder_ = slash == std::wstring::npos ? L"." : path_.substr(0, slash);
  name_ = slash == std::wstring::npos ? path_ : path_.substr(slash + 1);
  const DWORD attributes = ::GetFileAttributesW(path_.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;  // a new file
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    error_ = ERROR_ACCESS_DENIED;
    return;
  }
  // Opened without write sharing: another writer that holds it refuses this one, and no
  // other writer gets in until the replacement.
  if (!RetryWhileHeld([&] {
        existing_ =
            OpenPlainFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
        return existing_.valid();
      })) {
    error_ = ::GetLastError();
  }
}

std::optional<std::string> FileReplacement::Read(std::size_t limit) {
  if (error_ != 0) {
    ::SetLastError(error_);
    return std::nullopt;
  }
  // No file yet is not an error: the caller gets an empty text, and exists() tells the two cases
  // apart.
  if (!existing_.valid()) return std::string();
  return ReadFromStart(existing_.get(), limit);
}

DWORD FileReplacement::Commit(std::string_view bytes) {
  if (error_ != 0) return error_;
  RemoveLeftovers();
  std::wstring temporary;
  Handle file;
  for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
    temporary = folder_ + L"\\." + name_ + L"." + RandomSuffix();
    file = Handle(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() && ::GetLastError() != ERROR_FILE_EXISTS) return ::GetLastError();
  }
  if (!file.valid()) return ERROR_FILE_EXISTS;
  if (!WriteAll(file.get(), bytes) || ::FlushFileBuffers(file.get()) == 0) {
    const DWORD error = ::GetLastError();
    file.Close();
    ::DeleteFileW(temporary.c_str());
    return error != 0 ? error : ERROR_WRITE_FAULT;
  }
  file.Close();
  const bool replacing = existing_.valid();
  const bool done = RetryWhileHeld([&] {
    if (!replacing) {
      return ::MoveFileExW(temporary.c_str(), path_.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    }
    existing_.Close();  // ReplaceFileW opens it itself
    if (::ReplaceFileW(path_.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                       nullptr, nullptr) != 0) {
      return true;
    }
    // Held again, without write sharing, while the retry waits: no other writer gets in
    // between and has its write replaced by what was planned from the file as read.
    const DWORD error = ::GetLastError();
    existing_ = OpenPlainFile(text::FromWide(path_), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ::SetLastError(error);
    return false;
  });
  existing_.Close();
  if (!done) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    // A file another program made since there was none is planned again.
    if (!replacing && error == ERROR_ALREADY_EXISTS) return kFileMadeMeanwhile;
    return error != 0 ? error : ERROR_WRITE_FAULT;
  }
  return 0;
}

void FileReplacement::RemoveLeftovers() const {
  const std::wstring prefix = L"." + name_ + L".";
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW((folder_ + L"\\" + prefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view name = found.cFileName;
    // The search pattern also finds longer and shorter endings, so the name is checked exactly:
    // for a.ini, ".a.ini.x7Q2mZ" is deleted, while ".a.ini.old" stays.
    if (name.size() != prefix.size() + kSuffixLength || name.substr(0, prefix.size()) != prefix ||
        (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      continue;
    }
    bool suffix = true;
    for (wchar_t c : name.substr(prefix.size())) suffix = suffix && IsAlphanumeric(c);
    if (suffix) ::DeleteFileW((folder_ + L"\\" + std::wstring(name)).c_str());
  } while (::FindNextFileW(search, &found) != 0);
  ::FindClose(search);
}

}  // namespace brevark::platform::win32
