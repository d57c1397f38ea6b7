# What both Windows toolchains share, for the MinGW-w64 target BREVARK_MINGW_TARGET
# (posix threads, so std::thread and std::mutex are there; the runtime linked statically so
# the .exe files need nothing beside them) and the Wine that runs its tests
# (BREVARK_WINE_ARCH, for scripts/lib/wine-run).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${BREVARK_MINGW_TARGET}-g++-posix)
set(CMAKE_C_COMPILER ${BREVARK_MINGW_TARGET}-gcc-posix)
set(CMAKE_RC_COMPILER ${BREVARK_MINGW_TARGET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${BREVARK_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/wine-run;${BREVARK_WINE_ARCH}")
