// A connection text of the row store replaced, and the passwords erased
// when the instance ends; old bytes are zeroed before they go back to the
// pool, so that no password stays readable in freed memory.
#include <string.h>

#include "kvstg.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rztrans.h"

extern "C" void rzStoreTextReplace(RZ_INSTANCE* in, char** field, const char* text) {
  if (*field) {
    explicit_bzero(*field, strlen(*field));
    kvstg_fee(in->pool, *field);
  }
  *field = text ? kvstg_strdup(in->pool, text, in->sub) : nullptr;
}

extern "C" void rzStoreSecretsErase(RZ_INSTANCE* in) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s) return;
  rzStoreTextReplace(in, &s->dbLogpass, nullptr);
  rzStoreTextReplace(in, &s->dbDatabasepass, nullptr);
}
