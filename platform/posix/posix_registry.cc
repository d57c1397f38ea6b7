/*
 * Answers registry calls from a tree parsed out of one file. Opening a key by full path first
 * refreshes the tree, then stores the tree and a node under a new number; the other calls look
 * that number up and work on the stored pair. A refresh puts a new tree in place of the old one
 * and never alters it, so keys already open go on reading what they were opened on.
 */
#include "platform/posix/posix_registry.h"

#include <cstring>
#include <iostream>

#include "platform/common/reg_file.h"
#include "platform/posix/file_io.h"
#include "platform/windows_errors.h"
#include "text/codepage.h"
#include "text/letters.h"

namespace brevark::platform::posix {

PosixRegistry::PosixRegistry(std::filesystem::path registry_file)
    : file_(std::move(registry_file)), tree_(std::make_shared<RegistryTree>()) {}

void PosixRegistry::Refresh() {
  // Taken before the file is read: if the file changes in between, the next refresh sees another
  // signature and parses again.
  const std::optional<FileSignature> signature = SignatureOf(file_);
  // Without loaded_, a missing file would equal the initial empty signature at the first call.
  if (loaded_ && signature == signature_) return;
  loaded_ = true;
  // Stored even if reading or parsing then fails, so a bad file is not tried again until its
  // signature changes.
  signature_ = signature;
  // A missing file is an empty registry and gives no message.
  if (!signature) {
    tree_ = std::make_shared<RegistryTree>();
    return;
  }
  const std::optional<std::string> bytes = ReadWholeFile(file_);
  RegParseResult parsed = bytes ? ParseRegFile(*bytes) : RegParseResult{};
  if (!bytes || parsed.status == kRegFileNoHeader) {
    if (!reported_) {
      std::cerr << "brevark: the registry file " << file_.string()
                << (bytes ? " is not a registry export" : " cannot be read")
                << "; the registry is read as empty\n";
    }
    // Shared by both messages: one object reports at most one problem, even if the file later
    // changes.
    reported_ = true;
    tree_ = std::make_shared<RegistryTree>();
    return;
  }
  if (parsed.status == kRegFileBadLines && !reported_) {
    std::cerr << "brevark: the registry file " << file_.string() << " has " << parsed.bad_line_count
              << " malformed line(s), the first at line " << parsed.first_bad_line
              << "; they are skipped\n";
    reported_ = true;
  }
  tree_ = std::make_shared<RegistryTree>(std::move(parsed.tree));
}

const PosixRegistry::OpenedKey* PosixRegistry::Lookup(RegistryKey key) const {
  const auto found = open_keys_.find(key);
  return found == open_keys_.end() ? nullptr : &found->second;
}

std::uint32_t PosixRegistry::Open(std::shared_ptr<const RegistryTree> tree,
                                  RegistryTree::NodeId from, std::u16string_view path,
                                  RegistryKey* key) {
  if (key == nullptr) return kErrorInvalidParameter;
  const auto node = tree->Find(path, from);
  if (!node) return kErrorFileNotFound;
  *key = next_key_++;
  // The number is the key's handle. Counting starts at 1 and closing a key does not give its
  // number back, so a closed handle does not soon come to mean another key.
  open_keys_.emplace(*key, OpenedKey{std::move(tree), *node});
  return kErrorSuccess;
}

std::uint32_t PosixRegistry::OpenKey(std::u16string_view path, RegistryKey* key) {
  Refresh();
  // Node 0 is where full paths start.
  return Open(tree_, 0, path, key);
}

std::uint32_t PosixRegistry::OpenSubKey(RegistryKey parent, std::u16string_view path,
                                        RegistryKey* key) {
  const OpenedKey* opened = Lookup(parent);
  if (opened == nullptr) return kErrorInvalidHandle;
  return Open(opened->tree, opened->node, path, key);
}

std::uint32_t PosixRegistry::EnumKey(RegistryKey key, std::uint32_t index, std::uint32_t capacity,
                                     std::u16string* name) {
  const OpenedKey* opened = Lookup(key);
  if (opened == nullptr || name == nullptr) return kErrorInvalidHandle;
  const auto& children = opened->tree->node(opened->node).children;
  if (index >= children.size()) return kErrorNoMoreItems;
  const std::u16string& child = opened->tree->node(children[index]).name;
  // Capacity includes room for a terminator: a name of 4 units needs 5, and with 4 the result is
  // kErrorMoreData and the name is left untouched.
  if (child.size() + 1 > capacity) return kErrorMoreData;
  *name = child;
  return kErrorSuccess;
}

std::uint32_t PosixRegistry::QueryValue(RegistryKey key, std::u16string_view name, void* buffer,
                                        std::uint32_t size) {
  const OpenedKey* opened = Lookup(key);
  if (opened == nullptr) return kErrorInvalidHandle;
  for (const RegistryValue& value : opened->tree->node(opened->node).values) {
    if (!text::EqualsNoCase(value.name, name)) continue;
    // Nothing is copied unless the whole value fits. A value without data succeeds even with a
    // null buffer.
    if (value.data.size() > size || (buffer == nullptr && !value.data.empty())) {
      return kErrorMoreData;
    }
    if (!value.data.empty()) std::memcpy(buffer, value.data.data(), value.data.size());
    return kErrorSuccess;
  }
  return kErrorFileNotFound;
}

std::uint32_t PosixRegistry::EnumValue(RegistryKey key, std::uint32_t index, RegistryValue* value) {
  const OpenedKey* opened = Lookup(key);
  if (opened == nullptr || value == nullptr) return kErrorInvalidHandle;
  const auto& values = opened->tree->node(opened->node).values;
  if (index >= values.size()) return kErrorNoMoreItems;
  *value = values[index];
  return kErrorSuccess;
}

// Drops this key's share of its tree; an unknown key is ignored. Keys opened below it have their
// own entries and stay usable.
void PosixRegistry::CloseKey(RegistryKey key) { open_keys_.erase(key); }

}  // namespace brevark::platform::posix
