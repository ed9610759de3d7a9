// The client objects of a page's columns and computed fields: a column
// object per table column (its parse and type check, validation and
// message functions), a display object per column or computed field shown
// (its region, formats and format function), each written once per page,
// and the dependency of each display object on the columns it shows or
// uses. Validation rules, messages, computed expressions and expression
// formats become named client functions through the expression translator.
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

#include "core/api/rzeditstyle.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzstatement.h"
#include "html/api/rzexprscript.h"
#include "elements_local.h"
#include "html/api/rzhtmlgen.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"

namespace {

using rzelements::escaped;

// The script's null literal, unquoted. It doubles as the marker for "nothing generated", which
// is_null recognises.
const char kNull[] = "null";

// A text as a quoted script literal.
std::string quoted(const char* text) { return "\"" + escaped(text) + "\""; }

// How one kind of value is formatted on the client. The default instance has no function and no
// fallback, so no format function is named for it.
struct FormatKind {
  const char* function = nullptr;  // the library's format function, null for none
  const char* fallback = nullptr;  // the default format, null for none
  bool general = false;            // "[general]" is no format
};

// Types without a case, char among them, fall to the string formatter. Dates and times always have
// a fallback, so they never end up without a format; numbers and strings may.
FormatKind format_kind_of_type(uint8_t type) {
  switch (type) {
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_DECIMAL:
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: return {"RZ_FormatNumber", nullptr, true};
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_TIMESTAMP: return {"RZ_FormatDate", "[SHORTDATE] [TIME]", false};
    case RZ_TYPE_DATE: return {"RZ_FormatDate", "[SHORTDATE]", false};
    case RZ_TYPE_TIME: return {"RZ_FormatDate", "[TIME]", false};
    default: return {"RZ_FormatString", nullptr, true};
  }
}

// Generated text constants carry their quotes, so a format whose own text is null does not match
// here; only the bare literal does.
bool is_null(const std::string& text) { return strcasecmp(text.c_str(), kNull) == 0; }

}  // namespace

// Writes a client function for the expression into b and returns its name through functionName,
// for example htmlrz_validate_qty for kind validate and name qty. The name is "null" when there is
// no expression or it cannot be translated, so callers can place it in a constructor call either
// way. It resets and fills the shared args, so a caller must set its own arguments after this
// call, not before.
void RZ_HTML_GENERATOR::writeExprFunction(RZ_HTML_BUFFER* b, const char* kind, const char* name,
                                          RZ_STATEMENT* expression, int32_t resultKind, std::string* functionName) {
  *functionName = kNull;
  if (!expression) return;
  RZ_SCRIPT_EXPR_CTX ctx;
  rzScriptCtxInit(&ctx, context->script_level4 ? 1 : 0);
  RZ_SCRIPT_SECTION_LIST sections{nullptr, nullptr};
  // Translation also collects the library sections the statements rely on. A null result means the
  // client cannot evaluate the expression, as with sum(price for all).
  const char* statements = rzExprToScript(&ctx, resultKind, expression, "result", &sections);
  if (statements) {
    std::vector<const char*> names;
    for (const RZ_SCRIPT_SECTION* s = sections.head; s; s = s->next) names.push_back(s->name);
    // requireSections takes a list ended by null. It runs before the function is expanded, so the
    // library code it adds to b precedes the code that uses it.
    names.push_back(nullptr);
    requireSections(b, names.data());
    *functionName = std::string(context->object_name) + "_" + kind + "_" + (name ? name : "");
    rzTemplateArgsReset(&args, -1, -1, nullptr);
    args.b = statements;
    args.s = functionName->c_str();
    rzHtmlExpandSection(writer(), template_text, "ExprFunction", &args, b);
    args.b = args.s = nullptr;
  } else {
    // The failure stays visible in the page as a comment with the source expression, while
    // functionName keeps "null".
    rzHtmlBufferAppendText(b, "// could not generate ");
    rzHtmlBufferAppendText(b, kind);
    rzHtmlBufferAppendText(b, " expression function for ");
    rzHtmlScriptCommentEscapeTo(b, name ? name : "");
    rzHtmlBufferAppendText(b, "\r\n");
    rzScriptSourceComment(b, expression);
  }
  rzScriptSectionsFree(&sections);
  rzScriptCtxFree(&ctx);
}

