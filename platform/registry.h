// Registry read access below HKEY_LOCAL_MACHINE, in the view a 32-bit program gets.
// Results are system error numbers: 0 means done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevark::platform {

// Wide enough for a key handle of the Windows API in either bitness.
using RegistryKey = std::uintptr_t;

inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;
inline constexpr std::uint32_t kRegQword = 11;

struct RegistryValue {
  std::u16string name;
  std::uint32_t type = kRegNone;
  std::vector<std::uint8_t> data;
};

class Registry {
 public:
  virtual ~Registry() = default;

  // path is relative to HKEY_LOCAL_MACHINE, for example SOFTWARE\Microsoft\SNAC. Each such
  // open sees the registry as it is now.
  [[nodiscard]] virtual std::uint32_t OpenKey(std::u16string_view path, RegistryKey* key) = 0;

  // A key below an open one, path relative to it: the walk from HKEY_LOCAL_MACHINE is not
  // made again, which matters when many keys below one parent are read in a row.
  [[nodiscard]] virtual std::uint32_t OpenSubKey(RegistryKey parent, std::u16string_view path,
                                                 RegistryKey* key) = 0;

  // Subkeys in the registry's own order (by name, without regard to case). The name and
  // its terminator must fit capacity code units, else kErrorMoreData; past the last
  // subkey kErrorNoMoreItems.
  [[nodiscard]] virtual std::uint32_t EnumKey(RegistryKey key, std::uint32_t index,
                                              std::uint32_t capacity, std::u16string* name) = 0;

  // Copies the value's data, as stored, into the caller's buffer of size bytes. A value
  // that does not fit gives kErrorMoreData and leaves the buffer as it was.
  [[nodiscard]] virtual std::uint32_t QueryValue(RegistryKey key, std::u16string_view name,
                                                 void* buffer, std::uint32_t size) = 0;

  // The key's values in the order the registry holds them; kErrorNoMoreItems past the last.
  [[nodiscard]] virtual std::uint32_t EnumValue(RegistryKey key, std::uint32_t index,
                                                RegistryValue* value) = 0;

  virtual void CloseKey(RegistryKey key) = 0;
};

}  // namespace brevark::platform
