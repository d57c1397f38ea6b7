// Any bytes as a profile file: read, untouched lines written back as they were, and a
// value set in it reads back as set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/common/profile_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brevark::platform::ProfileDocument;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ProfileDocument doc = ProfileDocument::Parse(std::string(bytes));
  (void)doc.Find(u"Linkwright", u"Count");
  if (doc.status() == 0 && doc.Serialize() != bytes) std::abort();
  if (!doc.Set(u"Setting0", u"Driver", u"ODBC Driver 17 for SQL Server")) std::abort();
  const ProfileDocument reread = ProfileDocument::Parse(doc.Serialize());
  const auto value = reread.Find(u"Setting0", u"Driver");
  if (!value || *value != u"ODBC Driver 17 for SQL Server") std::abort();
  return 0;
}
