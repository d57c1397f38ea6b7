// HKEY_LOCAL_MACHINE held in memory: keys found by path without regard to case,
// subkeys enumerated in the registry's order (by upper-cased name).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/registry.h"

namespace brevark::platform {

// Splits a key path at its backslashes, skipping empty names.
[[nodiscard]] std::vector<std::u16string_view> SplitKeyPath(std::u16string_view path);

class RegistryTree {
 public:
  using NodeId = std::uint32_t;
  struct Node {
    std::u16string name;
    std::vector<RegistryValue> values;
    std::vector<NodeId> children;
    std::unordered_map<std::u16string, NodeId> children_by_folded_name;
  };

  RegistryTree();

  // The key at path below from (the root when not given).
  [[nodiscard]] std::optional<NodeId> Find(std::u16string_view path, NodeId from = 0) const;
  NodeId FindOrAdd(std::u16string_view path);
  void Remove(std::u16string_view path);
  // Sets (or, when value is nothing, deletes) a value of a key.
  void SetValue(NodeId key, std::u16string_view name, std::optional<RegistryValue> value);
  // Puts every key's subkeys in enumeration order; done once after building.
  void SortChildren();

  [[nodiscard]] const Node& node(NodeId id) const { return nodes_[id]; }
  [[nodiscard]] std::size_t key_count() const { return nodes_.size(); }

 private:
  [[nodiscard]] std::optional<NodeId> FindNames(const std::vector<std::u16string_view>& names,
                                                std::size_t count, NodeId from = 0) const;

  std::vector<Node> nodes_;
};

}  // namespace brevark::platform
