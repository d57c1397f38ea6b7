#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>

#include "text/codepage.h"

namespace brevark::text {
namespace {

// Lets unique_ptr close the converter on every return path, early failures included.
struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// "windows-932" is Windows' table (ICU: ibm-943_P15A-2003); ICU's default substitute
// would be FC FC, Windows writes '?'. Opened once per thread: opening it costs more than a
// settings file's conversions, and each whole-string conversion resets it first.
UConverter* Cp932() {
  thread_local const Converter converter = [] {
    UErrorCode status = U_ZERO_ERROR;
    Converter opened(ucnv_open("windows-932", &status));
    if (U_FAILURE(status)) return Converter();
    ucnv_setSubstChars(opened.get(), "?", 1, &status);
    return opened;
  }();
  return converter.get();
}

// The code page's first 128 codes are ASCII's, as most of a profile file is.
bool IsAscii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}
bool IsAscii(std::u16string_view text) {
  for (const char16_t c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string ToCp932(std::u16string_view text) {
  if (IsAscii(text)) return std::string(text.begin(), text.end());
  UConverter* converter = Cp932();
  if (converter == nullptr) return std::string(text.size(), '?');
  std::string out(text.size() * 2 + 2, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t written = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                          text.data(), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::string(text.size(), '?');
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::u16string FromCp932(std::string_view bytes) {
  if (IsAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
  UConverter* converter = Cp932();
  if (converter == nullptr) return std::u16string(bytes.size(), u'\uFFFD');
  std::u16string out(bytes.size() + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t written = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                        bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return std::u16string(bytes.size(), u'\uFFFD');
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  if (IsAscii(text)) return std::string(text.begin(), text.end());
  std::string out(text.size() * 3 + 1, '\0');
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, text.data(),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::u16string FromUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
  std::u16string out(bytes.size() + 1, u'\0');
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, bytes.data(),
                       static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace brevark::text
