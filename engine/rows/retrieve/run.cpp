// A control's retrieval as the host asks for it (message 1306): the
// arguments, the host's consent, the emptied or kept buffers, the rows, the
// redisplay and the end notification.
#include "present/api/rzpaint.h"
#include "present/api/rzole.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzservices.h"
#include "core/api/rzwindow.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpresent.h"
#include "retrieve_local.h"
#include "rows/api/rzargdialog.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzretrieveargs.h"
#include "rows/api/rzshare.h"

using namespace rzretrieve;

namespace {

// RetrieveStart's answers: stop; anything else but 0 appends.
constexpr int32_t kStartRefused = 1;

// Back to the first row, shown from the top.
void show_from_top(RZ_INSTANCE* in) {
  HWND window = in->window;
  rzEditShow(in, 0, in->row_store->currentColumn, 1);
  if (window) SendMessageA(window, WM_VSCROLL, SB_TOP, 0);
  check_window(in, window);
  if (in->vscroll[0] != 0) {
    in->vscroll[0] = 0;
    rzVisibleRowsCompute(in);
  }
  rzInvalidate(in, nullptr, TRUE);
  if (window) UpdateWindow(window);
  check_window(in, window);
}

// The retrieval with query mode left (query), the prompted arguments kept
// in *prompted for the caller to free.
int32_t retrieve_rows(RZ_INSTANCE* in, uint32_t rowEvent, RZ_RETRIEVE_ARGS* args, bool query,
                      RZ_RETRIEVE_ARGS** prompted) {
  HWND window = in->window;
  int32_t display = query ? 0 : static_cast<int32_t>(rowEvent);
  if (args) {
    const int fits = rzRetrieveArgsCheck(in, args);
    check_window(in, window);
    if (!fits) return -1;
  }
  ++in->rows_generation;
  const bool nested = nested_child(in);
  int32_t start = 0;
  if (!nested && (in->event_flags[0] & RZ_EVENT_A_RETRIEVESTART)) {
    start = rzNotifyHost(in, RZ_NOTIFY_RETRIEVESTART);
    check_window(in, window);
    if (start == kStartRefused) return -1;
  }
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return -1;
  if (!args && store->argDefs && store->argDefs->count > 0) {
    // The user is asked for the declared arguments; none given ends it.
    args = *prompted = rzRetrieveArgsPrompt(in);
    check_window(in, window);
    const int fits = args ? rzRetrieveArgsCheck(in, args) : 0;
    check_window(in, window);
    if (!fits) {
      end_notify(in);
      return -1;
    }
  }
  if (start == 0) rzResetAll(in, display);
  // Without a crosstab object the crosstab build is off for this retrieval.
  const int32_t crosstabOff = in->presentation_style == RZ_STYLE_CROSSTAB && rzFindCrosstabObject(in) ? 0 : 1;
  if (!crosstabOff && !nested) {
    // The crosstab shows its picture of now while its rows are computed.
    if (window) {
      UpdateWindow(window);
      check_window(in, window);
      in->crosstab_snapshot = rzWindowCopy(window, in->client_width, in->client_height);
    }
    display = 0;
  }
  if (rowEvent) store->flags |= RZ_STORE_ROW_EVENT;
  else store->flags &= static_cast<uint16_t>(~RZ_STORE_ROW_EVENT);
  const int16_t done = rzRetrieveWrap(in, args, display, static_cast<int32_t>(rowEvent), crosstabOff);
  if (in->crosstab_snapshot) {
    DeleteObject(in->crosstab_snapshot);
    in->crosstab_snapshot = nullptr;
  }
  // A dynamic crosstab's retrieval ends in a store of its own.
  store = in->row_store;
  if (!query) {
    rzScrollBarsUpdate(in);
    rzVisibleRowsCompute(in);
  }
  rzDiscardAllGraphs(in);
  rzOleResetInstance(in, 1);
  // A drop-down child's new rows show in its parent's column.
  if (in->style & RZ_WS_DROPDOWN_CHILD) rzShareDropChildRedraw(in->window);
  if (!query && in->presentation_style != RZ_STYLE_RICHTEXT) show_from_top(in);
  if (store->shareList) rzShareRefreshAll(in, 1);
  end_notify(in);
  if (!done) return -1;
  return store->primaryCount;
}

// Query mode is left for the retrieval and entered again at its end; then
// the answer is the count of the data rows it keeps aside.
int32_t retrieve(RZ_INSTANCE* in, uint32_t rowEvent, RZ_RETRIEVE_ARGS* args) {
  RzQueryModeOff query(in);
  RZ_RETRIEVE_ARGS* prompted = nullptr;
  int32_t result = retrieve_rows(in, rowEvent, args, query.toggled(), &prompted);
  if (prompted) rzRetrieveArgsPromptFree(in, prompted);
  if (query.restore() && result >= 0) {
    const RZ_QUERY_CRITERIA* criteria = in->row_store->criteria;
    result = criteria ? criteria->savedCount : 0;
  }
  return result;
}

// The check may cut the caller's array to the declared count: it gets its
// count back, unless a handler destroyed the control (and with it the
// array, which lives in the control's pool).
int32_t run(RZ_INSTANCE* in, uint32_t rowEvent, RZ_RETRIEVE_ARGS* args) {
  const int16_t given = args ? args->count : 0;
  const int32_t result = retrieve(in, rowEvent, args);
  if (args && (!in->window || rzInstanceFromWindow(in->window) == in)) args->count = given;
  return result;
}

}  // namespace

extern "C" int32_t rzRetrieveRun(RZ_INSTANCE* in, uint32_t rowEvent, RZ_RETRIEVE_ARGS* args) {
  // Armed here too, so that a handler destroying the control ends the
  // retrieval wherever it is entered from.
  if (!in->window) return run(in, rowEvent, args);
  return static_cast<int32_t>(rzRecoveryRun(in, in->window, [&]() -> LRESULT { return run(in, rowEvent, args); }));
}

extern "C" int32_t KVAPI rzRetrieve(HWND window, RZ_RETRIEVE_ARGS* args, int32_t rowEvent) {
  if (!rzInstanceFromWindow(window)) return -5;
  return static_cast<int32_t>(rzSendMessage(window, RZ_MSG_RETRIEVE, static_cast<WPARAM>(rowEvent),
                                            reinterpret_cast<LPARAM>(args)));
}
