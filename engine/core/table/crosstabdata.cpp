// The crosstab data texts of the table entry: crosstabdata(n)="text".
#include <string.h>

#include "core/api/rztable.h"
#include "table_local.h"

extern "C" RZ_CROSSTAB_DATA* rzCrosstabDataSet(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_CROSSTAB_DATA* data,
                                               int32_t index, char* text) {
  if (index < 0 || index >= UINT16_MAX || !text) return nullptr;
  uint16_t have = data ? data->count : 0;
  if (index >= have) {
    uint32_t size = sizeof(RZ_CROSSTAB_DATA) + (index + 1u) * sizeof(char*);
    RZ_CROSSTAB_DATA* grown = static_cast<RZ_CROSSTAB_DATA*>(kvstg_realc(pool, data, size, sub));
    if (!grown) return nullptr;
    // Texts between the last one set and this one stay null.
    memset(&grown->text[have], 0, (index + 1u - have) * sizeof(char*));
    grown->count = static_cast<uint16_t>(index + 1);
    data = grown;
  }
  kvstg_fee(pool, data->text[index]);
  data->text[index] = text;
  return data;
}

extern "C" RZ_CROSSTAB_DATA* rzCompileCrosstabData(RZ_COMPILE_STATE* cs, int32_t index, RZ_CROSSTAB_DATA* data) {
  if (index < 0 || index >= UINT16_MAX) return nullptr;
  char* text = rzCompileString(cs);
  if (!text) return nullptr;
  RZ_CROSSTAB_DATA* set = rzCrosstabDataSet(cs->pool, cs->instance->sub, data, index, text);
  if (!set) kvstg_fee(cs->pool, text);
  return set;
}
