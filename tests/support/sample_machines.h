// Machines with products installed in every form, shared by the discovery tests and the
// report tool's tests.
#pragma once

#include "tests/support/machine_builder.h"

namespace brevark::testing {

// A stand-alone product (App Paths KX.EXE, version 5.01, display name 会計XJ Super).
[[nodiscard]] MachineBuilder::Product StandAloneProduct();

// Writes SETUP\Setup.ini below folder with an empty SERVER and the instance.
void WriteSetupIni(MachineBuilder& machine, const std::u16string& folder,
                   const std::u16string& instance);

// On computer WS01: a network product on a share (KS.EXE, server NAS01), a network server
// (KY.EXE) with its client entry (KYCL.DAT, the duplicate), a peer-to-peer host (KZ.EXE),
// in App Paths order, and an entry that is no product (NOPATH.EXE, without Path).
void BuildEveryForm(MachineBuilder& machine);

}  // namespace brevark::testing
