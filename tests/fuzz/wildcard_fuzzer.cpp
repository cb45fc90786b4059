// The portable wildcard matcher (the in-memory reader's, and deletion's own-name test) against the
// platform's. At start-up every case of the table recorded with FindFirstFileW under Wine
// (wildcard_table.tsv, see record/README.md) must agree with MatchesWildcard or fall under one of the
// explained differences below; then each input checks invariants and a plain dynamic-programming
// matcher on decoded names and patterns.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "component/names/name_matching.h"
#include "fuzz_support.h"

namespace {

using namespace pallwick;

Text FromUtf8(const std::string& bytes) {
  Text text;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < bytes.size(); ++k) code = (code << 6) | (bytes[i + k] & 0x3F);
    i += extra + 1;
    if (code >= 0x10000) {
      text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(code));
    }
  }
  return text;
}

std::string ToUtf8ish(const Text& text) {  // for messages only
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '#';
  return out;
}

bool HasQuestionAfterStar(const Text& pattern) {
  const std::size_t star = pattern.find(u'*');
  return star != Text::npos && pattern.find(u'?', star) != Text::npos;
}

// Where the recorded platform and MatchesWildcard may differ, and why:
enum class Difference {
  kNone,
  // The platform also matches a name's generated 8.3 alias ("*.htm" lists "longfilename.html");
  // the in-memory file system gives names no alias.
  kShortName,
  // Wine's matcher does not backtrack over a "?" that follows a "*": after a star it looks for the
  // next pattern character literally, so "*?" lists nothing. Windows matches these names; the
  // in-memory file system follows Windows.
  kWineStarQuestion,
  // ">" is a DOS wildcard to the platform's search (one character), and FindFirstFileW, seeing no
  // "*" or "?", returns only the first match. The in-memory file system takes ">" literally.
  kDosWildcard,
  kUnexplained,
};

Difference Classify(const Text& name, const Text& short_name, const Text& pattern, bool recorded) {
  const bool ours = MatchesWildcard(name, pattern);
  if (ours == recorded) return Difference::kNone;
  if (recorded && !short_name.empty() && MatchesWildcard(short_name, pattern)) return Difference::kShortName;
  if (!recorded && HasQuestionAfterStar(pattern)) return Difference::kWineStarQuestion;
  if (recorded && pattern.find(u'>') != Text::npos) return Difference::kDosWildcard;
  return Difference::kUnexplained;
}

void CheckRecordedTable() {
  std::ifstream table(PALLWICK_WILDCARD_TABLE);
  fuzz::Require(table.good(), "the recorded wildcard table can be read");
  std::size_t rows = 0, counts[5] = {};
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    fuzz::Require(fields.size() == 4, "a table row has four fields");
    const Text name = FromUtf8(fields[0]), short_name = FromUtf8(fields[1]), pattern = FromUtf8(fields[2]);
    const Difference difference = Classify(name, short_name, pattern, fields[3] == "1");
    ++rows;
    ++counts[static_cast<int>(difference)];
    if (difference == Difference::kUnexplained) {
      std::fprintf(stderr, "name \"%s\", pattern \"%s\": platform %s, MatchesWildcard disagrees\n",
                   fields[0].c_str(), fields[2].c_str(), fields[3].c_str());
    }
  }
  std::fprintf(stderr, "wildcard table: %zu cases, %zu agree, %zu 8.3 alias, %zu Wine's \"*?\", %zu DOS \">\"\n",
               rows, counts[0], counts[1], counts[2], counts[3]);
  fuzz::Require(rows > 0 && counts[static_cast<int>(Difference::kUnexplained)] == 0,
                "MatchesWildcard agrees with the recorded platform");
}

// Long star-question patterns must stay polynomial: a backtracking matcher takes ages here.
void CheckNoBlowUp() {
  Text pattern;
  for (int i = 0; i < 2000; ++i) pattern += u"*?";
  pattern += u"b";
  const Text name(4000, u'a');
  const auto start = std::chrono::steady_clock::now();
  fuzz::Require(!MatchesWildcard(name, pattern), "a missing last letter fails the match");
  fuzz::Require(std::chrono::steady_clock::now() - start < std::chrono::seconds(2),
                "a long \"*?*?\" pattern is matched in polynomial time");
}

