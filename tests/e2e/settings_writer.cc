// Another program writing Setting.ini while Brevark works, as fast as it can and with no
// lock, as Linkwright's own writes take none:
//   settings_writer rotate-rename FILE   moves what Setting_0..n-1 hold one section on
//   settings_writer rotate-in-place FILE the same, written into the file where it is
//   settings_writer append FILE          adds a section (SQLServer=ADDED<k>), up to 300
// It prints "ready" after its first write and, at SIGTERM, ends after the write under way
// and prints how many it made ("writes N").
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t stop = 0;
constexpr long kMostSections = 300;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file cut before each section header: a preamble, then one block per section.
std::vector<std::string> Blocks(const std::string& text) {
  std::vector<std::string> blocks(1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    if (!line.empty() && line[0] == '[') blocks.emplace_back();
    blocks.back() += line;
    start = end;
  }
  return blocks;
}

bool IsSettingHeader(const std::string& block) { return block.rfind("[Setting_", 0) == 0; }

std::string Rotated(const std::string& text) {
  std::vector<std::string> blocks = Blocks(text);
  std::vector<std::size_t> at;
  std::vector<std::string> bodies;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (!IsSettingHeader(blocks[i])) continue;
    at.push_back(i);
    bodies.push_back(blocks[i].substr(blocks[i].find('\n') + 1));
  }
  for (std::size_t j = 0; j < at.size(); ++j) {
    std::string& block = blocks[at[j]];
    block = block.substr(0, block.find('\n') + 1) + bodies[(j + bodies.size() - 1) % bodies.size()];
  }
  std::string out;
  for (const std::string& block : blocks) out += block;
  return out;
}

std::string Appended(const std::string& text, long k) {
  std::smatch count;
  static const std::regex kCount("Count=([0-9]+)");
  if (!std::regex_search(text, count, kCount)) return text;
  const long n = std::stol(count[1]);
  std::string out = count.prefix().str() + "Count=" + std::to_string(n + 1) + count.suffix().str();
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out + "[Setting_" + std::to_string(n) + "]\r\nSQLServer=ADDED" + std::to_string(k) +
         "\r\nSQLInstance=\r\nDriver=SQL Server\r\nProtocol=\r\n";
}

bool WriteByRename(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".writer";
  std::ofstream(temporary, std::ios::binary | std::ios::trunc) << text;
  return ::rename(temporary.c_str(), path.c_str()) == 0;
}

bool WriteInPlace(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const bool written =
      ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
      ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
  ::close(fd);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: settings_writer rotate-rename|rotate-in-place|append FILE\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string path = argv[2];
  std::signal(SIGTERM, [](int) { stop = 1; });
  long writes = 0;
  while (!stop) {
    // Added sections stop at a few hundred, so a slow run (under a sanitizer) still meets a
    // file of a settings file's size.
    if (mode == "append" && writes >= kMostSections) {
      ::usleep(1000);
      continue;
    }
    const std::string text = Read(path);
    if (text.empty()) continue;
    bool written;
    if (mode == "append")
      written = WriteByRename(path, Appended(text, writes + 1));
    else if (mode == "rotate-rename")
      written = WriteByRename(path, Rotated(text));
    else
      written = WriteInPlace(path, Rotated(text));
    if (!written) continue;
    if (++writes == 1) std::printf("ready\n");
    std::fflush(stdout);
    ::usleep(1000);
  }
  std::printf("writes %ld\n", writes);
  return 0;
}
