// Where a product's database lives, from its setup files: the server's installation
// folder (szServerLongPath) and the server, or server and instance (szSqlServer).
#pragma once

#include <string>

#include "core/products/product.h"
#include "platform/ports.h"

namespace brevark::products {

// Fills szServerLongPath and szSqlServer. False when the product is to be dropped; why is
// then in drop_reason (when given).
[[nodiscard]] bool LocateDatabaseServer(platform::Ports& ports, tagProductsEx& record,
                                        std::u16string* drop_reason);

// A registry export's escaping undone: every pair of backslashes, left to right, becomes one.
[[nodiscard]] std::u16string UnescapeBackslashes(std::u16string_view text);

}  // namespace brevark::products
