#include "platform/win32/win32_profile_files.h"

#include <windows.h>

#include "platform/common/profile_update.h"
#include "platform/last_error.h"
#include "platform/win32/file_io.h"
#include "platform/windows_errors.h"
#include "text/wide_nls.h"

namespace brevark::platform::win32 {

using text::Wide;
namespace {

std::uint64_t Join(DWORD high, DWORD low) { return static_cast<std::uint64_t>(high) << 32 | low; }

}  // namespace

std::optional<Win32ProfileFiles::Signature> Win32ProfileFiles::SignatureOf(
    std::u16string_view file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExW(Wide(file).c_str(), GetFileExInfoStandard, &data) == 0) {
    return std::nullopt;
  }
  return Signature{Join(data.nFileSizeHigh, data.nFileSizeLow),
                   Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime),
                   Join(data.ftCreationTime.dwHighDateTime, data.ftCreationTime.dwLowDateTime)};
}

std::shared_ptr<const ProfileDocument> Win32ProfileFiles::Load(std::u16string_view file) {
  const std::optional<Signature> signature = SignatureOf(file);
  using Contents = ProfileCache<std::u16string, Signature>::Contents;
  return cache_.Get(std::u16string(file), signature, [&]() -> std::optional<Contents> {
    std::optional<std::string> bytes = ReadWholeFile(file, kMaxProfileBytes);
    if (!bytes) return std::nullopt;
    // Kept only when the file is as it was before the read.
    return Contents{std::move(*bytes), SignatureOf(file) == signature ? signature : std::nullopt};
  });
}

namespace {

class HeldFile final : public HeldProfileFile {
 public:
  explicit HeldFile(std::u16string_view file) : replacement_(file) {}
  std::uint32_t error() const override { return replacement_.error(); }
  bool exists() const override { return replacement_.exists(); }
  std::optional<std::string> Read(std::uint32_t& error_out) override {
    auto bytes = replacement_.Read(kMaxProfileBytes);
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
