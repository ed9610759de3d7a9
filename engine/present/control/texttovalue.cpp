// A text typed or imported for a column, read as the column's value.
#include "present/api/rzpresent.h"
#include "rows/api/rzitem.h"

extern "C" void* rzTextToValue(RZ_INSTANCE* in, const char* text, int32_t, int16_t column, int32_t,
                               int32_t* accepted) {
  *accepted = text == nullptr;
  RZ_ROW_STORE* store = in->row_store;
  if (!text || !store || column < 1 || column >= store->cellCount) return nullptr;
  // UNFINISHED: the column's edit mask reads the text and its validation
  // rule checks the value, once accepting text is built.
  void* value = rzItemValueFromText(in->pool, in->sub, &store->column[column], text);
  *accepted = value != nullptr;
  return value;
}
