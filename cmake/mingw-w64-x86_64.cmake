# The Windows test build for hosts that run no 32-bit programs: the same sources as the
# shipped 32-bit program, 64-bit, run under wine64. Nothing of it is shipped.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BREVARK_MINGW_TARGET x86_64-w64-mingw32)
set(BREVARK_WINE_ARCH x64)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake")
