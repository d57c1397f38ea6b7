// The parsed profile files read last, each kept with the signature the file had when it was
// read, the most recent first: a product's files are read a few times in a row, the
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
  struct Contents {
    std::string bytes;
    // The signature to keep the document with; nothing when the file changed while it was
    // read, so that the next call reads it again.
    std::optional<Signature> signature;
  };

  // The document of the file at key whose signature is now (nothing: there is no file):
  // the one kept while the signature is the same, else the file read again. Nothing for a
  // file that cannot be read; one that does not read as a profile is kept as it is.
  std::shared_ptr<const ProfileDocument> Get(const Key& key, const std::optional<Signature>& now,
                                             const std::function<std::optional<Contents>()>& read) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&key](const Entry& entry) { return entry.key == key; });
    if (found != entries_.end()) {
      if (now && found->signature == *now) {
        std::rotate(entries_.begin(), found, found + 1);
        return entries_.front().document;
      }
      entries_.erase(found);
    }
    if (!now) return nullptr;
    std::optional<Contents> contents = read();
    if (!contents) return nullptr;
    auto document =
        std::make_shared<const ProfileDocument>(ProfileDocument::Parse(std::move(contents->bytes)));
    if (contents->signature) {
      if (entries_.size() == kKeptFiles) entries_.pop_back();
      entries_.insert(entries_.begin(), Entry{key, *contents->signature, document});
    }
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
