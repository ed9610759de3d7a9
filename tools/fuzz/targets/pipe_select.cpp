// Graphical select texts: the input converted to SQL for connections of
// every kind of answer (outer joins one at a time or in the standard form,
// in braces or not, the OUTER keyword, owners before tables), through a
// driver that delimits one word, refuses another as a name and writes the
// joins it is handed; and its argument declarations read. A conversion
// answers a terminated text, the input itself when it fails; a declaration
// list keeps its names within 40 characters and its types known.
#include "../fuzz_dbiblock.h"
#include "../fuzz_target.h"
#include "kvdbisql.h"

namespace {

// Set from the input's first byte: bit 0 standard joins, bit 1 the OUTER
// keyword, bit 2 owners, bit 3 the escape form.
unsigned g_answers = 0;

int KVAPI entry(DBI_TRANSACTION* t) {
  const int32_t request = t->request;
  t->error = 0;
  switch (request) {
    case 207: t->result = g_answers & 1; break;
    case 272: t->result = (g_answers >> 1) & 1; break;
    case 239: t->result = (g_answers >> 2) & 1; break;
    case 19: t->error = strcmp((const char*)(uintptr_t)t->argc, "bad") == 0; break;
    case 172:
      if (strcmp((const char*)(uintptr_t)t->arga, "order") == 0) strcpy((char*)(uintptr_t)t->argc, "\"order\"");
      break;
    case 84: {
      auto* list = (SH_LIST*)(uintptr_t)t->arga;
      auto* j = (DBI_OUTER_JOIN*)shlist_get_first(list);
      if (g_answers & 1) {
        DBI_OuterJoinSyntax_ANSI(t, g_answers & 8 ? 2 : 0);
      } else if (j) {
        const size_t room = (strlen(j->left) + strlen(j->right) + strlen(j->op)) * 3 + 100;
        snprintf(j->output, room, "%s %s %s", j->left, j->op, j->right);
        t->result = 0;
      }
      break;
    }
    default: t->result = 0; break;
  }
  return 0;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  if (!size) return 0;
  g_answers = data[0];
  FuzzText in(data + 1, size - 1);
  const char* text = in.get();
  DBI_TRANSACTION t;
  KVSTG_POOL* pool = fuzz_block(t, entry);
  t.nodelimit = (g_answers >> 4) & 1;

  char* sql = nullptr;
  DBI_KVToSQL(text, pool, nullptr, &t, &sql);
  if (!sql) abort();
  if (t.error == 140 && strcmp(sql, text) != 0) abort();
  kvstg_fee(pool, sql);

  void* out = nullptr;
  DBI_KVToArgs(text, pool, nullptr, &out);
  if (auto* args = (DBI_KV_ARGS*)out) {
    if (args->count == 0 || args->count > args->capacity) abort();
    for (int i = 0; i < args->count; ++i)
      if (strnlen(args->args[i].name, 41) > 40 || args->args[i].type < 1 || args->args[i].type > 10) abort();
    kvstg_fee(pool, out);
  }
  kvstg_end(pool);
  return 0;
}
