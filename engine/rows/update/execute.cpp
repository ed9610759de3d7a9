// Sending one statement of the update: the host previews it (and may
// replace, skip or stop it), then it runs as a prepared text with its bound
// parameters or as a literal text.
#include <string.h>

#include "update_local.h"

using namespace rzupdate;

namespace {

int32_t statement_kind(char kind) {
  switch (kind) {
    case 'S': return 1;
    case 'I': return 2;
    case 'D': return 3;
    default: return 4;
  }
}

// A request sent through the driver's entry, with no DBI_ function around
// it.
void send_request(DBI_TRANSACTION* t, int32_t request) {
  t->request = request;
  if (t->entry) t->entry(t);
}

// The bound road: the text is prepared once per batch, the list bound and
// executed for every row. A batch whose next text differs (the where clause
// of changed columns differs from row to row) is ended and the new text
// prepared: binding it to the old statement would hit other rows.
void run_bound(RZ_UPDATE_CONTEXT* c) {
  DBI_TRANSACTION* t = c->cursor.transaction;
  t->error = 0;
  rzUpdateParamsTrim(c);
  if (c->batchPending && (!c->batchText || strcmp(c->batchText, c->text) != 0)) {
    rzUpdateBatchEnd(c);
    c->batchPending = 1;
  }
  if (!c->batchPending || !c->batchText) {
    t->arga = reinterpret_cast<DWORD>(c->text);
    send_request(t, RZ_REQ_PREPARE_PARMS);
    kvstg_fee(c->pool, c->batchText);
    c->batchText = t->error == 0 ? kvstg_strdup(c->pool, c->text, c->sub) : nullptr;
  }
  if (t->error == 0) {
    t->argc = reinterpret_cast<DWORD>(c->params);
    send_request(t, RZ_REQ_BIND_PARMS);
  }
  if (t->error == 0) send_request(t, RZ_REQ_EXECUTE_PARMS);
}

}  // namespace

extern "C" int rzUpdateExecute(RZ_UPDATE_CONTEXT* c, char kind) {
  const int32_t answer = preview(c, rzOuterInstance(c->instance), statement_kind(kind));
  DBI_TRANSACTION* t = c->cursor.transaction;
  const bool bound = c->bindMode != 0 && c->params;
  if (answer == 0) {
    if (bound) {
      run_bound(c);
      rzUpdateParamsRestart(c);
    } else {
      DBI_Prepare(t, c->text, 1);
      if (t->error == 0) DBI_Execute(t, 0, c->text);
    }
    return t->error == 0 ? 1 : 0;
  }
  if (answer == 1) {
    c->stopped = 1;
    return 0;
  }
  if (bound) rzUpdateParamsRestart(c);
  return 2;
}

extern "C" void rzUpdateParamsTrim(RZ_UPDATE_CONTEXT* c) {
  if (!c->params) return;
  const uint32_t used = c->nextParam - 1;
  DBI_TRANSACTION* t = c->cursor.transaction;
  while (c->params->count > used) {
    shlist_get_last(c->params);
    auto* p = static_cast<RZ_PARAM*>(shlist_remove(c->params));
    if (p && p->value) kvstg_fee(t->pool, p->value);
    kvstg_fee(t->pool, p);
  }
  if (c->params->count == 0) {
    shlist_delete(c->params);
    c->params = nullptr;
  }
}

extern "C" void rzUpdateBatchEnd(RZ_UPDATE_CONTEXT* c) {
  DBI_TRANSACTION* t = c->cursor.transaction;
  const int32_t error = t->error;
  send_request(t, RZ_REQ_CLOSE_PARMS);
  if (error) t->error = error;
  c->batchPending = 0;
  kvstg_fee(c->pool, c->batchText);
  c->batchText = nullptr;
}

extern "C" void rzUpdateParamsRestart(RZ_UPDATE_CONTEXT* c) { c->nextParam = 1; }

extern "C" void rzUpdateContextFree(RZ_UPDATE_CONTEXT* c) {
  if (c->params) {
    c->nextParam = 1;
    rzUpdateParamsTrim(c);
  }
  kvstg_fee(c->pool, c->text);
  c->text = nullptr;
  if (c->names) {
    for (int16_t n = 1; n < c->store->cellCount; ++n) kvstg_fee(c->pool, c->names[n]);
    kvstg_fee(c->pool, c->names);
    c->names = nullptr;
  }
  kvstg_fee(c->pool, c->identityValue);
  c->identityValue = nullptr;
  kvstg_fee(c->pool, c->batchText);
  c->batchText = nullptr;
}