namespace {

// A format attribute as the display object takes it: a quoted constant, a
// format function's name, the default, or "null".
std::string format_text(RZ_HTML_GENERATOR* g, RZ_HTML_BUFFER* b, RZ_STATEMENT* format, const char* kind,
                        const char* name, const FormatKind& k) {
  // Without a tree the format is a plain constant, and kind 38 keeps it in a different structure
  // from the others, so the cast must follow the kind. An empty constant counts as no format.
  std::string out = kNull;
  if (format && !format->tree) {
    const char* constant = format->kind == 38 ? reinterpret_cast<RZ_STMT_FORMAT_T*>(format)->constant
                                              : reinterpret_cast<RZ_STMT_STR_T*>(format)->constant;
    if (constant && *constant) out = quoted(constant);
  } else if (format) {
    g->writeExprFunction(b, kind, name, format, RZ_SCRIPT_FORMAT, &out);
  }
  // The fallback covers a missing format, an empty one and one whose expression could not be
  // translated.
  if (is_null(out) && k.fallback) out = quoted(k.fallback);
  // Compared with its quotes, since out is already a script literal. Dates do not set general, so
  // a date column with [general] passes it on unchanged.
  if (k.general && strcasecmp(out.c_str(), "\"[general]\"") == 0) out = kNull;
  return out;
}

}  // namespace

// Adds to b the display object, if this page has not had it yet, and then its dependency on the
// given table column. The dependency is written on each call, because an object already defined
// may still be reached from another column.
void RZ_HTML_GENERATOR::writeColumnDefinition(RZ_HTML_BUFFER* b, int32_t column, RZ_OBJECT* object) {
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  const uint32_t style = c->edit_style;
  const uint32_t kind = style & RZ_STYLE_CODE_MASK;
  if (!runMarked(object)) {
    std::string display = kNull, edit = kNull, function = kNull;
    if (context->client_formatting) {
      // The type comes from the table column being written, not from the display object.
      const FormatKind k = format_kind_of_type(instance->row_store->column[column].type);
      RZ_STATEMENT* edit_format = nullptr;
      if (kind == RZ_STYLE_EDITMASK && c->style_record)
        edit_format = static_cast<RZ_EDITMASK*>(c->style_record)->mask;
      else if (kind == RZ_STYLE_EDIT && c->style_record)
        edit_format = static_cast<RZ_EDITFIELD*>(c->style_record)->format;
      edit = format_text(this, b, edit_format, "editformat", object->name, k);
      // An edit mask with this bit clear displays through its edit format. Reusing the text also
      // avoids writing a second format function for the same field.
      display = kind == RZ_STYLE_EDITMASK && !(style & 0x4000000u)
                    ? edit
                    : format_text(this, b, c->format, "dispformat", object->name, k);
      // The format function and its library section are needed only if at least one format
      // remains. For a number displayed as #,##0.00 with no edit format, the result is
      // RZ_FormatNumber, the quoted format and null; with [general] instead, all three are null.
      if (!(is_null(display) && is_null(edit))) {
        function = k.function;
        requireSection(b, k.function);
      }
    }
    // Set only now because format_text may have used the same args for an expression function.
    rzTemplateArgsReset(&args, -1, column, object->name);
    args.number[0] = c->row_in_detail;
    args.number[1] = regionOf(object);
    args.s = function.c_str();
    args.d = display.c_str();
    args.e = edit.c_str();
    // Each required bit is read only together with its own edit style; a style not listed here is
    // never marked required.
    args.flag[0] = (kind == RZ_STYLE_EDIT && (style & RZ_EDIT_REQUIRED)) ||
                   (kind == RZ_STYLE_DDRZ && (style & RZ_DDRZ_REQUIRED)) ||
                   (kind == RZ_STYLE_EDITMASK && (style & RZ_EDITMASK_REQUIRED)) ||
                   (kind == RZ_STYLE_DDLB && (style & RZ_DDLB_REQUIRED));
    if (kind == RZ_STYLE_EDIT) {
      args.autoselect = (style & RZ_EDIT_AUTOSELECT) != 0;
      args.flag[1] = (style & RZ_EDIT_NILISNULL) != 0;
      args.flag[2] = c->style_record ? static_cast<RZ_EDITFIELD*>(c->style_record)->focus_rectangle != 0 : 0;
    } else if (kind == RZ_STYLE_EDITMASK) {
      args.autoselect = 1;
      args.flag[2] = c->style_record ? static_cast<RZ_EDITMASK*>(c->style_record)->focus_rectangle != 0 : 0;
    }
    rzHtmlExpandSection(writer(), template_text, "DefineColumnGob", &args, b);
    // These point into strings local to this block, so they are cleared before the strings go.
    args.s = args.d = args.e = nullptr;
    // An edit with a code table shows and validates its entries.
    const RZ_CODETABLE* table = kind == RZ_STYLE_EDIT && (style & RZ_EDIT_CODETABLE)
                                    ? rzColumnCodeTable(instance, static_cast<int16_t>(c->column))
                                    : nullptr;
    if (table) {
      requireSection(b, "RZ_ShowCodeTableDisplayValue");
      for (uint16_t i = 0; i < table->count; ++i) {
        // Entries are numbered from 0 in table order. The escaped strings live for one pass only,
        // so each pass sets both pointers anew.
        rzTemplateArgsReset(&args, -1, column, object->name);
        args.number[0] = i;
        const std::string display = escaped(table->entries[i].display), value = escaped(table->entries[i].value);
        args.d = display.c_str();
        args.e = value.c_str();
        rzHtmlExpandSection(writer(), template_text, "ColumnClassDisplayAndDataValues", &args, b);
      }
      rzTemplateArgsReset(&args, -1, column, object->name);
      // The table is shown in either case; without the validate bit the entries are not enforced
      // and null stands in for the check.
      args.d = (style & RZ_EDIT_VALIDATECODE) ? "RZ_IsValidDisplayOrDataValue" : kNull;
      rzHtmlExpandSection(writer(), template_text, "CodeTableFunctions", &args, b);
      args.d = args.e = nullptr;
    }
    setRunMark(object);
  }
  rzTemplateArgsReset(&args, -1, column, object->name);
  rzHtmlExpandSection(writer(), template_text, "DependentColumn", &args, b);
}

