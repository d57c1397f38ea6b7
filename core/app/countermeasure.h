// The countermeasure run: assess every product, ask once, treat the affected products in
// three passes by library level, and close with one message.
#pragma once

#include <vector>

#include "core/app/brevark_dlg.h"
#include "core/connect/sign_in.h"
#include "core/products/library_level.h"
#include "core/settings/connect_setting.h"

namespace brevark::app {

using Candidates = std::vector<settings::CSQLConnectSetting::tagODBCDriver>;

// The handler of the run message.
void OnRunCountermeasure(CBrevarkDlg& dialog);

// The three passes; the first product that cannot be treated ends them.
void RunCountermeasure(CBrevarkDlg& dialog);

// 1 when the product was brought to a working driver (or stopped being affected), else 0.
[[nodiscard]] int TreatProduct(connect::RunCredentials& credentials, CBrevarkDlg& dialog, int row,
                               const Candidates& candidates, products::tagProductsEx product);

// 1 tested and stored, 0 the test failed, -1 tested but not stored.
[[nodiscard]] int SwitchDriver(settings::CSQLConnectSetting::tagODBCDriver kind,
                               CBrevarkDlg& dialog, int row, connect::RunCredentials& credentials,
                               const products::tagProductsEx& product);

// The candidates of a library level, in the order they are tried.
[[nodiscard]] const Candidates& CandidatesFor(products::Level level);

}  // namespace brevark::app
