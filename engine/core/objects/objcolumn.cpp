// The column an object stands for, where its kind keeps one.
#include "core/api/rzobjects.h"

extern "C" uint16_t rzObjectColumn(const RZ_OBJECT* object) {
  if (!object || object->kind != RZ_OBJ_COLUMN) return 0;
  return reinterpret_cast<const RZ_COLUMN_OBJ*>(object)->column;
}
