// Records how the platform's directory listing matches wildcard patterns: creates a directory of
// files with chosen names, lists it with FindFirstFileW for each pattern, and prints one line per
// (name, pattern) pair, tab separated, UTF-8:
//   name <TAB> short name (empty when the platform gave none) <TAB> pattern <TAB> 1 or 0
// "." and ".." are listed too and appear as names. A pattern the platform refuses (an error other
// than "no such file") gets a comment line instead of rows. See README.md beside this file.

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/raii.h"

namespace {

// The files are made with CREATE_NEW, so two entries that the file system takes for the same name,
// such as spellings that differ only in case, would make the second creation fail.
const wchar_t* const kNames[] = {
    L"a", L"ab", L"abc", L"abcd", L"abc.txt", L"abc.txt.bak", L"abcde.fgh", L"a.b.c", L".profile",
    L"readme", L"README.md", L"t.tx", L"t.txt", L"t.txtx", L"x y.txt", L"two  spaces", L"data1.csv",
    L"data2.csv", L"data10.csv", L"longfilename.html", L"~$temp.doc", L"file_(1).txt", L"[b].txt",
    L"name.with.many.dots", L"noext", L"n.e", L"\u00c4\u00d6\u00dc.dat", L"stra\u00dfe.txt",
    L"\u03a3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2.txt", L"\u0431\u0443\u043a\u0432\u0430.txt",
    L"\u00ff.txt", L"\u0131.txt", L"\u00b5.txt", L"\u00e9t\u00e9", L"1234567890", L"aaa",
    L"aaab", L"mississippi", L"v1.2.3.tar.gz", L"\u017f.dat",
};

// Each entry costs one directory listing and, unless refused, yields one row per listed name. The
// rows are tab separated with no escaping, so neither table may contain a tab.
const wchar_t* const kPatterns[] = {
    L"*", L"*.*", L"*.", L".*", L"?", L"??", L"???", L"????", L"?.*", L"*.?", L"*.??", L"*.???",
    L"*.????", L"?*", L"*?", L"**", L"*?*?*", L"?*?", L"*.txt", L"*.TXT", L"*.tx", L"*.tx?", L"*.t*",
    L"abc", L"ABC", L"abc*", L"abc.*", L"abc.txt", L"ABC.TXT", L"Abc.Txt.Bak", L"abc.txt.*",
    L"abc?", L"abc??", L"abc.???", L"a*c", L"a?c", L"a??", L"a*", L"*c", L"*b*", L"*a*b*", L"a.*",
    L"*.*.*", L"*.b.*", L"t.tx?", L"t.tx*", L"t.t?t", L"t.txt?", L"t.?", L"t.??", L"t.???", L"t*.tx",
    L"*1*", L"*~*", L"data?.csv", L"data??.csv", L"data*.csv", L"DATA1.CSV", L"*.csv*", L"*.c?v",
    L"readme", L"README", L"readme.", L"readme.*", L"readme*", L"readme.md", L"readme?md", L"*.md",
    L"*me*", L".profile", L".p*", L"*profile", L"x y*", L"* *", L"*  *", L"~$*", L"[*", L"*]*",
    L"*(*", L"long*", L"*.htm", L"*.html", L"longfilename.htm", L"longfi~1.htm", L"LONGFI*", L"*.*l",
    L"name.*", L"name.with.*", L"*.dots", L"*.many.*", L"noext.", L"noext.*", L"noext*.", L"n.?",
    L"n.e", L"n?e", L"n??", L"\u00e4\u00f6\u00fc.dat", L"\u00c4*", L"STRASSE.TXT",
    L"STRA\u00dfE.TXT", L"stra?e.txt", L"\u03a3\u038a\u03a3\u03a5\u03a6\u039f\u03a3.TXT",
    L"\u03c3\u03af\u03c3\u03c5\u03c6\u03bf\u03c3.txt", L"\u0411\u0423\u041a\u0412\u0410.TXT",
    L"\u0178.txt", L"I.txt", L"i.txt", L"\u039c.txt", L"\u00c9T\u00c9", L"*9*", L"??????????",
    L"???????????", L"?????????", L"a*a*a*a*b", L"*aab", L"aa*b", L"*ss*ss*", L"m*i*s*i", L"*p?i",
    L"mississipp?", L"*.gz", L"*.tar.gz", L"v1.*", L"v?.?.?.*", L".", L"..", L"...", L"*..*", L".?",
    L"?.", L"??.", L"*.*.", L"*.*.*.*", L"*.", L".*.*", L"abc.txt.", L"abc.txt..", L"abc .txt",
    L"abc.txt ", L"a*.", L"*a.", L"<", L">", L"\"", L"*<", L"a<", L"abc.tx\"", L"ab>",
    L">>", L"a>", L"a>>", L">.txt", L"t.tx>", L"t.t>t", L"<.txt", L"*>", L"abc\"txt", L"abc.t<",
    L"\u03a3*", L"\u03c3*", L"*\u03a3.txt", L"*\u03c2.txt", L"?\u038a*", L"?\u03af*", L"*\u03a5\u03a6*",
    L"\u00b5*", L"\u039c*", L"\u03bc*", L"\u0130.txt", L"\u00c4\u00d6\u00dc*", L"\u00c9*", L"\u00e9*",
    L"s.dat", L"S.DAT", L"?.dat", L" ", L"  ", L"abc.txt. .", L"abc.txt .", L"*. ", L"t.txt  ", L"? ",
    L"?? .", L"abc. ", L".txt", L"txt",
};

std::wstring JoinPath(const std::wstring& directory, const std::wstring& name) {
  return directory + L"\\" + name;
}

std::string Utf8(const std::wstring& text) {
  // WideCharToMultiByte treats a length of 0 as an error, and short names are often empty.
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

using pallwick::win32::FindHandle;

// The names the platform lists for `pattern`, with their short names; false and the error when
// the platform refuses the pattern.
bool List(const std::wstring& directory, const std::wstring& pattern,
          std::map<std::wstring, std::wstring>& found, DWORD& error) {
  // Entries are added to found without clearing it, so the caller passes an empty map.
  WIN32_FIND_DATAW data;
  FindHandle find(FindFirstFileW(JoinPath(directory, pattern).c_str(), &data));
  if (!find) {
    error = GetLastError();
    // Finding nothing is a valid answer: the result is true and found gains no entry. The caller
    // should read error only after false.
    return error == ERROR_FILE_NOT_FOUND;
  }
  // FindFirstFileW has already filled data with the first match, so it is stored before the next
  // one is asked for.
  do {
    found[data.cFileName] = data.cAlternateFileName;
  } while (FindNextFileW(find.get(), &data));
  return true;
}

}  // namespace

int main() {
  // In text mode each line feed would be written as a carriage return and line feed; binary mode
  // keeps the bytes as printed.
  _setmode(_fileno(stdout), _O_BINARY);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The temporary path ends in a backslash, so the name is appended directly. The process id keeps
  // runs that overlap apart.
  const std::wstring directory = std::wstring(temp) + L"pallwick-wildcards-" +
                                 std::to_wstring(GetCurrentProcessId());
  // This also fails when the directory exists already, so the listings cannot pick up files left
  // by something else.
  if (!CreateDirectoryW(directory.c_str(), nullptr)) {
    std::fprintf(stderr, "cannot create the directory (%lu)\n", GetLastError());
    return 1;
  }
  int status = 0;
  for (const wchar_t* name : kNames) {
    HANDLE file = CreateFileW(JoinPath(directory, name).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "cannot create %s (%lu)\n", Utf8(name).c_str(), GetLastError());
      // One name that cannot be created does not end the run: the others are still recorded, and
      // the exit code becomes 1.
      status = 1;
      continue;
    }
    CloseHandle(file);
  }