// Like writeColumnDefinition, but for a computed field, whose format and result kind follow from
// the expression. With qty * price, the qty column's call writes the function, the object and one
// dependency, and the price column's call adds only a second dependency.
void RZ_HTML_GENERATOR::writeComputeDefinition(RZ_HTML_BUFFER* b, int32_t column, RZ_OBJECT* object) {
  if (!context->client_computed_fields) return;
  auto* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(object);
  if (!runMarked(object)) {
    FormatKind k;
    int32_t result = RZ_SCRIPT_BOOLEAN;
    // The expression's kind selects both the formatter and the result the translator is asked for.
    // A missing expression gives 0 and takes the default, then leaves at the null check below.
    switch (c->expression ? c->expression->kind : 0) {
      case 34: k = {"RZ_FormatString", nullptr, true}; break;
      case 35: k = {"RZ_FormatNumber", nullptr, true}, result = RZ_SCRIPT_NUMBER; break;
      case 37:
      case 42: k = {"RZ_FormatString", nullptr, true}, result = RZ_SCRIPT_TEXT; break;
      case 39: k = {"RZ_FormatDate", "[SHORTDATE]", false}, result = RZ_SCRIPT_DATETIME; break;
      case 40: k = {"RZ_FormatDate", "[TIME]", false}, result = RZ_SCRIPT_DATETIME; break;
      case 41: k = {"RZ_FormatDate", "[SHORTDATE] [TIME]", false}, result = RZ_SCRIPT_DATETIME; break;
      default: break;
    }
    // When this stays null the object is not marked either, so the next column that uses it tries
    // the translation again.
    std::string compute;
    writeExprFunction(b, "compute", object->name, c->expression, result, &compute);
    if (is_null(compute)) return;  // no client value: no gob and no dependency
    std::string display = kNull, function = kNull;
    if (context->client_formatting) {
      display = format_text(this, b, c->format, "dispformat", object->name, k);
      // A number or string without a format names no function, while a date or time always does
      // through its fallback.
      if (!is_null(display) && k.function) {
        function = k.function;
        requireSection(b, k.function);
      }
    }
    rzTemplateArgsReset(&args, -1, -1, object->name);
    args.number[1] = regionOf(object);
    args.b = compute.c_str();
    args.s = function.c_str();
    args.d = display.c_str();
    rzHtmlExpandSection(writer(), template_text, "DefineComputeGob", &args, b);
    args.b = args.s = args.d = nullptr;
    setRunMark(object);
  }
  rzTemplateArgsReset(&args, -1, column, object->name);
  rzHtmlExpandSection(writer(), template_text, "DependentCompute", &args, b);
}

