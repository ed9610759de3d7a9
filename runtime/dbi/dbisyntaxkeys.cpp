// The key and outer-join syntax the driver writes: each operation stores its
// arguments, sends one request and hands out the answer.
#include <string.h>

#include "dbiint.h"
#include "kvdbisql.h"

using dbi::send;
using dbi::word;

namespace {

// The alter requests: key record, flag and table; the answer handed out.
void alter(DBI_TRANSACTION* t, int code, const void* key, DWORD flag, const void* table, char** out) {
  t->argc = word(key);
  t->argf = flag;
  t->argb = word(table);
  send(t, code);
  *out = dbi::ptr<char>(t->result);
}

}  // namespace

int KVAPI DBI_CreatePrimaryKeySyntax(DBI_TRANSACTION* t, const void* key, const void* table, char** out) {
  t->argc = word(key);
  t->argb = word(table);
  send(t, DBI_REQ_PRIMARY_KEY_SYNTAX);
  // The answer is handed out only when the request failed; success gives null, so a non-null
  // pointer here means failure.
  if (out) *out = dbi::failed(t) ? dbi::ptr<char>(t->result) : nullptr;
  return 0;
}

int KVAPI DBI_CreateNoLogPKeySyntax(DBI_TRANSACTION* t, const void* key, const char* owner, const void* table,
                                    short flag) {
  t->argc = word(key);
  // A null owner keeps the one in the block; a given one stays there after the call.
  if (owner) t->owner = word(owner);
  t->argb = word(table);
  // Sign-extended: -2 goes out as 0xFFFFFFFE.
  t->argf = (DWORD)(int32_t)flag;
  // Set for this one request. It must be 0 again afterwards, because DBI_FinishLine lays nothing
  // out while it is set.
  t->syntaxonly = 1;
  send(t, DBI_REQ_PRIMARY_KEY_SYNTAX);
  t->syntaxonly = 0;
  return 0;
}

int KVAPI DBI_AlterPrimaryKeySyntax(DBI_TRANSACTION* t, const void* key, DWORD flag, const void* table, char** out) {
  alter(t, DBI_REQ_ALTER_PRIMARY_KEY, key, flag, table, out);
  return 0;
}

// Sets the key alone; argb and argf go out as earlier calls left them.
int KVAPI DBI_CreateForeignKeySyntax(DBI_TRANSACTION* t, const void* key, char** out) {
  t->argc = word(key);
  send(t, DBI_REQ_FOREIGN_KEY_SYNTAX);
  *out = dbi::ptr<char>(t->result);
  return 0;
}

int KVAPI DBI_AlterForeignKeySyntax(DBI_TRANSACTION* t, const void* key, DWORD flag, const void* table, char** out) {
  alter(t, DBI_REQ_ALTER_FOREIGN_KEY, key, flag, table, out);
  return 0;
}

int KVAPI DBI_GetForeignKYOptions(DBI_TRANSACTION* t, DWORD* options) {
  // Cleared first, so options the driver does not fill read as 0. The caller's array must have
  // room for three.
  memset(options, 0, 3 * sizeof *options);
  t->argc = word(options);
  send(t, DBI_REQ_FOREIGN_KEY_OPTIONS);
  return 0;
}

int KVAPI DBI_OuterJoinSyntax(DBI_TRANSACTION* t, SH_LIST* joins, char** out) {
  t->arga = word(joins);
  send(t, DBI_REQ_OUTER_JOIN_SYNTAX);
  *out = dbi::ptr<char>(t->result);
  return 0;
}
