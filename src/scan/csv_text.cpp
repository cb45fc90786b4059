#include "scan/csv_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace pallwick::scan {

namespace {
void AppendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The proleptic Gregorian date `days` after 1970-01-01 (H. Hinnant's algorithm).
CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned day_of_era = static_cast<unsigned>(days - era * 146097);
  const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const unsigned shifted_month = (5 * day_of_year + 2) / 153;
  const unsigned day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const unsigned month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}
}  // namespace

void AppendUtf8(std::string& out, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendCodePoint(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendCodePoint(out, 0xFFFD);
    } else {
      AppendCodePoint(out, c);
    }
  }
}

namespace {
bool StartsLikeAFormula(std::u16string_view text) {
  return !text.empty() && std::u16string_view(u"=+-@\t\r").find(text.front()) != std::u16string_view::npos;
}
}  // namespace

void AppendField(std::string& out, std::u16string_view text, TextFields form) {
  const bool guarded = form == TextFields::kGuarded && StartsLikeAFormula(text);
  if (text.find_first_of(u",\"\r\n") == std::u16string_view::npos) {
    if (guarded) out += '\'';
    AppendUtf8(out, text);
    return;
  }
  out += '"';
  if (guarded) out += '\'';
  for (std::size_t quote; (quote = text.find(u'"')) != std::u16string_view::npos; text.remove_prefix(quote + 1)) {
    AppendUtf8(out, text.substr(0, quote + 1));
    out += '"';
  }
  AppendUtf8(out, text);
  out += '"';
}

// The whole part of the serial counts days from 1899-12-30 and the fraction, taken without its sign,
// the time of that day: -1.25 is 1899-12-29 06:00. A time that is a whole second may reach here a
// few units of the serial's last place below it, from the conversion of the file's time into days;
// that much is taken as the second itself, anything more as the second before.
std::string DateTimeText(Date date) {
  constexpr std::int64_t kSerialZeroFromUnixEpoch = -25569;
  const double whole = std::trunc(date.serial);
  std::int64_t day = static_cast<std::int64_t>(whole);
  const double conversion_slack = 8 * std::numeric_limits<double>::epsilon() * std::fabs(date.serial) * 86400.0;
  std::int64_t seconds =
      static_cast<std::int64_t>(std::floor(std::fabs(date.serial - whole) * 86400.0 + conversion_slack));
  if (seconds >= 86400) {  // a whole day's end, just below the next day
    seconds -= 86400;
    ++day;
  }
  const CivilDate civil = CivilFromDays(day + kSerialZeroFromUnixEpoch);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld:%02lld", static_cast<long long>(civil.year),
                civil.month, civil.day, static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace pallwick::scan
