// Pipeline syntax texts: what the reader takes is adjusted to a connection
// as a run adjusts it and written; the written text must read again and be
// written the same (writer, reader and writer reach a fixed point).
#include "../fuzz_target.h"
#include "pipe_written_testing.h"

#include <string>

namespace {

int KVAPI entry(DBI_TRANSACTION* t) {
  t->error = 0;
  t->result = 0;  // request 267: owners are not put into names by the driver
  return 0;
}

// A type list with every pipeline type code.
SH_LIST* type_list(KVSTG_POOL* pool) {
  static const struct {
    const char* name;
    int32_t type;
    int16_t width, scale;
  } rows[] = {{"char", 1, 1, 0},  {"varchar", 2, 1, 0}, {"double", 3, 0, 0},  {"decimal", 4, 1, 1},
              {"long", 5, 0, 0},  {"int", 6, 0, 0},     {"date", 7, 0, 0},    {"time", 8, 0, 0},
              {"datetime", 9, 0, 0}, {"small", 11, 0, 0}, {"string", 14, 0, 0}, {"blob", 15, 0, 0},
              {"bit", 16, 0, 0},  {"money", 17, 1, 1},  {"stamp", 18, 0, 0},  {"uint", 19, 0, 0},
              {"ulong", 20, 0, 0}, {"real", 21, 0, 0},  {"long4", 22, 0, 0}};
  SH_LIST* list = shlist_new(pool, nullptr);
  int32_t native = 1;
  for (const auto& r : rows) {
    auto* e = (DBI_DBMS_TYPE*)kvstg_alc(pool, sizeof(DBI_DBMS_TYPE), nullptr);
    memset(e, 0, sizeof *e);
    strcpy(e->name, r.name);
    e->nativetype = native++, e->type = r.type, e->takeswidth = r.width, e->takesscale = r.scale;
    shlist_insert(list, e);
  }
  return list;
}

// Reads the text into the pipeline; the text written from it, or none.
bool read_and_write(DP_PIPE* pipe, DBI_TRANSACTION* t, SH_LIST* types, const char* text, std::string* out) {
  drop_definition(pipe);
  DP_TextToBlocks(pipe, text, 0);
  if (pipe->result != 0) return false;
  *out = written_definition(pipe, t, types);
  return true;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION t;
  memset(&t, 0, sizeof t);
  t.pool = pool;
  t.module = (HMODULE)&t;  // any non-null module: the entry below answers
  t.entry = entry;
  t.userid = kvstg_strdup(pool, "me", nullptr);
  SH_LIST* types = type_list(pool);
  DP_PIPE pipe;
  memset(&pipe, 0, sizeof pipe);
  pipe.pool = pool;
  pipe.sub = kvstg_new_pool(pool);
  pipe.name = kvstg_strdup(pool, "p", pipe.sub);
  pipe.dest = &t;

  std::string first, second;
  if (read_and_write(&pipe, &t, types, in.get(), &first) && !first.empty())
    if (!read_and_write(&pipe, &t, types, first.c_str(), &second) || second != first) abort();
  drop_definition(&pipe);
  kvstg_free_pool(pool, pipe.sub);
  kvstg_end(pool);
  return 0;
}
