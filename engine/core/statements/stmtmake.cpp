// The statements made without parsing: the default statement of a kind
// and the reference to a column given by its number.
#include <stdio.h>
#include <string.h>

#include "core/api/rzexpr.h"
#include "kvstg.h"

namespace {

// Returns null when the pool has no block to give, so each caller checks before writing through
// the result.
void* zeroed(RZ_PARSE_CONTEXT* context, uint32_t size) {
  void* block = kvstg_alc(context->pool, size, context->sub);
  if (block) memset(block, 0, size);
  return block;
}

// The result goes into the context, not the statement, so the next statement made with the same
// context overwrites it.
void set_class(RZ_PARSE_CONTEXT* context, uint8_t value_class, int16_t width) {
  context->value_class = value_class;
  context->display_width = width;
}

// A column's text in an expression: its name when that begins with a
// letter or a double-byte character, else "#" and its number.
char* column_text(RZ_PARSE_CONTEXT* context, const RZ_PARSE_COLUMN* column, uint32_t number) {
  // The bytes are read as unsigned because the lead-byte ranges below start at 0x81, which a
  // signed char would hold as a negative number.
  const unsigned char* name = reinterpret_cast<const unsigned char*>(column->name);
  // An empty name fails every range and falls through to the number: column 12 with the name "" or
  // "_x" becomes "#12".
  bool named = name && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z') ||
                        (name[0] >= 0x81 && name[0] <= 0x9F) || (name[0] >= 0xE0 && name[0] <= 0xFC));
  if (named) return kvstg_strdup(context->pool, column->name, context->sub);
  // The longest result is "#4294967295", 11 characters and the terminator, so 16 bytes hold any
  // number.
  char text[16];
  snprintf(text, sizeof text, "#%u", number);
  return kvstg_strdup(context->pool, text, context->sub);
}

}  // namespace

extern "C" RZ_STATEMENT* rzMakeDefaultStatement(RZ_PARSE_CONTEXT* context, uint16_t kind) {
  RZ_STATEMENT* s = static_cast<RZ_STATEMENT*>(zeroed(context, RZ_DEFAULT_STATEMENT_SIZE));
  if (!s) return nullptr;
  // Only the stored kind is replaced; the switch below still tests the kind as passed.
  s->kind = kind == RZX_NOT_BUILTIN ? uint16_t{RZX_STMT_ANY} : kind;
  // The statement gets its own copy, which lets set_sort's caller release the sort text right
  // after the call. Without a context text the source stays null.
  if (context->text) s->source = kvstg_strdup(context->pool, context->text, context->sub);
  switch (kind) {
    case RZX_STMT_BOOL: {
      RZ_STMT_BOOL_T* b = reinterpret_cast<RZ_STMT_BOOL_T*>(s);
      b->cached = 1;
      b->constant = 1;
      set_class(context, 1, 10);
      break;
    }
    case RZX_STMT_STR: reinterpret_cast<RZ_STMT_STR_T*>(s)->dynamic = 1; set_class(context, 1, 10); break;
    case RZX_STMT_FORMAT: reinterpret_cast<RZ_STMT_FORMAT_T*>(s)->dynamic = 1; set_class(context, 1, 10); break;
    case RZX_STMT_POINTER: reinterpret_cast<RZ_STMT_POINTER_T*>(s)->dynamic = 1; set_class(context, 1, 10); break;
    case RZX_LIST: set_class(context, 1, 10); break;
    default: set_class(context, 2, 8); break;
  }
  return s;
}

extern "C" RZ_STATEMENT* rzMakeColumnRef(RZ_PARSE_CONTEXT* context, uint32_t number) {
  // Numbers count from 1 and column_count itself is already out of range: with a count of 4,
  // numbers 1 to 3 pass and 3 reads columns[2].
  if (!context->columns || number < 1 || number >= static_cast<uint32_t>(context->column_count)) return nullptr;
  const RZ_PARSE_COLUMN* column = &context->columns[number - 1];
  uint16_t kind, opcode;
  // The type is settled before anything is allocated, so an unsupported one returns with nothing
  // to release. Types 3, 4 and 5 share one statement kind and differ only in the opcode of the
  // node.
  switch (column->type) {
    case 1: kind = RZX_STMT_STR; opcode = RZX_COL_STR; break;
    case 2: case 10: case 11: case 12: case 13: kind = RZX_STMT_NUM; opcode = RZX_COL_NUM; break;
    case 3: kind = RZX_STMT_DATETIME; opcode = RZX_COL_DATETIME; break;
    case 4: kind = RZX_STMT_DATETIME; opcode = RZX_COL_DATE; break;
    case 5: kind = RZX_STMT_DATETIME; opcode = RZX_COL_TIME; break;
    default: return nullptr;
  }
  RZ_COLUMN_REF* ref = static_cast<RZ_COLUMN_REF*>(zeroed(context, sizeof(RZ_COLUMN_REF)));
  RZ_STATEMENT* s = static_cast<RZ_STATEMENT*>(zeroed(context, RZ_DEFAULT_STATEMENT_SIZE));
  char* text = column_text(context, column, number);
  // One check covers the three allocations, so a failure of any of them gives back the others.
  if (!ref || !s || !text) {
    kvstg_fee(context->pool, ref);
    kvstg_fee(context->pool, s);
    kvstg_fee(context->pool, text);
    return nullptr;
  }
  ref->opcode = opcode;
  ref->column = static_cast<uint16_t>(number);
  s->kind = kind;
  // The statement now owns both the text and the node; rzExprFree releases them through source and
  // tree.
  s->source = text;
  s->tree = ref;
  return s;
}
