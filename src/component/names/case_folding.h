#pragma once
// The component's own case folding, for what must compare the same way on every host: the keyed
// collection's keys, and the long-name match of deletion by pattern. The platform's folding differs
// between Windows versions and Wine, so a key added on one would not be found the same way on another.

#include "component/base/outcome.h"

namespace pallwick {

// Letters of the Latin, Greek and Cyrillic blocks fold to one case; anything else is its own fold.
char16_t FoldKeyLetter(char16_t c);
Text FoldKeyCase(const Text& key);

}  // namespace pallwick
