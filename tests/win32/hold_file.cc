// Holds a file as an antivirus program or the search indexer does just after another
// program wrote it: open for reading, letting others read and write it but neither delete
// nor rename it, until a line comes on standard input. Says "held" once it holds the file.
//   hold_file.exe FILE
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("cannot open: %lu\n", ::GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  char line[64];
  (void)std::fgets(line, sizeof line, stdin);
  ::CloseHandle(file);
  std::printf("let go\n");
  return 0;
}
