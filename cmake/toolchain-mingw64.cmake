# SPDX-License-Identifier: MIT
# Cross-builds the Windows programs (x86-64) with Debian's mingw-w64, posix
# thread model: the win32 model of GCC 12 has no std::thread or std::mutex,
# and it takes over the plain x86_64-w64-mingw32-g++ name when the mingw-w64
# metapackages are installed, so the -posix compilers are named here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LUMISCAN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMISCAN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMISCAN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMISCAN_MINGW_PREFIX}-windres)
set(CMAKE_ASM_COMPILER ${LUMISCAN_MINGW_PREFIX}-gcc-posix)

set(CMAKE_FIND_ROOT_PATH /usr/${LUMISCAN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC 12 reports string concatenation as overlapping memcpy once inlined
# (GCC bug 105329, fixed in 13); with -Werror that stops the build.
# Likewise -Wmaybe-uninitialized at -O3 on aggregate tables of strings
# (GCC 12 reports the std::string members of brace-initialised arrays).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict -Wno-maybe-uninitialized")

# A static runtime: the programs then need only the DLLs every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Shipped builds leave their symbols behind (6.0 MB against 4.2 MB for the CLI).
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Tests built here run under Wine on the build machine.
# Debian's wine64 package keeps the loader out of PATH.
find_program(LUMISCAN_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(LUMISCAN_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LUMISCAN_WINE64})
endif()
