#pragma once
// A table whose entries keep their numbers while they live, so that a slot or a key can name an entry
// by a 32-bit number; a removed entry's number is taken by a later one.

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "component/collection/room.h"

namespace pallwick {

template <class Item>
class Numbered {
 public:
  // The number the next Place takes, with room for it. Throws std::bad_alloc, changing nothing, when
  // memory is short or the numbers below `limit` are all taken.
  std::uint32_t Reserve(std::uint32_t limit) {
    if (!free_.empty()) return free_.back();
    if (items_.size() >= limit) throw std::bad_alloc();
    RoomFor(items_, items_.size() + 1);
    return static_cast<std::uint32_t>(items_.size());
  }
  // Puts `item` under the number Reserve gave; throws nothing after it.
  void Place(std::uint32_t number, Item item) {
    if (!free_.empty() && free_.back() == number) {
      free_.pop_back();
      items_[number] = std::move(item);
    } else {
      items_.push_back(std::move(item));
    }
  }
  // Takes the item numbered `number` out. A number that cannot be noted for reuse is left unused:
  // removing needs no memory.
  Item Take(std::uint32_t number) {
    Item gone = std::move(items_[number]);
    try {
      free_.push_back(number);
    } catch (const std::bad_alloc&) {
    }
    return gone;
  }
  Item& operator[](std::uint32_t number) { return items_[number]; }
  const Item& operator[](std::uint32_t number) const { return items_[number]; }
  // Gives the table's memory back, once every item has been taken.
  void Clear() {
    items_ = std::vector<Item>();
    free_ = std::vector<std::uint32_t>();
  }

 private:
  std::vector<Item> items_;
  std::vector<std::uint32_t> free_;  // numbers whose items were taken
};

}  // namespace pallwick
