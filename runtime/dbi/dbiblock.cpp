// Sending requests and keeping the texts of a transaction block.
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "dbiint.h"
#include "kvdbitext.h"
#include "foundation/api/rtentry.h"

namespace dbi {

void send(DBI_TRANSACTION* t, int code) {
  t->request = code;
  if (t->module != nullptr && t->entry != nullptr) t->entry(t);
}

char* copy(DBI_TRANSACTION* t, const char* text) { return text ? kvstg_strdup(t->pool, text, nullptr) : nullptr; }

char* copy_or_empty(DBI_TRANSACTION* t, const char* text) { return copy(t, text ? text : ""); }

char* dropped(DBI_TRANSACTION* t, char* text) {
  if (text) kvstg_fee(t->pool, text);
  return nullptr;
}

char* dropped_secret(DBI_TRANSACTION* t, char* text) {
  // A volatile walk, so that the compiler cannot leave the bytes out as dead stores.
  if (text)
    for (volatile char* p = text; *p != 0; ++p) *p = 0;
  return dropped(t, text);
}

char* replaced(DBI_TRANSACTION* t, char* old, const char* text, bool secret) {
  if (!text) return old;
  char* fresh = copy(t, text);
  secret ? dropped_secret(t, old) : dropped(t, old);
  return fresh;
}

void fail(DBI_TRANSACTION* t, const char* message) {
  kvdbi_copy_cut(t->message, sizeof t->message, message);
  t->error = DBI_ERROR_RUNTIME;
  t->dbcode = DBI_DBCODE_FAILED;
}

void fail_resource(DBI_TRANSACTION* t, unsigned id, const char* argument) {
  char format[sizeof t->message];
  char text[2 * sizeof t->message + sizeof t->dbms];
  LoadStringA(rt_lib_instance(), id, format, (int)sizeof format);
  if (strstr(format, "%s"))
    snprintf(text, sizeof text, format, argument ? argument : "");
  else
    snprintf(text, sizeof text, "%s", format);
  fail(t, text);
}

}  // namespace dbi
