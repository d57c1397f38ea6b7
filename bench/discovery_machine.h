// The machines that discovery is measured on: App Paths entries, one in every product_every
// of them (a quarter by default) a Corvel product with its files, the rest other programs.
#pragma once

#include <filesystem>

namespace brevark::bench {

void MakeDiscoveryMachine(const std::filesystem::path& root, int entries, int product_every = 4);

}  // namespace brevark::bench
