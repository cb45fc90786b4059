# What changed since last time: the snapshot format (its blocks, writer and reader), the order a
# snapshot and a walk share, the streaming difference with its moves, and the two operations over a
# Scan walk. Portable code over the core's ports and the scan.
set(pallwick_changes_sources
  changes_csv.cpp
  changes_walk.cpp
  crc32c.cpp
  difference.cpp
  entry_time.cpp
  path_order.cpp
  snapshot_blocks.cpp
  snapshot_reader.cpp
  snapshot_writer.cpp)
list(TRANSFORM pallwick_changes_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
