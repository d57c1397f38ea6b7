# The Windows program: 32-bit, as the program it stands for. Tests run through Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(BREVARK_MINGW_TARGET i686-w64-mingw32)
set(BREVARK_WINE_ARCH x86)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake")
