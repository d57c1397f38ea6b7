// The code page conversions over the system's NLS functions (Windows).
#include <windows.h>

#include "text/codepage.h"
#include "text/wide_nls.h"

namespace brevark::text {
namespace {

constexpr UINT kJapanese = 932;

std::string FromWideText(UINT code_page, std::u16string_view text) {
  if (text.empty()) return {};
  const std::wstring wide = text::Wide(text);
  // Code page 932 writes '?' for what it cannot hold; best-fit look-alikes are not taken.
  const DWORD flags = code_page == kJapanese ? WC_NO_BEST_FIT_CHARS : 0;
  const char* fallback = code_page == kJapanese ? "?" : nullptr;
  const int size = ::WideCharToMultiByte(
      code_page, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, fallback, nullptr);
  if (size <= 0) return code_page == kJapanese ? std::string(text.size(), '?') : std::string();
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()), out.data(),
                        size, fallback, nullptr);
  return out;
}

std::u16string ToWideText(UINT code_page, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size =
      ::MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (size <= 0) return std::u16string(bytes.size(), u'\uFFFD');
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(),
                        size);
  return text::FromWide(out);
}

}  // namespace

std::string ToCp932(std::u16string_view text) { return FromWideText(kJapanese, text); }
std::u16string FromCp932(std::string_view bytes) { return ToWideText(kJapanese, bytes); }
std::string ToUtf8(std::u16string_view text) { return FromWideText(CP_UTF8, text); }
std::u16string FromUtf8(std::string_view bytes) { return ToWideText(CP_UTF8, bytes); }

}  // namespace brevark::text
