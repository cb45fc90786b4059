# Sourced by the build scripts. configure_preset <preset> [cmake options...] configures the build of a
# preset of CMakePresets.json and prints its build directory, as CMake reports it.
presets_source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
configure_preset() {
  cmake -S "$presets_source" --preset "$@" | sed -n 's/^-- Build files have been written to: //p'
}
