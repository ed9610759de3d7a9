// CREATE kind(definition): one object read by the compiler's entry reader
// of its kind from the command text and installed into its band, or a new
// table column ("tablecolumn").
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzkeyword.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "fjstr.h"
#include "core/api/rznup.h"
#include "present/api/rzchildwin.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rznested.h"
#include "present/api/rzpreview.h"
#include "rows/api/rzrowstore.h"
#include "rzkeyword_tables.h"

namespace {

constexpr int kError = 1;

using Reader = uint16_t (*)(RZ_COMPILE_STATE*, RZ_OBJECT**);

Reader reader_of(uint16_t id) {
  switch (id) {
    case RZ_KW_ENTRY_BITMAP: return rzCompileBitmap;
    case RZ_KW_ENTRY_BUTTON: return rzCompileButton;
    case RZ_KW_ENTRY_COLUMN: return rzCompileColumn;
    case RZ_KW_ENTRY_COMPUTE: return rzCompileCompute;
    case RZ_KW_ENTRY_ELLIPSE: return rzCompileEllipse;  // also OVAL
    case RZ_KW_ENTRY_GRAPH: return rzCompileGraph;
    case RZ_KW_ENTRY_GROUPBOX: return rzCompileGroupbox;
    case RZ_KW_ENTRY_LINE: return rzCompileLine;
    case RZ_KW_ENTRY_RECTANGLE: return rzCompileRectangle;
    case RZ_KW_ENTRY_REPORT: return rzCompileReport;
    case RZ_KW_ENTRY_ROUNDRECTANGLE: return rzCompileRoundRectangle;
    case RZ_KW_ENTRY_TABLEBLOB: return rzCompileTableblob;
    case RZ_KW_ENTRY_TEXT: return rzCompileText;
    default: return nullptr;
  }
}

// Kinds a crosstab's generated presentation cannot take.
bool refused_in_crosstab(uint16_t id) {
  return id == RZ_KW_ENTRY_COLUMN || id == RZ_KW_ENTRY_REPORT || id == RZ_KW_ENTRY_TABLEBLOB;
}

bool holds_objects(const RZ_BAND* band) { return band && band->first_object; }

// The report objects of the band numbered 1, 2, 3 ... in band order.
void number_reports(RZ_BAND* band) {
  uint16_t number = 0;
  for (RZ_OBJECT* o = band ? band->first_object : nullptr; o; o = o->next)
    if (o->kind == RZ_OBJ_REPORT) reinterpret_cast<RZ_REPORT_OBJ*>(o)->report_number = ++number;
}

// What a new object of a kind asks of the control beyond its install.
// A column object of a computed table column becomes a compute of the
// column's expression, as a whole compile makes it; false when the column
// is not computed or its expression does not compile again.
bool to_compute(RZ_MODIFY_CONTEXT* c, RZ_COMPILE_STATE* cs, RZ_OBJECT* object) {
  RZ_INSTANCE* in = c->target;
  RZ_ROW_STORE* s = in->row_store;
  const uint16_t k = reinterpret_cast<RZ_COLUMN_OBJ*>(object)->column;
  const RZ_STATEMENT* computed = s && k >= 1 && k < s->cellCount ? s->column[k].compute.statement : nullptr;
  RZ_STATEMENT* expression =
      computed && computed->source ? rzCompileStatementText(cs, computed->source, RZX_NOT_BUILTIN) : nullptr;
  if (!expression) return false;
  rzObjectUnregisterExprs(in, object);
  if (s->column[k].displayObject == object) s->column[k].displayObject = nullptr;
  rzColumnObjectFreeOwnParts(c, object);
  rzColumnObjectToCompute(cs, object, expression);
  rzBindObjectExprs(in, object);
  rzObjectRegisterExprs(in, object);
  return true;
}

void after_install(RZ_MODIFY_CONTEXT* c, RZ_COMPILE_STATE* cs, RZ_OBJECT* object) {
  RZ_INSTANCE* in = c->target;
  if (object->kind == RZ_OBJ_COLUMN && to_compute(c, cs, object)) rzTabListBuild(in);
  switch (object->kind) {
    case RZ_OBJ_COLUMN: {
      // In the tab order and with its edit controls made.
      rzTabListBuild(in);
      rzEditCreateControls(in, object, 0);
      return;
    }
    case RZ_OBJ_COMPUTE: {
      const RZ_STATEMENT* e = reinterpret_cast<RZ_COMPUTE_OBJ*>(object)->expression;
      if (e && rzExprHasAggregate(e)) c->aggregates = 1;
      return;
    }
    case RZ_OBJ_GRAPH: {
      const RZ_STATEMENT* v = reinterpret_cast<RZ_GRAPH_OBJ*>(object)->values;
      if (v && rzExprHasAggregate(v)) c->aggregates = 1;
      return;
    }
    case RZ_OBJ_REPORT: {
      // Nested reports are shown in print preview.
      number_reports(object->band);
      rzNestedContext(in);
      in->state2 |= RZ_SF2_HAS_NESTED;
      if (!(in->state1 & RZ_SF1_PRINT_PREVIEW)) rzPreviewSet(in, 1);
      c->relayout = 1;
      return;
    }
    default: return;
  }
}

}  // namespace

extern "C" int rzModifyCreate(RZ_MODIFY_CONTEXT* c) {
  SH_TOKEN_VALUE* word = shtoken(c->tokens, SH_TOKEN_NAME);
  if (!word) return kError;
  const uint16_t id = rzKeywordLookup(word->text, rzEntryKeywords, rzEntryKeywordsCount);
  rzTokenRelease(word);
  if (id == RZ_KEYWORD_NONE) return kError;
  // The column reader takes the definition's brackets itself.
  if (id == RZ_KW_ENTRY_TABLECOLUMN) return rzModifyCreateTableColumn(c);
  if (!shtokenCheck(c->tokens, SH_TOKEN_LPAREN)) return kError;
  RZ_INSTANCE* in = c->target;
  const Reader read = reader_of(id);
  if (!read || (refused_in_crosstab(id) && in->presentation_style == RZ_STYLE_CROSSTAB)) return kError;
  const RZ_BAND* background = in->background_band;
  const RZ_BAND* foreground = in->foreground_band;
  const bool summary = holds_objects(in->summary_band);
  RZ_COMPILE_STATE* cs = rzModifyCompileState(c);
  if (!cs) return kError;
  RZ_OBJECT* object = nullptr;
  if (const uint16_t code = read(cs, &object)) return code;
  if (!object || cs->error[0]) return kError;
  after_install(c, cs, object);
  // The label copies are made again, the new object's among them.
  if (in->presentation_style == RZ_STYLE_LABEL) {
    rzBandTempObjectFree(in);
    rzBuildLabelLayout(in);
    c->relayout = 1;
  }
  if (object->name) {
    fjstrlwr(object->name);
    if (in->name_hash) shhash_insert(in->name_hash, object);
  }
  if (object->kind != RZ_OBJ_REPORT) rzModifyInvalidateObject(c, object);
  // The object stays when the closing bracket is missing; the command fails.
  const bool closed = shtokenCheck(c->tokens, SH_TOKEN_RPAREN) != 0;
  if (closed && in->grid_columns) c->grid_rebuild = 1;
  if (in->background_band != background || in->foreground_band != foreground) rzSetExtent(in, in->client_width, in->client_height);
  if (holds_objects(in->summary_band) != summary) {
    rzSetExtent(in, in->client_width, in->client_height);
    c->relayout = 1;
  }
  return closed ? 0 : kError;
}
