// The tableblob(...) entry: an OLE document stored in a blob column of the
// table, with the table and key clause that find its row; and its writer.
#include <stddef.h>

#include "core/api/rzexpr.h"
#include "entries_local.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"
#include "rzkeyword_tables.h"

namespace {

constexpr uint16_t kFlags = offsetof(RZ_OBJECT, flags);

constexpr RZ_ATTR_ROW kRows[] = {
    {RZ_KW_TABLEBLOB_BORDER, RZ_FORM_SLOT, RZX_STMT_INT, offsetof(RZ_TABLEBLOB_OBJ, border), 0},
    {RZ_KW_TABLEBLOB_TEMPLATE, RZ_FORM_SLOT, RZX_STMT_STR, offsetof(RZ_TABLEBLOB_OBJ, template_name), 0},
    {RZ_KW_TABLEBLOB_HEIGHT, RZ_FORM_YSLOT, RZX_STMT_INT, offsetof(RZ_TABLEBLOB_OBJ, height), 0},
    {RZ_KW_TABLEBLOB_NAME, RZ_FORM_NAME, 0, offsetof(RZ_OBJECT, name), 0},
    {RZ_KW_TABLEBLOB_POINTER, RZ_FORM_SLOT, RZX_STMT_POINTER, offsetof(RZ_OBJECT, pointer), 0},
    {RZ_KW_TABLEBLOB_OLECLASS, RZ_FORM_SLOT, RZX_STMT_STR, offsetof(RZ_TABLEBLOB_OBJ, ole_class), 0},
    {RZ_KW_TABLEBLOB_BAND, RZ_FORM_BAND, 0, 0, 0},
    {RZ_KW_TABLEBLOB_TAG, RZ_FORM_SLOT, RZX_STMT_STR, offsetof(RZ_OBJECT, tag), 0},
    {RZ_KW_TABLEBLOB_WIDTH, RZ_FORM_XSLOT, RZX_STMT_INT, offsetof(RZ_TABLEBLOB_OBJ, width), 0},
    {RZ_KW_TABLEBLOB_X, RZ_FORM_XSLOT, RZX_STMT_INT, offsetof(RZ_TABLEBLOB_OBJ, x), 0},
    {RZ_KW_TABLEBLOB_Y, RZ_FORM_YSLOT, RZX_STMT_INT, offsetof(RZ_TABLEBLOB_OBJ, y), 0},
    {RZ_KW_TABLEBLOB_RESIZEABLE, RZ_FORM_INT_FLAG, 0, kFlags, RZ_OBJF_RESIZEABLE},
    {RZ_KW_TABLEBLOB_MOVEABLE, RZ_FORM_INT_FLAG, 0, kFlags, RZ_OBJF_MOVEABLE},
    {RZ_KW_TABLEBLOB_SLIDELEFT, RZ_FORM_YESNO_FLAG, 0, kFlags, RZ_OBJF_SLIDE_LEFT},
    {RZ_KW_TABLEBLOB_SLIDEUP, RZ_FORM_SLIDEUP, 0, kFlags, 0},
    {RZ_KW_TABLEBLOB_HIDESNAKED, RZ_FORM_INT_FLAG, 0, kFlags, RZ_OBJF_HIDE_SNAKED},
    {RZ_KW_TABLEBLOB_VISIBLE, RZ_FORM_SLOT, RZX_STMT_INT, offsetof(RZ_OBJECT, visible), 0},
};

const RZ_OBJECT_KIND_DESC kTableblob = {
    RZ_OBJ_TABLEBLOB, sizeof(RZ_TABLEBLOB_OBJ), rzTableblobKeywords, rzTableblobKeywordsCount, kRows,
    sizeof kRows / sizeof kRows[0], {RZ_SUB_NONE}, 0, 0, 0, 0, 0, 0};

// The client name: any expression that gives a text; what gives another
// kind, or does not compile, is kept as a string placeholder.
uint16_t read_client_name(RZ_COMPILE_STATE* cs, RZ_STATEMENT** field) {
  SH_TOKEN_VALUE* quoted = shtoken(cs->tokens, SH_TOKEN_STRING);
  if (!quoted) return 1;
  RZ_PARSE_CONTEXT* pc = rzCompileParseContext(cs);
  RZ_STATEMENT* s = nullptr;
  if (pc) {
    pc->text = quoted->text;
    s = rzParseStatement(pc, RZX_NOT_BUILTIN, 0, nullptr);
    pc->text = nullptr;
    if (s && s->kind != RZX_STMT_STR) {
      rzExprFree(cs->instance, s);
      s = nullptr;
    }
    if (!s) s = rzCompilePlaceholder(cs, RZX_STMT_STR, quoted->text);
  }
  rzTokenRelease(quoted);
  if (!s) return 1;
  *field = rzStatementIntern(cs, s);
  return 0;
}

uint16_t read_other(RZ_OBJECT_READ* read, uint16_t id, void*) {
  RZ_TABLEBLOB_OBJ* t = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(read->record);
  RZ_COMPILE_STATE* cs = read->cs;
  switch (id) {
    case RZ_KW_TABLEBLOB_CLIENTNAME: return read_client_name(cs, &t->client_name);
    case RZ_KW_TABLEBLOB_KEYCLAUSE: return rzEntryText(cs, &t->key_clause, true);
    case RZ_KW_TABLEBLOB_TABLE: return rzEntryText(cs, &t->table, true);
    case RZ_KW_TABLEBLOB_ID: {
      int32_t column = 0;
      uint16_t error = 0;
      rzCompileInteger(cs, &column, &error);
      t->column = static_cast<uint16_t>(column);
      return error;
    }
    default: return 1;
  }
}

// The blob column the object shows, or null when the table has none of
// that number or it holds no blobs.
RZ_COLUMN* blob_column(RZ_INSTANCE* in, uint16_t number) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || number < 1 || number >= store->cellCount) return nullptr;
  RZ_COLUMN* column = &store->column[number];
  return column->type == RZ_TYPE_BLOB || column->type == RZ_TYPE_OLE ? column : nullptr;
}

}  // namespace

