// The machines that discovery is measured on: App Paths entries, a quarter of them Corvel
// products with their files, the rest other programs.
#pragma once

#include <filesystem>

namespace brevark::bench {

void MakeDiscoveryMachine(const std::filesystem::path& root, int entries);

}  // namespace brevark::bench
