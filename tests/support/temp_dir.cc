/*
 * Gives a test a folder of its own and the helpers that write, read and encode the files in it. A
 * TempDir makes its folder when constructed and deletes it when destroyed, and it cannot be
 * copied, so one object answers for one folder. The free functions keep no state and work on
 * whatever path they are given.
 */
#include "tests/support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace brevark::testing {

TempDir::TempDir() {
  // One generator for the process, seeded once, so that successive folders get different names.
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = std::filesystem::temp_directory_path() /
                           ("brevark-test-" + std::to_string(random() % 1000000000));
    std::error_code ec;
    // create_directory returns false for a name already there, so an existing folder is not taken
    // over; the next attempt draws another name.
    if (std::filesystem::create_directory(candidate, ec)) {
      // Only its owner may enter, as mkdtemp makes it.
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, ec);
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form does not throw for a file that cannot be removed, which in a destructor
  // would end the process.
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Utf16LeBytes(std::u16string_view text, bool with_bom) {
  std::string bytes = with_bom ? "\xFF\xFE" : "";
  for (char16_t c : text) {
    // Low byte first: U+3042 becomes 42 30. A surrogate pair goes out as its two units in turn.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

}  // namespace brevark::testing
