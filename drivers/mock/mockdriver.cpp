// The mock DBMS driver: records the requests it receives and answers as the
// installed test state says. Without an answer row a request succeeds with
// result 0 and no message; a log-in gives the block a connection handle.
#include <string.h>

#include "dbi_request_codes.h"
#include "dbi_request_names.h"
#include "kvdbitext.h"
#include "kvmock.h"

namespace {

MOCK_STATE* g_state = nullptr;

// Whether the request's argument A is a statement text.
bool carries_text(int32_t code) {
  const DBI_REQUEST_INFO* info = dbi_request_info(code);
  for (int i = 0; info && i < 6 && info->args[i].offset; ++i)
    if (info->args[i].offset == 419 && info->args[i].text) return true;
  return false;
}

const MOCK_ANSWER* answer_for(int32_t code) {
  for (int32_t i = 0; i < g_state->nanswers; ++i) {
    MOCK_ANSWER* a = &g_state->answers[i];
    if (a->code != code || a->uses == 0) continue;
    if (a->uses > 0) --a->uses;
    return a;
  }
  return nullptr;
}

// The bytes of one value of the type code where the record gives no length.
DWORD fixed_size(DWORD type) {
  switch (type) {
    case DBI_TYPE_INT: case DBI_TYPE_UINT: return 2;
    case DBI_TYPE_LONG: case DBI_TYPE_ULONG: case DBI_TYPE_REAL: return 4;
    default: return 8;
  }
}

void copy_bytes(BYTE* out, const void* from, DWORD n) {
  if (from) memcpy(out, from, n < MOCK_PARAM_BYTES ? n : MOCK_PARAM_BYTES);
}

// Copies the parameter records of a remote procedure call and the first
// bytes of their buffers, as far as the records and the capability record
// say they reach.
void copy_params(SH_LIST* list) {
  g_state->nparams = 0;
  for (auto* p = list ? (DBI_RPC_PARAM*)shlist_get_first(list) : nullptr; p && g_state->nparams < MOCK_MAX_PARAMS;
       p = (DBI_RPC_PARAM*)shlist_get_next(list)) {
    MOCK_PARAM* copy = &g_state->params[g_state->nparams++];
    memset(copy, 0, sizeof *copy);
    copy->record = *p;
    const DWORD count = p->array ? p->count : 1;
    copy_bytes(copy->value, p->value, count * (p->length ? p->length : fixed_size(p->type)));
    if (!p->array) continue;
    copy_bytes(copy->indicators, p->indicators, count * g_state->caps.word[DBI_RPC_CAP_INDICATOR_SIZE]);
    copy_bytes(copy->lengths, p->lengths, count * g_state->caps.word[DBI_RPC_CAP_LENGTH_SIZE]);
  }
  auto* first = list ? (DBI_RPC_PARAM*)shlist_get_first(list) : nullptr;
  if (first && first->value) memcpy(first->value, g_state->output, g_state->outputsize);
  if (first && first->indicators) memcpy(first->indicators, g_state->outputindicators, g_state->outputindicatorsize);
}

}  // namespace

KVEXPORT int KVAPI KV_DB_Rout(DBI_TRANSACTION* t) {
  if (t->request == MOCK_REQ_INSTALL) {
    g_state = (MOCK_STATE*)(uintptr_t)t->arga;
    return 0;
  }
  if (!g_state) return 0;
  if (g_state->ncalls < MOCK_MAX_CALLS) {
    MOCK_CALL* call = &g_state->calls[g_state->ncalls++];
    *call = MOCK_CALL{t, t->request, t->arga, t->argb, t->argc, t->argf, t->stmtarg, {0}};
    if (carries_text(t->request) && t->arga) kvdbi_copy_cut(call->text, sizeof call->text, (const char*)(uintptr_t)t->arga);
  }
  if (t->request == DBI_REQ_RPC_CAPABILITIES && t->argc) *(DBI_RPC_CAPS*)(uintptr_t)t->argc = g_state->caps;
  if (t->request == DBI_REQ_RPC_CALL && g_state->keepparams) copy_params((SH_LIST*)(uintptr_t)t->argc);
  const MOCK_ANSWER* a = answer_for(t->request);
  t->error = a ? a->error : 0;
  t->dbcode = a ? a->dbcode : 0;
  t->result = a ? a->result : 0;
  kvdbi_copy_cut(t->message, sizeof t->message, a && a->message ? a->message : "");
  if (a && a->dbhandle) t->dbhandle = a->dbhandle;
  if (t->request == 35 && t->error == 0 && t->dbhandle == 0) t->dbhandle = 1;
  return 0;
}
