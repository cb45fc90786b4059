#pragma once
// The texts of the CSV export: UTF-8, RFC 4180 fields, and dates as a spreadsheet reads them.

#include <string>
#include <string_view>

#include "component/base/value.h"

namespace pallwick::scan {

// UTF-16 as UTF-8; a surrogate without its partner becomes U+FFFD.
void AppendUtf8(std::string& out, std::u16string_view text);

// How a text field is written. A spreadsheet evaluates a cell that begins with `=`, `+`, `-`, `@`, a
// tab or a carriage return as a formula; guarded, such a field begins with `'`, which the spreadsheet
// takes as "text follows" and hides. Raw leaves the field as it is, for programs that read the file.
enum class TextFields { kGuarded, kRaw };

// One field: quoted when it holds a comma, a quote, a carriage return or a line feed, its quotes
// doubled.
void AppendField(std::string& out, std::u16string_view text, TextFields form);

// An automation date (local time) as `yyyy-mm-dd hh:mm:ss`: the second it falls in, as the platform's
// file object and `dir` show a file's time, never the next one.
std::string DateTimeText(Date date);

}  // namespace pallwick::scan
