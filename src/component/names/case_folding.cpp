#include "component/names/case_folding.h"

namespace pallwick {

// Lower case of a letter of the Latin, Greek and Cyrillic blocks; anything else is its own fold.
char16_t FoldKeyLetter(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
  // Upper and lower case in alternating pairs, the upper one at an even or odd code.
  auto pair = [c](bool upper_even) { return static_cast<char16_t>((c % 2 == 0) == upper_even ? c + 1 : c); };
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  if (c == 0xB5) return 0x3BC;   // micro sign folds with mu
  if (c == 0x178) return 0xFF;   // Y with diaeresis
  if (c == 0x17F) return u's';   // long s
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return pair(true);
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return pair(false);
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 0x20);
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return static_cast<char16_t>(c + 0x25);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return static_cast<char16_t>(c + 0x3F);
  if (c == 0x3C2) return 0x3C3;  // final sigma
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) return pair(true);
  if (c == 0x4C0) return 0x4CF;
  if (c >= 0x4C1 && c <= 0x4CE) return pair(false);
  return c;
}

Text FoldKeyCase(const Text& key) {
  Text folded(key);
  for (char16_t& c : folded) c = FoldKeyLetter(c);
  return folded;
}

}  // namespace pallwick
