#pragma once
// The index from keys to the entries of a keyed collection: open addressing over one array of
// (entry number, hash) slots, 8 bytes each. Finding, adding and dropping a key touch one slot in the
// common case, and dropping one compares no text, so emptying a list of a million keyed entries does
// not wait on the memory for every removal as a table of linked nodes does. The index holds no text:
// whoever asks says whether an entry with the right hash has the key sought, so an entry's key may be
// kept in whatever form suits it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

namespace pallwick {

class KeyIndex {
 public:
  // Entry numbers are below this.
  static constexpr std::uint32_t kNumberLimit = std::numeric_limits<std::uint32_t>::max() - 1;

  // The hash of a key, already folded.
  static std::uint32_t HashOf(std::u16string_view key) {
    return static_cast<std::uint32_t>(std::hash<std::u16string_view>{}(key));
  }

  // The number of the entry whose key hashes to `hash` and for which `is_key(number)` holds, or nothing.
  template <class IsKey>
  std::optional<std::uint32_t> Find(std::uint32_t hash, IsKey is_key) const {
    if (slots_.empty()) return std::nullopt;
    for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      const Slot& slot = slots_[i];
      if (slot.IsFree()) return std::nullopt;
      if (slot.hash == hash && slot.number < kNumberLimit && is_key(slot.number)) return slot.number;
    }
  }

  // Room for one more key; throws std::bad_alloc, changing nothing, when memory is short.
  void MakeRoom() {
    if (2 * (live_ + erased_ + 1) > slots_.size()) Rebuild();
  }

  // Indexes the entry `number`, whose key hashes to `hash` and is not indexed yet; throws nothing
  // after MakeRoom.
  void Add(std::uint32_t number, std::uint32_t hash) {
    MakeRoom();
    Place(Slot{number, hash});
    ++live_;
  }

  // Gives the table back, once every key has been dropped.
  void Clear() {
    slots_ = std::vector<Slot>();
    live_ = 0;
    erased_ = 0;
  }

  // Forgets the entry `number`, whose key hashes to `hash`; nothing when it is not indexed. Throws
  // nothing.
  void Drop(std::uint32_t number, std::uint32_t hash) {
    if (slots_.empty()) return;
    for (std::size_t i = hash & Mask(); !slots_[i].IsFree(); i = (i + 1) & Mask()) {
      if (slots_[i].number != number) continue;
      slots_[i] = Slot{kErased, 0};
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
  static constexpr std::uint32_t kFree = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::uint32_t kErased = kNumberLimit;
  struct Slot {
    std::uint32_t number = kFree;  // or kFree, or kErased
    std::uint32_t hash = 0;
    bool IsFree() const { return number == kFree; }
  };

  std::size_t Mask() const { return slots_.size() - 1; }

  void Place(Slot slot) {
    std::size_t i = slot.hash & Mask();
    while (!slots_[i].IsFree()) i = (i + 1) & Mask();
    slots_[i] = slot;
  }

  // Grows or shrinks to at most a third in use, dropping the erased slots.
  void Rebuild() {
    std::size_t size = kSmallest;
    while (size < 3 * (live_ + 1)) size *= 2;
    std::vector<Slot> old(size);
    old.swap(slots_);
    erased_ = 0;
    for (const Slot& slot : old)
      if (slot.number < kNumberLimit) Place(slot);
  }

  std::vector<Slot> slots_;
  std::size_t live_ = 0;
  std::size_t erased_ = 0;
};

}  // namespace pallwick
