#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "text/codepage.h"
#include "text/wide_nls.h"
#include "tools/common/standard_output.h"

namespace brevark::tools {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

// How much of bytes is whole UTF-8 characters: a character cut at the end waits for its rest.
std::size_t WholeCharacters(const std::string& bytes) {
  std::size_t lead = bytes.size();
  for (std::size_t back = 0; back < 4 && lead > 0; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[--lead]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte < 0x80    ? 1
                               : byte >= 0xF0 ? 4
                               : byte >= 0xE0 ? 3
                               : byte >= 0xC0 ? 2
                                              : 1;
    return lead + length <= bytes.size() ? bytes.size() : lead;
  }
  return bytes.size();  // no lead byte near the end: nothing to wait for
}

// std::cout's buffer on a console: UTF-8 in, each line out as UTF-16. The handle is asked
// for at each line, so that output moved elsewhere later (brevark-run's result) goes there
// as the bytes it is.
class ConsoleBuffer final : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_.push_back(traits_type::to_char_type(c));
    if (c == '\n' || pending_.size() >= kBufferBytes) Flush();
    return c;
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    pending_.append(bytes, static_cast<std::size_t>(count));
    if (pending_.find('\n') != std::string::npos || pending_.size() >= kBufferBytes) Flush();
    return count;
  }
  int sync() override {
    Flush();
    return 0;
  }

 private:
  void Flush() {
    const std::size_t whole = WholeCharacters(pending_);
    if (whole == 0) return;
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (::GetConsoleMode(out, &mode) != 0) {
      const std::wstring text = text::Wide(text::FromUtf8(pending_.substr(0, whole)));
      std::size_t done = 0;
      while (done < text.size()) {
        DWORD written = 0;
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
        if (::WriteConsoleW(out, text.data() + done, part, &written, nullptr) == 0 || written == 0)
          break;
        done += written;
      }
    } else {
      std::fwrite(pending_.data(), 1, whole, stdout);
      std::fflush(stdout);
    }
    pending_.erase(0, whole);
  }

  std::string pending_;
};

}  // namespace

StandardOutput::StandardOutput() {
  DWORD mode = 0;
  if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0) {
    console_ = std::make_unique<ConsoleBuffer>();
    kept_ = std::cout.rdbuf(console_.get());
  } else {
    std::setvbuf(stdout, nullptr, _IOFBF, kBufferBytes);
  }
}

StandardOutput::~StandardOutput() {
  std::cout.flush();
  if (console_) std::cout.rdbuf(kept_);
  std::fflush(stdout);
}

}  // namespace brevark::tools
