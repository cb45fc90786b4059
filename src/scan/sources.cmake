# The Scan object's walk, its settings' checks, its name patterns and its CSV export: portable code
# over the core's ports.
set(pallwick_scan_sources
  csv_export.cpp
  csv_rows.cpp
  csv_text.cpp
  name_patterns.cpp
  scan_descent.cpp
  scan_walk.cpp
  settings_checks.cpp)
list(TRANSFORM pallwick_scan_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
