// The registry port over the Windows registry: HKEY_LOCAL_MACHINE in the 32-bit view, as
// the 32-bit program sees it.
#pragma once

#include "platform/registry.h"

namespace brevark::platform::win32 {

class Win32Registry final : public Registry {
 public:
  std::uint32_t OpenKey(std::u16string_view path, RegistryKey* key) override;
  std::uint32_t OpenSubKey(RegistryKey parent, std::u16string_view path, RegistryKey* key) override;
  std::uint32_t EnumKey(RegistryKey key, std::uint32_t index, std::uint32_t capacity,
                        std::u16string* name) override;
  std::uint32_t QueryValue(RegistryKey key, std::u16string_view name, void* buffer,
                           std::uint32_t size) override;
  std::uint32_t EnumValue(RegistryKey key, std::uint32_t index, RegistryValue* value) override;
  void CloseKey(RegistryKey key) override;
};

}  // namespace brevark::platform::win32
