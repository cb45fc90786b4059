# The win32 thread model of Debian's mingw-w64 g++: its runtime threads straight on the Windows API.
# The posix model links winpthreads into every program and DLL, which keeps a TLS slot, a thread
# handle and an event per load of the DLL, and more per thread that touches it, and frees none of
# them at unload; a host that loads and unloads the DLL runs out of TLS slots. The price is no
# std::thread and std::mutex: code and tests use the Windows API's threads and slim locks.
set(CMAKE_C_COMPILER ${PALLWICK_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${PALLWICK_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${PALLWICK_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PALLWICK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Programs and DLLs carry their runtime inside, so Wine needs no mingw DLL.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
# GoogleTest's Notification is made of std::mutex, which this runtime lacks: its customisation header
# here gives it one of its own.
set(CMAKE_CXX_FLAGS_INIT "-iquote ${CMAKE_CURRENT_LIST_DIR}/gtest-win32-threads")
