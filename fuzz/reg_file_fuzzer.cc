// Any bytes as registry.reg: parsed, and a value set in them reads back as set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/common/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brevark::platform;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const RegParseResult parsed = ParseRegFile(bytes);
  (void)parsed;
  // The key and name used here are looked up again below, so the write must succeed whatever the
  // input bytes already held.
  const RegStringWrite write{u"SOFTWARE\\Microsoft\\SNAC", u"InstalledVersion", u"10.0.0.0"};
  const std::string after = SetRegStrings(bytes, {&write, 1});
  const RegParseResult reread = ParseRegFile(after);
  const auto key = reread.tree.Find(write.key);
  if (!key) std::abort();
  bool found = false;
  for (const auto& value : reread.tree.node(*key).values) {
    if (value.name == write.name && value.data.size() == 18) found = true;
  }
  if (!found) std::abort();
  return 0;
}
