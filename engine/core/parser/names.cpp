// The names an expression refers to: columns (by number or name, with the
// original-value suffix and a row offset), computed fields and retrieval
// arguments. A name followed by "(" is always a function and is left.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "core/api/rzinstance.h"
#include "fjstr.h"
#include "parser.h"
#include "rows/api/rzcolumn.h"

namespace rzparse {

namespace {

constexpr const char kOriginal[] = "original";
// Computed-field names are at most this long; a longer name is no field.
constexpr size_t kComputeNameMax = 50;

// A name token followed by "(" is pushed back with it; true then.
bool before_call(RZ_PARSE_STATE* st, SH_TOKEN_VALUE* name) {
  if (!at_lparen(st)) return false;
  push_back(st, name, SH_TOKEN_NAME);
  return true;
}

// The column part of a dotted name, lower-cased into out, and whether it
// asks for the original value; false for a name that cannot be a column
// (three parts not ending in "original", four or more parts) or too long.
bool column_part(const char* name, char* out, size_t size, uint16_t* original) {
  const char* parts[4];
  size_t lengths[4];
  int count = 0;
  for (const char* p = name;; ++count) {
    if (count == 4) return false;
    const char* dot = strchr(p, '.');
    parts[count] = p;
    lengths[count] = dot ? static_cast<size_t>(dot - p) : strlen(p);
    if (!dot) break;
    p = dot + 1;
  }
  ++count;
  auto is_original = [&](int i) {
    return lengths[i] == sizeof kOriginal - 1 && strncasecmp(parts[i], kOriginal, lengths[i]) == 0;
  };
  int use = 0;
  *original = 0;
  if (count == 2) {
    if (is_original(1)) {
      *original = 1;
    } else {
      use = 1;
    }
  } else if (count == 3) {
    if (!is_original(2)) return false;
    use = 1;
    *original = 1;
  }
  if (lengths[use] + 1 > size) return false;
  memcpy(out, parts[use], lengths[use]);
  out[lengths[use]] = 0;
  fjstrlwr(out);
  return true;
}

// "[n]" or "[-n]" after a column; message 31 for a bad form.
bool row_offset(RZ_PARSE_STATE* st, int16_t* offset) {
  *offset = 0;
  int sign = 1;
  if (take_symbol(st, "[-")) {
    sign = -1;
  } else if (!take_symbol(st, "[")) {
    return true;
  }
  SH_TOKEN_VALUE* n = take(st, SH_TOKEN_INTEGER);
  if (!n) {
    fail(st, 31);
    return false;
  }
  long value = strtol(n->text, nullptr, 10);
  release(st, n);
  if (!take_symbol(st, "]") || value > INT16_MAX) {
    fail(st, 31);
    return false;
  }
  *offset = static_cast<int16_t>(sign * value);
  return true;
}

void* column_node(RZ_PARSE_STATE* st, uint32_t number, uint16_t original) {
  RZ_PARSE_CONTEXT* pc = st->context;
  if (number < 1 || static_cast<int32_t>(number) >= pc->column_count || !pc->columns) {
    fail(st, 31);
    return nullptr;
  }
  int16_t offset;
  if (!row_offset(st, &offset)) return nullptr;
  RZ_PARSE_COLUMN* column = &pc->columns[number - 1];
  uint16_t opcode;
  switch (column->type) {
    case RZ_TYPE_CHAR: opcode = RZX_COL_STR; break;
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_DECIMAL:
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: opcode = RZX_COL_NUM; break;
    case RZ_TYPE_DATETIME: opcode = RZX_COL_DATETIME; break;
    case RZ_TYPE_DATE: opcode = RZX_COL_DATE; break;
    case RZ_TYPE_TIME: opcode = RZX_COL_TIME; break;
    default: fail(st, 31); return nullptr;
  }
  column->used = 1;
  RZ_COLUMN_REF* ref = static_cast<RZ_COLUMN_REF*>(node(st, opcode, sizeof(RZ_COLUMN_REF)));
  if (!ref) return nullptr;
  ref->column = static_cast<uint16_t>(number);
  ref->original = original;
  ref->row_offset = offset;
  return ref;
}

// The expression statement of a compute object: the slot after its font,
// background, colour, position, size and format.
RZ_STATEMENT* compute_expression(const RZ_OBJECT* object) {
  constexpr size_t kExpression = sizeof(RZ_OBJECT) + 9 * sizeof(void*);
  static_assert(sizeof(RZ_OBJECT) == 36, "object header");
  RZ_STATEMENT* s;
  memcpy(&s, reinterpret_cast<const char*>(object) + kExpression, sizeof s);
  return s;
}

// The computed field of the name in the object hash. The hash of generated
// values stands in only where there is no object hash; no producer
// attaches one yet, so without an object hash no field is found.
uint16_t compute_opcode(const RZ_PARSE_CONTEXT* pc, const char* key) {
  if (!pc->object_hash) return RZX_NOT_BUILTIN;
  for (void* item = shhash_search(pc->object_hash, key); item; item = shhash_searchNext(pc->object_hash, key)) {
    const RZ_OBJECT* object = static_cast<const RZ_OBJECT*>(item);
    if (object->kind != RZ_OBJ_COMPUTE || !object->name || strcmp(object->name, key) != 0) continue;
    const RZ_STATEMENT* expression = compute_expression(object);
    if (!expression || (expression->flags & RZ_STMTF_UNRESOLVED)) continue;
    switch (kind(expression->tree)) {
      case KIND_STRING: return RZX_CREF_STR;
      case KIND_TIME: return RZX_CREF_TIME;
      case KIND_DATE: return RZX_CREF_DATE;
      default: return RZX_CREF_NUM;
    }
  }
  return RZX_NOT_BUILTIN;
}

uint16_t argument_opcode(uint16_t type) {
  switch (type) {
    case RZ_ARG_STRING: return RZX_ARG_STR;
    case RZ_ARG_NUMBER: return RZX_ARG_NUM;
    case RZ_ARG_DATETIME:
    case RZ_ARG_DATE: return RZX_ARG_DATE;
    case RZ_ARG_TIME: return RZX_ARG_TIME;
    default: return RZX_NOT_BUILTIN;
  }
}

// The alternative argument list: a u16 word, a u16 record count, then
// 42-byte records of a 41-byte name field and a type byte.
struct AlternativeArgument {
  char name[41];
  uint8_t type;
};
static_assert(sizeof(AlternativeArgument) == 42, "alternative argument record");

uint16_t alternative_opcode(uint8_t type) {
  switch (type) {
    case 1: return RZX_ARG_NUM;
    case 3: return RZX_ARG_STR;
    case 5:
    case 7: return RZX_ARG_DATE;
    case 9: return RZX_ARG_TIME;
    default: return RZX_NOT_BUILTIN;
  }
}

// The argument's opcode and index for the name; RZX_NOT_BUILTIN when none.
uint16_t find_argument(const RZ_PARSE_CONTEXT* pc, const char* name, uint16_t* index) {
  if (const RZ_ARG_DEF_LIST* defs = pc->arguments) {
    for (uint16_t i = 0; i < defs->count; ++i) {
      const RZ_ARG_DEF& def = defs->arg[i];
      if (def.name && def.list == 0 && strcasecmp(def.name, name) == 0) {
        *index = i;
        return argument_opcode(def.type);
      }
    }
    return RZX_NOT_BUILTIN;
  }
  if (!pc->alternative_arguments) return RZX_NOT_BUILTIN;
  const uint8_t* block = static_cast<const uint8_t*>(pc->alternative_arguments);
  uint16_t count;
  memcpy(&count, block + 2, sizeof count);
  const AlternativeArgument* records = reinterpret_cast<const AlternativeArgument*>(block + 4);
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t opcode = alternative_opcode(records[i].type);
    if (opcode != RZX_NOT_BUILTIN && strncasecmp(records[i].name, name, sizeof records[i].name) == 0 &&
        strlen(name) < sizeof records[i].name) {
      *index = i;
      return opcode;
    }
  }
  return RZX_NOT_BUILTIN;
}

}  // namespace

