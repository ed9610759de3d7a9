// The attributes of a table column that Modify changes through a column's
// name, with or without a column object showing it: names, initial value,
// flags, validation rule and message, code-table values.
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzobjects.h"
#include "modify_local.h"
#include "kvedit.h"
#include "kvrzentries.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzrowstore.h"
#include "rzkeyword_tables.h"

namespace {

constexpr int kFail = 1;
constexpr uint16_t kBooleanResult = 3;

int text(RZ_MODIFY_CONTEXT* c, char** slot) {
  char* copy = rzModifyReadText(c);
  if (!copy) return kFail;
  rzModifyReplaceText(c->target, slot, copy);
  return 0;
}

int flag(RZ_MODIFY_CONTEXT* c, RZ_COLUMN* column, uint16_t bit, bool inverted) {
  const int yes = rzModifyReadBoolean(c);
  if (yes < 0) return kFail;
  const bool on = inverted ? !yes : yes != 0;
  column->flags = static_cast<uint16_t>(on ? column->flags | bit : column->flags & ~bit);
  return 0;
}

void reregister(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  if (!object) return;
  rzObjectUnregisterExprs(c->target, object);
  rzObjectRegisterExprs(c->target, object);
}

// "VALIDATION": an empty text removes the rule; otherwise a boolean
// expression, anything else refused and the old rule kept.
int validation(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, RZ_COLUMN* column) {
  SH_TOKEN_VALUE* quoted = shtoken(c->tokens, SH_TOKEN_STRING);
  if (!quoted) return kFail;
  if (!quoted->text[0]) {
    rzModifyRelease(c, quoted);
    rzFreeAttrExpr(c, column->validation.statement);
    column->validation.statement = nullptr;
    reregister(c, object);
    return 0;
  }
  shtokenReject(c->tokens, quoted, SH_TOKEN_STRING);
  uint16_t error = 0;
  RZ_STATEMENT* s = rzModifyReadAttrValue(c, RZX_NOT_BUILTIN, &error);
  if (error) return kFail;
  if (!s || !s->tree || rzExprResultType(s->tree) != kBooleanResult) {
    rzFreeAttrExpr(c, s);
    return kFail;
  }
  rzFreeAttrExpr(c, column->validation.statement);
  column->validation.statement = s;
  reregister(c, object);
  return 0;
}

// "VALIDATIONMSG": a string statement; an empty one leaves no message.
int validation_message(RZ_MODIFY_CONTEXT* c, RZ_COLUMN* column) {
  uint16_t error = 0;
  RZ_STATEMENT* s = rzModifyReadAttrValue(c, RZX_STMT_STR, &error);
  if (error) return kFail;
  if (!s || s->kind != RZX_STMT_STR) {
    rzFreeAttrExpr(c, s);
    return kFail;
  }
  rzFreeAttrExpr(c, column->validationMsg.statement);
  column->validationMsg.statement = s;
  if (!s->source || !s->source[0]) {
    rzFreeAttrExpr(c, s);
    column->validationMsg.statement = nullptr;
  }
  return 0;
}

// "CRITERIA.DIALOG": column 0 records whether any column has the dialog.
int criteria_dialog(RZ_MODIFY_CONTEXT* c, RZ_ROW_STORE* store, RZ_COLUMN* column, RZ_OBJECT* object) {
  if (flag(c, column, RZ_COL_CRITERIA_DIALOG, false)) return kFail;
  bool any = false;
  for (int16_t k = 1; k < store->cellCount; ++k) any = any || (store->column[k].flags & RZ_COL_CRITERIA_DIALOG);
  store->column[0].flags =
      static_cast<uint16_t>(any ? store->column[0].flags | RZ_COL_CRITERIA_DIALOG : store->column[0].flags & ~RZ_COL_CRITERIA_DIALOG);
  rzModifyInvalidateObject(c, object);
  return 0;
}

// "VALUES": the new values text, what the control derived from the old
// one discarded, the new code table, and the column's live drop-down list
// or masked edit taking the new list at once.
int values(RZ_MODIFY_CONTEXT* c, RZ_COLUMN* column, uint16_t number, RZ_OBJECT* object) {
  char* fresh = rzModifyReadText(c);
  if (!fresh) return kFail;
  RZ_INSTANCE* in = c->target;
  // The reset gives up the old text with the list made from it; the new
  // text goes in after it.
  if (in->window) rzResetColumnValues(in->window, static_cast<int16_t>(number));
  rzModifyReplaceText(in, &column->values, fresh);
  RZ_CODETABLE* table = rzCodeTableBuild(in, static_cast<int16_t>(number));
  const int16_t index = object && in->edit_table ? rzEditRecordIndex(in, object) : -1;
  if (RZ_EDITCTL* live = index >= 0 ? rzEditRecord(in, index) : nullptr) {
    const uint32_t style = live->edit_style & RZ_STYLE_CODE_MASK;
    if (style == RZ_STYLE_DDLB && live->dropdown) {
      rzDdlbFill(in, table, live->dropdown, 0);
      // The edit on that list is forgotten, so that the next edit starts
      // afresh with the new list (the current row and column stay).
      if (in->edit_current == index) in->edit_current = -1;
    } else if (style == RZ_STYLE_EDITMASK && live->main) {
      auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
      const auto* m = static_cast<const RZ_EDITMASK*>(o->style_record);
      KVE_SetSpin(live->main, m ? m->spin_increment : 0, m ? m->spin_range : nullptr, column->values, o->edit_style);
      if (!(o->edit_style & RZ_EDITMASK_SPIN)) {
        o->edit_style |= RZ_EDITMASK_SPIN;
        KVE_CreateSpin(live->main);
        if (in->row_store && in->row_store->currentRow >= 0) rzEditShow(in, in->row_store->currentRow, 0, 1);
      }
    }
  }
  rzModifyInvalidateObject(c, object);
  return 0;
}

}  // namespace

extern "C" int rzModifyTableColumnAttr(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint16_t id, uint16_t number) {
  RZ_ROW_STORE* store = c->target->row_store;
  const bool known = store && number >= 1 && number < store->cellCount;
  RZ_COLUMN* column = known ? &store->column[number] : nullptr;
  switch (id) {
    case RZ_KW_COLUMN_DBNAME: return column ? text(c, &column->dbName) : kFail;
    case RZ_KW_COLUMN_INITIAL: return column ? text(c, &column->initial) : kFail;
    case RZ_KW_COLUMN_IDENTITY: return column ? flag(c, column, RZ_COL_IDENTITY, false) : kFail;
    case RZ_KW_COLUMN_KEY:
      if (!column || flag(c, column, RZ_COL_KEY, false)) return kFail;
      rzRebuildKeyColumnList(c->target);
      return 0;
    case RZ_KW_COLUMN_UPDATE: return column ? flag(c, column, RZ_COL_UPDATE, false) : kFail;
    case RZ_KW_COLUMN_UPDATEWHERECLAUSE: return column ? flag(c, column, RZ_COL_NO_UPDATEWHERE, true) : kFail;
    case RZ_KW_COLUMN_VALIDATION: return column ? validation(c, object, column) : kFail;
    case RZ_KW_COLUMN_VALIDATIONMSG: return column ? validation_message(c, column) : kFail;
    case RZ_KW_COLUMN_VALUES: return column ? values(c, column, number, object) : kFail;
    case RZ_KW_COLUMN_CRITERIA_DIALOG: return column ? criteria_dialog(c, store, column, object) : kFail;
    default: return -1;
  }
}
