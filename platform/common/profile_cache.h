// The parsed profile files read last, each kept with the signature the file had when it was
// opened for the read, the most recent first: a product's files are read a few times in a row, the
// settings file all through a run. Older ones are read again when asked for, so what is
// held stays the same however many files a machine has. Each back end says what a file's
// key and signature are and how it is read.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/profile_document.h"

namespace brevark::platform {

template <typename Key, typename Signature>
class ProfileCache {
 public:
  // The document of the file at key, opened with the signature given: the one kept while
  // the signature is the same, else what read gives from the opened file, kept with that
  // signature (a file changed while it was read no longer has it, so the next call reads it
  // again). Nothing for a file that cannot be read; one that does not read as a profile is
  // kept as it is.
  std::shared_ptr<const ProfileDocument> Get(
      const Key& key, const Signature& opened,
      const std::function<std::optional<std::string>()>& read) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&key](const Entry& entry) { return entry.key == key; });
    if (found != entries_.end()) {
      if (found->signature == opened) {
        std::rotate(entries_.begin(), found, found + 1);
        return entries_.front().document;
      }
      entries_.erase(found);
    }
    std::optional<std::string> bytes = read();
    if (!bytes) return nullptr;
    auto document =
        std::make_shared<const ProfileDocument>(ProfileDocument::Parse(std::move(*bytes)));
    if (entries_.size() == kKeptFiles) entries_.pop_back();
    entries_.insert(entries_.begin(), Entry{key, opened, document});
    return document;
  }

 private:
  static constexpr std::size_t kKeptFiles = 16;
  struct Entry {
    Key key;
    Signature signature;
    std::shared_ptr<const ProfileDocument> document;
  };
  std::vector<Entry> entries_;
};

}  // namespace brevark::platform
