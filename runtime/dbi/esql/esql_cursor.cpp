// The connection's open cursors and executed procedures: found by name and
// scope key, closed one by one.
#include <string.h>

#include "esql_local.h"

namespace esql {

Cursor* find_cursor(Connection* c, const char* name, uint32_t scope) {
  // A null name counts as an empty one, and the scope key keeps equal names from different
  // declarations apart.
  for (Cursor* k = c->cursors; k; k = k->next)
    if (k->scope == scope && strcmp(k->name ? k->name : "", name ? name : "") == 0) return k;
  return nullptr;
}

void free_select_buffer(obThis* ctx, Cursor* cursor) {
  if (!cursor->buffer) return;
  for (uint32_t i = 0; i < cursor->columns; ++i) {
    if (cursor->buffer[i].data) kvstg_fee(pool(ctx), cursor->buffer[i].data);
    if (cursor->buffer[i].indicator) kvstg_fee(pool(ctx), cursor->buffer[i].indicator);
  }
  kvstg_fee(pool(ctx), cursor->buffer);
  cursor->buffer = nullptr;
}

void close_cursor(obThis* ctx, Connection* c, Cursor* cursor) {
  // at points to the link that leads to the cursor, so the head is unlinked in the same way as a
  // later one.
  for (Cursor** at = &c->cursors; *at; at = &(*at)->next) {
    if (*at != cursor) continue;
    *at = cursor->next;
    break;
  }
  // A cursor with a block of its own also ends that block; one that runs on the connection's block
  // is just cancelled, as the connection goes on using it.
  if (cursor->block && cursor->block != c->block) {
    DBI_Cancel(cursor->block);
    DBI_Disconnect(cursor->block);
  } else {
    DBI_Cancel(c->block);
  }
  free_select_buffer(ctx, cursor);
  free_text(ctx, cursor->name);
  kvstg_fee(pool(ctx), cursor);
}

void close_all_cursors(obThis* ctx, Connection* c) {
  while (c->cursors) close_cursor(ctx, c, c->cursors);
}

}  // namespace esql
