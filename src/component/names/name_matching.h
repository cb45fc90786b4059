#pragma once
// How the platform's directory search compares names with each other and with wildcard patterns.

#include "component/base/outcome.h"

namespace pallwick {

// One case for the letters that have two, except the micro sign, final sigma and long s, which the
// search leaves as themselves.
Text FoldNameCase(const Text& name);

// Whether a bare name matches a wildcard pattern under the platform's rules.
bool MatchesWildcard(const Text& name, const Text& pattern);

}  // namespace pallwick
