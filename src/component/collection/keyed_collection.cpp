#include "component/collection/keyed_collection.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "component/base/failures.h"
#include "component/collection/key_index.h"
#include "component/collection/listed_paths.h"
#include "component/collection/numbered.h"
#include "component/collection/room.h"
#include "component/names/case_folding.h"

namespace pallwick {

namespace {

// Slots live in blocks of about kBlock; a Fenwick tree over the block sizes finds the block that
// holds a position in O(log n). Appending grows only the last block, whose Fenwick node is the last
// one and so the only one to update.
constexpr std::size_t kBlock = 256;

// Whether directory + "\" + name folds to `folded`.
bool FoldsTo(const ListedPaths::Parts& parts, std::u16string_view folded) {
  const std::size_t split = parts.directory.size();
  if (folded.size() != split + 1 + parts.name.size() || folded[split] != u'\\') return false;
  auto same = [](std::u16string_view text, std::u16string_view folded_text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (FoldKeyLetter(text[i]) != folded_text[i]) return false;
    return true;
  };
  return same(parts.directory, folded) && same(parts.name, folded.substr(split + 1));
}

}  // namespace

struct KeyedCollection::Impl {
  explicit Impl(std::size_t most_entries) : most(most_entries) {}

  struct Block;
  // What a client added (any value, any key), and a listed path the arena of names cannot hold.
  struct Element {
    Value value;
    std::optional<Text> key;  // folded
    Block* block = nullptr;
  };
  // A listed path keyed by itself: its key is its text, folded when compared.
  struct KeyedPath {
    ListedPaths::Entry path;
    Block* block;
    std::uint32_t hash;  // of the key
  };
  // A listed path (ListedPaths::Entry), or, with kElement or kKeyedPath as its directory, the element
  // or keyed path numbered `name`.
  using Slot = ListedPaths::Entry;
  static constexpr std::uint32_t kElement = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::uint32_t kKeyedPath = kElement - 1;
  static_assert(kKeyedPath >= ListedPaths::kDirectoryLimit);
  // The key index numbers an element as it is numbered, a keyed path with kKeyedBit added.
  static constexpr std::uint32_t kKeyedBit = std::uint32_t{1} << 31;
  static constexpr std::uint32_t kNumbers = KeyIndex::kNumberLimit - kKeyedBit;  // in each table
  struct Block {
    std::vector<Slot> slots;
    std::size_t index = 0;  // 0-based place among the blocks
  };

  std::vector<std::unique_ptr<Block>> blocks;
  std::vector<std::size_t> fenwick{0};  // 1-based over blocks
  Numbered<std::unique_ptr<Element>> elements;  // null where an element was removed
  Numbered<KeyedPath> keyed_paths;
  ListedPaths paths;
  KeyIndex keys;
  const std::size_t most;  // entries
  std::size_t count = 0;
  std::size_t empty_blocks = 0;  // emptied blocks are dropped in one go, not one rebuild each

  // ---- the Fenwick tree ----
  void Grow(std::size_t block, std::ptrdiff_t delta) {
    for (std::size_t i = block + 1; i < fenwick.size(); i += i & (~i + 1)) fenwick[i] += delta;
  }
  std::size_t Before(std::size_t block) const {  // slots in the blocks before `block`
    std::size_t sum = 0;
    for (std::size_t i = block; i > 0; i -= i & (~i + 1)) sum += fenwick[i];
    return sum;
  }
  void Rebuild() {  // throws nothing while the tree has room for every block
    fenwick.assign(blocks.size() + 1, 0);
    for (std::size_t i = 1; i <= blocks.size(); ++i) {
      blocks[i - 1]->index = i - 1;
      fenwick[i] += blocks[i - 1]->slots.size();
      const std::size_t up = i + (i & (~i + 1));
      if (up <= blocks.size()) fenwick[up] += fenwick[i];
    }
  }
  // The block holding the 0-based position `at` and the position within it.
  std::pair<Block*, std::size_t> Find(std::size_t at) const {
    std::size_t node = 0;
    std::size_t step = 1;
    while (step * 2 < fenwick.size()) step *= 2;
    for (; step > 0; step /= 2)
      if (node + step < fenwick.size() && fenwick[node + step] <= at) {
        node += step;
        at -= fenwick[node];
      }
    return {blocks[node].get(), at};
  }
  // The 0-based position of `slot`, which `block` holds.
  std::size_t PositionOf(Slot slot, const Block& block) const {
    std::size_t within = 0;
    while (block.slots[within].directory != slot.directory || block.slots[within].name != slot.name) ++within;
    return Before(block.index) + within;
  }
  static bool IsElement(Slot slot) { return slot.directory == kElement; }
  static bool IsKeyedPath(Slot slot) { return slot.directory == kKeyedPath; }
  Element& ElementOf(Slot slot) const { return *elements[slot.name]; }
  // Where the path a slot stands for lies, when it is a listed path, keyed or not.
  std::optional<ListedPaths::Entry> ListedPathOf(Slot slot) const {
    if (IsElement(slot)) return std::nullopt;
    return IsKeyedPath(slot) ? keyed_paths[slot.name].path : slot;
  }

