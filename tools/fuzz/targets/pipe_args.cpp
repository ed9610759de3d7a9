// Retrieval arguments put into a source statement: the input as the
// statement, with three declared arguments (a string, a number array and a
// date) whose values hold quotes, nulls and a date the driver writes. The
// result is a terminated text, or -6 for a name that is not declared; a
// statement without a colon comes out unchanged.
#include <string.h>

#include "../fuzz_dbiblock.h"
#include "../fuzz_target.h"
#include "dbi_request_codes.h"
#include "kvdbipipe.h"
#include "shdt.h"

namespace {

char g_date[] = "'2026-01-02'";

int KVAPI entry(DBI_TRANSACTION* t) {
  t->error = 0;
  t->result = t->request == DBI_REQ_DATE_STRING ? (DWORD)(uintptr_t)g_date : 0;
  return 0;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  const char* text = in.get();
  DBI_TRANSACTION t;
  KVSTG_POOL* pool = fuzz_block(t, entry);
  DP_PIPE pipe;
  memset(&pipe, 0, sizeof pipe);
  pipe.pool = pool;
  pipe.sub = kvstg_new_pool(pool);

  BYTE declared[sizeof(DP_ARGS) + 2 * sizeof(DP_ARG)] = {};
  auto* args = (DP_ARGS*)declared;
  args->count = 3;
  const char* names[] = {"s", "Nums$", "when_1"};
  const BYTE types[] = {DP_ARG_STRING, DP_ARG_NUMBER_ARRAY, DP_ARG_DATE};
  for (int i = 0; i < 3; ++i) {
    strcpy(args->args[i].name, names[i]);
    args->args[i].type = types[i];
  }
  char quoted[] = "it's ''";
  double one = 1.5, big = 1e300;
  void* numbers[] = {&one, nullptr, &big};
  SH_TIME day{};
  shdtParse(&day, "2026-01-02", SHDT_DATE);
  BYTE given[2 + 3 * sizeof(DP_ARGVALUE)] = {};
  auto* values = (DP_ARGVALUES*)given;
  values->count = 3;
  DP_ARGVALUE v[3] = {{DP_VALUE_STRING, -1, quoted}, {DP_VALUE_NUMBER, 3, numbers}, {DP_VALUE_DATE, -1, &day}};
  memcpy(values->values, v, sizeof v);

  char* out = nullptr;
  const int r = DP_SubstituteArgs(&pipe, &t, text, args, values, &out);
  if (r != 0 && (r != -6 || out)) abort();
  if (r == 0 && (!out || (!strchr(text, ':') && strcmp(out, text) != 0))) abort();
  if (out) kvstg_fee(pool, out);
  kvstg_free_pool(pool, pipe.sub);
  kvstg_end(pool);
  return 0;
}