Text Stripped(Text pattern) {
  while (!pattern.empty() && (pattern.back() == u'.' || pattern.back() == u' ')) pattern.pop_back();
  return pattern;
}

bool HasWildcard(const Text& pattern) { return pattern.find_first_of(u"*?") != Text::npos; }

char16_t SwapAsciiCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
  return c;
}

Text SwapAsciiCase(Text text) {
  for (char16_t& c : text) c = SwapAsciiCase(c);
  return text;
}

Text AsciiLower(Text text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
  return text;
}

// One literal character against another as the matcher compares them; "." and " " (which the
// platform strips from a pattern's end) compare exactly.
bool SameLetter(char16_t name, char16_t literal) {
  if (name == literal) return true;
  if (literal == u'.' || literal == u' ' || literal == u'*' || literal == u'?') return false;
  return MatchesWildcard(Text(1, name), Text(1, literal));
}

// The platform's rules as a plain table over (name position, pattern position): "*" takes any run,
// "?" one character, and once the name is used up the pattern's remaining dots and stars match
// nothing; the pattern's trailing dots and spaces are dropped first.
bool ReferenceMatch(const Text& name, const Text& raw_pattern) {
  const Text pattern = Stripped(raw_pattern);
  const std::size_t n = name.size(), m = pattern.size();
  std::vector<std::vector<char>> at(n + 1, std::vector<char>(m + 1, 0));
  at[n][m] = 1;
  for (std::size_t j = m; j-- > 0;) at[n][j] = (pattern[j] == u'*' || pattern[j] == u'.') && at[n][j + 1];
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      if (pattern[j] == u'*')
        at[i][j] = at[i][j + 1] || at[i + 1][j];
      else if (pattern[j] == u'?' || SameLetter(name[i], pattern[j]))
        at[i][j] = at[i + 1][j + 1];
    }
  }
  return at[0][0];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CheckRecordedTable();
  CheckNoBlowUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  if (data.ConsumeBool()) {
    // A short piece repeated: long runs of stars and question marks against a long name.
    const Text unit = fuzz::NextText(data, 4), name_unit = fuzz::NextText(data, 3);
    const std::size_t times = data.ConsumeIntegralInRange<std::size_t>(1, 1500);
    Text pattern, name;
    for (std::size_t i = 0; i < times; ++i) pattern += unit;
    for (std::size_t i = 0; i < times; ++i) name += name_unit;
    pattern += fuzz::NextText(data, 4);
    (void)MatchesWildcard(name, pattern);
    fuzz::Require(MatchesWildcard(name, u"*"), "\"*\" matches every name");
    return 0;
  }
  const Text name = fuzz::NextText(data, 40);
  const Text pattern = fuzz::NextText(data, 40);
  const bool matches = MatchesWildcard(name, pattern);

  fuzz::Require(MatchesWildcard(name, u"*"), "\"*\" matches every name");
  fuzz::Require(MatchesWildcard(SwapAsciiCase(name), pattern) == matches, "letter case of the name does not count");
  fuzz::Require(MatchesWildcard(name, SwapAsciiCase(pattern)) == matches, "letter case of the pattern does not count");
  if (!HasWildcard(pattern)) {
    const Text own = Stripped(pattern);
    if (!own.empty())
      fuzz::Require(MatchesWildcard(SwapAsciiCase(own), pattern), "a plain pattern matches its own name in any case");
    const bool ascii = std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; }) &&
                       std::all_of(own.begin(), own.end(), [](char16_t c) { return c < 0x80; });
    if (ascii)
      fuzz::Require(matches == (AsciiLower(name) == AsciiLower(own)), "a plain pattern matches exactly its own name");
  }
  if (matches != ReferenceMatch(name, pattern)) {
    std::fprintf(stderr, "name \"%s\", pattern \"%s\"\n", ToUtf8ish(name).c_str(), ToUtf8ish(pattern).c_str());
    fuzz::Require(false, "MatchesWildcard agrees with the reference matcher");
  }
  return 0;
}
