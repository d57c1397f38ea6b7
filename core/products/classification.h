// Edition, client count and installation form from a product's names: plain text tests.
#pragma once

#include <cstdint>
#include <string_view>

namespace brevark::products {

struct NameClasses {
  std::int32_t nEdition = 1;
  std::int32_t nClients = 1;
  std::int32_t bSaas = 0;
};

// name is the product name from the version resource, already upper-cased.
[[nodiscard]] NameClasses ClassifyProductName(std::u16string_view name);

// 2 when the upper-cased display name holds "SUPER", else 1.
[[nodiscard]] std::int32_t SuperOf(std::u16string_view display_name);

struct InstallationClasses {
  std::int32_t nForm = 1;
  std::int32_t nRole = 1;
};

// peer_to_peer: the product key's PeerToPeer value (empty when absent); app_paths_name:
// the product's App Paths subkey as the registry enumerates it.
[[nodiscard]] InstallationClasses ClassifyInstallation(std::u16string_view peer_to_peer,
                                                       std::int32_t clients,
                                                       std::u16string_view display_name,
                                                       std::u16string_view app_paths_name);

}  // namespace brevark::products
