// Graph values from script value items: numbers of every numeric type,
// texts, and dates, times and date-times with the part their type lacks
// left empty.
#include <string.h>

#include "graph/api/bgrvalue.h"
#include "kvobinst.h"
#include "shdec.h"

// Builds one newly allocated graph value from a script item by switching on its type. Numeric
// types are all widened to a double and leave through the shared last step, while texts and dates
// build their value inside their own case. Once the arguments are accepted, the result pointer is
// cleared, so any later failure leaves it null, and each refusal has its own negative code.
int32_t BgrValueFromScript(const BgrObject* owner, BgrDisplayAttributes* attributes, const OT_DATA_NODE* item,
                           BgrValue** out) {
  if (!owner) return -1;
  if (!item) return -2;
  if (!out) return -3;
  *out = nullptr;
  if (item->flags & OT_FLAG_NULL) return -4;
  const void* pointer = (const void*)(uintptr_t)item->value;
  double number = 0;
  switch (item->type) {
    // The cast keeps the low 16 bits and their sign: 0xFFFF becomes -1 here but 65535 as OT_UINT.
    case OT_INTEGER: number = (int16_t)item->value; break;
    case OT_UINT: number = (uint16_t)item->value; break;
    case OT_LONG: number = (int32_t)item->value; break;
    case OT_ULONG: number = item->value; break;
    case OT_REAL: {
      float f;
      memcpy(&f, &item->value, sizeof f);
      number = f;
      break;
    }
    case OT_DOUBLE:
      if (!pointer) return -5;
      memcpy(&number, pointer, sizeof number);
      break;
    case OT_DECIMAL:
      if (!pointer) return -15;
      ConvDecToDouble(&number, (const SH_DEC*)pointer);
      break;
    case OT_STRING:
      if (!pointer) return -7;
      *out = BgrNew<BgrTextValue>(*owner, attributes, (const char*)pointer);
      return *out ? 0 : -8;
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME: {
      if (!pointer) return item->type == OT_DATE ? -9 : item->type == OT_TIME ? -10 : -11;
      SH_TIME t;
      // Works on a local copy, so blanking the unused half leaves the script's own data unchanged.
      memcpy(&t, pointer, sizeof t);
      if (item->type == OT_DATE) {
        t.hour = SH_NO_TIME;
        t.minute = t.second = 0;
        t.microsecond = 0;
      } else if (item->type == OT_TIME) {
        t.year = SH_NO_DATE;
        t.month = 0;
        t.day = 1;
      }
      *out = BgrNew<BgrDateTimeValue>(*owner, attributes, &t);
      return *out ? 0 : -13;
    }
    default: return -14;
  }
  *out = BgrNew<BgrNumberValue>(*owner, attributes, number);
  return *out ? 0 : -6;
}
