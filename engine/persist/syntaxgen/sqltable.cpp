// The table section of an object made from a select statement: the select
// is prepared and described on the caller's transaction, the described
// columns become the table's columns with their types, update properties,
// validation rules, initial values and code tables, and the select its
// retrieve (or procedure) entry. Also the unique column names and the
// column widths the select road's layouts use.
#include <ctype.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "core/api/rzmessage.h"
#include "core/api/rztext.h"
#include "kvdbi.h"
#include "kvdbiattr.h"
#include "kvdbicat.h"
#include "kvdbisql.h"
#include "kvrzentries.h"
#include "rows/api/rzselect.h"
#include "syntaxgen_local.h"

namespace {

constexpr uint16_t kMsgBadType = 57;
constexpr uint16_t kMsgPrepare = 58;
constexpr uint16_t kMsgBadArguments = 68;

bool startsNoCase(const char* text, const char* word) { return strncasecmp(text, word, strlen(word)) == 0; }

// A statement that calls a stored procedure.
bool isProcedure(const char* text) {
  return startsNoCase(text, "execute") || startsNoCase(text, "exec ") || isdigit(static_cast<unsigned char>(*text));
}

// The name after the last "." of a described name.
const char* lastPart(const char* name) {
  const char* dot = strrchr(name ? name : "", '.');
  return dot ? dot + 1 : name ? name : "";
}

bool computed(const DBI_COLUMN* c) { return (c->colflags & DBI_COLFLAG_EXPRESSION) != 0; }

// The column type word of a database type code, null for one the syntax
// has no type for.
const char* typeWord(uint32_t type) {
  switch (type) {
    case 1: case 2: case 14: return "char";
    case 4: case 17: return "decimal";
    case 21: return "real";
    case 5: case 6: case 11: case 22: return "long";
    case 19: case 20: return "ulong";
    case 3: case 16: return "number";
    case 7: return "date";
    case 8: return "time";
    case 9: return "datetime";
    case 18: return "timestamp";
    default: return nullptr;
  }
}

void* KVAPI nameKey(void* item) { return item; }

// The transaction's error text and the statement, message 58.
void failPrepare(RZ_SYNTAXGEN* ctx, DBI_TRANSACTION* t, const char* statement) {
  char dbText[sizeof t->message + 1];
  memcpy(dbText, t->message, sizeof t->message);
  dbText[sizeof t->message] = 0;
  if (ctx->message) kvstg_fee(ctx->pool, ctx->message);
  ctx->message = rzFormatMessage(ctx->pool, ctx->subpool, kMsgPrepare, dbText, statement);
  if (ctx->errorText) rzSynCopyCut(ctx->errorText, ctx->message, kSynErrorRoom);
}

// Prepares and describes the working statement; 0 with the message on a
// failure.
int describe(RZ_SYNTAXGEN* ctx, DBI_TRANSACTION* t, char* working, bool procedure) {
  int16_t unused = 0;
  char* prepared = rzDefaultArgs(ctx->pool, working, t, ctx->arguments, &unused);
  if (!prepared) {
    rzSynFail(ctx, kMsgBadArguments, nullptr);
    return 0;
  }
  if (procedure)
    rzProcPrepare(t, prepared);
  else
    DBI_Prepare(t, prepared, 0);
  rzDefaultArgsFree(ctx->pool, prepared);
  SH_LIST* columns = nullptr;
  if (!DBI_ErrorSQL(t)) DBI_Describe(t, 0, &columns);
  if (DBI_ErrorSQL(t)) {
    failPrepare(ctx, t, working);
    return 0;
  }
  if (!procedure) {
    SH_LIST* extra = nullptr;
    DBI_DescribeExtra(t, working, &extra);
    // The catalogue's attributes are a help, never a condition.
    t->error = 0;
    t->message[0] = 0;
  }
  return 1;
}

// The described columns as an array of the context.
int collect(RZ_SYNTAXGEN* ctx, DBI_TRANSACTION* t) {
  SH_LIST* list = t->columns;
  const int32_t count = list ? shlist_get_count(list) : 0;
  if (count > kSynMaxColumns) {
    rzSynFail(ctx, kSynMsgTooManyColumns, "1000");
    return 0;
  }
  ctx->columnCount = static_cast<int16_t>(count);
  ctx->described = static_cast<DBI_COLUMN**>(kvstg_alc(ctx->pool, (count + 1) * sizeof(DBI_COLUMN*), ctx->subpool));
  ctx->keyColumns = static_cast<uint8_t*>(kvstg_alc(ctx->pool, count + 1, ctx->subpool));
  if (!ctx->described || !ctx->keyColumns) {
    ctx->lostText = 1;
    return 0;
  }
  memset(ctx->keyColumns, 0, count + 1);
  int32_t i = 0;
  for (SH_LIST_NODE* n = count ? list->first : nullptr; n && i < count; n = n == list->last ? nullptr : n->next)
    ctx->described[i++] = static_cast<DBI_COLUMN*>(n->item);
  ctx->columnCount = static_cast<int16_t>(i);
  return 1;
}

// The update table of a one-table select whose unique key the described
// columns hold: "" when there is none. tableCount from the FROM clause.
std::string updateTable(RZ_SYNTAXGEN* ctx, DBI_TRANSACTION* t, const char* working, bool procedure) {
  if (ctx->report || !working || procedure) return "";
  SH_LIST* tables = nullptr;
  DBI_ParseFrom(t, working, &tables, nullptr);
  const int32_t n = tables ? shlist_get_count(tables) : 0;
  ctx->tableCount = static_cast<uint16_t>(n > 1 ? n : 1);
  std::string name, owner;
  if (n == 1 && ctx->style != RZ_SYN_GROUP) {
    const auto* e = static_cast<const DBI_TABLE_ENTRY*>(shlist_get_first(tables));
    name = e->name;
    owner = e->owner;
  }
  DBI_FreePrepList(t, tables);
  t->error = 0;
  if (name.empty()) return "";
  DWORD answer = 0;
  DBI_UniqueKey(t, name.c_str(), owner.c_str(), &answer);
  auto* keys = DBI_ErrorSQL(t) ? nullptr : reinterpret_cast<char*>(static_cast<uintptr_t>(answer));
  t->error = 0;
  if (!keys) return "";
  std::string table = name;
  if (!owner.empty() && owner != (t->logid ? t->logid : "")) table = owner + "." + name;
  for (int i = 0; i < ctx->columnCount; ++i)
    if (computed(ctx->described[i])) table.clear();
  for (const char* key = keys; !table.empty() && *key; key += strlen(key) + 1) {
    int found = -1;
    for (int i = 0; i < ctx->columnCount && found < 0; ++i)
      if (strcasecmp(lastPart(ctx->described[i]->name), key) == 0) found = i;
    if (found < 0 || ctx->described[found]->type == DBI_TYPE_TIMESTAMP)
      table.clear();
    else
      ctx->keyColumns[found] = 1;
  }
  DBI_FreeMem(t, keys);
  if (table.empty()) memset(ctx->keyColumns, 0, ctx->columnCount);
  return table;
}

// The value form of a column reference in a validation rule, null for a
// type that has none.
const char* valueForm(uint32_t type) {
  switch (type) {
    case 1: case 2: case 14: return " gettext() ";
    case 7: return " date(gettext()) ";
    case 8: return " time(gettext()) ";
    case 9: return " datetime(gettext()) ";
    default: return rzSynIsNumericType(type) ? " real(gettext()) " : nullptr;
  }
}

bool nameByte(unsigned char c) { return isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// A catalogue rule or message as the syntax writes it: "@name" becomes the
// reference form; quotes and tildes get the tildes the quoted attribute
// needs.
void appendRule(RZ_SYNTAXGEN* ctx, const char* text, const char* reference) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  char quote = 0;
  while (*p) {
    if (IsDBCSLeadByte(*p)) {
      if ((p[1] >= 0x40 && p[1] <= 0x7E) || (p[1] >= 0x80 && p[1] <= 0xFC)) {
        rzSynAppendChar(ctx, static_cast<char>(p[0]));
        rzSynAppendChar(ctx, static_cast<char>(p[1]));
        p += 2;
      } else {
        // A lead byte without its trail byte would take the next byte (or
        // the closing quote) as its second half: it is left out.
        ++p;
      }
      continue;
    }
    const char c = static_cast<char>(*p);
    if (!quote) {
      if (c == '@' && (isalpha(p[1]) || p[1] >= 0x80)) {
        ++p;
        while (*p && nameByte(*p)) p += IsDBCSLeadByte(*p) && p[1] ? 2 : 1;
        rzSynAppend(ctx, reference);
        continue;
      }
      if (c == '\'' || c == '"') {
        rzSynAppendChar(ctx, '~');
        rzSynAppendChar(ctx, c);
        quote = c;
      } else if (c == '~' && (p[1] == '\'' || p[1] == '"')) {
        rzSynAppend(ctx, "~~~");
        rzSynAppendChar(ctx, static_cast<char>(p[1]));
        ++p;
      } else if (c == '~') {
        // Any other tilde is the rule's own: copied alone it would begin an
        // escape of the syntax ("~0", or the closing quote after a last
        // tilde).
        rzSynAppend(ctx, "~~");
      } else {
        rzSynAppendChar(ctx, c);
      }
      ++p;
      continue;
    }
    // Inside a quoted string.
    if (c == '~' && p[1] == static_cast<unsigned char>(quote)) {
      rzSynAppend(ctx, "~~~");
      rzSynAppendChar(ctx, quote);
      p += 2;
      continue;
    }
    if (c == '\'' || c == '"' || c == '~') rzSynAppendChar(ctx, '~');
    rzSynAppendChar(ctx, c);
    if (c == quote) quote = 0;
    ++p;
  }
}

}  // namespace

