// A file's POSIX access list as text, one entry a line ("user::rwx\ngroup::r-x\n..."), or
// "(none)" when it cannot be read.
#pragma once

#include <sys/acl.h>

#include <filesystem>
#include <string>

namespace brevark::testing {

[[nodiscard]] std::string AclText(const std::filesystem::path& path, acl_type_t type);

}  // namespace brevark::testing
