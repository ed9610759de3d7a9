// Extra connections for cursors: a clone of the block that shares the
// driver's connection, or a new log-in; and remote procedure calls.
#include <string.h>

#include <windows.h>

#include "dbicache.h"
#include "dbiint.h"
#include "kvdbitext.h"

using dbi::send;
using dbi::word;

namespace {

// A clone of the block: its own copies of the texts and its own reference of
// the driver library, the parent's pool, entry point and connection handle.
DBI_TRANSACTION* clone(DBI_TRANSACTION* parent) {
  char library[16];
  DBI_LibraryName(parent->pool, parent->flags, library, parent->dbms, parent->dbparm);
  HMODULE module = library[0] ? LoadLibraryA(library) : nullptr;
  if ((uintptr_t)module < 32) return nullptr;
  auto* t = (DBI_TRANSACTION*)kvstg_alc(parent->pool, sizeof(DBI_TRANSACTION), nullptr);
  memcpy(t, parent, sizeof *t);
  t->tlcachefile = nullptr;
  t->columns = nullptr;
  t->formathash = t->validhash = t->edithash = nullptr;
  t->selbuf1 = 0;
  t->returntext = nullptr;
  t->cache = nullptr;
  t->ownedtext610 = nullptr;
  t->ownedtext511 = nullptr;
  t->lock = dbi::copy(t, parent->lock);
  t->userid = dbi::copy(t, parent->userid);
  t->dbpass = dbi::copy(t, parent->dbpass);
  t->logpass = dbi::copy_or_empty(t, parent->logpass);
  t->logid = dbi::copy_or_empty(t, parent->logid);
  t->servername = dbi::copy_or_empty(t, parent->servername);
  t->database = dbi::copy_or_empty(t, parent->database);
  t->ownedtext546 = dbi::copy_or_empty(t, parent->ownedtext546);
  t->dbparm = dbi::copy(t, parent->dbparm);
  t->module = module;
  t->flags = parent->flags | DBI_FLAG_OWN_INSTANCE;
  t->parent = parent;
  t->cloneword = 0;
  return t;
}

DBI_TRANSACTION* clone_begun(DBI_TRANSACTION* parent) {
  DBI_TRANSACTION* t = clone(parent);
  if (t) {
    t->argc = word(parent);
    send(t, DBI_REQ_CLONE_BEGIN);
  }
  return t;
}

DBI_TRANSACTION* log_in_anew(DBI_TRANSACTION* t) {
  DBI_TRANSACTION* c = nullptr;
  DBI_LogIn(t->pool, t->dbms, t->servername, t->logid, t->logpass, t->dbparm, &c);
  return c;
}

}  // namespace

int KVAPI DBI_CursorConnect(DBI_TRANSACTION* t, DBI_TRANSACTION** cursor) {
  send(t, DBI_REQ_CURSOR_CONNECT_BEGIN);
  if (dbi::failed(t)) {
    *cursor = nullptr;
    return 0;
  }
  send(t, DBI_REQ_CAN_CLONE);
  DBI_TRANSACTION* c = t->result != 0 ? clone_begun(t) : log_in_anew(t);
  *cursor = c;
  if (c && !dbi::failed(c)) {
    DBI_Connect(c, t->database, t->userid, t->dbpass, t->lock);
    send(c, DBI_REQ_CURSOR_CONNECTED);
  }
  return 0;
}

int KVAPI DBI_RZCursorConnect(DBI_TRANSACTION* t, DBI_TRANSACTION** cursor) {
  *cursor = nullptr;
  send(t, DBI_REQ_NEEDS_CURSOR_CONNECTION);
  if (t->result == 0) return 0;
  send(t, DBI_REQ_CAN_CLONE_CURSOR);
  DBI_TRANSACTION* c = t->result != 0 ? clone_begun(t) : log_in_anew(t);
  if (c && !dbi::failed(c)) {
    DBI_Connect(c, t->database, t->userid, t->dbpass, t->lock);
    *cursor = c;
  } else if (c) {
    DBI_TerminateSQL(c);
  }
  return 0;
}

int KVAPI DBI_RPC_DoCall(DBI_TRANSACTION* t, DWORD first, DWORD second, DWORD a, DWORD b, DWORD c) {
  DBI_RPC_RECORD* record = nullptr;
  if (b && c) {
    record = (DBI_RPC_RECORD*)kvstg_alc(t->pool, sizeof(DBI_RPC_RECORD), dbi::list_subpool(t));
    memset(record, 0, sizeof *record);
    record->b = b;
    record->c = c;
    record->a = a;
  }
  t->arge = word(record);
  t->argd = first;
  t->argc = second;
  send(t, DBI_REQ_RPC_CALL);
  if (record) kvstg_fee(t->pool, record);
  return 1;
}

int KVAPI DBI_DateString(DBI_TRANSACTION* t, const SH_TIME* value, char** text) {
  t->argc = word(value);
  send(t, DBI_REQ_DATE_STRING);
  *text = dbi::ptr<char>(t->result);
  return 0;
}

int KVAPI DBI_DecimalString(DBI_TRANSACTION* t, const SH_DEC* value) {
  t->argc = word(value);
  send(t, DBI_REQ_DECIMAL_STRING);
  return 0;
}

int KVAPI DBI_NumericString(DBI_TRANSACTION* t, char* text, short scale, char separator, int ask, int second) {
  if (separator == ',') {
    for (unsigned char* p = (unsigned char*)text; *p; ++p) {
      if (*p == ',') {
        *p = '.';
        break;
      }
      if (kvdbi_lead_byte(*p) && p[1]) ++p;
    }
  }
  if (!ask) return 0;
  t->argc = word(text);
  t->argf = (DWORD)(int32_t)scale;
  t->argg = second ? 1 : 0;
  send(t, DBI_REQ_NUMERIC_STRING);
  return 0;
}
