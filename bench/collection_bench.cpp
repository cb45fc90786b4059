// The keyed collection at list sizes scripts really reach: appending with keys, emptying from the
// front and filtering out every other entry must stay linear overall, not quadratic; appending the
// paths a listing adds (1,000 to a directory) and reading every one back.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "component/collection/keyed_collection.h"

namespace pallwick {
namespace {

// Gives each index its own text, so keys do not collide: 12 becomes "C:\Data\Projects\Entry 12".
// The digits are ASCII, so widening them one by one keeps them intact.
Text PathOf(std::int64_t i) {
  const std::string digits = std::to_string(i);
  return Text(u"C:\\Data\\Projects\\Entry ") + Text(digits.begin(), digits.end());
}

// The path is built twice per entry, as value and as key, so KeyedAdd's figure includes that text
// work.
std::unique_ptr<KeyedCollection> Filled(std::int64_t count) {
  auto list = std::make_unique<KeyedCollection>();
  for (std::int64_t i = 0; i < count; ++i) (void)list->Add(Value(PathOf(i)), PathOf(i));
  return list;
}

void KeyedAdd(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  for (auto _ : state) {
    auto list = Filled(count);
    benchmark::DoNotOptimize(list->Size());
    // Destroying the list stays off the clock, so the figure is for building alone.
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// Times `removals` on a freshly filled collection, leaving the filling out of the figure.
template <class Removals>
void TimeRemovals(benchmark::State& state, Removals removals) {
  const std::int64_t count = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    auto list = Filled(count);
    state.ResumeTiming();
    removals(*list);
    benchmark::DoNotOptimize(list->Size());
  }
  // The rate is per entry filled, also for RemoveEveryOther, which takes out only half of them.
  state.SetItemsProcessed(state.iterations() * count);
}

void EmptyFromTheFront(benchmark::State& state) {
  TimeRemovals(state, [](KeyedCollection& list) {
    while (list.Size() > 0) {
      // Positions start at 1. Reading before each removal puts the look-up by position into the
      // figure too.
      benchmark::DoNotOptimize(list.Item(1));
      (void)list.Remove(1);
    }
  });
}

void RemoveEveryOther(benchmark::State& state) {
  TimeRemovals(state, [](KeyedCollection& list) {
    // A removal moves the later entries down, so stepping on passes over one: of five entries the
    // 1st, 3rd and 5th go, the 2nd and 4th stay. Size is asked again each round because it
    // shrinks.
    for (std::int32_t position = 1; position <= list.Size(); ++position) (void)list.Remove(position);
  });
}

std::unique_ptr<KeyedCollection> Listed(std::int64_t count) {
  auto list = std::make_unique<KeyedCollection>();
  Text directory;
  for (std::int64_t i = 0; i < count; ++i) {
    // Entry 0 sets the first directory; entry 2345 goes into PathOf(2) as "file345.txt".
    if (i % 1000 == 0) directory = PathOf(i / 1000);
    const std::string digits = std::to_string(i % 1000);
    (void)list->AddListedPath(directory, Text(u"file") + Text(digits.begin(), digits.end()) + u".txt");
  }
  return list;
}

void ListedAdd(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  for (auto _ : state) {
    auto list = Listed(count);
    benchmark::DoNotOptimize(list->Size());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void ReadEveryListedPath(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  // Filled once, outside the timed loop, since the reading leaves nothing to rebuild between
  // rounds.
  auto list = Listed(count);
  for (auto _ : state) {
    std::size_t characters = 0;
    for (std::int32_t position = 1; position <= list->Size(); ++position)
      characters += list->Item(position).value().AsText()->size();
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void Sizes(benchmark::internal::Benchmark* bench) {
  // Each size is ten times the one before, so linear work takes about ten times as long per step
  // and quadratic work about a hundred times.
  bench->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(KeyedAdd)->Apply(Sizes);
BENCHMARK(EmptyFromTheFront)->Apply(Sizes);
BENCHMARK(RemoveEveryOther)->Apply(Sizes);
BENCHMARK(ListedAdd)->Apply(Sizes);
BENCHMARK(ReadEveryListedPath)->Apply(Sizes);

}  // namespace
}  // namespace pallwick

BENCHMARK_MAIN();