int rzSynIsNumericType(uint32_t t) {
  switch (t) {
    case 3: case 4: case 5: case 6: case 11: case 16: case 17: case 19: case 20: case 21: case 22: return 1;
    default: return 0;
  }
}

const char* rzSynTableName(const DBI_COLUMN* c) {
  if (c->tablename[0]) return c->tablename;
  const auto* table = static_cast<const char*>(c->table);
  return table ? table : "";
}

char* rzSynGenName(RZ_SYNTAXGEN* ctx, const DBI_COLUMN* c, int heading, int32_t repetition, int32_t rows,
                   int16_t tables, int crosstab, int16_t number) {
  const RZ_COLUMN_DESC desc{c->name, computed(c) ? c->name : nullptr, rzSynTableName(c)};
  return rzGenTableName(ctx->pool, ctx->subpool, heading, repetition, rows, &desc, tables, crosstab, number);
}

void rzSynWriteName(RZ_SYNTAXGEN* ctx, const DBI_COLUMN* c, int heading, int32_t repetition, int16_t number,
                    int always) {
  const int16_t tables = static_cast<int16_t>(ctx->qualifyNames && ctx->tableCount < 2 ? 2 : ctx->tableCount);
  const bool crosstab = ctx->style == RZ_SYN_CROSSTAB;
  char* name = rzSynGenName(ctx, c, heading, repetition, ctx->rowsPerDetail, tables, crosstab, number);
  if (!name) return;
  if (!ctx->nameHash) {
    ctx->nameHash = shhash_new(rzHashSize(3 * (ctx->columnCount > 0 ? ctx->columnCount : 1)), nameKey, 0,
                               SHHASH_KEY_TEXT, ctx->pool, ctx->subpool);
    ctx->nameSuffix = 1;
  }
  if (ctx->nameHash && shhash_search(ctx->nameHash, name)) {
    if (!always && !crosstab) {
      kvstg_fee(ctx->pool, name);
      return;
    }
    if (char* unique = rzUniqueName(ctx->pool, ctx->nameHash, ctx->subpool, name, 0)) {
      kvstg_fee(ctx->pool, name);
      name = unique;
      shhash_insert(ctx->nameHash, kvstg_strdup(ctx->pool, name, ctx->subpool));
    } else {
      std::string suffixed = std::string(name) + "_" + std::to_string(ctx->nameSuffix++);
      kvstg_fee(ctx->pool, name);
      name = kvstg_strdup(ctx->pool, suffixed.c_str(), ctx->subpool);
      if (!name) return;
    }
    if (crosstab) {
      kvstg_fee(ctx->pool, name);
      return;
    }
  } else if (ctx->nameHash) {
    shhash_insert(ctx->nameHash, kvstg_strdup(ctx->pool, name, ctx->subpool));
  }
  rzSynAppend(ctx, " name=");
  rzSynAppend(ctx, name);
  rzSynAppendChar(ctx, ' ');
  kvstg_fee(ctx->pool, name);
}

