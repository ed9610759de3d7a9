// The answers of compute objects.
#include "core/api/rzshapes.h"
#include "describe_local.h"
#include "rzkeyword_tables.h"


namespace {

// The value type of the expression, as a table column would be declared.
const char* value_type(const RZ_STATEMENT* expression) {
  // Booleans, strings, formats and pointers all count as "char", and both numeric kinds as
  // "number". Unlike a table column's type, the answer has no length or precision. A null
  // expression is looked up as kind 0.
  switch (expression ? expression->kind : 0) {
    case RZX_STMT_BOOL: case RZX_STMT_STR: case RZX_STMT_FORMAT: case RZX_STMT_POINTER: return "char";
    case RZX_STMT_NUM: case RZX_STMT_INT: return "number";
    case RZX_STMT_DATE: return "date";
    case RZX_STMT_TIME: return "time";
    case RZX_STMT_DATETIME: return "datetime";
  }
  return "?";
}

}  // namespace

// Returns 0 for an answered path and 1 for a failed one, as rzDescribeColumn does. The object must
// not be null here: it is read without a test, because a compute has no table column to fall back
// on.
int rzDescribeCompute(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const char* path) {
  auto* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(object);
  // Background and font paths are settled before the keyword lookup. Font is asked only after
  // background has returned -1, its sign for a path it does not know.
  int set = rzDescribeBackground(r, object, &c->background, path);
  if (set == -1) set = rzDescribeFont(r, object, c->font, path);
  if (set != -1) return set == 1 ? 0 : 1;
  // An unknown name needs no test of its own, since its id matches no case and ends in the failure
  // at the bottom.
  const uint16_t id = rzKeywordLookup(path, rzComputeKeywords, rzComputeKeywordsCount);
  const bool rich_text = r->answered->presentation_style == RZ_STYLE_RICHTEXT;
  switch (id) {
    case RZ_KW_COMPUTE_ATTRIBUTES:
      rzDescribeAttributeLine(r, rzComputeKeywords, rzComputeKeywordsCount, kSetBackground | kSetFont);
      return 0;
    case RZ_KW_COMPUTE_EXPRESSION: rzDescribeAttrExpr(r, c->expression); return 0;
    case RZ_KW_COMPUTE_COLOR: rzDescribeAttrExpr(r, c->color); return 0;
    case RZ_KW_COMPUTE_X: rzDescribeAttrExpr(r, c->x); return 0;
    case RZ_KW_COMPUTE_Y: rzDescribeAttrExpr(r, c->y); return 0;
    case RZ_KW_COMPUTE_HEIGHT: rzDescribeAttrExpr(r, c->height); return 0;
    case RZ_KW_COMPUTE_WIDTH: rzDescribeAttrExpr(r, c->width); return 0;
    case RZ_KW_COMPUTE_FORMAT: rzDescribeAttrExpr(r, c->format); return 0;
    case RZ_KW_COMPUTE_ALIGNMENT: rzDescribeAttrExpr(r, c->alignment); return 0;
    case RZ_KW_COMPUTE_POINTER: rzDescribeAttrExpr(r, object->pointer); return 0;
    case RZ_KW_COMPUTE_TAG: rzDescribeAttrExpr(r, object->tag); return 0;
    case RZ_KW_COMPUTE_BORDER: rzDescribeAttrExpr(r, c->border); return 0;
    // The type is worked out from the expression's kind at each call: a date expression gives
    // "date".
    case RZ_KW_COMPUTE_COLTYPE: rzDescribeAppend(r, value_type(c->expression)); return 0;
    case RZ_KW_COMPUTE_NAME: rzDescribeAppend(r, object->name ? object->name : "?"); return 0;
    case RZ_KW_COMPUTE_BAND: rzDescribeBandName(r, object); return 0;
    case RZ_KW_COMPUTE_SLIDELEFT: return rzDescribeFlag(r, object);
    case RZ_KW_COMPUTE_SLIDEUP: return rzDescribeSlide(r, object);
    case RZ_KW_COMPUTE_TYPE: rzDescribeAppend(r, "compute"); return 0;
    case RZ_KW_COMPUTE_VISIBLE:
      // A compute without a visible expression is always shown, so the answer is "1".
      if (!object->visible) return rzDescribeAppend(r, "1"), 0;
      rzDescribeAttrExpr(r, object->visible);
      return 0;
    case RZ_KW_COMPUTE_HEIGHT_AUTOSIZE: rzDescribeYesNo(r, object->flags & RZ_OBJF_HEIGHT_AUTOSIZE); return 0;
    case RZ_KW_COMPUTE_WIDTH_AUTOSIZE:
      // Outside the rich-text presentation this is a failed path, not a "?" answer. Lineremove and
      // multiline below behave the same way.
      if (!rich_text) return 1;
      rzDescribeOneZero(r, object->flags & RZ_OBJF_WIDTH_AUTOSIZE);
      return 0;
    case RZ_KW_COMPUTE_MOVEABLE: rzDescribeOneZero(r, object->flags & RZ_OBJF_MOVEABLE); return 0;
    case RZ_KW_COMPUTE_RESIZEABLE: rzDescribeOneZero(r, object->flags & RZ_OBJF_RESIZEABLE); return 0;
    case RZ_KW_COMPUTE_HIDESNAKED: rzDescribeOneZero(r, object->flags & RZ_OBJF_HIDE_SNAKED); return 0;
    case RZ_KW_COMPUTE_LINEREMOVE: case RZ_KW_COMPUTE_MULTILINE:
      if (!rich_text) return 1;
      // A compute keeps these two in fields of their own, where a column object has bits in
      // column_flags.
      rzDescribeYesNo(r, id == RZ_KW_COMPUTE_LINEREMOVE ? c->line_remove : c->multiline);
      return 0;
    case RZ_KW_COMPUTE_HTML_LINK: case RZ_KW_COMPUTE_HTML_LINKTARGET: case RZ_KW_COMPUTE_HTML_LINKARGS:
      rzDescribeHtmlLink(r, c->html_link, RZ_KW_COMPUTE_HTML_LINK, RZ_KW_COMPUTE_HTML_LINKTARGET,
                         RZ_KW_COMPUTE_HTML_LINKARGS, id);
      return 0;
    case RZ_KW_COMPUTE_HTML_VALUEISHTML: case RZ_KW_COMPUTE_HTML_APPENDEDHTML:
      // The object is known to exist, so "?" can only come from a missing statement or, for the
      // appended form, a missing marker.
      rzDescribeHtmlValue(r, c->value_is_html, true, id == RZ_KW_COMPUTE_HTML_APPENDEDHTML);
      return 0;
  }
  // An unknown name, and CROSSTAB.REPEAT, which has no answer.
  return 1;
}
