# Watching a tree: notices coalesced per entry until they settle, readiness, rescans against the state
# held, each change handed out once. Portable code over the core's ports, the scan and the changes.
set(pallwick_watch_sources
  held_tree.cpp
  memory_files.cpp
  settings_checks.cpp
  settling.cpp
  watcher.cpp)
list(TRANSFORM pallwick_watch_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