void rzSynWriteValidation(RZ_SYNTAXGEN* ctx, const DBI_COLUMN* c) {
  auto* t = static_cast<DBI_TRANSACTION*>(ctx->transaction);
  auto* hash = static_cast<SH_HASH*>(t ? t->validhash : nullptr);
  const auto* rule = hash && c->validation ? static_cast<const DBI_ATTRIBUTE*>(shhash_search(hash, c->validation)) : nullptr;
  if (!rule) return;
  const char* text = rule->value && *rule->value ? rule->value : nullptr;
  const char* message = rule->second && *rule->second ? rule->second : nullptr;
  const char* reference = valueForm(c->type);
  if (text) {
    if (!reference) return;
    rzSynAppend(ctx, " validation=\"");
    appendRule(ctx, text, reference);
    rzSynAppend(ctx, "\"");
  }
  if (message) {
    rzSynAppend(ctx, " validationmsg=\"");
    appendRule(ctx, message, " gettext() ");
    rzSynAppend(ctx, "\"");
  }
}

int32_t rzSynColumnWidth(const RZ_SYNTAXGEN* ctx, const DBI_COLUMN* c) {
  // UNFINISHED: a catalogue display width (32nds of the average character
  // width) comes first once the described column record carries one; the
  // catalogue tables keep none, and the described display width is the
  // database's. Until then the width follows from the length and the type.
  int32_t n = c->length ? static_cast<int32_t>(c->length) : 8;
  if (c->type == 8)
    n = 10;
  else if (c->type == 9)
    n = 22;
  else if (c->type == 7 || rzSynIsNumericType(c->type))
    n = 12;
  int32_t w = rzSynPixelsToUnitsX(ctx, ctx->columnAveWidth * n);
  if (w > ctx->pageWidth) w = ctx->pageWidth;
  if (ctx->query) {
    const int32_t inch = rzSynPixelsToUnitsX(ctx, ctx->dpiX);
    if (w < inch) w = inch;
  }
  return w;
}

