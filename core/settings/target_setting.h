// A product's setting in the global settings list, and giving it a new driver.
#pragma once

#include <vector>

#include "core/products/product.h"
#include "core/settings/connect_setting.h"
#include "core/settings/run_context.h"

namespace brevark::settings {

// out: the first setting of list with the key of server and instance (without regard to
// case), else a new setting of them. 0; -1 for no server (out untouched).
int FindSetting(OptionalText server, OptionalText instance,
                const std::vector<CSQLConnectSetting>& list, CSQLConnectSetting& out);

// FindSetting for a product's "SERVER\INSTANCE" location. 0; -1 for none; -2 for an empty
// location or one with nothing before its last backslash (out untouched).
int FindProductSetting(OptionalText location, const std::vector<CSQLConnectSetting>& list,
                       CSQLConnectSetting& out);

// Every setting that matches takes the driver and protocol of setting; without a match it
// is added (a local one once per local server name). Always 0.
int MergeSetting(std::vector<CSQLConnectSetting>& list, CSQLConnectSetting setting,
                 const std::vector<std::u16string>& local_names);

// Gives the product's setting the driver kind, merges it into the run's settings list,
// saves that list and logs it. 0, or the code of the save.
[[nodiscard]] int ApplyDriverToProduct(RunContext& run, CSQLConnectSetting::tagODBCDriver kind,
                                       products::tagProductsEx product);

}  // namespace brevark::settings
