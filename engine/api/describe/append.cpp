// The append functions every answer uses: one answer each, with a newline
// before it when the answer text already has storage; the failure mark;
// expression sources, escaped texts and attribute-name lists.
#include <stdio.h>
#include <string.h>

#include "describe_local.h"
#include "fjstr.h"
#include "rzkeyword_tables.h"
#include "windows.h"

namespace {

// Builds a Describe answer in the request's one text buffer, which lives in the control's pool,
// while temporary texts use the request's own pool. Most functions call newline() first and then
// add the text, so answers "a" and "b" become two lines. The raw append and the failure mark skip
// that step and extend the current line. Functions with an int result return 0 when an append
// fails.
int add(RZ_DESCRIBE_REQUEST* r, const char* text) {
  RZ_TEXTBUF& a = r->answer;
  return rzTextAppend(r->control->pool, r->control->sub, &a.text, &a.capacity, &a.length, text);
}

int add_char(RZ_DESCRIBE_REQUEST* r, char c) {
  RZ_TEXTBUF& a = r->answer;
  return rzTextAppendChar(r->control->pool, r->control->sub, &a.text, &a.capacity, &a.length, c);
}

// The test is on storage, not length: a buffer that exists but is empty still gets a newline. With
// no storage there is nothing to separate, which counts as success.
int newline(RZ_DESCRIBE_REQUEST* r) { return r->answer.text ? add_char(r, '\n') : 1; }

// The kinds whose statements keep a source text Describe shows.
bool shown_kind(uint16_t kind) { return (kind >= RZX_STMT_BOOL && kind <= RZX_STMT_POINTER) || kind == RZX_LIST; }

}  // namespace

// A null text gives an empty answer, which still takes its separator so that later answers keep
// their position.
int rzDescribeAppend(RZ_DESCRIBE_REQUEST* r, const char* text) { return newline(r) && add(r, text ? text : ""); }

int rzDescribeAppendAt(RZ_DESCRIBE_REQUEST* r, const char* text) {
  RZ_TEXTBUF& a = r->answer;
  return newline(r) && rzTextAppendAt(r->control->pool, r->control->sub, &a.text, &a.capacity, &a.length, text);
}

// The longest value, -2147483648, needs 11 characters and the terminator, so 16 bytes are enough.
int rzDescribeNumber(RZ_DESCRIBE_REQUEST* r, int32_t number) {
  char text[16];
  snprintf(text, sizeof text, "%ld", static_cast<long>(number));
  return rzDescribeAppend(r, text);
}

int rzDescribeYesNo(RZ_DESCRIBE_REQUEST* r, int flag) { return rzDescribeAppend(r, flag ? "yes" : "no"); }

int rzDescribeOneZero(RZ_DESCRIBE_REQUEST* r, int flag) { return rzDescribeAppend(r, flag ? "1" : "0"); }

void rzDescribeFailureMark(RZ_DESCRIBE_REQUEST* r) { add_char(r, '!'); }

// The text must not rely on the null handling of rzDescribeAppend; it is passed on as it is.
int rzDescribeAppendRaw(RZ_DESCRIBE_REQUEST* r, const char* text) { return add(r, text); }

int rzDescribeAttrExpr(RZ_DESCRIBE_REQUEST* r, const RZ_STATEMENT* statement) {
  if (!newline(r)) return 0;
  // The separator is already written, so the question mark stands as an answer of its own.
  if (!statement || !shown_kind(statement->kind) || !statement->source) return add(r, "?");
  const char* source = statement->source;
  // A question mark, exclamation mark, tab or newline in the source would read as one of the
  // answer's own marks or separators, so it forces quotes. A double quote does so only in first
  // place: a"b is added unchanged.
  const bool quote = source[0] == '"' || fjstrchr(source, '?') || fjstrchr(source, '!') || fjstrchr(source, '\t') ||
                     fjstrchr(source, '\n');
  if (!quote) return add(r, source);
  // Each inner quote gets a tilde before it, so the source "a" comes out as "~"a~"". Tildes
  // already in the source are copied without change.
  int ok = add_char(r, '"');
  for (const char* p = source; ok && *p; ++p) {
    if (*p == '"') ok = add_char(r, '~');
    if (ok) ok = add_char(r, *p);
  }
  return ok && add_char(r, '"');
}

int rzDescribeQuoted(RZ_DESCRIBE_REQUEST* r, const char* text) {
  // Quoting comes before the separator, so a failure here leaves the answer untouched.
  char* quoted = rzSyntaxQuote(r->pool, r->sub, text);
  if (!quoted) return 0;
  const int ok = rzDescribeAppend(r, quoted);
  kvstg_fee(r->pool, quoted);
  return ok;
}

void rzDescribeAttributeList(RZ_DESCRIBE_REQUEST* r, const RZ_KEYWORD* table, uint32_t count, int first) {
  if (first) newline(r);
  // The line's first listed name has no tab before it, also when the
  // table's first entries are not listed.
  bool lead = first != 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!table[i].listed) continue;
    // The name is copied because lower-casing works in place and the table is const. Names longer
    // than kDescribeNameMax are cut.
    char name[kDescribeNameMax + 1];
    snprintf(name, sizeof name, "%s", table[i].text);
    fjstrlwr(name);
    if (!lead) add_char(r, '\t');
    lead = false;
    add(r, name);
  }
}

// Only the first list starts a line; the shared sets pass 0 and continue it after a tab, in this
// fixed order whatever the bits in sets.
void rzDescribeAttributeLine(RZ_DESCRIBE_REQUEST* r, const RZ_KEYWORD* table, uint32_t count, unsigned sets) {
  rzDescribeAttributeList(r, table, count, 1);
  if (sets & kSetBackground) rzDescribeAttributeList(r, rzBackgroundKeywords, rzBackgroundKeywordsCount, 0);
  if (sets & kSetBrush) rzDescribeAttributeList(r, rzBrushKeywords, rzBrushKeywordsCount, 0);
  if (sets & kSetPen) rzDescribeAttributeList(r, rzPenKeywords, rzPenKeywordsCount, 0);
  if (sets & kSetFont) rzDescribeAttributeList(r, rzFontKeywords, rzFontKeywordsCount, 0);
}
