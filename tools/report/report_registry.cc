/*
 * Prints one key below HKEY_LOCAL_MACHINE: its path, its values with type and decoded data, then
 * its subkeys. WithoutRoot reduces the key to the path that OpenKey takes, and Describe turns a
 * value's raw bytes into text. Values and subkeys are read by rising index until the registry
 * returns nonzero, and the handle is closed after both loops.
 */
#include "tools/report/report_registry.h"

#include "text/codepage.h"
#include "text/format.h"
#include "text/letters.h"

namespace brevark::tools {
namespace {

using platform::RegistryValue;

std::u16string_view WithoutRoot(std::u16string_view key) {
  // The roots end in a backslash, so only a whole first component is cut: "hklm\Software" becomes
  // "Software", while "HKLMX" stays. A root on its own is handled below and gives an empty path.
  for (std::u16string_view root : {u"HKLM\\", u"HKEY_LOCAL_MACHINE\\"}) {
    if (key.size() >= root.size() && text::EqualsNoCase(key.substr(0, root.size()), root)) {
      return key.substr(root.size());
    }
  }
  if (text::EqualsNoCase(key, u"HKLM") || text::EqualsNoCase(key, u"HKEY_LOCAL_MACHINE")) return {};
  return key;
}

std::u16string Utf16Units(const std::vector<std::uint8_t>& data) {
  // Two bytes make one unit, low byte first: 41 00 is "A". An odd last byte is dropped by the
  // division.
  std::u16string units(data.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  }
  return units;
}

std::string Describe(const RegistryValue& value) {
  switch (value.type) {
    case platform::kRegSz:
    case platform::kRegExpandSz: {
      std::u16string units = Utf16Units(value.data);
      // The text ends at the first null; without one, find returns npos and min keeps the full
      // length.
      units.resize(std::min(units.size(), units.find(u'\0')));
      return (value.type == platform::kRegSz ? "REG_SZ " : "REG_EXPAND_SZ ") + text::ToUtf8(units);
    }
    case platform::kRegMultiSz: {
      std::string out = "REG_MULTI_SZ";
      std::u16string units = Utf16Units(value.data);
      // An empty string ends the list: for "a", null, "b", null, null the starts are 0, 2 and 4,
      // and at 4 the loop breaks. A last string without its null runs to the end of the data.
      for (std::size_t start = 0; start < units.size();) {
        const std::size_t end = std::min(units.find(u'\0', start), units.size());
        if (end == start) break;
        out += " [" + text::ToUtf8(std::u16string_view(units).substr(start, end - start)) + "]";
        start = end + 1;
      }
      return out;
    }
    case platform::kRegDword:
      // A DWORD whose data is not 4 bytes long falls through to the plain byte dump.
      if (value.data.size() == 4) {
        // The top byte is made unsigned before the shift, since shifting it as an int could reach
        // the sign bit. Bytes 01 00 00 00 print as 0x00000001 (1).
        const std::uint32_t number = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                                     static_cast<std::uint32_t>(value.data[3]) << 24;
        return text::ToUtf8(text::Format(u"REG_DWORD 0x%08x (%u)", {number, number}));
      }
      [[fallthrough]];
    default: {
      std::u16string out = text::Format(u"type %u:", {value.type});
      for (std::uint8_t byte : value.data) out += text::Format(u" %02x", {byte});
      return text::ToUtf8(out);
    }
  }
}

}  // namespace

int ReportRegistry(platform::Registry& registry, std::u16string_view key, std::ostream& out) {
  const std::u16string_view path = WithoutRoot(key);
  out << "[HKEY_LOCAL_MACHINE" << (path.empty() ? "" : "\\") << text::ToUtf8(path) << "]\n";
  platform::RegistryKey handle = 0;
  if (const std::uint32_t result = registry.OpenKey(path, &handle); result != 0) {
    out << "(key absent) [" << result << "]\n";
    return 1;
  }
  RegistryValue value;
  for (std::uint32_t i = 0; registry.EnumValue(handle, i, &value) == 0; ++i) {
    // The key's default value has no name and is shown as @, as in .reg files.
    out << (value.name.empty() ? "@" : "\"" + text::ToUtf8(value.name) + "\"") << " "
        << Describe(value) << "\n";
  }
  std::u16string name;
  for (std::uint32_t i = 0; registry.EnumKey(handle, i, 0xFFFF, &name) == 0; ++i) {
    out << "subkey: " << text::ToUtf8(name) << "\n";
  }
  registry.CloseKey(handle);
  return 0;
}

}  // namespace brevark::tools
