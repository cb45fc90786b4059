/*
 * Supplies the expected operation tables that the tests compare with what the DLL publishes. Each
 * table is a function-local static, built on the first call and returned by reference, so callers
 * share one copy that stays valid until the program ends. The positions refer to the same slots as
 * the structs in layout.h, so the two have to change together.
 */
#include "published_table.h"

namespace e2e {

namespace {
constexpr INVOKEKIND kGet = INVOKE_PROPERTYGET;
constexpr INVOKEKIND kPut = INVOKE_PROPERTYPUT;
constexpr INVOKEKIND kPutRef = INVOKE_PROPERTYPUTREF;
constexpr INVOKEKIND kMethod = INVOKE_FUNC;
}  // namespace

const std::vector<PublishedMember>& TricksMembers() {
  // Rows of one property share a dispid and differ in kind, so a lookup needs both: 0x40030000 is
  // position 1 as a get and position 3 as a putref. Positions 2, 5 and 8 have no row, which means
  // a row's index in the vector is not its position. The retval is listed as the last parameter
  // but has no entry among the names: CopyFile has three parameters and two names. Property rows
  // leave the names empty.
  static const std::vector<PublishedMember> members = {
      {1, L"DirList", 0x40030000, kGet, {L"retval Collection**"}, {}},
      {3, L"DirList", 0x40030000, kPutRef, {L"in Collection*"}, {}},
      {4, L"FileList", 0x40030001, kGet, {L"retval Collection**"}, {}},
      {6, L"FileList", 0x40030001, kPutRef, {L"in Collection*"}, {}},
      {7, L"ThisItem", 0x40030006, kGet, {L"retval _ItemDesc**"}, {}},
      {9, L"ThisItem", 0x40030006, kPutRef, {L"in _ItemDesc*"}, {}},
      {10, L"ErrorNum", 0x40030007, kGet, {L"retval I2*"}, {}},
      {11, L"ErrorNum", 0x40030007, kPut, {L"in I2"}, {}},
      {12, L"ErrorDesc", 0x40030008, kGet, {L"retval BSTR*"}, {}},
      {13, L"ErrorDesc", 0x40030008, kPut, {L"in BSTR"}, {}},
      {14, L"ErrorSrc", 0x40030009, kGet, {L"retval BSTR*"}, {}},
      {15, L"ErrorSrc", 0x40030009, kPut, {L"in BSTR"}, {}},
      {16, L"CleanDirList", 0x60030001, kMethod, {L"retval VARIANT*"}, {}},
      {17, L"CleanFileList", 0x60030002, kMethod, {L"retval VARIANT*"}, {}},
      {18, L"DirScanRecursive", 0x60030005, kMethod, {L"in/out VARIANT*", L"retval VARIANT*"}, {L"OrigPath"}},
      {19, L"DirScanSimple", 0x60030007, kMethod, {L"in/out VARIANT*", L"retval VARIANT*"}, {L"OrigPath"}},
      {20, L"RemoveFromDirList", 0x60030008, kMethod, {L"in/out VARIANT*", L"retval I2*"}, {L"str"}},
      {21, L"FileScanSimple", 0x60030009, kMethod, {L"in/out VARIANT*", L"in/out VARIANT*", L"retval VARIANT*"},
       {L"strDir", L"strFilter"}},
      {22, L"FileScanRecursive", 0x6003000A, kMethod, {L"in/out VARIANT*", L"in/out VARIANT*", L"retval VARIANT*"},
       {L"strDir", L"strFilter"}},
      {23, L"GetProperties", 0x6003000B, kMethod, {L"in/out VARIANT*", L"retval VARIANT*"}, {L"StrName"}},
      {24, L"CreateNewDirectory", 0x6003000C, kMethod, {L"in/out VARIANT*", L"retval VARIANT*"}, {L"strDirName"}},
      {25, L"IsExists", 0x6003000D, kMethod, {L"in/out VARIANT*", L"retval BOOL*"}, {L"strPath"}},
      {26, L"DeleteFromDisk", 0x6003000E, kMethod, {L"in/out VARIANT*", L"retval BOOL*"}, {L"strFiles"}},
      {27, L"CopyFile", 0x6003000F, kMethod, {L"in/out VARIANT*", L"in/out VARIANT*", L"retval BOOL*"},
       {L"dstFile", L"srcFile"}},
  };
  return members;
}

const std::vector<PublishedMember>& ItemDescMembers() {
  // The lambda runs once, when the static is initialized.
  static const std::vector<PublishedMember> members = [] {
    std::vector<PublishedMember> made;
    const wchar_t* names[] = {L"FullName", L"ItemSize", L"Attr", L"LastModified"};
    // Three rows per property, with positions and dispids derived from i: Attr (i = 2) gets
    // positions 7, 8 and 9, all with dispid 0x40030002. The order of the names above therefore
    // decides the numbers.
    for (int i = 0; i < 4; ++i) {
      const MEMBERID dispid = 0x40030000 + i;
      made.push_back({3 * i + 1, names[i], dispid, kGet, {L"retval VARIANT*"}, {}});
      // Unlike the short and BSTR properties of the other table, a VARIANT is assigned through a
      // pointer, hence the "*" in both assignment rows.
      made.push_back({3 * i + 2, names[i], dispid, kPut, {L"in VARIANT*"}, {}});
      made.push_back({3 * i + 3, names[i], dispid, kPutRef, {L"in VARIANT*"}, {}});
    }
    return made;
  }();
  return members;
}

}  // namespace e2e
