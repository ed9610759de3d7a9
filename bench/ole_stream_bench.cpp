// A script's stream road against its peers in the same run: a script of an
// application's olestorage and olestream classes opens a compound file,
// writes 64 MiB into a stream in 32,767-byte writes, saves the storage
// (which closes the stream), opens the stream again and reads it back in
// 32,767-byte reads. Peers: the platform's IStream doing the same through
// StgCreateDocfile (goal: at most 1.15 times it), and python3-olefile
// reading the stream the script wrote, in a child, its start-up excluded
// (the script's read-back against it; goal: at most 0.5 times it). Every
// side is timed with its process CPU clock, best of the runs.
//
//   ole_stream_bench [runs [MiB]]     runs of each side (default 3), MiB written (64)
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/api/obfield.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "ole2.h"
#include "peer_script.h"
#include "window_session.h"

namespace {

constexpr int32_t kChunk = 32767;
// 2,049 writes of 32,767 bytes: the least count that reaches 64 MiB (or
// the MiB the command line asks for).
int32_t g_writes = 0;
int64_t g_bytes = 0;

// The storage opens, saves and closes its file; the stream opens in the
// storage, writes its blob al_n times and reads until the end, each loop
// answering the bytes it moved (-1 on a failing call).
const char* const kGroup =
    "class u_stg : olestorage\n"
    "  function integer of_open(string as_file)\n"
    "    push_this\n    push_local_var as_file\n    dotfunccall omstorage.29, 1, 0\n    pop_n_times 2\n"
    "    return 1, 0\n  end\n"
    "  function integer of_save()\n"
    "    push_this\n    dotfunccall omstorage.33, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function integer of_close()\n"
    "    push_this\n    dotfunccall omstorage.25, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "endclass\n"
    "class u_stm : olestream\n"
    "  function integer of_open(u_stg ag, string as_name)\n"
    "    push_this\n    push_local_var ag\n    push_local_var as_name\n    dotfunccall omstream.26, 2, 0\n"
    "    pop_n_times 3\n    return 1, 0\n  end\n"
    "  function long of_write(blob ab, long al_n)\n"
    "    local long ll_i, ll_got, ll_total\n"
    "    push_local_var_lv ll_total\n    push_const_long 0\n    assign_long 0\n"
    "    push_local_var_lv ll_i\n    push_const_long 1\n    assign_long 0\n"
    "  top:\n"
    "    push_local_var ll_i\n    push_local_var al_n\n    le_long\n    jumpfalse done\n"
    "    push_local_var_lv ll_got\n"
    "    push_this\n    push_local_var ab\n    dotfunccall omstream.37, 1, 0\n    pop_n_times 2\n"
    "    assign_long 0\n"
    "    push_local_var ll_got\n    push_const_long 0\n    lt_long\n    jumptrue failed\n"
    "    push_local_var_lv ll_total\n    push_local_var ll_total\n    push_local_var ll_got\n    add_long\n"
    "    assign_long 0\n"
    "    push_local_var_lv ll_i\n    incr_long 0, 0\n    jump top\n"
    "  failed:\n    push_const_long -1\n    return 1, 0\n"
    "  done:\n    push_local_var ll_total\n    return 1, 0\n  end\n"
    "  function long of_read(blob ab)\n"
    "    local long ll_got, ll_total\n"
    "    push_local_var_lv ll_total\n    push_const_long 0\n    assign_long 0\n"
    "  top:\n"
    "    push_local_var_lv ll_got\n"
    "    push_this\n    push_local_var_rp ab\n    dotfunccall omstream.29, 1, 0\n    pop_n_times 2\n"
    "    cnv_int_to_long 1\n    assign_long 0\n"
    // -100 is the end, another negative answer a failure.
    "    push_local_var ll_got\n    push_const_long -100\n    eq_long\n    jumptrue done\n"
    "    push_local_var ll_got\n    push_const_long 0\n    lt_long\n    jumptrue failed\n"
    "    push_local_var_lv ll_total\n    push_local_var ll_total\n    push_local_var ll_got\n    add_long\n"
    "    assign_long 0\n    jump top\n"
    "  failed:\n    push_const_long -1\n    return 1, 0\n"
    "  done:\n    push_local_var ll_total\n    return 1, 0\n  end\n"
    "  function integer of_close()\n"
    "    push_this\n    dotfunccall omstream.24, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "endclass\n";

WindowSession g_session;

OT_DATA_NODE text_item(const std::string& s) {
  return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(g_session.C, s.c_str()))), 0x0D00,
          OT_STRING};
}
OT_DATA_NODE blob_item(uint32_t size, char fill) {
  void* b = ob_alloc_blob(g_session.C, size);
  memset(static_cast<char*>(b) + 4, fill, size);
  return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b)), 0x0D00, OT_BLOB};
}
OT_DATA_NODE long_item(int32_t v) { return {static_cast<uint32_t>(v), OB_FLD_FLAGS_LONG, OT_LONG}; }
// An instance of the group's class, typed by the class as a parameter of it
// is.
OT_DATA_NODE object_item(OB_OBJECT* o, OB_CLASS_HNDL cls) {
  return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(o)), OT_WITH_STYLE(0, OT_STYLE_HEAP),
          static_cast<uint16_t>(OB_HNDL_CLASS(cls))};
}

