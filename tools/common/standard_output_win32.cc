#include <windows.h>

#include <io.h>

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

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// What PowerShell 5.1 ([Console]::OutputEncoding) and cmd take a program's redirected
// output in: the console's output code page, or the OEM one where there is no console.
UINT RedirectedCodePage() {
  const UINT console = ::GetConsoleOutputCP();
  return console != 0 ? console : ::GetOEMCP();
}

void WriteToConsole(HANDLE console, std::string_view utf8) {
  const std::wstring text = text::Wide(text::FromUtf8(utf8));
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
    if (::WriteConsoleW(console, text.data() + done, part, &written, nullptr) == 0 || written == 0)
      break;
    done += written;
  }
}

// The text in the code page; what it cannot hold becomes its default character, as
// Windows' own programs write it.
std::string InCodePage(std::string_view utf8, UINT page) {
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; }))
    return std::string(utf8);
  if (page == CP_UTF8) return std::string(utf8);
  const std::wstring text = text::Wide(text::FromUtf8(utf8));
  const int size = ::WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string(utf8);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
  return bytes;
}

// std::cout's buffer on Windows: UTF-8 in, out through WriteText; on a console a line at a
// time, else when full or flushed.
class OutputBuffer final : public std::streambuf {
 public:
  explicit OutputBuffer(bool by_line) : by_line_(by_line) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_.push_back(traits_type::to_char_type(c));
    if ((by_line_ && c == '\n') || pending_.size() >= kBufferBytes) Flush();
    return c;
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    pending_.append(bytes, static_cast<std::size_t>(count));
    if ((by_line_ && pending_.find('\n') != std::string::npos) || pending_.size() >= kBufferBytes)
      Flush();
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
    WriteText(stdout, std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
  }

  bool by_line_;
  std::string pending_;
};

}  // namespace

void WriteText(std::FILE* out, std::string_view utf8) {
  std::fflush(out);
  // The handle is asked for at each write, so that output moved elsewhere later
  // (brevark-run's result) is written as its new reader takes it.
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(_fileno(out)));
  if (IsConsole(handle)) {
    WriteToConsole(handle, utf8);
    return;
  }
  const std::string bytes = InCodePage(utf8, RedirectedCodePage());
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fflush(out);
}

StandardOutput::StandardOutput()
    : buffer_(std::make_unique<OutputBuffer>(IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE)))),
      kept_(std::cout.rdbuf(buffer_.get())) {}

StandardOutput::~StandardOutput() {
  std::cout.flush();
  std::cout.rdbuf(kept_);
  std::fflush(stdout);
}

}  // namespace brevark::tools
