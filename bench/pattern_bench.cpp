// The pattern matcher against the C library's POSIX regexec, on 100k
// generated entry names ("w_customer_list", "d_order_items_12", ...): for
// each pattern, one iteration tests every name once, with the pattern
// compiled before the loop on both sides (REG_EXTENDED | REG_NOSUB for
// POSIX). The 16-bit form runs on the names as character units. Both sides
// must find the same number of matching names; the ratios (matcher time /
// regexec time, below 1 means the matcher is faster) are printed at the end.
#include <benchmark/benchmark.h>
#include <regex.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "shregexpr.h"

#include "ratio_reporter.h"

namespace {

constexpr int kNames = 100000;

// The names one behind the other, each ending with NUL (as a directory
// listing holds them), and where each begins; the same as 16-bit units.
struct Names {
  std::vector<char> text;
  std::vector<unsigned short> wide;
  std::vector<size_t> at;
};

const Names& names() {
  static const Names n = [] {
    static const char* const kinds[] = {"w_", "d_", "m_", "u_", "f_", "n_", "s_"};
    static const char* const words[] = {"customer", "order", "items", "list", "detail", "invoice", "main",
                                        "report", "entry", "stock",   "price", "search", "master", "summary"};
    std::mt19937 rng(20240917);
    Names out;
    for (int i = 0; i < kNames; i++) {
      std::string s = kinds[rng() % 7];
      const int parts = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k < parts; k++) {
        if (k) s += '_';
        s += words[rng() % 14];
      }
      if (rng() % 4 == 0) {
        s += '_';
        s += std::to_string(rng() % 100);
      }
      out.at.push_back(out.text.size());
      out.text.insert(out.text.end(), s.c_str(), s.c_str() + s.size() + 1);
    }
    out.wide.assign(out.text.begin(), out.text.end());
    return out;
  }();
  return n;
}

// Patterns in the matcher's language and as POSIX extended expressions.
struct Pattern {
  const char* label;
  const char* own;
  const char* posix;
};
const Pattern kPatterns[] = {
    {"prefix", "^w_", "^w_"},
    {"word", "customer", "customer"},
    {"both_ends", "^d_.*_items$", "^d_.*_items$"},
    {"classes", "^[dw]_[a-z]+_list$", "^[dw]_[a-z]+_list$"},
    {"digits_end", "_[0-9]+$", "_[0-9]+$"},
    {"any_char", "ord.r_.*ce", "ord.r_.*ce"},
};

// Matching names per pattern and side, to compare after the run.
std::map<std::string, long> found;

void set_counters(benchmark::State& state, const std::string& key, long hits) {
  found[key] = hits;
  state.counters["names"] = benchmark::Counter(kNames, benchmark::Counter::kIsIterationInvariantRate);
}

// The matcher's narrow form (Unit unsigned char) or its 16-bit form.
template <class Unit>
void bm_own(benchmark::State& state, const Pattern* p) {
  constexpr bool kWide = sizeof(Unit) == 2;
  Unit prog[256];
  int r;
  if constexpr (kWide) {
    r = shregExprCmplW(prog, p->own, 256);
  } else {
    r = shregExprCmpl(prog, p->own, sizeof prog);
  }
  if (r != SHREGEXPR_OK) state.SkipWithError("pattern does not compile");
  long hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (size_t at : names().at) {
      if constexpr (kWide) {
        hits += shregExprMatchW(&names().wide[at], prog) > 0;
      } else {
        hits += shregExprMatch(&names().text[at], prog) > 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  set_counters(state, std::string(kWide ? "wide/" : "narrow/") + p->label, hits);
}

void bm_posix(benchmark::State& state, const Pattern* p) {
  regex_t re;
  if (regcomp(&re, p->posix, REG_EXTENDED | REG_NOSUB) != 0) {
    state.SkipWithError("expression does not compile");
    for (auto _ : state) {
    }
    return;
  }
  long hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (size_t at : names().at) hits += regexec(&re, &names().text[at], 0, nullptr, 0) == 0;
    benchmark::DoNotOptimize(hits);
  }
  regfree(&re);
  set_counters(state, std::string("posix/") + p->label, hits);
}


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  names();
  for (const Pattern& p : kPatterns) {
    benchmark::RegisterBenchmark((std::string("narrow/") + p.label).c_str(), bm_own<unsigned char>, &p);
    benchmark::RegisterBenchmark((std::string("wide/") + p.label).c_str(), bm_own<unsigned short>, &p);
    benchmark::RegisterBenchmark((std::string("posix/") + p.label).c_str(), bm_posix, &p);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int status = 0;
  for (const Pattern& p : kPatterns) {
    const std::string l = p.label;
    reporter.print_ratio("narrow/" + l, "posix/" + l);
    reporter.print_ratio("wide/" + l, "posix/" + l);
    auto posix = found.find("posix/" + l);
    for (const char* side : {"narrow/", "wide/"}) {
      auto own = found.find(side + l);
      if (own != found.end() && posix != found.end() && own->second != posix->second) {
        printf("%s%s found %ld names, regexec %ld\n", side, p.label, own->second, posix->second);
        status = 1;
      }
    }
  }
  for (const Pattern& p : kPatterns) {
    auto f = found.find(std::string("posix/") + p.label);
    if (f != found.end()) printf("%-12s %-22s matches %ld of %d names\n", p.label, p.own, f->second, kNames);
  }
  benchmark::Shutdown();
  return status;
}
