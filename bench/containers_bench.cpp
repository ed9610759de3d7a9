// Containers against the standard library, measured in pairs: every
// iteration runs the system's side and its peer on the same data, one after
// the other, and the counters carry both times and their ratio (ours / peer;
// below 1 means the system is faster).
//   hash/insert   1M text keys into a unique SH_HASH (a pool ended afterwards)
//                 against std::unordered_map<std::string, const char*>
//                 (reserved, then destroyed);
//   hash/lookup   every key looked up once, in a shuffled order;
//   sort/heapsort sh_heapsort of 1M pointers to integers with duplicates
//                 against std::sort with an inlined comparison, and against
//                 std::sort calling the same comparison function.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "shhash.h"

namespace {

constexpr int kKeys = 1000000;
constexpr LONG kBuckets = 1048573;  // a prime near the number of keys

struct Keys {
  std::vector<std::string> text;
  std::vector<const char*> ptr;
  std::vector<int> order;  // the lookup order
};

const Keys& keys() {
  static const Keys k = [] {
    Keys k;
    std::mt19937 rng(1234);
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    std::unordered_map<std::string, int> seen;
    while ((int)k.text.size() < kKeys) {
      std::string s(8 + rng() % 13, ' ');
      for (char& c : s) c = alphabet[rng() % (sizeof alphabet - 1)];
      if (seen.emplace(s, 0).second) k.text.push_back(s);
    }
    for (const std::string& s : k.text) k.ptr.push_back(s.c_str());
    for (int i = 0; i < kKeys; ++i) k.order.push_back(i);
    std::shuffle(k.order.begin(), k.order.end(), rng);
    return k;
  }();
  return k;
}

using Clock = std::chrono::steady_clock;

template <class F>
double seconds(F&& f) {
  Clock::time_point start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Adds one timed pass of each side; reports ours as the iteration time.
struct Pair {
  double ours = 0, peer = 0, peer2 = 0;
  void report(benchmark::State& state, const char* peer2_name = nullptr) {
    state.counters["ours_ms"] = 1000 * ours / state.iterations();
    state.counters["peer_ms"] = 1000 * peer / state.iterations();
    state.counters["ratio"] = ours / peer;
    if (peer2_name) {
      state.counters[std::string(peer2_name) + "_ms"] = 1000 * peer2 / state.iterations();
      state.counters[std::string("ratio_") + peer2_name] = ours / peer2;
    }
  }
};

using Map = std::unordered_map<std::string, const char*>;

SH_HASH* fill_hash(KVSTG_POOL* pool) {
  SH_HASH* t = shhash_new(kBuckets, nullptr, 1, SHHASH_KEY_TEXT, pool, nullptr);
  for (const char* p : keys().ptr) shhash_insert(t, const_cast<char*>(p));
  return t;
}

void fill_map(Map& m) {
  m.reserve(kKeys);
  for (const char* p : keys().ptr) m.emplace(p, p);
}

void bm_hash_insert(benchmark::State& state) {
  keys();
  Pair pair;
  for (auto _ : state) {
    double ours = seconds([] {
      KVSTG_POOL* pool = kvstg_begin(0);
      benchmark::DoNotOptimize(fill_hash(pool));
      kvstg_end(pool);
    });
    pair.ours += ours;
    pair.peer += seconds([] {
      Map m;
      fill_map(m);
      benchmark::DoNotOptimize(m.size());
    });
    state.SetIterationTime(ours);
  }
  pair.report(state);
}

void bm_hash_lookup(benchmark::State& state) {
  const Keys& k = keys();
  KVSTG_POOL* pool = kvstg_begin(0);
  SH_HASH* t = fill_hash(pool);
  Map m;
  fill_map(m);
  Pair pair;
  for (auto _ : state) {
    double ours = seconds([&] {
      size_t found = 0;
      for (int i : k.order) found += shhash_search(t, k.ptr[i]) != nullptr;
      benchmark::DoNotOptimize(found);
    });
    pair.ours += ours;
    pair.peer += seconds([&] {
      size_t found = 0;
      for (int i : k.order) found += m.find(k.text[i]) != m.end();
      benchmark::DoNotOptimize(found);
    });
    state.SetIterationTime(ours);
  }
  pair.report(state);
  SH_HASH_STATS st;
  shhash_statistics(t, &st);
  state.counters["mean_chain"] = st.meanchain;
  state.counters["longest_chain"] = st.longest;
  kvstg_end(pool);
}

int KVAPI compare_ints(void* a, void* b) {
  int x = *static_cast<int*>(a), y = *static_cast<int*>(b);
  return x < y ? -1 : x > y;
}

void bm_heapsort(benchmark::State& state) {
  std::mt19937 rng(99);
  std::vector<int> values(kKeys);
  for (int& v : values) v = (int)(rng() % (kKeys / 4));
  std::vector<void*> unsorted;
  for (int& v : values) unsorted.push_back(&v);
  std::vector<void*> work;
  SH_COMPARE_FN compare = compare_ints;
  benchmark::DoNotOptimize(compare);  // called through the pointer, as the heap sort calls it
  Pair pair;
  for (auto _ : state) {
    work = unsorted;
    double ours = seconds([&] { sh_heapsort(work.data(), (LONG)work.size(), compare_ints); });
    pair.ours += ours;
    work = unsorted;
    pair.peer += seconds([&] {
      std::sort(work.begin(), work.end(),
                [](void* a, void* b) { return *static_cast<int*>(a) < *static_cast<int*>(b); });
    });
    work = unsorted;
    pair.peer2 += seconds([&] {
      std::sort(work.begin(), work.end(), [compare](void* a, void* b) { return compare(a, b) < 0; });
    });
    state.SetIterationTime(ours);
  }
  pair.report(state, "sort_fnptr");
}

}  // namespace

BENCHMARK(bm_hash_insert)->Name("hash/insert")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_hash_lookup)->Name("hash/lookup")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bm_heapsort)->Name("sort/heapsort")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
