// The private messages of the row data: update, save, retrieve, delete,
// insert, sort, filter, import, reset and reselect, with the sharing
// controls refreshed after the owner changed the rows.
#include "core/api/rzinstance.h"
#include "core/api/rzparser.h"
#include "present/api/rzchildwin.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzimport.h"
#include "rows/api/rzreselect.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsaveas.h"
#include "rows/api/rzshare.h"
#include "rows/api/rzsort.h"
#include "rows/api/rzupdate.h"
#include "rzmsg_framing.h"

namespace {

bool shared(const RZ_INSTANCE* in) { return in->row_store && in->row_store->shareList; }

// After an operation that called out to the host: whether the control is
// still there (the host may have destroyed it), asked of the live set.
bool alive(const RZ_INSTANCE* in, HWND window) { return rzInstanceFromWindow(window) == in; }

}  // namespace

// wParam 1: the pending text is not accepted first; lParam 1: the update
// flags are kept.
extern "C" LRESULT rzPmUpdate(RZ_INSTANCE* in, HWND window, WPARAM wparam, LPARAM lparam) {
  const int32_t result = rzUpdate(in, lparam != 0, wparam != 0);
  if (alive(in, window) && shared(in)) rzShareSyncCounts(in);
  return result;
}

// The format (negative with headings), then the file name.
extern "C" LRESULT rzPmSaveAs(RZ_INSTANCE* in, HWND, WPARAM wparam, LPARAM lparam) {
  return rzSaveAs(in, reinterpret_cast<const char*>(lparam), static_cast<int32_t>(wparam));
}

extern "C" LRESULT rzPmRetrieve(RZ_INSTANCE* in, HWND window, WPARAM wparam, LPARAM lparam) {
  const int32_t result =
      rzRetrieveRun(in, static_cast<uint32_t>(wparam), reinterpret_cast<RZ_RETRIEVE_ARGS*>(lparam));
  if (!alive(in, window)) return result;
  if (auto* gen = static_cast<RZ_HTMLGEN*>(in->html_gen)) gen->page_first_row = -1;
  return result;
}

// Row 0 is the current row.
extern "C" LRESULT rzPmDeleteRow(RZ_INSTANCE* in, HWND window, WPARAM, LPARAM lparam) {
  const int32_t result = rzDeleteRowShow(in, static_cast<int32_t>(lparam));
  if (result > 0 && alive(in, window)) rzShareRefreshAll(in, 1);
  return result;
}

extern "C" LRESULT rzPmSort(RZ_INSTANCE* in, HWND window, WPARAM, LPARAM) {
  const int answer = rzSort(in);
  if (alive(in, window)) rzShareRefreshAll(in, 0);
  return answer;
}

extern "C" LRESULT rzPmSetSort(RZ_INSTANCE* in, HWND, WPARAM, LPARAM lparam) {
  if (!in->row_store) return -1;
  if (!in->parse_context) rzInitParseContext(in);
  return rzSortParse(in, in->parse_context, reinterpret_cast<const char*>(lparam), &in->row_store->sortKeys, 0);
}

extern "C" LRESULT rzPmFilter(RZ_INSTANCE* in, HWND window, WPARAM, LPARAM) {
  const int32_t result = rzFilterApply(in, 1, 1);
  if (result < 0 || !alive(in, window)) return result;
  rzShareRefreshAll(in, 1);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  return result;
}

extern "C" LRESULT rzPmSetFilter(RZ_INSTANCE* in, HWND window, WPARAM, LPARAM lparam) {
  const int32_t result = rzSetFilter(in, reinterpret_cast<const char*>(lparam));
  if (alive(in, window)) rzShareRefreshAll(in, 1);
  return result;
}

// Before the row (from 1), at the end for 0.
extern "C" LRESULT rzPmInsertRow(RZ_INSTANCE* in, HWND window, WPARAM, LPARAM lparam) {
  const int32_t row = rzInsertRow(in, static_cast<int32_t>(lparam));
  if (row >= 0 && alive(in, window) && !(in->state1 & RZ_SF1_QUERY_SWITCHING)) rzShareRefreshAll(in, 1);
  return row;
}

extern "C" LRESULT rzPmImport(RZ_INSTANCE* in, HWND window, WPARAM, LPARAM lparam) {
  const int32_t result = rzImportRun(in, reinterpret_cast<RZ_IMPORT_REQUEST*>(lparam));
  if (alive(in, window)) rzShareRefreshAll(in, 1);
  return result;
}

extern "C" LRESULT rzPmReset(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) { return rzReset(in); }

extern "C" LRESULT rzPmReselectRow(RZ_INSTANCE* in, HWND window, WPARAM, LPARAM lparam) {
  const int answer = rzReselectRow(in, static_cast<int32_t>(lparam));
  if (alive(in, window)) rzShareRefreshAll(in, 1);
  return answer;
}
