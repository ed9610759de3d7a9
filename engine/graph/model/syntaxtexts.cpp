// Texts the graph writes into the syntax of its expression anchor: quoted
// texts and the column types of its data types.
#include "graph/api/bgrlibrary.h"
#include "graph/api/bgrtext.h"

int32_t BgrEscapeQuotes(const char* source, char* target, int32_t size) {
  if (!source || !target) return -1;
  if (size < 1) return -2;
  int32_t n = 0, answer = 0;
  for (const char* p = source; *p && n < size - 1; p++) {
    if (*p == '"') {
      if (n + 2 > size - 1) {
        answer = -3;
        break;
      }
      target[n++] = '~';
    }
    target[n++] = *p;
  }
  target[n] = 0;
  return answer;
}

int32_t BgrColumnTypeText(int32_t dataType, char* buffer, int32_t size) {
  // text, number, date-time, date, time
  static const UINT kTexts[] = {3601, 3602, 3605, 3603, 3604};
  if (dataType < 1 || dataType > 5) return -1;
  LoadStringA(bgrModule(), kTexts[dataType - 1], buffer, size);
  return 0;
}

int32_t BgrDataTypeOfColumn(int32_t columnType, int32_t* dataType) {
  if (columnType < 1 || columnType > 5) return -1;
  *dataType = columnType;
  return 0;
}
