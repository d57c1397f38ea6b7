/*
 * Answers profile reads from parsed documents that Load supplies. Direct reads call Load each
 * time, while a snapshot loads once and keeps its document for as long as the view lives. Both
 * treat a document that is not readable as absent and cut values to the caller's buffer size.
 */
#include "platform/common/document_profile_files.h"

namespace brevark::platform {
namespace {

std::u16string Cut(std::u16string_view value, std::size_t size) {
  // size counts the terminator a C buffer would need: 5 keeps at most 4 characters, and 0 is
  // caught first because size - 1 would wrap.
  return size == 0 ? std::u16string() : std::u16string(value.substr(0, size - 1));
}

// A document that reads as a profile; nothing for one that does not.
std::shared_ptr<const ProfileDocument> Readable(std::shared_ptr<const ProfileDocument> document) {
  return document && document->readable() ? std::move(document) : nullptr;
}

// One document, read once, with the rules of GetString.
class DocumentView final : public ProfileView {
 public:
  DocumentView(std::shared_ptr<const ProfileDocument> document, std::size_t size)
      : opened_(document != nullptr), document_(Readable(std::move(document))), size_(size) {}
  [[nodiscard]] bool exists() const override { return document_ != nullptr; }
  [[nodiscard]] bool opened() const override { return opened_; }
  [[nodiscard]] std::u16string Value(std::u16string_view section,
                                     std::u16string_view key) const override {
    // A missing key reads as empty here, since a view has no fallback.
    return document_ ? Cut(document_->Find(section, key).value_or(u""), size_) : std::u16string();
  }
  [[nodiscard]] std::vector<std::u16string> SectionNames() const override {
    return document_ ? document_->SectionNames() : std::vector<std::u16string>();
  }

 private:
  // Must stay declared before document_: members are initialised in this order, and document is
  // moved from in the second.
  bool opened_;
  std::shared_ptr<const ProfileDocument> document_;
  std::size_t size_;
};

}  // namespace

std::u16string DocumentProfileFiles::GetString(std::u16string_view section, std::u16string_view key,
                                               std::u16string_view fallback, std::size_t size,
                                               std::u16string_view file) {
  if (size == 0) return {};
  const auto document = Readable(Load(file));
  std::optional<std::u16string> value;
  if (document) value = document->Find(section, key);
  // A key stored with an empty value returns empty, not the fallback; the fallback is cut to size
  // as well.
  return Cut(value ? std::u16string_view(*value) : fallback, size);
}

std::vector<std::u16string> DocumentProfileFiles::SectionNames(std::u16string_view file) {
  const auto document = Readable(Load(file));
  return document ? document->SectionNames() : std::vector<std::u16string>();
}

std::unique_ptr<ProfileView> DocumentProfileFiles::Snapshot(std::u16string_view file,
                                                            std::size_t size) {
  return std::make_unique<DocumentView>(Load(file), size);
}

}  // namespace brevark::platform
