#include "tools/reg/reg_command.h"

#include <algorithm>
#include <optional>

#include "platform/common/command_line.h"
#include "text/codepage.h"
#include "text/letters.h"

namespace brevark::tools {
namespace {

using platform::RegStringWrite;
using platform::SplitArguments;

// Characters that make the interpreter do more than run the commands: pipes,
// redirections, escapes, variable references, line breaks.
constexpr std::u16string_view kForbidden = u"|<>^%!\r\n";

// Splits at the "&" that stand outside double quotes, as the interpreter does.
std::vector<std::u16string_view> SplitCommands(std::u16string_view text) {
  std::vector<std::u16string_view> commands;
  bool quoted = false;
  std::size_t start = 0;
  // Runs one step past the end so that the last piece is added too: "a & b" gives "a " and " b".
  // The pieces are views into text, which must outlive them.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == u'"') quoted = !quoted;
    if (i == text.size() || (!quoted && text[i] == u'&')) {
      commands.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return commands;
}

// The key path below HKLM, without trailing backslashes: nothing for the root itself or a
// path with an empty or blank name in it.
std::optional<std::u16string> MachineKey(std::u16string_view key) {
  // Both roots end in a backslash, so a bare "HKLM" matches neither, and "HKLM\" is turned down by
  // the size test.
  for (std::u16string_view root : {u"HKLM\\", u"HKEY_LOCAL_MACHINE\\"}) {
    if (key.size() <= root.size() || !text::EqualsNoCase(key.substr(0, root.size()), root)) {
      continue;
    }
    std::u16string_view rest = key.substr(root.size());
    while (!rest.empty() && rest.back() == u'\\') rest.remove_suffix(1);
    if (rest.empty()) return std::nullopt;
    for (std::size_t start = 0; start <= rest.size();) {
      // min turns "not found" into the end of the path, which makes the last name a piece as well.
      // For SOFTWARE\\A the second piece, from 9 to 9, is empty and the key is refused.
      const std::size_t end = std::min(rest.find(u'\\', start), rest.size());
      if (text::Trim(rest.substr(start, end - start)).empty()) return std::nullopt;
      start = end + 1;
    }
    return std::u16string(rest);
  }
  return std::nullopt;
}

// "reg", or reg.exe named by its folder, as the system's is.
bool IsRegProgram(std::u16string_view program) {
  const std::u16string_view name = program.substr(program.rfind(u'\\') + 1);
  return text::EqualsNoCase(name, u"reg") ||
         (text::EqualsNoCase(name, u"reg.exe") && name.size() < program.size());
}

std::variant<RegStringWrite, RegCommandRefusal> ParseOne(std::u16string_view command) {
  const std::vector<std::u16string> args = SplitArguments(command);
  if (args.size() < 3 || !IsRegProgram(args[0]) || !text::EqualsNoCase(args[1], u"add")) {
    return RegCommandRefusal{"only \"reg add\" commands are accepted: " + text::ToUtf8(command)};
  }
  const auto key = MachineKey(args[2]);
  if (!key) {
    return RegCommandRefusal{"only keys below HKLM are accepted: " + text::ToUtf8(args[2])};
  }
  RegStringWrite write{*key, {}, {}};
  std::optional<std::u16string> name, type, data;
  bool forced = false;
  for (std::size_t i = 3; i < args.size(); ++i) {
    const std::u16string& option = args[i];
    std::optional<std::u16string>* slot = text::EqualsNoCase(option, u"/v")   ? &name
                                          : text::EqualsNoCase(option, u"/t") ? &type
                                          : text::EqualsNoCase(option, u"/d") ? &data
                                                                              : nullptr;
    if (slot != nullptr) {
      if (slot->has_value() || i + 1 >= args.size()) {
        return RegCommandRefusal{"option " + text::ToUtf8(option) + " given twice or empty"};
      }
      *slot = args[++i];
    } else if (text::EqualsNoCase(option, u"/f") && !forced) {
      forced = true;
    } else {
      return RegCommandRefusal{"option not accepted: " + text::ToUtf8(option)};
    }
  }
  if (!name || name->empty()) return RegCommandRefusal{"a value name (/v NAME) is required"};
  if (type && !text::EqualsNoCase(*type, u"REG_SZ")) {
    return RegCommandRefusal{"only text values (REG_SZ) are accepted: " + text::ToUtf8(*type)};
  }
  if (!forced) return RegCommandRefusal{"/f is required: nobody is there to answer reg's question"};
  write.name = std::move(*name);
  write.data = data.value_or(u"");
  return write;
}

}  // namespace

std::variant<std::vector<RegStringWrite>, RegCommandRefusal> ParseRegAddCommands(
    std::u16string_view parameters) {
  // Searched through the whole text, quoted parts included, since the interpreter expands %NAME%
  // inside quotes too. A text such as "50%" is therefore refused.
  if (parameters.find_first_of(kForbidden) != std::u16string_view::npos) {
    return RegCommandRefusal{"pipes, redirections, escapes and variables are not accepted"};
  }
  const std::u16string trimmed = text::Trim(parameters);
  // A view into trimmed, as are the pieces cut from it, so trimmed has to live until the loop
  // ends.
  std::u16string_view rest = trimmed;
  if (rest.size() < 3 || !text::EqualsNoCase(rest.substr(0, 2), u"/c") || rest[2] != u' ') {
    return RegCommandRefusal{"the parameters must start with /c"};
  }
  rest.remove_prefix(3);
  std::vector<RegStringWrite> writes;
  for (std::u16string_view command : SplitCommands(rest)) {
    // Catches "&&" and a leading or trailing "&", which leave a blank piece.
    if (text::Trim(command).empty()) return RegCommandRefusal{"an empty command is not accepted"};
    auto parsed = ParseOne(command);
    if (auto* refusal = std::get_if<RegCommandRefusal>(&parsed)) return std::move(*refusal);
    writes.push_back(std::get<RegStringWrite>(std::move(parsed)));
  }
  return writes;
}

}  // namespace brevark::tools
