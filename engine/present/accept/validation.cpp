// A refused text: the host hears itemvalidationerror and decides, or, when
// it does not, the user sees why in a message box.
#include <string>

#include "accept_local.h"
#include "rows/api/rzrowsmessage.h"
#include "core/api/rzattrs.h"
#include "core/api/rzmessage.h"
#include "kvrznotify.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "windows.h"

namespace {

constexpr uint16_t kBadCriteria = 101;
constexpr uint16_t kValueRequired = 34;
constexpr uint16_t kBreaksRule = 62;
// The refused text quoted in the message, at most this many bytes.
constexpr size_t kQuotedBytes = 80;

// The column's own validation message for the row (a pool text), or null
// without one.
char* column_message(RZ_INSTANCE* in, int16_t column, int32_t row) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || column < 1 || column >= store->cellCount) return nullptr;
  RZ_STATEMENT* message = store->column[column].validationMsg.statement;
  if (!message) return nullptr;
  const int32_t saved = in->eval_row;
  in->eval_row = row;
  char* text = rzaccept::copy(in, rzEvalAttrString(in, message));
  in->eval_row = saved;
  return text;
}

char* box_text(RZ_INSTANCE* in, const char* text, int16_t column, int32_t row, int required) {
  if (in->state1 & RZ_SF1_QUERY_MODE) return rzFormatMessage(in->pool, in->sub, kBadCriteria);
  if (char* own = column_message(in, column, row)) return own;
  if (required) return rzFormatMessage(in->pool, in->sub, kValueRequired);
  const std::string quoted = rzaccept::cut(text ? text : "null!", kQuotedBytes + 1);
  return rzFormatMessage(in->pool, in->sub, kBreaksRule, quoted.c_str());
}

}  // namespace

extern "C" int32_t rzItemValidationError(RZ_INSTANCE* in, const char* text, RZ_OBJECT* object, int32_t row,
                                         int16_t column, int required) {
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  if (rzNotifyWanted(in, RZ_NOTIFY_ITEMVALIDATIONERROR)) {
    int32_t answer = 0;
    if (!rzaccept::notify_item(in, RZ_NOTIFY_ITEMVALIDATIONERROR, row, object, column, text, &answer)) return -1;
    if (answer >= 1 && answer <= 3) return answer;
  }
  if (in->state2 & RZ_SF2_NO_USER_INTERFACE) return 0;
  char* message = box_text(in, text, column, row, required);
  rzRowsMessageBox(in, message);
  // A control destroyed while the box was open took its pool, and the
  // message with it.
  if (!rzaccept::survived(in, window, armed)) return -1;
  if (message) kvstg_fee(in->pool, message);
  return 0;
}
