/*
 * Finds one version string by its sub-block path. QueryString has SubBlockNames cut the path at
 * backslashes, then searches the tables already held in the VersionResource and returns a copy of
 * the first match.
 */
#include "platform/version_resources.h"

#include "text/letters.h"

namespace brevark::platform {
namespace {

// Splits "\A\B\C" into its names; empty names (doubled backslashes) are skipped.
std::vector<std::u16string_view> SubBlockNames(std::u16string_view sub_block) {
  std::vector<std::u16string_view> names;
  std::size_t start = 0;
  while (start <= sub_block.size()) {
    // Past the last backslash find gives npos; min turns it into the size, and start then passes
    // the end.
    const std::size_t end = std::min(sub_block.find(u'\\', start), sub_block.size());
    if (end > start) names.push_back(sub_block.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace

std::optional<std::u16string> VersionResource::QueryString(std::u16string_view sub_block) const {
  const auto names = SubBlockNames(sub_block);
  if (names.size() != 3 || !text::EqualsNoCase(names[0], u"StringFileInfo")) return std::nullopt;
  for (const VersionStringTable& table : string_tables) {
    // A table with the right name but without the key does not end the search: a later table of
    // the same name is tried too.
    if (!text::EqualsNoCase(table.name, names[1])) continue;
    for (const auto& [key, value] : table.strings) {
      if (text::EqualsNoCase(key, names[2])) return value;
    }
  }
  return std::nullopt;
}

}  // namespace brevark::platform
