#include "platform/win32/win32_profile_files.h"

#include <windows.h>

#include "platform/common/profile_update.h"
#include "platform/last_error.h"
#include "platform/win32/file_io.h"
#include "platform/windows_errors.h"

namespace brevark::platform::win32 {

std::shared_ptr<const ProfileDocument> Win32ProfileFiles::Load(std::u16string_view file) {
  // Every read opens the file, so others may go on writing, renaming and replacing it
  // meanwhile: what was opened is read, and the next read opens what is there then.
  FILE_BASIC_INFO info{};
  const Handle opened =
      OpenPlainFile(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    OPEN_EXISTING, &info);
  LARGE_INTEGER size{};
  if (!opened.valid() || ::GetFileSizeEx(opened.get(), &size) == 0) return nullptr;
  const Signature signature{static_cast<std::uint64_t>(size.QuadPart),
                            static_cast<std::uint64_t>(info.LastWriteTime.QuadPart),
                            static_cast<std::uint64_t>(info.ChangeTime.QuadPart),
                            static_cast<std::uint64_t>(info.CreationTime.QuadPart)};
  return cache_.Get(std::u16string(file), signature,
                    [&opened] { return ReadFromStart(opened.get(), kMaxProfileBytes); });
}

namespace {

class HeldFile final : public HeldProfileFile {
 public:
  explicit HeldFile(std::u16string_view file) : replacement_(file) {}
  std::uint32_t error() const override { return replacement_.error(); }
  bool exists() const override { return replacement_.exists(); }
  std::optional<std::string> Read(std::uint32_t& error_out) override {
    auto bytes = replacement_.Read(kMaxProfileBytes);
    // Taken at once, before another Windows call can replace the thread's last error.
    if (!bytes) error_out = ::GetLastError();
    return bytes;
  }
  std::uint32_t Commit(std::string_view bytes) override {
    const DWORD error = replacement_.Commit(bytes);
    return error == FileReplacement::kFileMadeMeanwhile ? kFileChanged : error;
  }

 private:
  FileReplacement replacement_;
};

}  // namespace

ProfileWriteResult Win32ProfileFiles::UpdateStrings(std::u16string_view file,
                                                    const ProfilePlan& plan) {
  return UpdateHeldProfile([file] { return std::make_unique<HeldFile>(file); }, plan);
}

}  // namespace brevark::platform::win32
