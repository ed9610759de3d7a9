// The table entry: the columns, the data source, the update settings and
// methods, the storage, the retrieval arguments, the sort and the filter.
#include "core/api/rzobjects.h"
#include "core/api/rzwriter.h"

#include "rows/api/rzrowstore.h"

namespace {

// A text of the temporary pool as a quoted value; the text is freed.
void quotedTemp(RZ_SYNTAX_WRITER* w, const char* name, char* text) {
  rzWriterAppendValue(w, name, text);
  if (text) kvstg_fee(w->temp_pool, text);
}

void columnType(RZ_SYNTAX_WRITER* w, const RZ_COLUMN& c) {
  const char* word = rzColumnTypeWord(c.type);
  if (!word) return;
  rzWriterAppend(w, "type=");
  rzWriterAppend(w, word);
  if (c.type == RZ_TYPE_CHAR || c.type == RZ_TYPE_DECIMAL) {
    rzWriterAppend(w, "(");
    rzWriterAppendNumber(w, c.type == RZ_TYPE_CHAR ? c.length - 1 : c.precision);
    rzWriterAppend(w, ")");
  }
  rzWriterAppend(w, " ");
}

bool shownByCheckbox(const RZ_COLUMN& c) {
  const RZ_OBJECT* o = c.displayObject;
  return o && o->kind == RZ_OBJ_COLUMN &&
         (reinterpret_cast<const RZ_COLUMN_OBJ*>(o)->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_CHECKBOX;
}

void column(RZ_SYNTAX_WRITER* w, const RZ_COLUMN& c) {
  rzWriterAppend(w, "column=(");
  // The compute, validation and message texts are statements once the
  // compile has finished.
  if (c.compute.statement)
    rzWriteAttr(w, c.compute.statement, "compute");
  else
    columnType(w, c);
  if (c.flags & RZ_COL_KEY) rzWriterAppend(w, "key=yes ");
  if (c.flags & RZ_COL_IDENTITY) rzWriterAppend(w, "identity=yes ");
  if (c.flags & RZ_COL_UPDATE) rzWriterAppend(w, "update=yes ");
  rzWriterAppend(w, c.flags & RZ_COL_NO_UPDATEWHERE ? "updatewhereclause=no " : "updatewhereclause=yes ");
  if (c.flags & RZ_COL_CRITERIA_DIALOG) rzWriterAppend(w, "criteria.dialog=yes ");
  rzWriteAttr(w, c.validation.statement, "validation");
  rzWriteAttr(w, c.validationMsg.statement, "validationmsg");
  if (c.initial) {
    rzWriterAppendValue(w, "initial", c.initial);
    rzWriterAppendChar(w, ' ');
  }
  if (c.name) {
    rzWriterAppend(w, "name=");
    rzWriterAppend(w, c.name);
    rzWriterAppendChar(w, ' ');
  }
  if (c.dbName) {
    rzWriterAppendValue(w, "dbname", c.dbName);
    rzWriterAppendChar(w, ' ');
  }
  // A check box writes the values from its own attributes.
  if (c.values && !shownByCheckbox(c)) {
    rzWriterAppend(w, "\r\n");
    quotedTemp(w, " values", rzDescribeCodeTable(w, &c));
    rzWriterAppendChar(w, ' ');
  }
  rzWriterAppend(w, " )\r\n");
}

void crosstabData(RZ_SYNTAX_WRITER* w, const RZ_ROW_STORE* rs) {
  const RZ_CROSSTAB_DATA* data = rs->crosstabData;
  // A dynamic crosstab builds its data anew from the rows.
  if (w->instance->presentation_style != RZ_STYLE_CROSSTAB || data == nullptr ||
      rzWriterDynamicCrosstab(w->instance))
    return;
  for (uint16_t i = 0; i < data->count; i++) {
    if (i == 0) {
      rzWriterAppend(w, "crosstabdata");
    } else {
      rzWriterAppend(w, "crosstabdata(");
      rzWriterAppendNumber(w, i);
      rzWriterAppendChar(w, ')');
    }
    rzWriterAppendValue(w, "", data->text[i]);
    rzWriterAppendChar(w, ' ');
  }
}

void source(RZ_SYNTAX_WRITER* w, const RZ_ROW_STORE* rs) {
  switch (rs->sourceKind) {
    case RZ_SOURCE_SELECT:
    case RZ_SOURCE_PROCEDURE:
      quotedTemp(w, rs->sourceKind == RZ_SOURCE_SELECT ? " retrieve" : " procedure", rzRetrieveText(w, 0));
      rzWriterAppend(w, "\r\n ");
      break;
    case RZ_SOURCE_UNBOUND: rzWriterAppend(w, " unbound = \"yes\"\r\n "); break;
    default: break;
  }
}

void method(RZ_SYNTAX_WRITER* w, const char* which, const RZ_METHOD* m) {
  if (m == nullptr) return;
  rzWriterAppendChar(w, ' ');
  rzWriterAppend(w, which);
  rzWriterAppend(w, ".method.type = ");
  rzWriterAppend(w, m->type == RZ_METHOD_PROCEDURE ? "SP" : "SQL");
  rzWriterAppendChar(w, ' ');
  rzWriterAppend(w, which);
  rzWriterAppend(w, ".method = \"");
  rzWriterAppendQuoted(w, m->name);
  rzWriterAppendChar(w, '"');
  // A method read without an argument list is written without one.
  if (m->arguments) {
    rzWriterAppendChar(w, ' ');
    rzWriterAppend(w, which);
    rzWriterAppend(w, ".method.arguments = ");
    char* args = rzDescribeUpdateArgs(w, m->arguments);
    rzWriterAppend(w, args);
    if (args) kvstg_fee(w->temp_pool, args);
  }
  rzWriterAppend(w, "\r\n");
}

}  // namespace

extern "C" void rzWriteTable(RZ_SYNTAX_WRITER* w) {
  const RZ_ROW_STORE* rs = w->instance->row_store;
  // An object compiled without a table entry has nothing to write here.
  if (rs == nullptr) return;
  rzWriterAppend(w, "table(");
  // A column the Modify language took out of the syntax is not written.
  for (int c = 1; c < rs->cellCount; c++)
    if (!(rs->column[c].flags & RZ_COL_NOT_WRITTEN)) column(w, rs->column[c]);
  crosstabData(w, rs);
  source(w, rs);
  if (rs->language) {
    rzWriterAppendValue(w, " language", rs->language);
    rzWriterAppend(w, "\r\n ");
  }
  if (const RZ_METHODS* m = rs->methods) {
    method(w, "insert", m->insertMethod);
    method(w, "delete", m->deleteMethod);
    method(w, "update", m->updateMethod);
  }
  if (rs->updateTable) {
    rzWriterAppendValue(w, " update", rs->updateTable);
    rzWriterAppend(w, " updatewhere=");
    rzWriterAppendNumber(w, rs->updateWhere);
    rzWriterAppend(w, rs->flags & RZ_STORE_UPDATE_KEY_IN_PLACE ? " updatekeyinplace=yes\r\n " : " updatekeyinplace=no\r\n ");
  }
  if (rs->flags & RZ_STORE_RETRIEVE_AS_NEEDED) rzWriterAppend(w, " retrieve.asneeded=yes\r\n ");
  if (rs->storageMode == RZ_STORAGE_DISK) rzWriterAppend(w, " data.storage=disk\r\n ");
  rzWriteArguments(w);
  rzWriteSort(w);
  if (const RZ_STATEMENT* f = rs->filter) {
    rzWriterAppendValue(w, " filter", f->source);
    rzWriterAppend(w, "\r\n ");
  }
  rzWriterAppend(w, ")\r\n");
}

extern "C" const char* rzColumnTypeWord(uint8_t type) {
  switch (type) {
    case RZ_TYPE_CHAR: return "char";
    case RZ_TYPE_NUMBER: return "number";
    case RZ_TYPE_DATETIME: return "datetime";
    case RZ_TYPE_DATE: return "date";
    case RZ_TYPE_TIME: return "time";
    case RZ_TYPE_TIMESTAMP: return "timestamp";
    case RZ_TYPE_BLOB: return "blob";
    case RZ_TYPE_DECIMAL: return "decimal";
    case RZ_TYPE_REAL: return "real";
    case RZ_TYPE_LONG: return "long";
    case RZ_TYPE_ULONG: return "ulong";
  }
  return nullptr;
}
