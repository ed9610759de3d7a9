// The command loop of Modify: object, control and table-column commands,
// the command words, and the form that applies one command to every named
// object.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "api/api/rzmodify.h"
#include "core/api/rzattrs.h"
#include "core/api/rzservices.h"
#include "kvcrt.h"
#include "kvrzentries.h"
#include "persist/api/rzcrosstabgob.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr size_t kNameMax = 127;
constexpr int kError = 1;

void release(RZ_MODIFY_CONTEXT* c, SH_TOKEN_VALUE* v) {
  if (v && --v->refs == 0) kvstg_fee(c->pool, v);
}

// A copy of at most 127 bytes, lower-cased; false when the text is longer,
// so that a long name names nothing rather than its cut prefix.
bool lowered_name(const char* text, char (&out)[kNameMax + 1]) {
  if (strlen(text) > kNameMax) return false;
  snprintf(out, sizeof out, "%s", text);
  _strlwr(out);
  return true;
}

// The table column of that name (lower case), 0 for none.
uint16_t table_column_named(const RZ_INSTANCE* in, const char* name) {
  const RZ_ROW_STORE* store = in->row_store;
  for (int16_t k = 1; store && k < store->cellCount; ++k)
    if (store->column[k].name && !strcmp(store->column[k].name, name)) return static_cast<uint16_t>(k);
  return 0;
}

// The column object table column n is shown by, or null.
RZ_OBJECT* column_object(const RZ_INSTANCE* in, uint16_t n) {
  RZ_OBJECT* o = in->row_store->column[n].displayObject;
  return o && o->kind == RZ_OBJ_COLUMN ? o : nullptr;
}

// An object's command: "=" then its kind's setter.
int object_command(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, const char* path) {
  if (!rzModifyExpectEquals(c)) return kError;
  if (c->target->presentation_style == RZ_STYLE_LABEL) c->label_rebuild = 1;
  const int code = rzModifyObject(c, object, path);
  // A change of a model object the setter could take as it is goes to the
  // objects the last regeneration cloned from it; a model object without
  // clones (a static crosstab) has the crosstab computed again.
  if (code != 0 || !c->crosstab || !c->crosstab_handled || !rzModifyCrosstabClones(c->crosstab, object))
    c->crosstab_handled = 0;
  return code;
}

// "name.path = value": the control, an object, or a table column by name.
int named(RZ_MODIFY_CONTEXT* c, char* name) {
  char* dot = strchr(name, '.');
  if (!dot) return rzModifyCommand(c, name);
  *dot = 0;
  const char* path = dot + 1;
  if (!strcmp(name, "rowscriber")) return rzModifyRowscriber(c, path);
  if (RZ_OBJECT* object = rzObjectByName(c->target, name, kNameMax)) return object_command(c, object, path);
  const uint16_t column = table_column_named(c->target, name);
  if (!column || !rzModifyExpectEquals(c)) return kError;
  return rzModifyColumn(c, nullptr, path, column);
}

// "#n.attribute = value": table column n.
int column_number(RZ_MODIFY_CONTEXT* c, SH_TOKEN_VALUE* digits) {
  const bool short_enough = strlen(digits->text) <= 5;
  const long n = strtol(digits->text, nullptr, 10);
  release(c, digits);
  if (!shtokenCheck(c->tokens, SH_TOKEN_DOT)) return kError;
  const RZ_ROW_STORE* store = c->target->row_store;
  if (!store || n < 1 || n >= store->cellCount || !short_enough) return kError;
  SH_TOKEN_VALUE* attribute = shtoken(c->tokens, SH_TOKEN_NAME);
  if (!attribute) return kError;
  char path[kNameMax + 1];
  const bool fits = lowered_name(attribute->text, path);
  release(c, attribute);
  if (!fits || !rzModifyExpectEquals(c)) return kError;
  const uint16_t number = static_cast<uint16_t>(n);
  return rzModifyColumn(c, column_object(c->target, number), path, number);
}

int every_named_object(RZ_INSTANCE* in, RZ_OBJECT* object, void* rest) {
  if (!object->name) return 0;
  const std::string command = std::string(object->name) + "." + static_cast<const char*>(rest);
  if (char* error = rzModify(in->window, command.c_str())) kvstg_fee(in->pool, error);
  return 0;
}

// "*.rest": the rest of the text, run on every named object as its own
// Modify; their errors are ignored and the text ends here. The dot must
// follow the asterisk at once.
int every_object(RZ_MODIFY_CONTEXT* c, SH_TOKEN_VALUE* star) {
  const bool asterisk = !strcmp(star->text, "*");
  release(c, star);
  if (!asterisk || c->tokens->current != '.' || !shtokenCheck(c->tokens, SH_TOKEN_DOT)) return kError;
  // The rest comes after the text of the last token read, the dot.
  SH_TOKEN_VALUE* rest = shtoken(c->tokens, SH_TOKEN_REST);
  if (!rest) return kError;
  const std::string text = rest->text + (rest->text[0] == '.');
  release(c, rest);
  rzForEachObject(c->target, const_cast<char*>(text.c_str()), every_named_object, 0);
  c->stop = 1;
  return -1;
}

int command(RZ_MODIFY_CONTEXT* c) {
  if (SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_NAME)) {
    char name[kNameMax + 1];
    const bool fits = lowered_name(v->text, name);
    release(c, v);
    return fits ? named(c, name) : kError;
  }
  if (SH_TOKEN_VALUE* digits = shtoken(c->tokens, SH_TOKEN_NUMBER_SIGN)) return column_number(c, digits);
  if (SH_TOKEN_VALUE* star = shtoken(c->tokens, SH_TOKEN_OTHER)) return every_object(c, star);
  return kError;
}

}  // namespace

extern "C" int rzModifyRun(RZ_MODIFY_CONTEXT* c) {
  int code = 0;
  while (!c->stop && !shtokenCheck(c->tokens, SH_TOKEN_END)) {
    code = command(c);
    if (code > 0) break;
    // A change of a crosstab's design that was not applied to what the
    // crosstab shows computes the crosstab again.
    if (c->crosstab && !c->crosstab_handled) c->crosstab_rebuild = 1;
    c->crosstab_handled = 0;
  }
  return code;
}