// Builds the whole script of one table column in b and then writes it to the page. Any previous
// content of b is dropped, but its memory is kept, so one buffer can serve a loop over the
// columns; the caller frees it.
void RZ_HTML_GENERATOR::writeColumnCreation(RZ_HTML_BUFFER* b, int32_t column, RZ_COLUMN* descriptor) {
  b->length = 0;
  // A buffer that was only zeroed has no text yet.
  if (b->text) b->text[0] = 0;
  const char* parse = kNull;
  const char* check = kNull;
  static const char* const kStrings[] = {"StringManagement", "RZ_FormatString", nullptr};
  static const char* const kNumbers[] = {"NumberManagement", "RZ_FormatNumber", nullptr};
  static const char* const kDates[] = {"DatetimeManagement", nullptr};
  const char* const* sections = nullptr;
  // A type without a case gets null for both parse and check and needs no library section.
  switch (descriptor->type) {
    case RZ_TYPE_CHAR: sections = kStrings, parse = "RZ_StringParse", check = "RZ_IsString"; break;
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_DECIMAL:
    case RZ_TYPE_REAL: sections = kNumbers, parse = "RZ_FloatParse", check = "RZ_IsNumber"; break;
    case RZ_TYPE_LONG: sections = kNumbers, parse = "RZ_IntParse", check = "RZ_IsNumber"; break;
    case RZ_TYPE_ULONG: sections = kNumbers, parse = "RZ_IntParse", check = "RZ_IsNonNegativeNumber"; break;
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_TIMESTAMP: sections = kDates, parse = "RZ_DatetimeParse", check = "RZ_IsDatetime"; break;
    case RZ_TYPE_DATE: sections = kDates, parse = "RZ_DateParse", check = "RZ_IsDate"; break;
    case RZ_TYPE_TIME: sections = kDates, parse = "RZ_TimeParse", check = "RZ_IsTime"; break;
    default: break;
  }
  if (sections) requireSections(b, sections);
  std::string validate, message;
  // Both functions must be complete in b before ColumnCreation, which opens a constructor call
  // that the tail below finishes; text written between the two would land inside the argument
  // list.
  writeExprFunction(b, "validate", descriptor->name, descriptor->validation.statement, RZ_SCRIPT_BOOLEAN, &validate);
  writeExprFunction(b, "validateMsg", descriptor->name, descriptor->validationMsg.statement, RZ_SCRIPT_TEXT,
                    &message);
  // The display object's name in single quotes, or the bare null literal when the column has no
  // named display object.
  const std::string gob = descriptor->displayObject && descriptor->displayObject->name
                              ? "'" + std::string(descriptor->displayObject->name) + "'"
                              : std::string(kNull);
  rzTemplateArgsReset(&args, -1, column, nullptr);
  rzHtmlExpandSection(writer(), template_text, "ColumnCreation", &args, b);
  const std::string tail = "'" + std::string(descriptor->name ? descriptor->name : "") + "'," + parse + "," + check +
                           "," + validate + "," + message + ",null," + gob + ");\r\n";
  rzHtmlBufferAppendText(b, tail.c_str());
  // The list is indexed by table column number and may be shorter than the columns or absent. Its
  // entries follow the column object in the script, and those that are neither columns nor
  // computed fields are skipped.
  if (column < instance->column_dependents_count && instance->column_dependents)
    for (RZ_EXPR_LIST_NODE* n = instance->column_dependents[column]; n; n = n->next) {
      if (!n->object) continue;
      if (n->object->kind == RZ_OBJ_COLUMN) writeColumnDefinition(b, column, n->object);
      else if (n->object->kind == RZ_OBJ_COMPUTE) writeComputeDefinition(b, column, n->object);
    }
  rzHtmlWriteRaw(writer(), b->text ? b->text : "");
}
