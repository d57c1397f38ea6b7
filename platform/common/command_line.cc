/*
 * Splits a command line into arguments and expands percent references, each in one pass from left
 * to right without shared state.
 */
#include "platform/common/command_line.h"

namespace brevark::platform {

std::vector<std::u16string> SplitArguments(std::u16string_view command) {
  std::vector<std::u16string> args;
  std::size_t i = 0;
  while (true) {
    while (i < command.size() && (command[i] == u' ' || command[i] == u'\t')) ++i;
    if (i >= command.size()) return args;
    std::u16string arg;
    // Quotes only switch this flag, so ab" "c is one argument, and an unclosed quote runs to the
    // end of the text.
    bool quoted = false;
    for (; i < command.size(); ++i) {
      const char16_t c = command[i];
      if (!quoted && (c == u' ' || c == u'\t')) break;
      if (c == u'\\') {
        std::size_t run = 0;
        while (i + run < command.size() && command[i + run] == u'\\') ++run;
        if (i + run < command.size() && command[i + run] == u'"') {
          // 2n backslashes and a quote: n backslashes, the quote delimits; 2n+1: a literal quote.
          arg.append(run / 2, u'\\');
          // Leaves i on the quote, which the loop's own step then passes.
          i += run;
          if (run % 2 == 1) {
            arg.push_back(u'"');
          } else {
            quoted = !quoted;
          }
        } else {
          arg.append(run, u'\\');
          // One less than the run, because the loop steps once more.
          i += run - 1;
        }
      } else if (c == u'"') {
        quoted = !quoted;
      } else {
        arg.push_back(c);
      }
    }
    // Reached even when nothing was collected, so "" gives an empty argument.
    args.push_back(std::move(arg));
  }
}

std::u16string ExpandReferences(
    std::u16string_view text,
    const std::function<std::optional<std::u16string>(std::u16string_view)>& lookup) {
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find(u'%', i);
    if (open == std::u16string_view::npos) break;
    const std::size_t close = text.find(u'%', open + 1);
    if (close == std::u16string_view::npos) break;
    out.append(text.substr(i, open - i));
    const std::u16string_view name = text.substr(open + 1, close - open - 1);
    const std::optional<std::u16string> value = name.empty() ? std::nullopt : lookup(name);
    if (value) {
      out += *value;
      i = close + 1;
    } else {
      // Not a known name: the first % stays and the search goes on from the second.
      out += u'%';
      // The second % may open the next reference: in 100%%PATH% the empty name keeps one %, then
      // PATH is looked up. Inserted values are not searched again.
      i = open + 1;
    }
  }
  out.append(text.substr(i));
  return out;
}

}  // namespace brevark::platform
