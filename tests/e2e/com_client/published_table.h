#pragma once
// The published operation tables of _Tricks and _ItemDesc, as data: the type-library and the
// name-binding tests both read them.

#include <oaidl.h>

#include <vector>

namespace e2e {

struct PublishedMember {
  int position;  // in the operation table after the seven of IDispatch
  const wchar_t* name;
  MEMBERID dispid;
  INVOKEKIND kind;
  // Each parameter as "<flags> <type>": flags in, in/out or retval; a type as its VARTYPE name with one
  // "*" per pointer level, a user-defined type by its name.
  std::vector<const wchar_t*> parameters;
  std::vector<const wchar_t*> parameter_names;  // of the in and in/out parameters of a method
};

const std::vector<PublishedMember>& TricksMembers();
const std::vector<PublishedMember>& ItemDescMembers();

}  // namespace e2e
