// Trace files: the input walked by the trace parser (header, records, both
// tables, checked and unchecked), then written to a file and read by the
// text dump, the trace tree and the profiling model, whose builds name
// nothing. The input is copied into a block of exactly its size, so that a
// read past the bytes shows under the address sanitizer; every model is
// released.
#include "../fuzz_target.h"
#include "devsupport/api/trprofile.h"
#include "devsupport/api/trparse.h"
#include "devsupport/api/trtree.h"
#include "devsupport/api/trwriter.h"

namespace {

// The records through the function, or through the inline step.
void walk(TRACE_PARSER* p, int32_t (*next)(TRACE_PARSER*, TraceActivityRecord*)) {
  TraceActivityRecord a;
  while (next(p, &a) != TRACE_PARSE_END) {
  }
  TRACE_GROUP_RECORD g;
  for (int more = trace_parse_first_group(p, &g); more; more = trace_parse_next_group(p, &g)) {
  }
  TRACE_LIBRARY_RECORD l;
  for (int more = trace_parse_first_library(p, &l); more; more = trace_parse_next_library(p, &l)) {
  }
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  uint8_t* block = static_cast<uint8_t*>(malloc(size ? size : 1));
  if (size) memcpy(block, data, size);
  TRACE_PARSER p;
  if (trace_parse_init(&p, block, (uint32_t)size) == 1) {
    walk(&p, trace_parse_next);
    trace_parse_rewind(&p);
    walk(&p, trace_parse_step);
    // In batches, whose runs of Routine records take a way of their own.
    trace_parse_rewind(&p);
    static TRACE_BATCH batch;
    while (trace_parse_batch(&p, &batch, 5) != 0) {
    }
    if (trace_parse_check(&p) == 1) {
      trace_parse_rewind(&p);
      walk(&p, trace_parse_next);
    }
  }
  free(block);

  static char path[64];
  if (!path[0]) snprintf(path, sizeof path, "/tmp/fuzz_trace_file_%d.trc", (int)getpid());
  FILE* f = fopen(path, "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);

  // The text dump of any bytes, without a session.
  ob_dump_trace(nullptr, path, "/dev/null");

  TraceTree* tree = new TraceTree;
  if (tree_set_trace_file(tree, path) == 1 && tree_open(tree) == 1) tree_build(tree);
  tree_delete(tree);

  Profiling* model = new Profiling;
  if (prof_set_trace_file(model, path) == 1 && prof_build_groups_and_open(model) == 1) {
    prof_build_activities(model);
    for (ProfileRoutine* r : model->routines) {
      prof_incoming_calls(r, 1);
      prof_outgoing_calls(r, 1);
    }
  }
  prof_delete(model);
  unlink(path);
  return 0;
}
