// The release of statements and their trees.
#include <string.h>

#include "core/api/rzexpr.h"
#include "kvstg.h"

namespace {

// The size of a statement by its kind; 0 for another opcode.
uint32_t statement_size(uint16_t kind) {
  switch (kind) {
    case RZX_STMT_BOOL: return sizeof(RZ_STMT_BOOL_T);
    case RZX_STMT_NUM: return sizeof(RZ_STMT_NUM_T);
    case RZX_STMT_INT: return sizeof(RZ_STMT_INT_T);
    case RZX_STMT_STR: return sizeof(RZ_STMT_STR_T);
    case RZX_STMT_FORMAT: return sizeof(RZ_STMT_FORMAT_T);
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME: return sizeof(RZ_STMT_TIME_T);
    case RZX_STMT_BITMAP: return sizeof(RZ_STMT_BITMAP_T);
    case RZX_STMT_POINTER: return sizeof(RZ_STMT_POINTER_T);
    case RZX_STMT_ANY: return sizeof(RZ_STMT_ANY_T);
    default: return 0;
  }
}

bool is_statement(uint16_t kind) { return statement_size(kind) != 0 || kind == RZX_LIST; }

void free_text(KVSTG_POOL* pool, char** text) {
  kvstg_fee(pool, *text);
  *text = nullptr;
}

// A node whose bytes after its opcode word and flags are all zero owns
// nothing and stays in the pool.
bool owns_nothing(const void* node, uint32_t size) {
  const unsigned char* b = static_cast<const unsigned char*>(node);
  for (uint32_t i = 4; i < size; ++i)
    if (b[i]) return false;
  return true;
}

bool is_shared(const RZ_STATEMENT* s) {
  switch (s->kind) {
    case RZX_STMT_INT: return reinterpret_cast<const RZ_STMT_INT_T*>(s)->shared != 0;
    case RZX_STMT_STR: return reinterpret_cast<const RZ_STMT_STR_T*>(s)->shared != 0;
    case RZX_STMT_FORMAT: return reinterpret_cast<const RZ_STMT_FORMAT_T*>(s)->shared != 0;
    case RZX_STMT_POINTER: return reinterpret_cast<const RZ_STMT_POINTER_T*>(s)->shared != 0;
    default: return false;
  }
}

}  // namespace

// UNFINISHED: the operands of expression nodes (and the texts a few of
// them own) are released once the opcode table says where they are; the
// only trees so far are column references, which own nothing.
extern "C" void rzExprFree(RZ_INSTANCE* instance, void* node) {
  if (!node) return;
  KVSTG_POOL* pool = instance->pool;
  uint32_t size = rzExprNodeSize(node);
  if (owns_nothing(node, size)) return;
  uint16_t opcode = *static_cast<uint16_t*>(node);
  if (is_statement(opcode)) {
    RZ_STATEMENT* s = static_cast<RZ_STATEMENT*>(node);
    if (is_shared(s)) return;
    free_text(pool, &s->source);
    if (opcode == RZX_LIST) {
      RZ_STMT_LIST_T* list = static_cast<RZ_STMT_LIST_T*>(node);
      for (uint16_t i = 0; i < list->count; ++i) rzExprFree(instance, list->elements[i]);
    } else {
      rzExprFree(instance, s->tree);
    }
    if (opcode == RZX_STMT_STR) {
      RZ_STMT_STR_T* t = static_cast<RZ_STMT_STR_T*>(node);
      free_text(pool, &t->cached);
      free_text(pool, &t->constant);
    } else if (opcode == RZX_STMT_POINTER) {
      RZ_STMT_POINTER_T* t = static_cast<RZ_STMT_POINTER_T*>(node);
      free_text(pool, &t->cached);
      free_text(pool, &t->constant);
    } else if (opcode == RZX_STMT_FORMAT) {
      free_text(pool, &static_cast<RZ_STMT_FORMAT_T*>(node)->constant);
    } else if (opcode == RZX_STMT_BITMAP) {
      free_text(pool, &static_cast<RZ_STMT_BITMAP_T*>(node)->cached);
    }
  }
  memset(node, 0, size);
  kvstg_fee(pool, node);
}