// An instance of an application class, held by a variable of the benchmark
// as a script's would hold it.
struct Held {
  OB_CLASS_HNDL cls = 0;
  OB_OBJECT* object = nullptr;
  uint32_t holder = 0;
  bool make(const char* name) {
    cls = g_session.cls(name);
    object = ob_create_obinst(g_session.C, cls);
    if (!object) return false;
    holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
    ob_insert_instance_ref(g_session.C, object, &holder);
    return true;
  }
  // The function's integer or long answer; INT32_MIN when it did not run.
  int32_t call(const char* routine, std::vector<OT_DATA_NODE> args) {
    obThis* C = g_session.C;
    C->rt_error_id = 0;
    C->stop = 0;
    uint32_t slot = RT_NO_ROUTINE;
    if (rtRoutineSearch(C, cls, object, RT_MODE_CLASS_OBJECT, 0, routine, args.empty() ? nullptr : args.data(),
                        static_cast<uint32_t>(args.size()), 0, &slot) != 1)
      return INT32_MIN;
    const int32_t ran = rtRoutineExec(C, cls, object, RT_MODE_CLASS_OBJECT, 1, args.empty() ? nullptr : args.data(),
                                      static_cast<uint32_t>(args.size()), slot, RT_KIND_FUNCTION, 1);
    const OT_STACK_NODE* ret = rtReturnValGet(C);
    if (ran != RT_EXEC_RAN || !ret || (ret->item.flags & OT_FLAG_NULL) || C->rt_error_id) return INT32_MIN;
    const int32_t answer = ret->item.type == OT_INTEGER ? static_cast<int16_t>(ret->item.value & 0xFFFF)
                                                    : static_cast<int32_t>(ret->item.value);
    rtReturnValFree(C);
    return answer;
  }
};

Held g_storage, g_stream;

// The script's road over a new file; false with the failing step.
bool script_write(const std::string& file, const char** step) {
  std::filesystem::remove(file);
  if (g_storage.call("of_open", {text_item(file)}) != 0) return *step = "the storage did not open", false;
  if (g_stream.call("of_open", {object_item(g_storage.object, g_storage.cls), text_item("Data")}) != 0)
    return *step = "the stream did not open", false;
  if (g_stream.call("of_write", {blob_item(kChunk, 'k'), long_item(g_writes)}) != static_cast<int32_t>(g_bytes))
    return *step = "the writes did not take every byte", false;
  if (g_storage.call("of_save", {}) != 0) return *step = "the storage was not saved", false;
  return true;
}
bool script_read(const char** step) {
  if (g_stream.call("of_open", {object_item(g_storage.object, g_storage.cls), text_item("Data")}) != 0)
    return *step = "the stream did not open again", false;
  if (g_stream.call("of_read", {blob_item(0, 0)}) != static_cast<int32_t>(g_bytes))
    return *step = "the reads did not give every byte back", false;
  if (g_stream.call("of_close", {}) != 0) return *step = "the stream did not close", false;
  return true;
}
bool script_close(const char** step) {
  if (g_storage.call("of_close", {}) != 0) return *step = "the storage did not close", false;
  return true;
}

