#include "test_rig.h"

#include "component/base/failures.h"

namespace pallwick::testing {

Value OpaqueWithoutText() {
  return Value(Value::Opaque(std::make_shared<OpaqueText>(Failure(failure::kTypeMismatch))));
}

std::vector<Text> Rig::Texts(Collection& list) {
  std::vector<Text> texts;
  const std::int32_t count = list.Count().value();
  for (std::int32_t i = 1; i <= count; ++i) {
    Outcome<Value> item = list.Item(i);
    const Text* text = item.value().AsText();
    texts.push_back(text ? *text : Text(u"<not text>"));
  }
  return texts;
}

}  // namespace pallwick::testing
