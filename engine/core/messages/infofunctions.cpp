// The list of the expression functions: each function's prototype, with the
// range of an aggregate named for the caller's context.
#include <stdio.h>
#include <string.h>

#include "core/api/rzexprdialog.h"

namespace {

// The prototypes in the order the list shows them; "%s" stands where an
// aggregate's range goes.
const char* const kPrototypes[RZ_FUNCTION_PROTOTYPES] = {
    "abs( x )", "asc( s )", "avg( #x for %s )", "bitmap ( s )", "ceiling( x )",
    "case( x when a then b when c then d... else e)", "char( x )", "cos( x )", "count( #x for %s )",
    "crosstabavg( 1 )", "crosstabcount( 1 )", "crosstabmax( 1 )", "crosstabmin( 1 )", "crosstabsum( 1 )",
    "cumulativePercent( #x for %s )", "cumulativeSum( #x for %s )", "currentRow()", "date( s )",
    "datetime( s )", "day( d )", "dayname( d )", "daynumber( d )", "daysafter( d, d )", "describe( s )",
    "exp( x )", "fact( x )", "fill( s, x )", "first( #x for %s )", "getrow()", "gettext()", "hour( t )",
    "if( b, t, f )", "int( x )", "integer( s )", "isDate( s )", "isNull( x )", "isNumber( s )",
    "isRowModified()", "isRowNew()", "isSelected()", "isTime( s )", "large( #x, #x, n for %s )",
    "last( #x for %s )", "left( s, n )", "leftTrim( s )", "len( s )", "log( x )", "logten( x )", "long( s )",
    "lookupdisplay( #x )", "lower( s )", "match( s, s )", "max( #x for %s )", "median( #x for %s )",
    "mid( s, start, len )", "min( #x for %s )", "minute( t )", "mod( x, y )", "mode( #x for %s )",
    "month( d )", "now()", "number( s )", "page()", "pageCount()", "pageAcross()", "pageCountAcross()",
    "percent( #x for %s)", "pi( x )", "pos( s, s, x )", "profileint( s, s, s, x)",
    "profilestring( s, s, s, s)", "rand( x )", "real( s )", "relativedate( d, x )", "relativetime( t, x )",
    "replace( s, x, y, s )", "rgb( r, g, b)", "right( s, n )", "rightTrim( s )", "round( x, x )", "rowcount()",
    "rowheight()", "second( t )", "secondsafter( t, t )", "sign( x )", "sin( x )", "small( #x, #x, n for %s )",
    "space( x )", "sqrt( x )", "stdev( #x for %s )", "stdevp( #x for %s )", "string( x, s )",
    "sum( #x for %s )", "tan( x )", "time( s )", "today()", "trim( s )", "truncate( x, y )", "upper( s )",
    "var( #x for %s )", "varp( #x for %s )", "wordcap( s )", "year( d )",
};

// The range a context names: a group level, the page, the crosstab, or all
// rows.
void range_of(int32_t context, char* out, size_t size) {
  // Contexts from 1 up are group levels, so 2 gives "group 2". Of the rest only -2 and -3 have
  // names of their own; 0, -1 and any other negative number give "all".
  if (context >= 1)
    snprintf(out, size, "group %d", static_cast<int>(context));
  else
    snprintf(out, size, "%s", context == -2 ? "page" : context == -3 ? "crosstab" : "all");
}

// The prototype with the range in place of its "%s".
void with_range(const char* prototype, const char* range, char* out, size_t size) {
  const char* at = strstr(prototype, "%s");
  // The prototype is passed as an argument and not as the format, so its own "%s" is never
  // interpreted. For "avg( #x for %s )" and "page", the first 12 characters are copied, then the
  // range, then what follows the two characters of "%s": "avg( #x for page )".
  if (!at)
    snprintf(out, size, "%s", prototype);
  else
    snprintf(out, size, "%.*s%s%s", static_cast<int>(at - prototype), prototype, range, at + 2);
}

}  // namespace

// Fills one target: the list box when there is one, even if a list is given too, else the list.
// The context matters only to the list box, and the pool only to the list.
KVEXPORT int32_t KVAPI rzInfoFunctions(KVSTG_POOL* pool, HWND list_box, int32_t context, int32_t* count,
                                       SH_LIST* list) {
  // Returns before the count is written, so the caller's value stays as it was.
  if (!list_box && !list) return 0;
  // The longest range, "group 2147483647", takes 17 bytes with its terminator.
  char range[32];
  range_of(context, range, sizeof range);
  for (const char* prototype : kPrototypes) {
    if (list_box) {
      char item[128];
      with_range(prototype, range, item, sizeof item);
      // Position -1 appends, and LB_INSERTSTRING does not sort even in a list box with the sort
      // style, so the order of the table is kept.
      SendMessageA(list_box, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item));
    } else if (char* copy = kvstg_strdup(pool, prototype, nullptr)) {
      // The list gets a pool copy with "%s" still in it; a prototype whose copy fails is left out.
      shlist_insert(list, copy);
    }
  }
  // The size of the table, not a tally of the items inserted.
  if (count) *count = RZ_FUNCTION_PROTOTYPES;
  return 0;
}