// The platform's IStream road: the same file, writes, commit and reads.
bool native_road(const std::string& file, const char** step) {
  std::filesystem::remove(file);
  const std::u16string wide(file.begin(), file.end());
  const WCHAR* name = reinterpret_cast<const WCHAR*>(wide.c_str());
  const WCHAR stream_name[] = {'D', 'a', 't', 'a', 0};
  IStorage* storage = nullptr;
  if (FAILED(StgCreateDocfile(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage)))
    return *step = "the native storage was not made", false;
  IStream* stream = nullptr;
  bool ok = SUCCEEDED(
      storage->lpVtbl->CreateStream(storage, stream_name, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream));
  std::vector<char> chunk(kChunk, 'k');
  int64_t moved = 0;
  for (int32_t i = 0; ok && i < g_writes; ++i) {
    ULONG n = 0;
    ok = SUCCEEDED(stream->lpVtbl->Write(stream, chunk.data(), kChunk, &n)) && n == static_cast<ULONG>(kChunk);
    moved += n;
  }
  if (stream) stream->lpVtbl->Release(stream);
  stream = nullptr;
  ok = ok && moved == g_bytes && SUCCEEDED(storage->lpVtbl->Commit(storage, STGC_DEFAULT)) &&
       SUCCEEDED(storage->lpVtbl->OpenStream(storage, stream_name, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                             &stream));
  moved = 0;
  for (ULONG n = 1; ok && n > 0;) {
    ok = SUCCEEDED(stream->lpVtbl->Read(stream, chunk.data(), kChunk, &n));
    moved += n;
  }
  if (stream) stream->lpVtbl->Release(stream);
  storage->lpVtbl->Release(storage);
  if (!ok || moved != g_bytes) return *step = "the native stream did not give every byte back", false;
  return true;
}

int fail(const char* what) {
  fprintf(stderr, "ole_stream_bench: %s (runtime error %d)\n", what, g_session.C ? +g_session.C->rt_error_id : 0);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const int runs = argc > 1 ? atoi(argv[1]) : 3;
  const int64_t mebibytes = argc > 2 ? atoi(argv[2]) : 64;
  if (runs <= 0 || mebibytes <= 0 || mebibytes > 1024) {
    fprintf(stderr, "usage: ole_stream_bench [runs [MiB]]\n");
    return 2;
  }
  g_writes = static_cast<int32_t>(((mebibytes << 20) + kChunk - 1) / kChunk);
  g_bytes = static_cast<int64_t>(g_writes) * kChunk;
  if (!g_session.open("olestreams", kGroup)) return fail("the session did not open");
  if (!g_storage.make("u_stg") || !g_stream.make("u_stm")) return fail("the script's objects were not made");
  const std::string script_file = g_session.dir + "/script.stg", native_file = g_session.dir + "/native.stg";
  const char* step = "";
  double script_best = 0, read_best = 0, native_best = 0;
  for (int r = 0; r < runs; ++r) {
    double t0 = cpu_seconds();
    if (!script_write(script_file, &step)) return fail(step);
    const double t1 = cpu_seconds();
    if (!script_read(&step)) return fail(step);
    const double t2 = cpu_seconds();
    if (!script_close(&step)) return fail(step);
    if (r == 0 || t2 - t0 < script_best) script_best = t2 - t0;
    if (r == 0 || t2 - t1 < read_best) read_best = t2 - t1;
    t0 = cpu_seconds();
    if (!native_road(native_file, &step)) return fail(step);
    const double seconds = cpu_seconds() - t0;
    if (r == 0 || seconds < native_best) native_best = seconds;
  }
  printf("script   %lld bytes in %d writes of %d, saved, read back: %.3f s (read back %.3f s)\n",
         static_cast<long long>(g_bytes), g_writes, kChunk, script_best, read_best);
  printf("IStream  the same road: %.3f s\n", native_best);
  printf("ratio script / IStream = %.3f (goal <= 1.15)\n", script_best / native_best);
  // olefile opens the file the script wrote and reads the stream in chunks
  // of the script's reads; the import is outside the time.
  const std::string definition =
      "import olefile\n"
      "def run(n):\n"
      "  f = olefile.OleFileIO('" + script_file + "')\n"
      "  s = f.openstream('Data')\n"
      "  total = 0\n"
      "  while True:\n"
      "    b = s.read(n)\n"
      "    if not b: break\n"
      "    total += len(b)\n"
      "  f.close()\n"
      "  return str(total)\n";
  std::string line;
  if (!run_peer_script("/usr/bin/python3", g_session.dir + "/peer.py",
                       python_peer_script(definition, "'%.9f ' % best + result"), kChunk, runs, &line)) {
    printf("olefile  not measured: %s\n", line.c_str());
  } else {
    const double olefile_best = atof(line.c_str());
    const long long read = atoll(line.c_str() + line.find(' ') + 1);
    if (read != g_bytes) return fail(("olefile read " + line).c_str());
    printf("olefile  read back: %.3f s\n", olefile_best);
    printf("ratio script read back / olefile = %.3f (goal <= 0.5)\n", read_best / olefile_best);
  }
  std::filesystem::remove_all(g_session.dir);
  return 0;
}
