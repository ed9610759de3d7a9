// rzSetHTMLAction: the action and context a page posted back, applied to
// the control. The context is replayed first (all of it checked before any
// of it), the host is told, then the action runs: paging moves the first
// row on the page, row actions insert, append or delete, SORT sorts by the
// posted column list, RETRIEVE and UPDATE go to the database. The host's
// own transaction is never committed or rolled back here: after UPDATE the
// host commits, as after its own Update.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzkeyword.h"
#include "html/api/rzhtmlpost.h"
#include "rzkeyword_tables.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "kvrznotify.h"
#include "present/api/rznotify.h"
#include "rows/api/rzrowstore.h"

namespace {

// Whether the action runs at all: the words a page posts as an action
// (ROW, SORTSTRING and MODIFYROW are context entries only).
bool performable(uint16_t action) {
  switch (action) {
    case RZ_KW_HTMLACTION_MODIFYROW:
    case RZ_KW_HTMLACTION_ROW:
    case RZ_KW_HTMLACTION_SORTSTRING:
    case RZ_KEYWORD_NONE: return false;
    default: return true;
  }
}

int32_t max0(int32_t n) { return n > 0 ? n : 0; }

// The htmlgen record's page size, evaluated once and cached.
int32_t page_size(RZ_INSTANCE* in, RZ_HTMLGEN* gen) {
  if (!gen) return 0;
  if (gen->rows_per_page == -1) gen->rows_per_page = gen->page_size ? rzEvalAttrLong(in, gen->page_size) : 0;
  return gen->rows_per_page;
}

int32_t send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return static_cast<int32_t>(rzSendMessage(window, message, wparam, lparam));
}

struct Call {
  RZ_INSTANCE* in;
  HWND window;
  RZ_HTMLGEN* gen;
  int32_t posted_row;
  const char* sort;

  int32_t first() const { return gen ? max0(gen->page_first_row) : 0; }
  void set_first(int32_t row) {
    if (gen) gen->page_first_row = row;
  }
  bool query_mode() const { return (in->state1 & RZ_SF1_QUERY_MODE) != 0; }
  bool input_form() const { return send(window, RZ_PM_TABCOLUMNCOUNT) > 0; }

  int32_t perform(uint16_t action) {
    const int32_t rows = send(window, RZ_PM_ROWCOUNT);
    const int32_t size = page_size(in, gen);
    switch (action) {
      case RZ_KW_HTMLACTION_APPENDROW: {
        if (!input_form()) return -2;
        const int32_t row = send(window, RZ_PM_INSERTROW, 0, 0);
        if (row > 0) {
          rzGroupCalc(window);
          set_first(max0(rows - size + 1));
        }
        return row;
      }
      case RZ_KW_HTMLACTION_DELETEROW:
        if (!input_form()) return -2;
        return send(window, RZ_PM_DELETEROW, 0, posted_row >= 0 ? posted_row + 1 : 0);
      case RZ_KW_HTMLACTION_INSERTROW: {
        if (!input_form()) return -2;
        const int32_t row = send(window, RZ_PM_INSERTROW, 0, posted_row >= 0 ? posted_row + 1 : 0);
        if (row > 0) rzGroupCalc(window);
        return row;
      }
      case RZ_KW_HTMLACTION_PAGEFIRST: set_first(0); return 0;
      case RZ_KW_HTMLACTION_PAGELAST: set_first(max0(rows - size)); return 0;
      case RZ_KW_HTMLACTION_PAGENEXT:
        if (first() + size < rows) set_first(first() + size);
        return 0;
      case RZ_KW_HTMLACTION_PAGEPRIOR: set_first(max0(first() - size)); return 0;
      case RZ_KW_HTMLACTION_RETRIEVE:
        // Retrieving commits nothing: the transaction is the host's.
        if (gen && gen->page_first_row != -1 && !query_mode()) return send(window, RZ_PM_RETRIEVE);
        return 0;
      case RZ_KW_HTMLACTION_SORT: {
        if (!sort || !rzHtmlSortStringAllowed(in, sort)) return -5;
        const int32_t set = send(window, RZ_PM_SETSORT, 0, reinterpret_cast<LPARAM>(sort));
        if (set < 0) return set;
        SendMessageA(window, WM_SETREDRAW, 0, 0);
        const int32_t answer = send(window, RZ_PM_SORT);
        rzGroupCalc(window);
        SendMessageA(window, WM_SETREDRAW, 1, 0);
        return answer;
      }
      case RZ_KW_HTMLACTION_UPDATE: {
        if (!input_form()) return -2;
        if (query_mode()) return 0;
        const char* table = in->row_store->updateTable;
        if (!table || !*table) return -2;
        send(window, RZ_PM_ACCEPTTEXT);
        const int32_t answer = send(window, RZ_PM_UPDATE);
        if (answer < 0) return answer;
        send(window, RZ_PM_RETRIEVE);
        return 1;
      }
      default: return -5;
    }
  }
};

}  // namespace

extern "C" int16_t KVAPI rzSetHTMLAction(HWND window, const char* action, const char* context) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store) return -5;
  auto* gen = static_cast<RZ_HTMLGEN*>(in->html_gen);
  page_size(in, gen);
  const bool none = !action || !*action || strcasecmp(action, "NONE") == 0;
  const uint16_t word = none ? RZ_KEYWORD_NONE : rzHtmlActionLookup(action);
  // A word that is no action changes nothing, the context included.
  if (!none && !performable(word)) return -5;
  int32_t result = 0, posted_row = -1;
  char* sort = nullptr;
  if (word != RZ_KW_HTMLACTION_RETRIEVE) result = rzHtmlApplyContext(in, context, &posted_row, &sort);
  if (result == 0 && rzNotifyWanted(in, RZ_NOTIFY_HTMLCONTEXTAPPLIED)) {
    in->notify_args.words[0] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(action ? action : ""));
    int32_t answer = 0;
    if (!rzNotifyRaise(in, RZ_NOTIFY_HTMLCONTEXTAPPLIED, nullptr, &answer)) {
      free(sort);
      return -5;  // the host destroyed the control
    }
    if (answer == 1) result = -4;
  }
  if (none) {
    // Nothing to perform: the replay's failure stands, a host's refusal
    // of the context does not.
    if (result == -4) result = 0;
  } else if (result == 0) {
    Call call{in, window, gen, posted_row, sort};
    result = call.perform(word);
  }
  free(sort);
  return static_cast<int16_t>(result);
}
