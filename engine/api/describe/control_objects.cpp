// Describe's OBJECTS answer: the names of the table columns without an
// object of their own name, then of the bands' objects in band order.
// Unnamed columns and objects are named on the way, and keep the names.
#include <string.h>

#include "core/api/rzparse.h"
#include "core/api/rzservices.h"
#include "describe_local.h"
#include "kvcrt.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"
#include "shhash.h"

namespace {

struct ObjectList {
  RZ_DESCRIBE_REQUEST* r;
  bool first = true;

  // A generated name; the request's counter starts at the tick count.
  char* generated(RZ_OBJECT* object) {
    if (!r->name_counter) r->name_counter = GetTickCount();
    return rzGenObjectName(r->answered, object, &r->name_counter);
  }

  void add(const char* name) {
    if (!name) return;
    if (!first) rzDescribeAppendRaw(r, "\t");
    rzDescribeAppendRaw(r, name);
    first = false;
  }

  void columns() {
    RZ_INSTANCE* in = r->answered;
    RZ_ROW_STORE* s = in->row_store;
    for (int16_t c = 1; s && c < s->cellCount; ++c) {
      RZ_COLUMN& column = s->column[c];
      if (column.flags & RZ_COL_NOT_WRITTEN) continue;
      if (!column.name) {
        column.name = generated(nullptr);
        // The new name finds the column in expressions too.
        RZ_PARSE_CONTEXT* pc = in->parse_context;
        if (column.name && pc && pc->columns && pc->column_hash) {
          pc->columns[c - 1].name = column.name;
          shhash_insert(pc->column_hash, &pc->columns[c - 1]);
        }
      }
      // A column object of the same name is listed with its band.
      const RZ_OBJECT* shown = column.displayObject;
      if (shown && shown->name && column.name && _stricmp(shown->name, column.name) == 0) continue;
      add(column.name);
    }
  }

  // The band's objects; generated copies and crosstab definitions left
  // out where the flags say.
  void band(const RZ_BAND* band, bool skip_generated, bool skip_crosstab) {
    for (RZ_OBJECT* o = band ? band->first_object : nullptr; o; o = o->next) {
      if (skip_generated && (o->flags & RZ_OBJF_GENERATED)) continue;
      if (skip_crosstab && o->kind == RZ_OBJ_CROSSTAB) continue;
      if (!o->name) generated(o);
      add(o->name);
    }
  }
};

}  // namespace

int rzDescribeObjectList(RZ_DESCRIBE_REQUEST* r) {
  RZ_INSTANCE* in = r->answered;
  ObjectList list{r};
  rzDescribeAppend(r, "");
  // UNFINISHED: the rich-text presentation's input fields come first;
  // they wait for the rich-text document's field lists.
  list.columns();
  list.band(in->background_band, true, false);
  for (const RZ_BAND* h = in->header_bands; h; h = h->next) list.band(h, false, false);
  list.band(in->detail_band, true, false);
  list.band(in->footer_band, false, false);
  list.band(in->summary_band, false, false);
  for (const RZ_GROUP* g = in->groups; g; g = g->next) {
    list.band(g->header, false, false);
    list.band(g->trailer, false, false);
  }
  list.band(in->foreground_band, true, true);
  return 0;
}
