// Path arguments: TrimSlash, the path-argument normalisation a Tricks object applies to what a
// client passed, and the joining of a directory, "\" and a name.

#include "fuzz_support.h"

namespace {

using namespace pallwick;

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

void CheckTrimSlash(const Text& original) {
  // TrimSlash changes its argument, so the original is kept to compare with.
  Text text = original;
  const Text result = TrimSlash(text);
  fuzz::Require(result == text, "TrimSlash answers the text it leaves in its argument");
  // What is left must be a prefix of the original, which also rules out a longer text.
  fuzz::Require(original.compare(0, text.size(), text) == 0, "TrimSlash only shortens");
  if (text.size() == original.size()) {
    fuzz::Require(original.empty() || !IsSeparator(original.back()), "a trailing separator is removed");
  } else {
    // Of two trailing separators one stays: "a//" becomes "a/".
    fuzz::Require(text.size() + 1 == original.size(), "at most one character is removed");
    fuzz::Require(IsSeparator(original.back()), "only \"/\" or \"\\\" is removed");
  }
}

void CheckNormalisation(const Value& original) {
  // A new rig for each value starts the event count at zero and the call log empty.
  fuzz::Surroundings rig;
  // An arbitrary number set beforehand tells an ErrorNum left alone from one that was written.
  rig.tricks.error_num = 1234;
  Value argument = original;
  rig.tricks.NormalisePathArgument(argument);
  // The expectation comes from the untouched original, since argument may have been rewritten by
  // now.
  const Outcome<Text> text_form = TextOf(original);
  if (text_form) {
    const Text* written = argument.AsText();
    fuzz::Require(written != nullptr, "the argument is written back as text");
    Text expected = text_form.value();
    TrimSlash(expected);
    fuzz::Require(*written == expected, "the written text is the text form less one separator");
    fuzz::Require(rig.events.count == 0 && rig.tricks.error_num == 1234, "a success records nothing");
  } else {
    fuzz::Require(argument == original, "a value without text form is left as it was");
    fuzz::Require(rig.events.count == 1, "a value without text form raises one event");
    fuzz::Require(rig.tricks.error_num == text_form.error().number, "ErrorNum is the conversion's failure");
  }
  fuzz::Require(rig.log.Calls().empty(), "normalising touches no file");
}

// Takes only texts and Null, for which AsText gives a null pointer. Null and "b" must join to
// "\b".
void CheckJoin(const Value& directory, const Value& name) {
  const Outcome<Text> joined = Join(directory, u"\\", name);
  fuzz::Require(joined.ok(), "texts and Null always join");
  const Text* left = directory.AsText();
  const Text* right = name.AsText();
  const Text expected = (left ? *left : Text()) + u"\\" + (right ? *right : Text());
  fuzz::Require(joined.value() == expected, "Null joins as the empty text, texts join unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  // The order of these reads fixes what a saved input means; changing it makes stored inputs
  // decode to other values.
  const Text path = fuzz::NextText(data, 64);
  CheckTrimSlash(path);
  // A text is checked in every run, and the next line adds a value of any kind, including those
  // without a text form.
  CheckNormalisation(path);
  CheckNormalisation(fuzz::NextValue(data, 32));
  const Value directory = data.ConsumeBool() ? Value(Null{}) : Value(path);
  const Value name = data.ConsumeBool() ? Value(Null{}) : Value(fuzz::NextText(data, 32));
  CheckJoin(directory, name);
  return 0;
}