extern "C" const RZ_OBJECT_KIND_DESC* rzTableblobKindDesc(void) { return &kTableblob; }

extern "C" uint16_t rzCompileTableblob(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) {
  RZ_OBJECT_READ read;
  if (!rzObjectReadBegin(&read, cs, &kTableblob)) {
    if (place) *place = nullptr;
    return 1;
  }
  RZ_TABLEBLOB_OBJ* t = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(read.record);
  if (rzObjectReadAttrs(&read, read_other, nullptr)) return rzObjectReadFail(&read, place);
  RZ_COLUMN* column = blob_column(cs->instance, t->column);
  bool complete = t->x && t->y && t->height && t->width && t->table && t->key_clause && t->client_name &&
                  (t->template_name || t->ole_class);
  if (!column || !complete) return rzObjectReadFail(&read, place);
  column->displayObject = read.record;
  return rzObjectReadEnd(&read, nullptr, rzSlotConstant(t->x) + rzSlotConstant(t->width), place);
}

extern "C" void rzWriteTableblob(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) {
  const RZ_TABLEBLOB_OBJ* t = reinterpret_cast<const RZ_TABLEBLOB_OBJ*>(object);
  rzWriterAppend(w, "tableblob(");
  rzWriteCommon(w, object);
  rzWriteNumberAttr(w, "id", t->column);
  rzEntryWriteAttrs(w, {{t->x, "x"}, {t->y, "y"}, {t->height, "height"}, {t->width, "width"}});
  rzWriteTextAttr(w, "table", t->table);
  rzWriteTextAttr(w, "keyclause", t->key_clause);
  rzEntryWriteAttrs(w, {{t->template_name, "template"}, {t->ole_class, "oleclass"}, {t->client_name, "clientname"}});
  // The reader keeps the border (and installation widens the object by
  // it): written last, it reads back.
  rzEntryWriteAttrs(w, {{t->border, "border"}});
  rzWriteEntryEnd(w);
}
