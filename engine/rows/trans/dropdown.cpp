// Retrieving a control's drop-down children with a transaction it lends
// them: the store's running retrieval's, else its attached one.
#include "core/api/rzwindow.h"
#include "kvstg.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzedit.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rztrans.h"

namespace {

// A copy of a connection text in the child's pool in place of its own.
void replace(RZ_INSTANCE* child, char** field, const char* text) {
  rzStoreTextReplace(child, field, text ? text : "");
}

// A child that retrieves by need keeps its cursor open: it connects by
// itself with the lending transaction's connection. The block keeps no
// data-source name, so its dbparm is taken as it stands.
void lendConnection(RZ_INSTANCE* child, const DBI_TRANSACTION* lent) {
  RZ_ROW_STORE* s = child->row_store;
  replace(child, &s->dbVendor, lent->dbms);
  replace(child, &s->dbLogid, lent->logid);
  replace(child, &s->dbLogpass, lent->logpass);
  replace(child, &s->dbServer, lent->servername);
  replace(child, &s->dbDatabase, lent->database);
  replace(child, &s->dbUserid, lent->userid);
  replace(child, &s->dbDatabasepass, lent->dbpass);
  replace(child, &s->dbParm, lent->dbparm);
}

// The child window's control when it still holds no rows of its own and
// shares none; null otherwise.
RZ_INSTANCE* emptyChild(RZ_INSTANCE* parent, HWND window) {
  RZ_INSTANCE* child = window ? rzInstanceFromWindow(window) : nullptr;
  if (!child || child == parent || !(child->style & RZ_WS_DROPDOWN_CHILD) || !child->row_store) return nullptr;
  const RZ_ROW_STORE* s = child->row_store;
  return s->primaryCount == 0 && s->filtered.count == 0 && !s->shareOwner ? child : nullptr;
}

}  // namespace

extern "C" void rzDropdownRetrieveChildren(RZ_INSTANCE* in, struct RZ_OBJECT* column) {
  RZ_ROW_STORE* store = in->row_store;
  DBI_TRANSACTION* lent = store ? (store->retrieveTrans ? store->retrieveTrans : store->transaction) : nullptr;
  const RZ_EDIT_TABLE* table = lent ? rzEditTable(in) : nullptr;
  if (!table) return;
  const int16_t only = column ? rzEditRecordIndex(in, column) : -1;
  if (column && only < 0) return;
  for (uint16_t i = 0; i < table->count; ++i) {
    if (column && i != only) continue;
    HWND window = table->records[i].dropdown;
    RZ_INSTANCE* child = emptyChild(in, window);
    if (!child) continue;
    if (child->row_store->flags & RZ_STORE_RETRIEVE_AS_NEEDED) {
      lendConnection(child, lent);
      SendMessageA(window, RZ_MSG_RETRIEVE, 0, 0);
    } else {
      child->row_store->transaction = lent;
      SendMessageA(window, RZ_MSG_RETRIEVE, 0, 0);
      // A host may have destroyed the child meanwhile.
      if (rzInstanceFromWindow(window) == child) child->row_store->transaction = nullptr;
    }
    lent->error = 0;
  }
}