char* rzSynCatalogueHeading(RZ_SYNTAXGEN* ctx, const DBI_COLUMN* c) {
  auto* t = static_cast<DBI_TRANSACTION*>(ctx->transaction);
  if (!c->heading || !t) return nullptr;
  char* converted = nullptr;
  DBI_Text2CtrlChars(t, c->heading, &converted);
  if (!converted) return nullptr;
  char* copy = kvstg_strdup(ctx->pool, converted, ctx->subpool);
  kvstg_fee(t->pool, converted);
  return copy;
}

char* rzSynNameText(RZ_SYNTAXGEN* ctx, const DBI_COLUMN* c) {
  char* copy = kvstg_strdup(ctx->pool, computed(c) ? (c->name ? c->name : "") : lastPart(c->name), ctx->subpool);
  return copy ? kvstg_str_wordcap(copy) : nullptr;
}

int rzSynWriteTable(RZ_SYNTAXGEN* ctx) {
  auto* t = static_cast<DBI_TRANSACTION*>(ctx->transaction);
  ctx->tableCount = 1;
  const char* s = ctx->sourceText;
  char* working = nullptr;
  const bool procedure = s && isProcedure(s);
  if (s) {
    if (startsNoCase(s, "KVSELECT")) {
      DBI_KVToSQL(s, ctx->pool, ctx->subpool, t, &working);
      t->error = 0;
    } else {
      working = kvstg_strdup(ctx->pool, s, ctx->subpool);
    }
    if (!working) {
      ctx->lostText = 1;
      return 0;
    }
    for (char* p = working; *p; ++p)
      if (*p == '\r' || *p == '\n') *p = ' ';
    if (!describe(ctx, t, working, procedure)) return 0;
  }
  if (!collect(ctx, t)) return 0;
  rzSynAppend(ctx, "\r\ntable(");
  const std::string update = updateTable(ctx, t, working, procedure);
  for (int i = 0; i < ctx->columnCount; ++i) {
    DBI_COLUMN* c = ctx->described[i];
    const int16_t n = static_cast<int16_t>(i + 1);
    rzSynAppend(ctx, "\r\n\tcolumn=(type=");
    const char* word = typeWord(c->type);
    if (!word) {
      rzSynFail(ctx, kMsgBadType, c->name ? c->name : "");
      return 0;
    }
    if (c->alignment != 23 && c->alignment != 24 && c->alignment != 25)
      c->alignment = rzSynIsNumericType(c->type) ? 24 : 23;
    if (c->type == 1 || c->type == 2 || c->type == 14)
      rzSynAppendf(ctx, "char(%ld)", static_cast<long>(c->length) - 1);
    else if (c->type == 4 || c->type == 17)
      rzSynAppendf(ctx, "decimal(%d)", static_cast<int>(c->scale));
    else
      rzSynAppend(ctx, word);
    if (c->validation) rzSynWriteValidation(ctx, c);
    if (!update.empty()) {
      rzSynAppend(ctx, " update=yes");
      if (ctx->keyColumns[i]) rzSynAppend(ctx, " key=yes");
    }
    rzSynAppend(ctx, c->type == DBI_TYPE_STRING ? " updatewhereclause = no" : " updatewhereclause = yes");
    if (c->initialvalue) {
      rzSynAppend(ctx, " initial=\"");
      rzSynAppendEscaped(ctx, c->initialvalue);
      rzSynAppend(ctx, "\" ");
    }
    if (c->editstyle) rzSynWriteValues(ctx, c->editstyle);
    rzSynWriteName(ctx, c, 0, -1, n, 1);
    rzSynAppend(ctx, " dbname=\"");
    if (computed(c)) {
      rzSynAppendf(ctx, "compute_%4.4d", n);
    } else if (!c->name || !*c->name) {
      rzSynAppendf(ctx, "column_%4.4d", n);
    } else {
      const auto* table = static_cast<const char*>(c->table);
      if (table && *table) {
        rzSynAppendEscaped(ctx, table);
        rzSynAppendChar(ctx, '.');
      }
      rzSynAppendEscaped(ctx, lastPart(c->name));
    }
    rzSynAppend(ctx, "\")");
  }
  if (s) {
    rzSynAppend(ctx, procedure ? "\r\n\tprocedure=\"" : "\r\n\tretrieve=\"");
    rzSynAppendEscaped(ctx, s);
    rzSynAppend(ctx, "\"");
  } else {
    rzSynAppend(ctx, "\r\n\tretrieve=\"\"");
  }
  if (!update.empty()) {
    rzSynAppend(ctx, "\r\n\tupdate=\"");
    rzSynAppendEscaped(ctx, update.c_str());
    rzSynAppend(ctx, "\" updatewhere=1");
    ctx->updatable = 1;
  }
  if (ctx->arguments) rzSynWriteArguments(ctx);
  if (ctx->style == RZ_SYN_GROUP) {
    rzSynAppend(ctx, " sort=\"");
    for (int g = 0; g < ctx->groupCount; ++g) {
      const int number = ctx->groupColumns[g];
      if (number < 1 || number > ctx->columnCount) continue;
      if (char* name = rzSynGenName(ctx, ctx->described[number - 1], 0, 0, 1, static_cast<int16_t>(ctx->tableCount),
                                    0, static_cast<int16_t>(number))) {
        rzSynAppend(ctx, name);
        rzSynAppend(ctx, " a ");
        kvstg_fee(ctx->pool, name);
      }
    }
    rzSynAppend(ctx, "\"");
  }
  rzSynAppend(ctx, ")");
  return 1;
}
