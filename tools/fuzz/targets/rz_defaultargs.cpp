// Default retrieval arguments: the input as a statement whose references
// are replaced by the defaults of declared arguments of every type, with a
// driver whose date literals are longer than the room kept for a colon, and
// again without declarations. A text without a colon comes back as it is;
// without declarations only a text without references gives a result; the
// unused index is -2 exactly when there is no result.
#include <string.h>

#include "../fuzz_target.h"
#include "kvdbi.h"
#include "kvrzentries.h"
#include "kvrzinfo.h"
#include "kvstg.h"
#include "windows.h"

namespace {

char g_literal[260];

int KVAPI long_literals(DBI_TRANSACTION* t) {
  t->result = static_cast<DWORD>(reinterpret_cast<uintptr_t>(g_literal));
  return 0;
}

struct Declarations {
  uint16_t count;
  uint16_t count_again;
  rzInfoArgument args[12];
};

const Declarations& declarations() {
  static const Declarations made = [] {
    Declarations d;
    memset(&d, 0, sizeof d);
    const char* names[] = {"a", "minid", "title", "dt", "dtl", "d", "dl", "t", "tl", "nl", "sl",
                           "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    const uint8_t types[] = {1, 1, 3, 5, 6, 7, 8, 9, 10, 2, 4, 0};
    d.count = d.count_again = 12;
    for (int i = 0; i < 12; ++i) {
      strncpy(d.args[i].name, names[i], sizeof d.args[i].name - 1);
      d.args[i].type = types[i];
    }
    memset(g_literal, 'x', sizeof g_literal - 1);
    return d;
  }();
  return made;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static KVSTG_POOL* pool = kvstg_begin_nofast(0);
  static DBI_TRANSACTION transaction = [] {
    DBI_TRANSACTION t;
    memset(&t, 0, sizeof t);
    t.entry = long_literals;
    t.module = GetModuleHandleA(nullptr);
    return t;
  }();
  FuzzText text(data, size);
  const bool colon = strchr(text.get(), ':') != nullptr;
  for (const void* block : {static_cast<const void*>(&declarations()), static_cast<const void*>(nullptr)}) {
    int16_t unused = 99;
    char* result = rzDefaultArgs(pool, text.get(), &transaction, block, &unused);
    if ((result == nullptr) != (unused == -2)) abort();
    if (result && (unused < -1 || unused >= 12)) abort();
    if (result && (!colon || !block) && strcmp(result, text.get()) != 0) abort();
    if (!result && !colon) abort();
    rzDefaultArgsFree(pool, result);
  }
  return 0;
}