void* column_ref(RZ_PARSE_STATE* st) {
  if (failed(st)) return nullptr;
  if (SH_TOKEN_VALUE* digits = take(st, SH_TOKEN_NUMBER_SIGN)) {
    unsigned long number = strtoul(digits->text, nullptr, 10);
    release(st, digits);
    uint16_t original = 0;
    if (take_type(st, SH_TOKEN_DOT)) {
      if (!take_word(st, kOriginal)) {
        fail(st, 31);
        return nullptr;
      }
      original = 1;
    }
    return column_node(st, number > UINT16_MAX ? 0 : static_cast<uint32_t>(number), original);
  }
  RZ_PARSE_CONTEXT* pc = st->context;
  if (!pc || !pc->column_hash) return nullptr;
  SH_TOKEN_VALUE* name = take(st, SH_TOKEN_NAME);
  if (!name) return nullptr;
  uint16_t original = 0;
  size_t length = strlen(name->text);
  char* key = static_cast<char*>(kvstg_alc(st->pool, static_cast<uint32_t>(length + 1), st->sub));
  const RZ_PARSE_COLUMN* column = nullptr;
  if (key && column_part(name->text, key, length + 1, &original))
    column = static_cast<const RZ_PARSE_COLUMN*>(shhash_search(pc->column_hash, key));
  kvstg_fee(st->pool, key);
  if (!column || before_call(st, name)) {
    if (!column) push_back(st, name, SH_TOKEN_NAME);
    return nullptr;
  }
  release(st, name);
  return column_node(st, column->number, original);
}

