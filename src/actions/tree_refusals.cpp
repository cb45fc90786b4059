/*
 * Answers with an error for a request that must not start, or with nothing when it may. Tests for
 * the current directory read the path as given; the other checks work on what the writer resolves,
 * and a path it cannot resolve is refused with the writer's own error.
 */
#include "actions/tree_refusals.h"

#include "component/base/failures.h"

namespace pallwick::actions {

namespace {
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// A lone separator is kept, so "/" does not become empty.
std::u16string_view WithoutTrailingSeparators(std::u16string_view path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.remove_suffix(1);
  return path;
}

ErrorRecord Refused(std::u16string_view why, const Text& path) {
  ErrorRecord error{failure::kInvalidArgument, Text(why), Text(kErrorSource)};
  if (!path.empty()) error.description += u": " + path;
  return error;
}

// Empty, or the current directory however it is written.
bool IsCurrentDirectory(const Text& path) {
  std::u16string_view rest = path;
  while (!rest.empty() && (rest.front() == u' ')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == u' ' || IsSeparator(rest.back()))) rest.remove_suffix(1);
  return rest.empty() || rest == u".";
}
}  // namespace

bool Within(const Text& inner, const Text& outer, const DirectoryReader& folding) {
  const std::u16string_view in = WithoutTrailingSeparators(inner);
  const std::u16string_view out = WithoutTrailingSeparators(outer);
  if (in.size() < out.size() || !folding.EqualIgnoringCase(in.substr(0, out.size()), out)) return false;
  // A matching prefix is not enough: "C:\data2" against "C:\data" has "2" next and fails, while
  // "C:\data\x" has a separator there. Equal sizes are answered first, which keeps the index in
  // range.
  return in.size() == out.size() || IsSeparator(out.back()) || IsSeparator(in[out.size()]);
}

std::optional<ErrorRecord> RefusedTransfer(TreeWriter& writer, const DirectoryReader& folding, const Text& root,
                                           const Text& destination, bool purge) {
  if (purge && IsCurrentDirectory(destination))
    return Refused(u"A mirror's destination cannot be empty or the current directory", destination);
  Outcome<Text> from = writer.ResolvedLocation(root);
  if (!from) return from.error();
  Outcome<Text> to = writer.ResolvedLocation(destination);
  if (!to) return to.error();
  if (Within(to.value(), from.value(), folding))
    return Refused(u"The destination is the root or lies inside it", destination);
  // With root D:\a\b and destination D:\a, the purge would work on a folder that holds the source
  // itself.
  if (purge && Within(from.value(), to.value(), folding))
    return Refused(u"A mirror's root cannot lie inside its destination", root);
  if (purge) return writer.ProtectedFolder(to.value());
  return std::nullopt;
}

std::optional<ErrorRecord> RefusedCleaning(TreeWriter& writer, const Text& root) {
  if (IsCurrentDirectory(root)) return Refused(u"The root of a delete cannot be empty or the current directory", root);
  Outcome<Text> resolved = writer.ResolvedLocation(root);
  if (!resolved) return resolved.error();
  return writer.ProtectedFolder(resolved.value());
}

}  // namespace pallwick::actions
