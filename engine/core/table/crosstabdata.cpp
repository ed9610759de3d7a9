// The crosstab data texts of the table entry: crosstabdata(n)="text".
#include <string.h>

#include "core/api/rztable.h"
#include "table_local.h"

using namespace rztable;

extern "C" RZ_CROSSTAB_DATA* rzCompileCrosstabData(RZ_COMPILE_STATE* cs, int32_t index, RZ_CROSSTAB_DATA* data) {
  if (index < 0 || index >= UINT16_MAX) return nullptr;
  char* text = rzCompileString(cs);
  if (!text) return nullptr;
  uint16_t have = data ? data->count : 0;
  if (index >= have) {
    uint32_t size = sizeof(RZ_CROSSTAB_DATA) + (index + 1u) * sizeof(char*);
    RZ_CROSSTAB_DATA* grown = static_cast<RZ_CROSSTAB_DATA*>(kvstg_realc(cs->pool, data, size, cs->instance->sub));
    if (!grown) {
      kvstg_fee(cs->pool, text);
      return nullptr;
    }
    // Texts between the last one set and this one stay null.
    memset(&grown->text[have], 0, (index + 1u - have) * sizeof(char*));
    grown->count = static_cast<uint16_t>(index + 1);
    data = grown;
  }
  replace_text(cs, &data->text[index], text);
  return data;
}
