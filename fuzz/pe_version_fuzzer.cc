// Any bytes as a program file: the version-resource reader returns a code, never more.
#include <cstddef>
#include <cstdint>

#include "platform/common/pe_version_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brevark::platform::MemoryByteSource source({data, size});
  brevark::platform::VersionResource resource;
  if (brevark::platform::ReadPeVersionResource(source, &resource) == 0 &&
      !resource.translations.empty()) {
    (void)resource.QueryString(u"\\StringFileInfo\\041104b0\\ProductName");
  }
  return 0;
}