  // ---- keys ----
  // The key index's number for a slot, and back.
  static std::uint32_t KeyNumberOf(Slot slot) { return IsKeyedPath(slot) ? slot.name | kKeyedBit : slot.name; }
  static Slot SlotOf(std::uint32_t key_number) {
    if (key_number & kKeyedBit) return Slot{kKeyedPath, key_number & ~kKeyedBit};
    return Slot{kElement, key_number};
  }
  // The slot whose key is `folded`, or nothing.
  std::optional<Slot> FindKey(const Text& folded, std::uint32_t hash) const {
    const std::optional<std::uint32_t> found = keys.Find(hash, [&](std::uint32_t key_number) {
      const Slot slot = SlotOf(key_number);
      if (IsElement(slot)) return *ElementOf(slot).key == folded;
      return FoldsTo(paths.PartsOf(keyed_paths[slot.name].path), folded);
    });
    if (!found) return std::nullopt;
    return SlotOf(*found);
  }
  const Block& BlockOf(Slot slot) const {
    return IsElement(slot) ? *ElementOf(slot).block : *keyed_paths[slot.name].block;
  }

  // ---- changes ----
  // Each change makes room for itself first and then changes what it must, which throws nothing, so
  // memory running out in one leaves the collection as it was.

  // Room for one more slot at the 0-based position `at`, and what InsertAt then needs. A collection
  // that holds the most entries it may has none, as when memory is short.
  void MakeRoom(std::size_t at) {
    if (count >= most) throw std::bad_alloc();
    if (at == count) {
      if (!blocks.empty() && blocks.back()->slots.size() < kBlock) {
        RoomFor(blocks.back()->slots, blocks.back()->slots.size() + 1);
      } else {
        RoomFor(blocks, blocks.size() + 1);
        RoomFor(fenwick, fenwick.size() + 1);
        auto block = std::make_unique<Block>();
        block->slots.reserve(kBlock);
        block->index = blocks.size();
        blocks.push_back(std::move(block));
        // A new last node covers the blocks (i - lowbit(i), i]; all but the new one are full sums already.
        const std::size_t i = blocks.size();
        fenwick.push_back(Before(i - 1) - Before(i - (i & (~i + 1))));
        ++empty_blocks;
      }
      return;
    }
    auto [block, within] = Find(at);
    RoomFor(block->slots, block->slots.size() + 1);
    if (block->slots.size() + 1 < 2 * kBlock) return;
    // The block splits in two on this insert.
    RoomFor(blocks, blocks.size() + 1);
    RoomFor(fenwick, blocks.size() + 2);
    spare = std::make_unique<Block>();
    spare->slots.reserve(kBlock + 1);
  }
  // Throws nothing after MakeRoom(at).
  void InsertAt(std::size_t at, Slot slot) {
    if (at == count) {
      Block& last = *blocks.back();
      if (last.slots.empty()) --empty_blocks;
      Attach(slot, last);
      last.slots.push_back(slot);
      Grow(last.index, 1);
      ++count;
      return;
    }
    auto [block, within] = Find(at);
    Attach(slot, *block);
    block->slots.insert(block->slots.begin() + static_cast<std::ptrdiff_t>(within), slot);
    ++count;
    if (block->slots.size() < 2 * kBlock) return Grow(block->index, 1);
    std::unique_ptr<Block> second = std::move(spare);
    second->slots.assign(block->slots.begin() + kBlock, block->slots.end());
    block->slots.resize(kBlock);
    for (Slot moved : second->slots) Attach(moved, *second);
    blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(block->index) + 1, std::move(second));
    Rebuild();
  }
  void Attach(Slot slot, Block& block) {
    if (IsElement(slot)) ElementOf(slot).block = &block;
    if (IsKeyedPath(slot)) keyed_paths[slot.name].block = &block;
  }

