/*
 * Builds a test machine under root: the loop describes one App Paths entry at a time to a
 * MachineBuilder, either as a bare registry value or as a full product with its setup file, and
 * Build() comes last, once all are described.
 */
#include "bench/discovery_machine.h"

#include "tests/support/machine_builder.h"
#include "tests/support/sample_machines.h"
#include "text/format.h"

namespace brevark::bench {

void MakeDiscoveryMachine(const std::filesystem::path& root, int entries, int product_every) {
  testing::MachineBuilder machine(root);
  machine.MachineIni("[System]\r\nComputerName=WS01\r\n");
  for (int i = 0; i < entries; ++i) {
    const std::u16string name = text::Format(u"P%05d", {i});
    // Index 0 is a product, so 100 entries at the default 4 give products 0, 4 and so on to 96, 25
    // in all. product_every is a divisor and must not be 0.
    if (i % product_every != 0) {
      machine.Value(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name + u".EXE",
                    u"@=\"C:\\\\Other\\\\" + name + u".EXE\"");
      continue;
    }
    testing::MachineBuilder::Product product = testing::StandAloneProduct();
    product.app_paths_name = name + u".EXE";
    product.install_dir = u"C:\\Corvel\\" + name;
    product.subkey = name;
    product.guid = text::Format(u"00000000-0000-0000-0000-%012d", {i});
    product.server_long_path = product.install_dir;
    machine.AddProduct(product);
    testing::WriteSetupIni(machine, product.install_dir, u"SQLEXPRESS");
  }
  machine.Build();
}

}  // namespace brevark::bench
