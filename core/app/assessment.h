// Which products are affected: fixed by their own version, or using a driver other than
// the old "SQL Server" now.
#pragma once

#include "core/common/main_window.h"
#include "core/products/product.h"
#include "core/settings/connect_setting.h"
#include "core/settings/run_context.h"

namespace brevark::app {

class CBrevarkApp;

[[nodiscard]] bool IsFixedByVersion(const products::tagProductsEx& product);

// The driver the product would use now; ODBCDRIVER_UNKNOWN for a driver Brevark does not know.
[[nodiscard]] settings::CSQLConnectSetting::tagODBCDriver GetEffectiveDriver(
    settings::RunContext& run, const products::tagProductsEx& product);

// Not fixed by version, and on the old "SQL Server" driver.
[[nodiscard]] bool IsAffected(settings::RunContext& run, const products::tagProductsEx& product);

// Sets up and fills the product list: 1 when at least one product is affected, else 0.
[[nodiscard]] int FillProductList(CBrevarkApp& app, common::MainWindow& window);

// Marks every product that is no longer affected as done.
void RefreshProductList(CBrevarkApp& app, common::MainWindow& window);

}  // namespace brevark::app
