// The deterministic mutation driver of a fuzz target:
//
//   fuzz_<target> [-runs=N] [-seed=S] [-max_len=L] [-timeout=SEC]
//                 [-artifact_prefix=DIR/] <corpus folder or file>...
//
// runs every corpus file once, then N inputs made by mutating corpus entries
// with a generator seeded by S (the same S gives the same inputs). An input
// that ends the process (a sanitizer report, an abort) or takes longer than
// SEC seconds is written to <prefix>crash-<hash> before the process ends, so
// that `fuzz_<target> <that file>` reproduces it. Flags are spelled as
// libFuzzer's, so one command line serves both.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../fuzz_target.h"
#include "mutator.h"

extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

// The undefined-behaviour runtime has a death callback of its own that the
// address sanitizer's hides; aborting after a report brings its failures to
// the SIGABRT handler that saves the input.
extern "C" __attribute__((visibility("default"))) const char* __ubsan_default_options() {
  return "abort_on_error=1";
}

namespace {

struct Options {
  unsigned long long runs = 0;
  unsigned long long seed = 1;
  size_t max_len = 4096;
  unsigned timeout = 20;
  std::string prefix;
  std::vector<std::string> paths;
};

// The input being run, for the handlers that save it.
const FuzzBytes* g_current = nullptr;
char g_prefix[512];

void put(const char* s) {
  if (write(2, s, strlen(s)) < 0) return;
}

// Writes the current input to <prefix>crash-<hash>; safe in a signal handler.
void save_current() {
  if (!g_current) return;
  const FuzzBytes& in = *g_current;
  g_current = nullptr;
  uint32_t h = 2166136261u;
  for (char c : in) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  char path[600];
  static const char kHex[] = "0123456789abcdef";
  char hash[9];
  for (int i = 0; i < 8; i++) hash[i] = kHex[h >> (28 - 4 * i) & 15];
  hash[8] = 0;
  snprintf(path, sizeof path, "%scrash-%s", g_prefix, hash);
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    if (write(fd, in.data(), in.size()) < 0) put("fuzz: the input could not be written\n");
    close(fd);
  }
  put("fuzz: the failing input is in ");
  put(path);
  put("\n");
}

void on_death() { save_current(); }

void on_signal(int sig) {
  put(sig == SIGALRM ? "fuzz: time-out\n" : "fuzz: abort\n");
  save_current();
  _exit(1);
}

bool read_file(const std::string& path, FuzzBytes& out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  fclose(f);
  return true;
}

// Every regular file of a folder (sorted by name), or the file itself.
bool load(const std::string& path, std::vector<FuzzBytes>& corpus) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  std::vector<std::string> files;
  if (S_ISDIR(st.st_mode)) {
    DIR* d = opendir(path.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d)) {
      const std::string f = path + "/" + e->d_name;
      if (e->d_name[0] != '.' && stat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(f);
    }
    closedir(d);
    std::sort(files.begin(), files.end());
  } else {
    files.push_back(path);
  }
  for (const std::string& f : files) {
    corpus.emplace_back();
    if (!read_file(f, corpus.back())) return false;
  }
  return true;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    const char* v = strchr(a, '=');
    if (a[0] != '-' || !v) {
      o.paths.emplace_back(a);
      continue;
    }
    const std::string name(a + 1, v - a - 1);
    v++;
    if (name == "runs") {
      o.runs = strtoull(v, nullptr, 10);
    } else if (name == "seed") {
      o.seed = strtoull(v, nullptr, 10);
    } else if (name == "max_len") {
      o.max_len = strtoul(v, nullptr, 10);
    } else if (name == "timeout") {
      o.timeout = static_cast<unsigned>(strtoul(v, nullptr, 10));
    } else if (name == "artifact_prefix") {
      o.prefix = v;
    } else {
      fprintf(stderr, "fuzz: unknown flag %s\n", a);
      return false;
    }
  }
  return true;
}

void run(const FuzzBytes& in, unsigned timeout) {
  g_current = &in;
  alarm(timeout);
  // a copy of exactly the input's size, so that a read behind it shows
  std::vector<uint8_t> copy(in.begin(), in.end());
  kv_fuzz_one(copy.data(), copy.size());
  alarm(0);
  g_current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) return 2;
  snprintf(g_prefix, sizeof g_prefix, "%s", o.prefix.c_str());
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(on_death);
  signal(SIGALRM, on_signal);
  signal(SIGABRT, on_signal);
  std::vector<FuzzBytes> corpus;
  for (const std::string& p : o.paths) {
    if (!load(p, corpus)) {
      fprintf(stderr, "fuzz: cannot read %s\n", p.c_str());
      return 2;
    }
  }
  for (const FuzzBytes& in : corpus) run(in, o.timeout);
  FuzzRandom rng(o.seed);
  for (unsigned long long i = 0; i < o.runs; i++) run(fuzz_mutate(rng, corpus, o.max_len), o.timeout);
  printf("fuzz: %zu corpus inputs and %llu mutated inputs (seed %llu) ran clean\n", corpus.size(), o.runs, o.seed);
  return 0;
}
