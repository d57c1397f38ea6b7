#include "platform/common/registry_tree.h"

#include <algorithm>

#include "text/letters.h"

namespace brevark::platform {

std::vector<std::u16string_view> SplitKeyPath(std::u16string_view path) {
  std::vector<std::u16string_view> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == u'\\') {
      if (i > start) names.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

RegistryTree::RegistryTree() { nodes_.push_back(Node{u"HKEY_LOCAL_MACHINE", {}, {}, {}}); }

std::optional<RegistryTree::NodeId> RegistryTree::Find(std::u16string_view path,
                                                       NodeId from) const {
  const auto names = SplitKeyPath(path);
  return FindNames(names, names.size(), from);
}

std::optional<RegistryTree::NodeId> RegistryTree::FindNames(
    const std::vector<std::u16string_view>& names, std::size_t count, NodeId from) const {
  NodeId id = from;
  for (std::size_t i = 0; i < count; ++i) {
    const auto& children = nodes_[id].children_by_folded_name;
    const auto found = children.find(text::FoldCase(names[i]));
    if (found == children.end()) return std::nullopt;
    id = found->second;
  }
  return id;
}

RegistryTree::NodeId RegistryTree::FindOrAdd(std::u16string_view path) {
  NodeId id = 0;
  for (std::u16string_view name : SplitKeyPath(path)) {
    std::u16string folded = text::FoldCase(name);
    const auto found = nodes_[id].children_by_folded_name.find(folded);
    if (found != nodes_[id].children_by_folded_name.end()) {
      id = found->second;
      continue;
    }
    const auto child = static_cast<NodeId>(nodes_.size());
    nodes_.push_back(Node{std::u16string(name), {}, {}, {}});
    // The parent is indexed anew because push_back may move the nodes, which would leave an
    // earlier reference dangling.
    nodes_[id].children.push_back(child);
    nodes_[id].children_by_folded_name.emplace(std::move(folded), child);
    id = child;
  }
  return id;
}

// Only detaches the key from its parent: the node stays in nodes_, so the ids of other keys remain
// valid. The root and paths not found are left alone.
void RegistryTree::Remove(std::u16string_view path) {
  const auto names = SplitKeyPath(path);
  if (names.empty()) return;
  const auto parent = FindNames(names, names.size() - 1);
  if (!parent) return;
  Node& node = nodes_[*parent];
  const auto found = node.children_by_folded_name.find(text::FoldCase(names.back()));
  if (found == node.children_by_folded_name.end()) return;
  std::erase(node.children, found->second);
  node.children_by_folded_name.erase(found);
}

// Without a value the entry is erased, if there is one. A replacement keeps its place in the list
// but takes the new spelling of the name.
void RegistryTree::SetValue(NodeId key, std::u16string_view name,
                            std::optional<RegistryValue> value) {
  auto& values = nodes_[key].values;
  const auto existing = std::find_if(values.begin(), values.end(), [&](const RegistryValue& v) {
    return text::EqualsNoCase(v.name, name);
  });
  if (!value) {
    if (existing != values.end()) values.erase(existing);
  } else if (existing != values.end()) {
    *existing = std::move(*value);
  } else {
    values.push_back(std::move(*value));
  }
}

void RegistryTree::SortChildren() {
  // Indexed by node id, so detached nodes have an entry too. Upper case decides the order: a_b
  // comes after ab, because the underscore follows the capital letters.
  std::vector<std::u16string> upper(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) upper[i] = text::ToUpper(nodes_[i].name);
  for (Node& node : nodes_) {
    std::sort(node.children.begin(), node.children.end(),
              [&](NodeId a, NodeId b) { return upper[a] < upper[b]; });
  }
}

}  // namespace brevark::platform
