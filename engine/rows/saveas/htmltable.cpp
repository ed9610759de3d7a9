// The HTML save-as formats: the control's HTML table alone or wrapped as a
// page.
#include <string.h>

#include "core/api/rztext.h"
#include "osfile.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsaveas.h"

extern "C" int32_t rzSaveAsHtml(RZ_INSTANCE* in, const char* file, int32_t wrap) {
  char* head = nullptr;
  char* body = nullptr;
  uint32_t head_length = 0, head_capacity = 0, body_length = 0, body_capacity = 0;
  const int switches = wrap ? 0 : 1;
  int32_t result = -1;
  if (!in->row_store) return -1;
  if (rzGenerateHTMLTable(in, switches, switches, in->pool, in->sub, &head, &head_length, &head_capacity, &body,
                          &body_length, &body_capacity) == 0 &&
      body) {
    OS_FILE out;
    if (osFileOpenNew(in->pool, in->sub, &out, file, 0)) {
      static const char kOpen[] = "<HTML>\n<BODY>\n", kClose[] = "\n</BODY>\n</HTML>\n";
      bool ok = !wrap || osFileWrite(&out, kOpen, sizeof kOpen - 1) == sizeof kOpen - 1;
      ok = ok && (!head || osFileWrite(&out, head, head_length) == head_length);
      ok = ok && osFileWrite(&out, body, body_length) == body_length;
      ok = ok && (!wrap || osFileWrite(&out, kClose, sizeof kClose - 1) == sizeof kClose - 1);
      // The waiting bytes are written at the close, which commits only a
      // whole file.
      if (osFileClose(&out, ok) && ok) result = in->row_store->primaryCount;
    }
  }
  kvstg_fee(in->pool, head);
  kvstg_fee(in->pool, body);
  return result;
}
