// The ports of one back end over a fresh place of their own, for the contract tests that
// every back end must pass alike: the machine directory on Linux, the real PC (a fresh
// temporary folder and registry key) on Windows.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ports.h"

namespace brevark::testing {

class PortFixture {
 public:
  virtual ~PortFixture() = default;
  [[nodiscard]] virtual platform::Ports ports() = 0;
  // A folder of the PC's own that only this fixture uses, as a Windows path.
  [[nodiscard]] virtual std::u16string Folder() = 0;
  // A file (and its folders) at a Windows path below Folder().
  virtual void WriteFile(std::u16string_view path, std::string_view bytes) = 0;
  [[nodiscard]] virtual std::string ReadFile(std::u16string_view path) = 0;
  virtual void MakeReadOnly(std::u16string_view path) = 0;
  // A key below HKLM (in the 32-bit view) that only this fixture uses, and a text value in it.
  [[nodiscard]] virtual std::u16string RegistryKey() = 0;
  virtual void SetRegistryText(std::u16string_view name, std::u16string_view text) = 0;
  // A program file with a version resource (the report tool of the build).
  [[nodiscard]] virtual std::u16string ProgramWithVersion() = 0;
};

[[nodiscard]] std::unique_ptr<PortFixture> MakePortFixture();

}  // namespace brevark::testing