  // A removed element's value may be a client's object, whose release runs client code: it goes
  // once the collection is whole again.
  void EraseAt(std::size_t at) {
    std::unique_ptr<Element> gone;
    auto [block, within] = Find(at);
    auto doomed = block->slots.begin() + static_cast<std::ptrdiff_t>(within);
    if (IsElement(*doomed)) gone = Forget(*doomed);
    if (IsKeyedPath(*doomed)) keys.Drop(KeyNumberOf(*doomed), keyed_paths.Take(doomed->name).hash);
    block->slots.erase(doomed);
    --count;
    Grow(block->index, -1);
    if (count == 0) return Clear();
    if (!block->slots.empty() || 2 * ++empty_blocks <= blocks.size()) return;
    // An empty block counts 0, so Find passes over it; once they are half of all blocks they go.
    std::erase_if(blocks, [](const std::unique_ptr<Block>& b) { return b->slots.empty(); });
    empty_blocks = 0;
    Rebuild();
  }
  std::unique_ptr<Element> Forget(Slot slot) {
    std::unique_ptr<Element> gone = elements.Take(slot.name);
    if (gone->key) keys.Drop(slot.name, KeyIndex::HashOf(*gone->key));
    return gone;
  }
  // An empty list gives back its paths' arena and its tables. Removing needs no memory: a Fenwick
  // tree that cannot be moved to a smaller table keeps its larger one.
  void Clear() {
    std::vector<std::unique_ptr<Block>> gone_blocks;
    gone_blocks.swap(blocks);
    fenwick.assign(1, 0);
    try {
      fenwick.shrink_to_fit();
    } catch (const std::bad_alloc&) {
    }
    elements.Clear();
    keyed_paths.Clear();
    paths.Clear();
    keys.Clear();
    empty_blocks = 0;
  }

  // The 0-based position an index names, or why it names none.
  Outcome<std::size_t> Locate(const CollectionIndex& index) const {
    if (const auto* position = std::get_if<std::int32_t>(&index)) {
      if (*position < 1 || static_cast<std::size_t>(*position) > count) return Failure(failure::kSubscriptOutOfRange);
      return static_cast<std::size_t>(*position - 1);
    }
    const Text folded = FoldKeyCase(std::get<Text>(index));
    const std::optional<Slot> found = FindKey(folded, KeyIndex::HashOf(folded));
    if (!found) return Failure(failure::kInvalidArgument);
    return PositionOf(*found, BlockOf(*found));
  }

  Value ValueAt(std::size_t at) const {
    auto [block, within] = Find(at);
    const Slot slot = block->slots[within];
    if (const std::optional<ListedPaths::Entry> path = ListedPathOf(slot)) return Value(paths.PathOf(*path));
    return ElementOf(slot).value;
  }

  std::unique_ptr<Block> spare;  // the second half of a block that splits, made before the split
};

KeyedCollection::KeyedCollection(std::int32_t most_entries)
    : impl_(std::make_unique<Impl>(static_cast<std::size_t>(std::max(most_entries, 0)))) {}
KeyedCollection::~KeyedCollection() = default;

