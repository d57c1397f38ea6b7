// make_discovery_machine ENTRIES DIR [EVERY]: the machine the discovery benchmark measures
// (one product in every EVERY entries, 4 by default), for timing and counting the Windows
// tool on the same PC under Wine (scripts/bench-windows).
#include <iostream>
#include <string>

#include "bench/discovery_machine.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: make_discovery_machine ENTRIES DIR [EVERY]\n";
    return 2;
  }
  brevark::bench::MakeDiscoveryMachine(argv[2], std::stoi(argv[1]),
                                       argc == 4 ? std::stoi(argv[3]) : 4);
  return 0;
}
