#pragma once
// The texts of the CSV export: UTF-8, RFC 4180 fields, and dates as a spreadsheet reads them.

#include <string>
#include <string_view>

#include "component/base/value.h"

namespace pallwick::scan {

// UTF-16 as UTF-8; a surrogate without its partner becomes U+FFFD.
void AppendUtf8(std::string& out, std::u16string_view text);

// One field: quoted when it holds a comma, a quote, a carriage return or a line feed, its quotes
// doubled.
void AppendField(std::string& out, std::u16string_view text);

// An automation date (local time) as `yyyy-mm-dd hh:mm:ss`, to the nearest second.
std::string DateTimeText(Date date);

}  // namespace pallwick::scan
