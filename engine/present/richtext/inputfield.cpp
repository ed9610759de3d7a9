// An input field's text stored as an item: converted and checked as typed
// text is, offered to the host with itemchanged when the library asks,
// then stored.
#include "core/api/rzwindow.h"
#include "kvstg.h"
#include "present/api/rzaccept.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "richtext_local.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsetitem.h"

namespace {

// What the conversion answers: the text converted (stored, or equal to the
// item), or refused by the column's checks.
constexpr int32_t kConverted = 1;
constexpr int32_t kRefused = -1;

// itemchanged's answers that refuse the value.
constexpr int32_t kReject = 1;
constexpr int32_t kRejectAccepted = 2;

// Offers the text to the host: its answer.
int32_t offer(RZ_INSTANCE* in, RZ_OBJECT* object, int32_t row, int32_t column, const char* text) {
  void* script = rzCreateObjectInstance(in, object, static_cast<uint32_t>(column));
  int32_t* words = in->notify_args.words;
  words[0] = row;
  words[1] = words[6] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(script));
  words[2] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(text));
  rzrte::hold_argument_object(in, script);
  return rzNotifyHost(in, RZ_NOTIFY_ITEMCHANGE);
}

int32_t update(RZ_INSTANCE* in, HWND window, int32_t row, int32_t column, const char* text, RZ_OBJECT* first,
               int32_t notify, int32_t clear) {
  if (clear) rzSetItemValue(in, row - 1, static_cast<int16_t>(column), nullptr);
  int32_t ok = 1;
  void* value = rzTextToValue(in, text ? kvstg_strdup(in->pool, text, in->sub) : nullptr, row - 1,
                              static_cast<int16_t>(column), -1, &ok);
  if (rzInstanceFromWindow(window) != in) return 0;
  // A refused text is not offered: the item stays as it was.
  if (!ok) return kRefused;
  RZ_OBJECT* object = notify ? rzrte::field_for_column(first, column) : nullptr;
  if (object && rzNotifyWanted(in, RZ_NOTIFY_ITEMCHANGE)) {
    // The host reads the text while it runs: a copy in the pool, which
    // the teardown frees should the host destroy the control.
    char* shown = text ? kvstg_strdup(in->pool, text, in->sub) : nullptr;
    const int32_t answer = offer(in, object, row, column, shown);
    if (rzInstanceFromWindow(window) != in) return 0;
    if (shown) kvstg_fee(in->pool, shown);
    in->notify_args.words[6] = 0;
    if (answer == kReject || answer == kRejectAccepted) {
      if (value) kvstg_fee(in->pool, value);
      return answer == kReject ? 0 : 1;
    }
  }
  if (value) rzSetItemValue(in, row - 1, static_cast<int16_t>(column), value);
  return kConverted;
}

}  // namespace

extern "C" int32_t KVAPI rzrte_update_inputfield(HWND window, int32_t row, int32_t column, const char* text,
                                                 RZ_OBJECT* first, int32_t notify, int32_t clear) {
  RZ_INSTANCE* in = rzrte::instance(window);
  RZ_ROW_STORE* s = in ? in->row_store : nullptr;
  if (!s || row < 1 || row > s->primaryCount || column < 1 || column >= s->cellCount) return kRefused;
  return rzrte::guarded(in, window, 0, [&] { return update(in, window, row, column, text, first, notify, clear); });
}
