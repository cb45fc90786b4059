#include "component/collection/keyed_collection.h"

#include <vector>

#include "component/base/failures.h"
#include "component/collection/key_index.h"
#include "component/names/case_folding.h"

namespace pallwick {

namespace {

// Elements live in blocks of about kBlock; a Fenwick tree over the block sizes finds the block that
// holds a position in O(log n). Appending grows only the last block, whose Fenwick node is the last
// one and so the only one to update.
constexpr std::size_t kBlock = 256;

}  // namespace

struct KeyedCollection::Impl {
  struct Block;
  struct Element {
    Value value;
    std::optional<Text> key;  // folded
    Block* block = nullptr;
  };
  struct Block {
    std::vector<std::unique_ptr<Element>> elements;
    std::size_t index = 0;  // 0-based place among the blocks
  };

  std::vector<std::unique_ptr<Block>> blocks;
  std::vector<std::size_t> fenwick{0};  // 1-based over blocks
  KeyIndex<Element> keys;
  std::size_t count = 0;
  std::size_t empty_blocks = 0;  // emptied blocks are dropped in one go, not one rebuild each

  // ---- the Fenwick tree ----
  void Grow(std::size_t block, std::ptrdiff_t delta) {
    for (std::size_t i = block + 1; i < fenwick.size(); i += i & (~i + 1)) fenwick[i] += delta;
  }
  std::size_t Before(std::size_t block) const {  // elements in the blocks before `block`
    std::size_t sum = 0;
    for (std::size_t i = block; i > 0; i -= i & (~i + 1)) sum += fenwick[i];
    return sum;
  }
  void Rebuild() {
    fenwick.assign(blocks.size() + 1, 0);
    for (std::size_t i = 1; i <= blocks.size(); ++i) {
      blocks[i - 1]->index = i - 1;
      fenwick[i] += blocks[i - 1]->elements.size();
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
  std::size_t PositionOf(const Element* element) const {
    const Block& block = *element->block;
    std::size_t within = 0;
    while (block.elements[within].get() != element) ++within;
    return Before(block.index) + within;
  }

  // ---- changes ----
  void Append(std::unique_ptr<Element> element) {
    if (blocks.empty() || blocks.back()->elements.size() >= kBlock) {
      blocks.push_back(std::make_unique<Block>());
      blocks.back()->index = blocks.size() - 1;
      // A new last node covers the blocks (i - lowbit(i), i]; all but the new one are full sums already.
      const std::size_t i = blocks.size();
      fenwick.push_back(Before(i - 1) - Before(i - (i & (~i + 1))));
    }
    Block& last = *blocks.back();
    if (last.elements.empty()) --empty_blocks;
    element->block = &last;
    last.elements.push_back(std::move(element));
    Grow(last.index, 1);
    ++count;
  }
  void InsertAt(std::size_t at, std::unique_ptr<Element> element) {
    if (at == count) return Append(std::move(element));
    auto [block, within] = Find(at);
    element->block = block;
    block->elements.insert(block->elements.begin() + static_cast<std::ptrdiff_t>(within), std::move(element));
    ++count;
    if (block->elements.size() < 2 * kBlock) return Grow(block->index, 1);
    auto second = std::make_unique<Block>();
    second->elements.assign(std::make_move_iterator(block->elements.begin() + kBlock),
                            std::make_move_iterator(block->elements.end()));
    block->elements.resize(kBlock);
    for (auto& moved : second->elements) moved->block = second.get();
    blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(block->index) + 1, std::move(second));
    Rebuild();
  }
  void EraseAt(std::size_t at) {
    auto [block, within] = Find(at);
    auto doomed = block->elements.begin() + static_cast<std::ptrdiff_t>(within);
    if ((*doomed)->key) keys.Drop(doomed->get());
    block->elements.erase(doomed);
    --count;
    Grow(block->index, -1);
    if (!block->elements.empty() || 2 * ++empty_blocks <= blocks.size()) return;
    // An empty block counts 0, so Find passes over it; once they are half of all blocks they go.
    std::erase_if(blocks, [](const std::unique_ptr<Block>& b) { return b->elements.empty(); });
    empty_blocks = 0;
    Rebuild();
  }

  // The 0-based position an index names, or why it names none.
  Outcome<std::size_t> Locate(const CollectionIndex& index) const {
    if (const auto* position = std::get_if<std::int32_t>(&index)) {
      if (*position < 1 || static_cast<std::size_t>(*position) > count) return Failure(failure::kSubscriptOutOfRange);
      return static_cast<std::size_t>(*position - 1);
    }
    const Element* found = keys.Find(FoldKeyCase(std::get<Text>(index)));
    if (!found) return Failure(failure::kInvalidArgument);
    return PositionOf(found);
  }
};

KeyedCollection::KeyedCollection() : impl_(std::make_unique<Impl>()) {}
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
  if (key) {
    element->key = FoldKeyCase(*key);
    if (impl_->keys.Find(*element->key)) return Failure(failure::kDuplicateKey);
  }
  Impl::Element* placed = element.get();
  impl_->InsertAt(at, std::move(element));
  if (placed->key) impl_->keys.Add(placed);
  return Succeeded();
}

Outcome<Value> KeyedCollection::Get(const CollectionIndex& index) const {
  Outcome<std::size_t> at = impl_->Locate(index);
  if (!at) return at.error();
  auto [block, within] = impl_->Find(at.value());
  return block->elements[within]->value;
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
