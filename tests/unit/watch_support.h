#pragma once
// What the watch suites share: a watched tree under C:\t in the in-memory reader, the notices a test
// delivers, files a test holds open, a clock the test moves, and the changes handed out, described.

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "changes_support.h"
#include "watch/watcher.h"

namespace pallwick::testing {

class DeliveredNotices final : public NoticeSource {
 public:
  std::vector<Notice> Take() override { return std::exchange(queued, {}); }
  bool Renew() override { return renewable; }
  std::vector<Notice> queued;
  bool renewable = true;
};

class HeldOpen final : public OpenCheck {
 public:
  bool OpensForReading(const Text& path) override { return held.count(path) == 0; }
  std::set<Text> held;  // full paths a writer holds with no sharing
};

inline std::string Narrowed(const Text& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// "kind path", paths without the root's "C:\t\", and " <- old path" for a move.
inline std::string Described(const changes::Change& change) {
  const auto below = [](const Text& path) { return Narrowed(path.substr(5)); };
  std::string text = Narrowed(Text(changes::KindName(change.kind))) + " " + below(change.path);
  if (change.old_path != change.path) text += " <- " + below(change.old_path);
  return text;
}

struct WatchRig {
  WatchRig() {
    memory.RecordFacts(true);
    memory.AddDirectory(u"C:\\t");
  }

  static watch::WatchSettings Settings() {
    watch::WatchSettings settings;
    settings.walk.kind = scan::kind::kFiles;
    settings.settle_ms = 1000;
    settings.rescan_ms = 0;
    return settings;
  }

  watch::Watcher& Start(watch::WatchSettings settings = Settings()) {
    watcher = std::make_unique<watch::Watcher>(
        watch::WatchPorts{reader, clock, identities, notices, opens}, settings, u"C:\\t");
    if (Status started = watcher->Start(); !started) ADD_FAILURE() << "the watch did not start";
    return *watcher;
  }

  // A file as a writer leaves it, with the notice the platform gives, unless `noticed` is false.
  void Write(const Text& below, std::int64_t size, std::uint64_t id, bool noticed = true) {
    memory.AddFile(u"C:\\t\\" + below, size, attribute::kArchive, Date{static_cast<double>(clock.now_ms) / 1000});
    identities.ids[u"C:\\t\\" + below] = FileIdentity{1, id};
    if (noticed) Notice(below);
  }
  void Remove(const Text& below, bool noticed = true) {
    memory.Remove(u"C:\\t\\" + below);
    if (noticed) Notice(below);
  }
  // A rename: the same file, with its ID, under another name.
  void Rename(const Text& from, const Text& to, bool noticed = true) {
    const Text full = u"C:\\t\\" + from;
    memory.AddFile(u"C:\\t\\" + to, memory.LengthOf(full), attribute::kArchive, memory.ReadModified(full).value());
    identities.ids[u"C:\\t\\" + to] = identities.ids[full];
    memory.Remove(full);
    if (noticed) notices.queued.push_back({NoticeKind::kTouched, to, from});
  }
  void Notice(const Text& below) { notices.queued.push_back({NoticeKind::kTouched, below, {}}); }

  // Moves the clock on by `ms` in steps of `step_ms`, advancing the watcher at each, and describes
  // what it handed out meanwhile, in order.
  std::vector<std::string> After(std::uint64_t ms, std::uint64_t step_ms = 100) {
    std::vector<std::string> described;
    const auto advance = [&] {
      watcher->Advance();
      for (const changes::Change& change : watcher->Take()) described.push_back(Described(change));
    };
    for (std::uint64_t passed = 0; passed < ms; passed += step_ms) {
      advance();
      clock.now_ms += step_ms;
    }
    advance();
    return described;
  }

  MemoryReader memory;
  RefusingReader reader{memory};
  SteppingClock clock;
  HandedIdentities identities;
  DeliveredNotices notices;
  HeldOpen opens;
  std::unique_ptr<watch::Watcher> watcher;
};

}  // namespace pallwick::testing