Status KeyedCollection::Insert(Value item, const std::optional<Text>& key,
                               const std::optional<CollectionIndex>& before,
                               const std::optional<CollectionIndex>& after) {
  if (before && after) return Failure(failure::kInvalidArgument);
  std::size_t at = impl_->count;
  if (before || after) {
    Outcome<std::size_t> target = impl_->Locate(before ? *before : *after);
    if (!target) return target.error();
    at = target.value() + (after ? 1 : 0);
  }
  auto element = std::make_unique<Impl::Element>();
  element->value = std::move(item);
  std::uint32_t hash = 0;
  if (key) {
    element->key = FoldKeyCase(*key);
    hash = KeyIndex::HashOf(*element->key);
    if (impl_->FindKey(*element->key, hash)) return Failure(failure::kDuplicateKey);
    impl_->keys.MakeRoom();
  }
  const std::uint32_t number = impl_->elements.Reserve(Impl::kNumbers);
  impl_->MakeRoom(at);
  const bool keyed = element->key.has_value();
  impl_->elements.Place(number, std::move(element));
  impl_->InsertAt(at, Impl::Slot{Impl::kElement, number});
  if (keyed) impl_->keys.Add(number, hash);
  return Succeeded();
}

Status KeyedCollection::AddListedPath(const Text& directory, const Text& name) {
  impl_->MakeRoom(impl_->count);
  if (std::optional<ListedPaths::Entry> kept = impl_->paths.Keep(directory, name)) {
    impl_->InsertAt(impl_->count, *kept);
    return Succeeded();
  }
  return Collection::AddListedPath(directory, name);  // as an element of its own
}

Status KeyedCollection::AddPathKeyedByItself(const Text& path) {
  const std::size_t split = path.rfind(u'\\');
  if (split == Text::npos) return Collection::AddPathKeyedByItself(path);
  const Text folded = FoldKeyCase(path);
  const std::uint32_t hash = KeyIndex::HashOf(folded);
  if (impl_->FindKey(folded, hash)) return Failure(failure::kDuplicateKey);
  impl_->keys.MakeRoom();
  const std::uint32_t number = impl_->keyed_paths.Reserve(Impl::kNumbers);
  impl_->MakeRoom(impl_->count);
  const std::u16string_view whole(path);
  const std::optional<ListedPaths::Entry> kept = impl_->paths.Keep(whole.substr(0, split), whole.substr(split + 1));
  if (!kept) return Collection::AddPathKeyedByItself(path);  // as an element of its own
  impl_->keyed_paths.Place(number, Impl::KeyedPath{*kept, nullptr, hash});
  const Impl::Slot slot{Impl::kKeyedPath, number};
  impl_->InsertAt(impl_->count, slot);
  impl_->keys.Add(Impl::KeyNumberOf(slot), hash);
  return Succeeded();
}

Outcome<Value> KeyedCollection::Get(const CollectionIndex& index) const {
  Outcome<std::size_t> at = impl_->Locate(index);
  if (!at) return at.error();
  return impl_->ValueAt(at.value());
}

std::optional<ListedPaths::Parts> KeyedCollection::ListedPathAt(std::int32_t position) const {
  if (position < 1 || static_cast<std::size_t>(position) > impl_->count) return std::nullopt;
  auto [block, within] = impl_->Find(static_cast<std::size_t>(position - 1));
  const std::optional<ListedPaths::Entry> path = impl_->ListedPathOf(block->slots[within]);
  if (!path) return std::nullopt;
  return impl_->paths.PartsOf(*path);
}

Status KeyedCollection::Erase(const CollectionIndex& index) {
  Outcome<std::size_t> at = impl_->Locate(index);
  if (!at) return at.error();
  impl_->EraseAt(at.value());
  return Succeeded();
}

std::int32_t KeyedCollection::Size() const { return static_cast<std::int32_t>(impl_->count); }

Status KeyedCollection::Add(Value item, const std::optional<Text>& key) {
  return Insert(std::move(item), key, std::nullopt, std::nullopt);
}
Outcome<Value> KeyedCollection::Item(std::int32_t position) { return Get(position); }
Outcome<std::int32_t> KeyedCollection::Count() { return Size(); }
Status KeyedCollection::Remove(std::int32_t position) { return Erase(position); }

}  // namespace pallwick
