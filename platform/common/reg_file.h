// The registry editor's export format: "Windows Registry Editor Version 5.00" in UTF-16LE
// with a byte-order mark or in UTF-8, and "REGEDIT4" in the ANSI code page (932).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/registry_tree.h"
#include "platform/registry.h"

namespace brevark::platform {

enum class RegEncoding { kUtf16Le, kUtf8, kUtf8WithBom, kAnsi };

inline constexpr int kRegFileOk = 0;
inline constexpr int kRegFileNoHeader = -1;  // not an export: read as empty
inline constexpr int kRegFileBadLines = -2;  // malformed lines were skipped

struct RegText {
  std::u16string text;
  RegEncoding encoding = RegEncoding::kUtf16Le;
  bool has_header = false;
};

[[nodiscard]] RegText DecodeRegFile(std::string_view bytes);
[[nodiscard]] std::string EncodeRegFile(std::u16string_view text, RegEncoding encoding);
// Whether a file in this encoding can hold the text as it is.
[[nodiscard]] bool CanHold(RegEncoding encoding, std::u16string_view text);

// One statement of the file: continuation lines joined, with its physical line span.
struct RegLine {
  std::u16string text;
  std::size_t first_line = 0;  // 0-based physical lines
  std::size_t last_line = 0;
};
[[nodiscard]] std::vector<RegLine> SplitRegLines(std::u16string_view text);

struct RegValueLine {
  std::u16string name;
  std::optional<RegistryValue> value;  // nothing for a deletion ("name"=-)
};
[[nodiscard]] std::optional<RegValueLine> ParseRegValueLine(std::u16string_view line,
                                                            RegEncoding encoding);

// A section header: the key path below HKEY_LOCAL_MACHINE (nothing for other roots).
struct RegSection {
  bool deletes = false;
  std::optional<std::u16string> machine_path;
};
[[nodiscard]] std::optional<RegSection> ParseRegSection(std::u16string_view line);

struct RegParseResult {
  RegistryTree tree;
  int status = kRegFileOk;
  std::size_t bad_line_count = 0;
  std::size_t first_bad_line = 0;  // 1-based, when bad_line_count > 0
};
[[nodiscard]] RegParseResult ParseRegFile(std::string_view bytes);

struct RegStringWrite {
  std::u16string key;  // below HKEY_LOCAL_MACHINE
  std::u16string name;
  std::u16string data;
};
// The file with the text values set, every other line kept, in the file's own encoding;
// an empty file becomes a version 5 export in UTF-16LE.
[[nodiscard]] std::string SetRegStrings(std::string_view bytes,
                                        std::span<const RegStringWrite> writes);

}  // namespace brevark::platform
