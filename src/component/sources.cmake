# The core's sources, for the main build (src/CMakeLists.txt) and the fuzz targets (tests/fuzz), which
# compile them themselves.
set(pallwick_component_sources
  base/failures.cpp
  base/value.cpp
  collection/keyed_collection.cpp
  collection/listed_paths.cpp
  files/file_system.cpp
  files/kept_files.cpp
  files/read_ahead.cpp
  files/reader_count.cpp
  names/case_folding.cpp
  names/name_matching.cpp
  names/pattern_parts.cpp
  names/star_filter.cpp
  tricks.cpp)
list(TRANSFORM pallwick_component_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
