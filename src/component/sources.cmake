# The core's sources, for the main build (src/CMakeLists.txt) and the fuzz targets (tests/fuzz), which
# compile them themselves.
set(pallwick_component_sources
  failures.cpp
  file_system.cpp
  kept_files.cpp
  keyed_collection.cpp
  name_matching.cpp
  pattern_parts.cpp
  read_ahead.cpp
  star_filter.cpp
  tricks.cpp
  value.cpp)
list(TRANSFORM pallwick_component_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
