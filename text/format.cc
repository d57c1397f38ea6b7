/*
 * Expands a printf-like UTF-16 pattern. Format scans it once, copies plain text and collects flags
 * and width into a Directive; Render turns the next argument into text and Pad brings it to the
 * width. Arguments carry their own type and are used in order. A directive that is not understood,
 * or has no argument left, comes out as written, and surplus arguments are ignored.
 */
#include "text/format.h"

#include <cstddef>

namespace brevark::text {
namespace {

struct Directive {
  bool left_align = false;
  bool zero_pad = false;
  std::size_t width = 0;
  char16_t conversion = 0;
};

// The loop runs at least once, so 0 gives "0" and not an empty string.
std::u16string Digits(std::uint64_t value, unsigned base, bool upper) {
  const char16_t* digits = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
  std::u16string out;
  do {
    out.insert(out.begin(), digits[value % base]);
    value /= base;
  } while (value != 0);
  return out;
}

std::u16string Pad(std::u16string body, const Directive& d, bool numeric) {
  if (body.size() >= d.width) return body;
  const std::size_t fill = d.width - body.size();
  // Left alignment is tested first and so overrides the zero flag.
  if (d.left_align) return body + std::u16string(fill, u' ');
  if (d.zero_pad && numeric) {
    // Zeros go behind the minus sign: -5 at width 4 becomes "-005".
    const std::size_t sign = (!body.empty() && body[0] == u'-') ? 1 : 0;
    body.insert(sign, std::u16string(fill, u'0'));
    return body;
  }
  return std::u16string(fill, u' ') + body;
}

std::u16string SignedDecimal(std::int64_t value) {
  // Negating in unsigned arithmetic keeps the smallest int64 value defined, where -value would
  // overflow.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return (value < 0 ? u"-" : u"") + Digits(magnitude, 10, false);
}

std::u16string Render(const Directive& d, const FormatArg& arg) {
  // A text argument is inserted whatever the conversion letter, and is padded with spaces only.
  if (const auto* text = std::get_if<std::u16string_view>(&arg.value())) {
    return Pad(std::u16string(*text), d, false);
  }
  const std::int64_t number = std::get<std::int64_t>(arg.value());
  switch (d.conversion) {
    case u'd':
    case u'i':
      // The runtime's %d takes an int: wider values wrap as they would when passed.
      return Pad(SignedDecimal(static_cast<std::int32_t>(number)), d, true);
    case u'u':
      // Cut to 32 bits, so -1 prints as 4294967295.
      return Pad(Digits(static_cast<std::uint32_t>(number), 10, false), d, true);
    case u'x':
    case u'X':
      return Pad(Digits(static_cast<std::uint32_t>(number), 16, d.conversion == u'X'), d, true);
    default:  // %s given a number
      // Keeps all 64 bits, unlike the cases above, and ignores the zero flag.
      return Pad(SignedDecimal(number), d, false);
  }
}

bool IsConversion(char16_t c) {
  return c == u's' || c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X';
}

}  // namespace

std::u16string Format(std::u16string_view format, std::initializer_list<FormatArg> args) {
  std::u16string out;
  out.reserve(format.size() + 16);
  const FormatArg* next = args.begin();
  std::size_t i = 0;
  while (i < format.size()) {
    const char16_t c = format[i];
    if (c != u'%') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == u'%') {
      out.push_back(u'%');
      i += 2;
      continue;
    }
    Directive d;
    std::size_t j = i + 1;
    for (; j < format.size() && (format[j] == u'-' || format[j] == u'0'); ++j) {
      (format[j] == u'-' ? d.left_align : d.zero_pad) = true;
    }
    // Leading zeros were taken as flags, so "%010d" means zero padding and width 10.
    for (; j < format.size() && format[j] >= u'0' && format[j] <= u'9'; ++j) {
      d.width = d.width * 10 + (format[j] - u'0');
      // Clamping at each digit keeps a long width from overflowing or asking for a huge fill.
      if (d.width > 4096) d.width = 4096;
    }
    // Precision and length modifiers are not parsed, so "%.2d" and "%ld" stay as written and use
    // no argument.
    if (j < format.size() && IsConversion(format[j]) && next != args.end()) {
      d.conversion = format[j];
      out += Render(d, *next++);
      i = j + 1;
    } else {
      // Only the '%' is copied; the scan resumes right behind it, so "%5q" comes out unchanged.
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

}  // namespace brevark::text
