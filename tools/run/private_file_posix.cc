#include <sys/stat.h>
#include <unistd.h>

#include "tools/run/credentials_file.h"

namespace brevark::tools {

// Group and other bits clear: with an access list, its mask is in the group bits, so no
// named entry grants anything either.
bool OnlyOwnerMayRead(const std::filesystem::path& path, std::string* why) {
  struct stat info{};
  if (::lstat(path.c_str(), &info) != 0) {
    *why = "no credentials file " + path.string();
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *why = "the credentials file is not a plain file";
    return false;
  }
  if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
    *why = "others may read the credentials file (it must be yours, mode 0600 or 0400)";
    return false;
  }
  return true;
}

}  // namespace brevark::tools
