// The procedures of the engine's window classes. The control attaches the
// instance it is created for and releases it when it is destroyed; every
// other message it serves runs under the instance's recovery point, and the
// row-data messages of a control that shows another control's rows go to
// that owner.
// UNFINISHED: the messages of the row operations, sorting, reselecting and
// the presentation are not served yet (default procedure) until they
// handle them; retrieve and reset are.
#include "core/api/rzinstance.h"
#include "core/api/rzparser.h"
#include "core/api/rzwindow.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzreselect.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzsaveas.h"
#include "rows/api/rzimport.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzshare.h"
#include "rows/api/rzsort.h"
#include "rows/api/rzupdate.h"

namespace {

// The private messages that change or reorder the rows: a control sharing
// another control's rows passes them on to the owner unchanged.
bool for_share_owner(UINT message) {
  switch (message) {
    case 1304:  // Update
    case 1306:  // Retrieve
    case 1307:  // DeleteRow
    case 1308:  // Sort
    case 1309:  // SetSort
    case 1310:  // Filter
    case 1312:  // InsertRow
    case 1329:  // Reset
    case 1342:  // ReselectRow
      return true;
    default:
      return false;
  }
}

// The owner of the rows this control shows, null when it shows its own.
HWND share_owner(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* store = in->row_store;
  return store && store->shareOwner != in->window ? store->shareOwner : nullptr;
}

LRESULT serve(RZ_INSTANCE* in, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (for_share_owner(message)) {
    if (HWND owner = share_owner(in)) {
      // An owner that is gone has no rows to change: the request is
      // refused rather than served on this control's stale copy.
      if (!IsWindow(owner)) return -1;
      return rzSendMessage(owner, message, wparam, lparam);
    }
  }
  switch (message) {
    case 1308: {  // Sort
      const int answer = rzSort(in);
      rzShareRefreshAll(in, 0);
      return answer;
    }
    case 1309:  // SetSort
      if (!in->row_store) return -1;
      if (!in->parse_context) rzInitParseContext(in);
      return rzSortParse(in, in->parse_context, reinterpret_cast<const char*>(lparam), &in->row_store->sortKeys, 0);
    case 1342: {  // ReselectRow
      const int answer = rzReselectRow(in, static_cast<int32_t>(lparam));
      rzShareRefreshAll(in, 1);
      return answer;
    }
    case 1305:  // SaveAs: the format, then the file name
      return rzSaveAs(in, reinterpret_cast<const char*>(lparam), static_cast<int32_t>(wparam));
    case 1310:  // Filter
      return rzFilterApply(in, 1, 1);
    case 1311:  // SetFilter: the text in the second parameter
      return rzSetFilter(in, reinterpret_cast<const char*>(lparam));
    case 1328:  // Import
      return rzImportRun(in, reinterpret_cast<RZ_IMPORT_REQUEST*>(lparam));
    case 1304: {  // Update: wParam skips the pending text, lParam keeps the flags
      const int32_t result = rzUpdate(in, lparam != 0, wparam != 0);
      if (in->row_store && in->row_store->shareList) rzShareSyncCounts(in);
      return result;
    }
    case RZ_MSG_RETRIEVE:
      return rzRetrieveRun(in, static_cast<uint32_t>(wparam), reinterpret_cast<RZ_RETRIEVE_ARGS*>(lparam));
    case RZ_MSG_RESET:
      return rzReset(in);
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

extern "C" LRESULT CALLBACK rzWinProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE && lparam) {
    // Only an instance the engine made is written to: a stray creation
    // parameter leaves the window without one.
    void* param = reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams;
    if (rzInstanceIsLive(param)) rzInstanceAttach(static_cast<RZ_INSTANCE*>(param), window);
  } else if (message == WM_DESTROY) {
    // The window owns the instance it holds: both go together, a pending
    // or running retrieval's connections first.
    if (RZ_INSTANCE* in = rzInstanceFromWindow(window)) {
      rzRetrieveCancel(in);
      rzInstanceRelease(in);
    }
  } else if (RZ_INSTANCE* in = rzInstanceFromWindow(window)) {
    return rzRecoveryRun(in, window, [&] { return serve(in, window, message, wparam, lparam); });
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

extern "C" LRESULT CALLBACK rzWinProcListbox(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

extern "C" LRESULT CALLBACK rzWinProcStatic(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

extern "C" LRESULT CALLBACK rzrte_WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}