void* compute_ref(RZ_PARSE_STATE* st) {
  if (failed(st) || !st->context) return nullptr;
  SH_TOKEN_VALUE* name = take(st, SH_TOKEN_NAME);
  if (!name) return nullptr;
  if (before_call(st, name)) return nullptr;
  // The part before the first ".", whole: a longer name is no field.
  const char* dot = strchr(name->text, '.');
  size_t length = dot ? static_cast<size_t>(dot - name->text) : strlen(name->text);
  uint16_t opcode = RZX_NOT_BUILTIN;
  char key[kComputeNameMax + 1];
  if (length <= kComputeNameMax) {
    memcpy(key, name->text, length);
    key[length] = 0;
    fjstrlwr(key);
    opcode = compute_opcode(st->context, key);
  }
  if (opcode == RZX_NOT_BUILTIN) {
    push_back(st, name, SH_TOKEN_NAME);
    return nullptr;
  }
  release(st, name);
  void* n = node(st, opcode, 12);
  char* copy = kvstg_strdup(st->pool, key, st->sub);
  if (!n || !copy) {
    kvstg_fee(st->pool, copy);
    fail(st, 19);
    return nullptr;
  }
  set_ptr(n, 4, copy);
  return n;
}

void* argument_ref(RZ_PARSE_STATE* st) {
  if (failed(st) || !st->context) return nullptr;
  SH_TOKEN_VALUE* name = take(st, SH_TOKEN_NAME);
  if (!name) return nullptr;
  if (before_call(st, name)) return nullptr;
  uint16_t index = 0;
  uint16_t opcode = find_argument(st->context, name->text, &index);
  if (opcode == RZX_NOT_BUILTIN) {
    push_back(st, name, SH_TOKEN_NAME);
    return nullptr;
  }
  release(st, name);
  void* n = node(st, opcode, 6);
  if (n) set_u16(n, 4, index);
  return n;
}

}  // namespace rzparse

extern "C" uint16_t rzLookupName(const char* name, const RZ_NAME_TOKEN* table, int16_t count) {
  int16_t code = rzLookupWord(name, table, count);
  return code < 0 ? static_cast<uint16_t>(RZX_NOT_BUILTIN) : static_cast<uint16_t>(code);
}
