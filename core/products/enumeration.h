// Finding the installed Corvel products through their App Paths entries, their files,
// their uninstall entries and their own registry keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/products/product.h"
#include "platform/ports.h"

namespace brevark::products {

// An App Paths entry that is not a product, and why.
struct DroppedEntry {
  std::u16string name;
  std::u16string reason;
};

// Appends one record per accepted product, in App Paths order. 1 when the scan ran (also
// when it found nothing), 0 when list is missing or the App Paths key cannot be opened; the
// registry's error is then in last_error. Dropped entries are reported in dropped when given;
// the program itself drops them silently.
[[nodiscard]] int EnumerateProducts(platform::Ports& ports, std::vector<tagProductsEx>* list,
                                    std::uint32_t* last_error,
                                    std::vector<DroppedEntry>* dropped = nullptr);

// Removes the client record of a network product found twice, keeping the order.
void RemoveDuplicateProducts(std::vector<tagProductsEx>& list);

// "%d.%02d", or "%d.%02d.%02d" when build is not 0.
[[nodiscard]] std::u16string VersionText(int major, int minor, int build);

}  // namespace brevark::products
