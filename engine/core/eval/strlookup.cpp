// LOOKUPDISPLAY(column): the text the column shows for the row, through its
// drop-down child's rows or its code table and display format.
#include <string.h>

#include <vector>

#include "core/api/rzobjects.h"
#include "present/api/rzlookup.h"
#include "eval_local.h"
#include "rows/api/rzrowstore.h"

RZ_COUNTED_TEXT* rzEvalLookupDisplay(const void* node, const RZ_EVAL_CONTEXT* context) {
  const auto* ref = static_cast<const RZ_COLUMN_REF*>(rzOperand(node, 0));
  RZ_ROW_STORE* store = context->store;
  if (!ref || rzOpcodeOf(ref) < RZX_COL_NUM || rzOpcodeOf(ref) > RZX_COL_DATETIME || !store) return nullptr;
  if (ref->column < 1 || ref->column >= store->cellCount) return nullptr;
  const int32_t row = context->row + ref->row_offset;
  if (row < 0 || row >= store->primaryCount) return nullptr;
  RZ_INSTANCE* in = context->instance;
  RZ_OBJECT* shown = store->column[ref->column].displayObject;
  if (!shown) return nullptr;
  const bool drop_child =
      shown->kind == RZ_OBJ_COLUMN &&
      (reinterpret_cast<const RZ_COLUMN_OBJ*>(shown)->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_DDRZ;
  std::vector<char> text(static_cast<size_t>(rzTextScratchSize(in)));
  if (drop_child)
    rzDropChildDisplayText(in, text.data(), row, shown, 1);
  else
    rzCodeTableDisplayText(in, text.data(), row, shown);
  // A null item that shows nothing is null.
  if (!text[0] && !store->primaryRows[row][ref->column]) return nullptr;
  return rzCountedTextNew(in, text.data(), static_cast<uint32_t>(strlen(text.data())));
}
