#include "platform/win32/win32_registry.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "text/wide_nls.h"

namespace brevark::platform::win32 {

using text::FromWide;
using text::Wide;
namespace {

static_assert(sizeof(HKEY) <= sizeof(RegistryKey), "a key handle is handed over as a number");

HKEY Handle(RegistryKey key) { return reinterpret_cast<HKEY>(key); }

}  // namespace

std::uint32_t Win32Registry::OpenKey(std::u16string_view path, RegistryKey* key) {
  return OpenSubKey(reinterpret_cast<RegistryKey>(HKEY_LOCAL_MACHINE), path, key);
}

std::uint32_t Win32Registry::OpenSubKey(RegistryKey parent, std::u16string_view path,
                                        RegistryKey* key) {
  HKEY opened = nullptr;
  const LSTATUS status =
      ::RegOpenKeyExW(Handle(parent), Wide(path).c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &opened);
  if (status == ERROR_SUCCESS) *key = reinterpret_cast<RegistryKey>(opened);
  return static_cast<std::uint32_t>(status);
}

std::uint32_t Win32Registry::EnumKey(RegistryKey key, std::uint32_t index, std::uint32_t capacity,
                                     std::u16string* name) {
  std::vector<wchar_t> buffer(capacity + 1, L'\0');
  // The capacity counts the terminator: with 256, a name of up to 255 characters fits, and a
  // longer one gives ERROR_MORE_DATA. On success size comes back without the terminator.
  DWORD size = capacity;
  const LSTATUS status =
      ::RegEnumKeyExW(Handle(key), index, buffer.data(), &size, nullptr, nullptr, nullptr, nullptr);
  if (status == ERROR_SUCCESS) *name = FromWide(std::wstring_view(buffer.data(), size));
  return static_cast<std::uint32_t>(status);
}

std::uint32_t Win32Registry::QueryValue(RegistryKey key, std::u16string_view name, void* buffer,
                                        std::uint32_t size) {
  // One read, into a copy of the caller's room: a value that does not fit leaves the
  // buffer as it was.
  std::vector<BYTE> data(std::max<std::uint32_t>(size, 1), 0);
  DWORD got = size;
  const LSTATUS status =
      ::RegQueryValueExW(Handle(key), Wide(name).c_str(), nullptr, nullptr, data.data(), &got);
  if (status != ERROR_SUCCESS) return static_cast<std::uint32_t>(status);
  if (got > 0) std::memcpy(buffer, data.data(), got);
  return ERROR_SUCCESS;
}

std::uint32_t Win32Registry::EnumValue(RegistryKey key, std::uint32_t index, RegistryValue* value) {
  DWORD name_length = 0;
  DWORD data_length = 0;
  LSTATUS status =
      ::RegQueryInfoKeyW(Handle(key), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &name_length, &data_length, nullptr, nullptr);
  if (status != ERROR_SUCCESS) return static_cast<std::uint32_t>(status);
  std::vector<wchar_t> name(name_length + 2, L'\0');
  std::vector<BYTE> data(data_length + 2, 0);
  DWORD name_size = name_length + 1;
  DWORD data_size = data_length;
  DWORD type = REG_NONE;
  status = ::RegEnumValueW(Handle(key), index, name.data(), &name_size, nullptr, &type, data.data(),
                           &data_size);
  if (status != ERROR_SUCCESS) return static_cast<std::uint32_t>(status);
  value->name = FromWide(std::wstring_view(name.data(), name_size));
  value->type = type;
  value->data.assign(data.begin(), data.begin() + data_size);
  return ERROR_SUCCESS;
}

void Win32Registry::CloseKey(RegistryKey key) { ::RegCloseKey(Handle(key)); }

}  // namespace brevark::platform::win32
