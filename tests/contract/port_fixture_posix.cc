/*
 * Backs the shared port contract with a PosixPlatform whose whole PC lies in one temporary folder.
 * Windows paths are turned into host paths by the machine before a file is touched, and registry
 * texts go into a registry.reg file at the root of that folder, so files and keys can be prepared
 * without Windows.
 */
#include <sys/stat.h>

#include "platform/common/reg_file.h"
#include "platform/posix/posix_platform.h"
#include "tests/contract/port_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/codepage.h"

namespace brevark::testing {
namespace {

class PosixPortFixture final : public PortFixture {
 public:
  PosixPortFixture() { std::filesystem::create_directories(Host(Folder())); }
  platform::Ports ports() override { return platform_.ports(); }
  std::u16string Folder() override { return u"C:\\Contract"; }
  void WriteFile(std::u16string_view path, std::string_view bytes) override {
    testing::WriteFile(Host(path), bytes);
  }
  std::string ReadFile(std::u16string_view path) override { return testing::ReadFile(Host(path)); }
  void MakeReadOnly(std::u16string_view path) override { ::chmod(Host(path).c_str(), 0444); }
  std::u16string RegistryKey() override { return u"SOFTWARE\\TARNIK\\Contract"; }
  void SetRegistryText(std::u16string_view name, std::u16string_view text) override {
    // One value is merged into the present bytes and the file is written back whole. While
    // registry.reg does not exist yet, the merge starts from an empty text.
    const platform::RegStringWrite write{RegistryKey(), std::u16string(name), std::u16string(text)};
    const auto file = dir_.path() / "registry.reg";
    std::error_code ec;
    const std::string bytes = std::filesystem::exists(file, ec) ? testing::ReadFile(file) : "";
    testing::WriteFile(file, platform::SetRegStrings(bytes, {&write, 1}));
  }
  std::u16string ProgramWithVersion() override {
    const auto program = std::filesystem::path(BREVARK_FIXTURE_DIR) / "app32.exe";
    return platform_.machine().WindowsPathOf(program);
  }

 private:
  std::filesystem::path Host(std::u16string_view path) const {
    return platform_.machine().HostPath(path);
  }

  // Must stay above platform_, whose initializer already uses dir_.path(); members are built in
  // the order of their declaration.
  TempDir dir_;
  platform::posix::PosixPlatform platform_{platform::posix::Machine(dir_.path()), {1, 0, 1, 0}};
};

}  // namespace

std::unique_ptr<PortFixture> MakePortFixture() { return std::make_unique<PosixPortFixture>(); }

}  // namespace brevark::testing
