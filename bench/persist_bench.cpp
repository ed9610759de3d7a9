// Saving and loading the compiled image of a Rowscriber whose table has
// 1,000 columns (each shown by a column object with its heading text, the
// objects sharing fonts and statements), against Python's pickle dumping
// and loading the same record graph (one object per record, references as
// object references: shared nodes, and the cycles of the objects' and
// bands' links) measured by python3 with timeit on the image before the run
// and entered as runs of their own (its start-up excluded). Goals: save and
// load each at most 1 times pickle's; a load at most 0.2 times a compile of
// the source. The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <string>

#include "core/api/rzinstance.h"
#include "engine_bench.h"
#include "kvrzentries.h"
#include "kvrzimage.h"
#include "kvstg.h"
#include "memory_stream.h"
#include "wide_table.h"

namespace {

constexpr int kColumns = 1000;

std::string source() {
  std::string s = wide_table_source(kColumns);
  for (int c = 1; c <= kColumns; ++c) {
    char objects[1024];
    snprintf(objects, sizeof objects,
             "text(band=header alignment=\"2\" text=\"Column %d\" border=\"0\" color=\"0\" x=\"%d\" y=\"4\" "
             "height=\"64\" width=\"300\" name=c%d_t font.face=\"Arial\" font.height=\"-10\" "
             "background.mode=\"1\" background.color=\"536870912\" )\r\n"
             "column(band=detail id=%d alignment=\"0\" tabsequence=%d border=\"0\" color=\"0\" x=\"%d\" y=\"4\" "
             "height=\"76\" width=\"300\" format=\"[general]\" name=c%d edit.limit=0 edit.focusrectangle=no "
             "font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" background.color=\"536870912\" )\r\n",
             c, 8 + 310 * (c - 1), c, c, c * 10, 8 + 310 * (c - 1), c);
    s += objects;
  }
  return s;
}

const std::string& text() {
  static const std::string s = source();
  return s;
}

RZ_INSTANCE* compiled() {
  static RZ_INSTANCE* instance = [] {
    char errors[256];
    RZ_INSTANCE* in = rzCompile(text().c_str(), errors, nullptr, 0);
    if (!in) fprintf(stderr, "the source does not compile: %s\n", errors);
    return in;
  }();
  return instance;
}

// The image of the compiled definition, as the save writes it, into the
// sink's bytes (emptied first; their room is kept, as a file's pages are);
// false when the writer fails.
bool save(KVSTG_POOL* pool, RZ_INSTANCE* instance, kvtest::MemoryStream* out) {
  out->bytes.clear();
  // The writer's records live in a sub-pool freed after the save, as a
  // definition writer keeps them.
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  rzImageWriter w;
  const bool ok = sub && rzImageWriterBegin(&w, pool, sub, 16000) && rzImageWriteInstance(&w, instance) &&
                  rzImageWriteStream(&w, out->stream());
  if (sub) kvstg_free_pool(pool, sub);
  return ok;
}

const std::string& image() {
  static const std::string bytes = [] {
    KVSTG_POOL* pool = kvstg_begin_nofast(0);
    kvtest::MemoryStream out;
    const bool ok = compiled() && save(pool, compiled(), &out);
    kvstg_end(pool);
    return ok ? out.bytes : std::string();
  }();
  return bytes;
}

void image_save(benchmark::State& state) {
  if (!compiled()) {
    state.SkipWithError("no definition");
    return;
  }
  KVSTG_POOL* pool = kvstg_begin_nofast(0);
  kvtest::MemoryStream out;
  for (auto _ : state) {
    if (!save(pool, compiled(), &out) || out.bytes.empty()) {
      state.SkipWithError("the image is not written");
      break;
    }
    benchmark::DoNotOptimize(out.bytes.data());
  }
  kvstg_end(pool);
  state.counters["bytes"] = static_cast<double>(image().size());
}

// A load into a pool of its own, as a definition loader makes it.
void image_load(benchmark::State& state) {
  const std::string& bytes = image();
  if (bytes.empty()) {
    state.SkipWithError("no image");
    return;
  }
  for (auto _ : state) {
    KVSTG_POOL* pool = kvstg_begin_nofast(0);
    rzImageReader r;
    rzImageReaderBegin(&r, pool, nullptr, nullptr);
    void* instance = rzImageReadMemory(&r, bytes.data(), static_cast<uint32_t>(bytes.size()))
                         ? rzImageResolveInstance(&r, 1)
                         : nullptr;
    if (!instance) {
      state.SkipWithError("the image does not load");
      kvstg_end(pool);
      break;
    }
    benchmark::DoNotOptimize(instance);
    kvstg_end(pool);
  }
}

void compile(benchmark::State& state) {
  char errors[256];
  for (auto _ : state) {
    RZ_INSTANCE* instance = rzCompile(text().c_str(), errors, nullptr, 0);
    if (!instance) {
      state.SkipWithError(errors);
      break;
    }
    rzFree(instance);
  }
}

// Seconds python3 took to pickle.dumps and pickle.loads the image's record
// graph (built with the independent image reader's record walk), or an
// empty map when python3 cannot be run.
std::map<std::string, double> pickle_times() {
  std::map<std::string, double> times;
  char path[] = "/tmp/kvimgbenchXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || image().empty()) return times;
  FILE* f = fdopen(fd, "wb");
  fwrite(image().data(), 1, image().size(), f);
  fclose(f);
  const std::string script =
      "import pickle, sys, timeit\n"
      "sys.path.insert(0, sys.argv[2])\n"
      "import krzcheck\n"
      "sys.setrecursionlimit(1000000)\n"
      "img = krzcheck.Image(open(sys.argv[1], 'rb').read())\n"
      "img.walk()\n"
      "nodes = {n: [bytes(img.data[s:s + l])] for n, (s, l) in enumerate(img.records, 1)}\n"
      "for n, kind in img.types.items():\n"
      "    start, length = img.records[n - 1]\n"
      "    fields, count = img.fields_of(n, kind)\n"
      "    for fld in fields:\n"
      "        flat = [(fld[1] + i * fld[2], fld[3]) for i in range(count)] if fld[0] == 'n' else [(fld[0], fld[1])]\n"
      "        for off, form in flat:\n"
      "            if form in ('E', 'T', 'R'):\n"
      "                target = img.u32(start + off)\n"
      "                if target:\n"
      "                    nodes[n].append(nodes[target])\n"
      "root = nodes[1]\n"
      "blob = pickle.dumps(root, protocol=pickle.HIGHEST_PROTOCOL)\n"
      "print('dumps', min(timeit.repeat(lambda: pickle.dumps(root, protocol=pickle.HIGHEST_PROTOCOL), number=20, repeat=5)) / 20)\n"
      "print('loads', min(timeit.repeat(lambda: pickle.loads(blob), number=20, repeat=5)) / 20)\n";
  const std::string cmd = "python3 -c \"$KV_PICKLE_SCRIPT\" " + std::string(path) + " " KV_TOOLS_DIR "/krzcheck";
  setenv("KV_PICKLE_SCRIPT", script.c_str(), 1);
  if (FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r")) {
    char name[16];
    double seconds;
    while (fscanf(p, "%15s %lf", name, &seconds) == 2) times[name] = seconds;
    pclose(p);
  }
  unlink(path);
  return times;
}

// A run of python3's time per operation (start-up excluded: timeit's).
void pickle_run(benchmark::State& state, const char* name) {
  static const std::map<std::string, double> times = pickle_times();
  const auto it = times.find(name);
  if (it == times.end() || it->second <= 0) {
    state.SkipWithError("python3 could not be run");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) state.SetIterationTime(it->second);
}
void pickle_dumps(benchmark::State& state) { pickle_run(state, "dumps"); }
void pickle_loads(benchmark::State& state) { pickle_run(state, "loads"); }

BENCHMARK(image_save)->Unit(benchmark::kMillisecond);
BENCHMARK(pickle_dumps)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(image_load)->Unit(benchmark::kMillisecond);
BENCHMARK(pickle_loads)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(compile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_engine_benchmarks(argc, argv,
                               {{"image_save", "pickle_dumps/manual_time"},
                                {"image_load", "pickle_loads/manual_time"},
                                {"image_load", "compile"}});
}
