#pragma once
// A setting's assignment as every object family makes it: the client's value converted the platform's
// way (VariantChangeType), then checked by the core's own rule; a value that fails either is a failure
// naming the setting and what it takes, and the field keeps its old value.

#include <windows.h>
#include <oaidl.h>

#include <optional>
#include <string_view>
#include <vector>

#include "component/base/outcome.h"
#include "component/base/value.h"

namespace pallwick::automation::setting {

// Patterns separated by ';', kept as the client wrote them (`text`) and split (`patterns`).
Status Patterns(Text& text, std::vector<Text>& patterns, const VARIANT& value, std::u16string_view setting);
Status Whole(std::int32_t& field, const VARIANT& value, std::u16string_view setting, Status (*check)(std::int32_t));
Status Size(double& field, const VARIANT& value, std::u16string_view setting);
// Empty clears the bound; anything else must convert to a date.
Status Moment(std::optional<Date>& field, const VARIANT& value, std::u16string_view setting);
Status Switch(bool& field, const VARIANT& value, std::u16string_view setting);
// A path, or empty for none; an embedded NUL would have the platform act on another path (52).
Status Path(Text& field, const VARIANT& value, std::u16string_view setting);

}  // namespace pallwick::automation::setting
