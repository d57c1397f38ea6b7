// The registry port over the machine's registry.reg: parsed once, kept, and parsed again
// only when the file on disk has changed (as after the elevated registry command). The file
// is looked at when a key is opened from HKEY_LOCAL_MACHINE; a key opened below an open one
// is taken from the parent's view, as the keys a scan reads below one parent belong together.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/common/registry_tree.h"
#include "platform/posix/file_signature.h"
#include "platform/registry.h"

namespace brevark::platform::posix {

class PosixRegistry final : public Registry {
 public:
  explicit PosixRegistry(std::filesystem::path registry_file);

  std::uint32_t OpenKey(std::u16string_view path, RegistryKey* key) override;
  std::uint32_t OpenSubKey(RegistryKey parent, std::u16string_view path, RegistryKey* key) override;
  std::uint32_t EnumKey(RegistryKey key, std::uint32_t index, std::uint32_t capacity,
                        std::u16string* name) override;
  std::uint32_t QueryValue(RegistryKey key, std::u16string_view name, void* buffer,
                           std::uint32_t size) override;
  std::uint32_t EnumValue(RegistryKey key, std::uint32_t index, RegistryValue* value) override;
  void CloseKey(RegistryKey key) override;

 private:
  struct OpenedKey {
    std::shared_ptr<const RegistryTree> tree;  // an open key keeps the tree it was opened in
    RegistryTree::NodeId node;
  };

  void Refresh();
  std::uint32_t Open(std::shared_ptr<const RegistryTree> tree, RegistryTree::NodeId from,
                     std::u16string_view path, RegistryKey* key);
  [[nodiscard]] const OpenedKey* Lookup(RegistryKey key) const;

  std::filesystem::path file_;
  std::optional<FileSignature> signature_;
  bool loaded_ = false;
  bool reported_ = false;
  std::shared_ptr<const RegistryTree> tree_;
  std::unordered_map<RegistryKey, OpenedKey> open_keys_;
  RegistryKey next_key_ = 1;
};

}  // namespace brevark::platform::posix
