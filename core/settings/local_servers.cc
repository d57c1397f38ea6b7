#include "core/settings/local_servers.h"

#include "core/settings/run_context.h"

namespace brevark::settings {

std::vector<std::u16string> BuildLocalServerNames(platform::SystemFacts& system) {
  std::vector<std::u16string> names{u"(local)"};
  std::u16string computer;
  if (system.ComputerName(16, &computer) && !computer.empty()) names.push_back(computer);
  names.push_back(u".");
  names.push_back(u"localhost");
  return names;
}

const std::vector<std::u16string>& RunContext::local_server_names() {
  if (!local_server_names_) local_server_names_ = BuildLocalServerNames(ports.system);
  return *local_server_names_;
}

}  // namespace brevark::settings
