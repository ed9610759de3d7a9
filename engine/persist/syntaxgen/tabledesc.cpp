// The table section of an object made from a column description: its
// columns, the retrieve or procedure text, the retrieval arguments and a
// crosstab's definition.
#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "kvcrt.h"
#include "syntaxgen_local.h"

namespace {

// The type word of a described column; null for the types written
// without one.
const char* typeWord(const RZ_COLDESC_ENTRY& e, char* room) {
  switch (e.type) {
    case 2: return "number";
    case 3: return "datetime";
    case 4: return "date";
    case 5: return "time";
    case 7: case 8: return "";
    // The word is built in the caller's buffer of 32 bytes, so it lasts only until that buffer is
    // reused; 2 decimals give "decimal(2)".
    case 10: snprintf(room, 32, "decimal(%d)", e.decimals); return room;
    case 11: return "real";
    case 12: return "long";
    case 13: return "ulong";
    default: snprintf(room, 32, "char(%ld)", static_cast<long>(e.length)); return room;
  }
}

const char* argumentType(uint8_t type) {
  // Type codes count from 1, so code 3 gives "string"; the range test comes before the table is
  // read, and any other code gives an empty word.
  static const char* const kWords[] = {"number", "numberlist", "string", "stringlist", "datetime",
                                       "datetimelist", "date", "datelist", "time", "timelist"};
  return type >= 1 && type <= 10 ? kWords[type - 1] : "";
}

}  // namespace

int rzSynIsSyntaxWord(const char* name) {
  // Read as unsigned, since bytes from 0x80 up could be negative as plain char and would then fail
  // the >= 0x80 tests and be invalid for isalpha.
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  if (!*p || !(isalpha(*p) || *p >= 0x80)) return 0;
  for (; *p; ++p) {
    // The second byte of a pair can be an ASCII punctuation value, so the pair is stepped over
    // whole; a lead byte at the end of the name refuses it.
    if (IsDBCSLeadByte(*p)) {
      if (!p[1]) return 0;
      ++p;
      continue;
    }
    if (!(isalnum(*p) || *p == '_' || *p == '$' || *p == '#' || *p >= 0x80)) return 0;
  }
  return 1;
}

const RZ_COLDESC_ENTRY& rzSynColumn(const RZ_SYNTAXGEN* ctx, int index) { return ctx->desc->entries[index]; }

const char* rzSynColumnName(const RZ_COLDESC_ENTRY& e, char* room41) {
  // The room must hold the whole name field; its last byte is overwritten so that the text ends
  // even when the field is full.
  memcpy(room41, e.name, sizeof e.name);
  room41[sizeof e.name - 1] = 0;
  return room41;
}

int rzSynWriteTableDesc(RZ_SYNTAXGEN* ctx) {
  ctx->tableCount = 1;
  const int16_t n = ctx->desc->count;
  // Exactly 1000 columns pass, 1001 fail before anything is appended.
  if (n > kSynMaxColumns) {
    rzSynFail(ctx, kSynMsgTooManyColumns, "1000");
    return 0;
  }
  ctx->columnCount = n;
  rzSynAppend(ctx, "\r\ntable(");
  for (int i = 0; i < n; ++i) {
    const RZ_COLDESC_ENTRY& e = rzSynColumn(ctx, i);
    // A computed entry gets no column here but still counts in columnCount, so indexes keep
    // matching the description.
    if (e.expression) continue;
    char name[41], type[32];
    rzSynColumnName(e, name);
    // A name the syntax cannot read as a word would make a text that does
    // not compile: refused, naming it.
    if (!rzSynIsSyntaxWord(name)) {
      rzSynFail(ctx, kSynMsgBadColumn, name);
      return 0;
    }
    rzSynAppendf(ctx, "\r\n\tcolumn=(type=%s name=%s dbname=\"", typeWord(e, type), name);
    rzSynAppendEscaped(ctx, name);
    rzSynAppend(ctx, "\")");
  }
  if (ctx->sourceText) {
    const char* p = ctx->sourceText;
    while (*p == ' ' || *p == '(') ++p;
    // The skipped blanks and brackets matter only to this test: "(SELECT a" counts as a retrieve,
    // yet the text is written from its start.
    const bool select = !strncasecmp(p, "KVSELECT", 8) || !strncasecmp(p, "SELECT", 6);
    rzSynAppend(ctx, select ? "\r\n\tretrieve=\"" : "\r\n\tprocedure=\"");
    rzSynAppendEscaped(ctx, ctx->sourceText);
    rzSynAppend(ctx, "\"");
  } else if (ctx->style == RZ_SYN_NESTED) {
    rzSynAppend(ctx, "\r\n\tunbound=\"yes\"");
  }
  // Must come before the closing bracket, as the arguments belong inside the table section.
  if (ctx->arguments) rzSynWriteArguments(ctx);
  rzSynAppend(ctx, ")");
  if (ctx->crosstabOnly) {
    const struct {
      const char* words;
      const char* text;
    } parts[] = {{"\r\ncrosstab(crosstabonly = yes band = foreground columns = \"", ctx->crosstabColumns},
                 {"\" rows = \"", ctx->crosstabRows},
                 {"\" values = \"", ctx->crosstabValues},
                 {"\" sourcenames = \"", ctx->crosstabSourceNames}};
    // Each part's words close the quote the part before opened, so the order of the parts matters.
    for (const auto& part : parts) {
      rzSynAppend(ctx, part.words);
      rzSynAppendEscaped(ctx, part.text);
    }
    rzSynAppend(ctx, "\")");
  }
  return 1;
}

void rzSynWriteArguments(RZ_SYNTAXGEN* ctx) {
  rzSynAppend(ctx, "\r\narguments=(");
  const int16_t n = ctx->arguments->count;
  for (int i = 0; i < n; ++i) {
    const RZ_SYN_ARGUMENT& a = ctx->arguments->entries[i];
    char name[42];
    rzSynCopyCut(name, a.name, sizeof a.name);
    rzSynAppend(ctx, "(\"");
    rzSynAppendEscaped(ctx, name);
    rzSynAppendf(ctx, "\", %s", argumentType(a.type));
    // The last entry closes the list too: (("a", number), ("b", string)).
    rzSynAppend(ctx, i + 1 < n ? "), " : "))");
  }
}