  // The rows are built from what the platform lists and not from kNames, so a name that could not
  // be created has none. The map puts them in the order of its keys.
  std::map<std::wstring, std::wstring> everything;
  DWORD error = 0;
  List(directory, L"*", everything, error);
  std::printf("# name\tshort name\tpattern\tmatches (FindFirstFileW, %zu names)\n", everything.size());
  for (const wchar_t* pattern : kPatterns) {
    // A new map for each pattern keeps matches of the previous one from counting again.
    std::map<std::wstring, std::wstring> found;
    if (!List(directory, pattern, found, error)) {
      std::printf("# refused\t%s\t%lu\n", Utf8(pattern).c_str(), error);
      continue;
    }
    // Both maps are keyed by names as the platform spelled them, so a plain lookup decides between
    // 1 and 0.
    for (const auto& [name, short_name] : everything) {
      std::printf("%s\t%s\t%s\t%d\n", Utf8(name).c_str(), Utf8(short_name).c_str(),
                  Utf8(pattern).c_str(), found.count(name) ? 1 : 0);
    }
  }

  for (const auto& [name, unused] : everything)
    if (name != L"." && name != L"..") DeleteFileW(JoinPath(directory, name).c_str());
  // Only an empty directory can be removed, so the files have to go first.
  RemoveDirectoryW(directory.c_str());
  return status;
}
