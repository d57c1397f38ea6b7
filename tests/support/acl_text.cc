/*
 * Turns a file's access list into a std::string through libacl, whose list and text buffer are
 * freed once the text is copied.
 */
#include "tests/support/acl_text.h"

#include <acl/libacl.h>

namespace brevark::testing {

std::string AclText(const std::filesystem::path& path, acl_type_t type) {
  acl_t acl = acl_get_file(path.c_str(), type);
  if (acl == nullptr) return "(none)";
  char* text = acl_to_any_text(acl, nullptr, '\n', 0);
  std::string out = text != nullptr ? text : "";
  acl_free(text);
  acl_free(acl);
  return out;
}

}  // namespace brevark::testing
