// brevark-reg PARAMETERS: carries out the registry command that Brevark runs elevated,
// on the registry file of the machine BREVARK_MACHINE names, in one atomic replacement.
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/common/reg_file.h"
#include "platform/posix/file_io.h"
#include "platform/posix/machine.h"
#include "text/codepage.h"
#include "tools/common/standard_options.h"
#include "tools/common/standard_output.h"
#include "tools/reg/reg_command.h"

int main(int argc, char** argv) {
  const brevark::tools::StandardOutput standard_output;
  using namespace brevark;
  constexpr std::string_view kUsage =
      "usage: brevark-reg '/c reg add HKLM\\KEY /v NAME /t REG_SZ /d \"TEXT\" /f [& reg add ...]'\n"
      "       brevark-reg --help | -h | --version\n"
      "  the registry command Brevark runs elevated, carried out on the registry file of the\n"
      "  machine BREVARK_MACHINE names; only reg add of text values below HKLM. Exit codes:\n"
      "  0 written, 2 usage, 3 refused, 5 the registry file cannot be written.\n";
  if (const auto answered = tools::AnswerHelpOrVersion(argc, argv, "brevark-reg", kUsage))
    return *answered;
  if (argc < 2) return tools::UsageError("brevark-reg", "no command given", 2);
  if (std::string_view(argv[1]).starts_with("--"))
    return tools::UsageError("brevark-reg", std::string("unknown option ") + argv[1], 2);
  std::string joined = argv[1];
  for (int i = 2; i < argc; ++i) joined += std::string(" ") + argv[i];
  auto parsed = tools::ParseRegAddCommands(text::FromUtf8(joined));
  if (const auto* refusal = std::get_if<tools::RegCommandRefusal>(&parsed)) {
    std::cerr << "brevark-reg: refused: " << refusal->reason << "\n";
    return 3;
  }
  const auto& writes = std::get<std::vector<platform::RegStringWrite>>(parsed);
  const platform::posix::Machine machine = platform::posix::Machine::FromEnvironment();
  const std::filesystem::path file = machine.RegistryFile();
  std::error_code ec;
  std::filesystem::create_directories(machine.root(), ec);
  // Held from the read to the replacement, so no other writer's change is lost between.
  platform::posix::FileReplacement replacement(file);
  if (replacement.error() != 0) {
    std::cerr << "brevark-reg: cannot write " << file.string() << ": "
              << std::strerror(replacement.error()) << "\n";
    return 5;
  }
  std::error_code exists_error;
  const bool exists = std::filesystem::exists(file, exists_error);
  const std::optional<std::string> bytes =
      exists ? platform::posix::ReadWholeFile(file) : std::optional<std::string>("");
  if (!bytes) {
    std::cerr << "brevark-reg: cannot read " << file.string() << ": " << std::strerror(errno)
              << "\n";
    return 4;
  }
  const platform::RegText current = platform::DecodeRegFile(*bytes);
  if (!bytes->empty() && !current.has_header) {
    std::cerr << "brevark-reg: " << file.string() << " is not a registry export; left as it is\n";
    return 4;
  }
  for (const auto& write : writes) {
    for (std::u16string_view part :
         {std::u16string_view(write.key), std::u16string_view(write.name),
          std::u16string_view(write.data)}) {
      if (!bytes->empty() && !platform::CanHold(current.encoding, part)) {
        std::cerr << "brevark-reg: refused: " << file.string()
                  << " is in code page 932, which cannot hold \"" << text::ToUtf8(part)
                  << "\"; left as it is\n";
        return 3;
      }
    }
  }
  if (const int error = replacement.Commit(platform::SetRegStrings(*bytes, writes)); error != 0) {
    std::cerr << "brevark-reg: cannot write " << file.string() << ": " << std::strerror(error)
              << "\n";
    return 5;
  }
  for (const auto& write : writes) {
    std::cout << "HKLM\\" << text::ToUtf8(write.key) << " " << text::ToUtf8(write.name) << " = "
              << text::ToUtf8(write.data) << "\n";
  }
  return 0;
}
