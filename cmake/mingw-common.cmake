# The posix thread model of Debian's mingw-w64 g++ gives the full C++ standard library.
set(CMAKE_C_COMPILER ${PALLWICK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PALLWICK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${PALLWICK_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PALLWICK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Programs and DLLs carry their runtime inside, so Wine needs no mingw DLL.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
