# Copy, move and delete of a tree by a Scan's settings: the decisions, the changes on the workers,
# the refusals and the action log. Portable code over the core's ports and the Scan walk.
set(pallwick_actions_sources
  action_log.cpp
  change_queue.cpp
  counterpart.cpp
  overwrite_decision.cpp
  tree_action.cpp
  tree_refusals.cpp
  tree_settings.cpp
  tries.cpp)
list(TRANSFORM pallwick_actions_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
