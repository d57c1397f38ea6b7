// make_discovery_machine ENTRIES DIR: the machine the discovery benchmark measures, for
// timing the Windows tool on the same PC under Wine (scripts/bench-windows).
#include <iostream>
#include <string>

#include "bench/discovery_machine.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_discovery_machine ENTRIES DIR\n";
    return 2;
  }
  brevark::bench::MakeDiscoveryMachine(argv[2], std::stoi(argv[1]));
  return 0;
}
