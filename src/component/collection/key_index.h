#pragma once
// The index from keys to the entries of a keyed collection: open addressing over one array of
// (hash, entry) slots. Finding, adding and dropping a key touch one slot in the common case, and
// dropping one compares no text, so emptying a list of a million keyed entries does not wait on the
// memory for every removal as a table of linked nodes does.

#include <cstddef>
#include <functional>
#include <new>
#include <vector>

#include "component/base/outcome.h"

namespace pallwick {

// Entry holds its key, already folded, as `std::optional<Text> key`; the index keeps only pointers,
// and an entry stays where it is while it is indexed.
template <class Entry>
class KeyIndex {
 public:
  // The entry whose key is `key`, or null.
  Entry* Find(const Text& key) const {
    if (slots_.empty()) return nullptr;
    const std::size_t hash = HashOf(key);
    for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      const Slot& slot = slots_[i];
      if (slot.IsFree()) return nullptr;
      if (slot.entry && slot.hash == hash && *slot.entry->key == key) return slot.entry;
    }
  }

  // Room for one more key; throws std::bad_alloc, changing nothing, when memory is short.
  void MakeRoom() {
    if (2 * (live_ + erased_ + 1) > slots_.size()) Rebuild();
  }

  // Indexes `entry`, whose key must not be indexed yet; throws nothing after MakeRoom.
  void Add(Entry* entry) {
    MakeRoom();
    Place(entry, HashOf(*entry->key));
    ++live_;
  }

  // Forgets `entry`; nothing when it is not indexed. Throws nothing.
  void Drop(const Entry* entry) {
    if (slots_.empty()) return;
    for (std::size_t i = HashOf(*entry->key) & Mask(); !slots_[i].IsFree(); i = (i + 1) & Mask()) {
      if (slots_[i].entry != entry) continue;
      slots_[i] = Slot{nullptr, kErased};
      --live_;
      ++erased_;
      // An emptied list gives its table back; when memory is too short for the smaller table, the
      // larger one serves as well.
      if (8 * live_ < slots_.size() && slots_.size() > kSmallest) {
        try {
          Rebuild();
        } catch (const std::bad_alloc&) {
        }
      }
      return;
    }
  }

 private:
  // A free slot ends every search; an erased one is passed over. At most half of the slots are in
  // use or erased, so a search always meets a free one.
  static constexpr std::size_t kSmallest = 16;
  static constexpr std::size_t kFree = 0;
  static constexpr std::size_t kErased = 1;
  struct Slot {
    Entry* entry = nullptr;
    std::size_t hash = kFree;  // of the entry's key; kFree or kErased when there is no entry
    bool IsFree() const { return entry == nullptr && hash == kFree; }
  };

  static std::size_t HashOf(const Text& key) { return std::hash<Text>{}(key); }
  std::size_t Mask() const { return slots_.size() - 1; }

  void Place(Entry* entry, std::size_t hash) {
    std::size_t i = hash & Mask();
    while (slots_[i].entry || slots_[i].hash == kErased) i = (i + 1) & Mask();
    slots_[i] = Slot{entry, hash};
  }

  // Grows or shrinks to at most a third in use, dropping the erased slots.
  void Rebuild() {
    std::size_t size = kSmallest;
    while (size < 3 * (live_ + 1)) size *= 2;
    std::vector<Slot> old(size);
    old.swap(slots_);
    erased_ = 0;
    for (const Slot& slot : old)
      if (slot.entry) Place(slot.entry, slot.hash);
  }

  std::vector<Slot> slots_;
  std::size_t live_ = 0;
  std::size_t erased_ = 0;
};

}  // namespace pallwick
