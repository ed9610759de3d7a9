// A button object's action: the host may veto it (buttonclicking), the
// control sends itself the private message of the action, commits or rolls
// back where the action says, and the host hears the result
// (buttonclicked).
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzshapes.h"
#include "core/api/rzwindow.h"
#include "kvdbi.h"
#include "kvrzentries.h"
#include "present/api/rzinput.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzrowstore.h"
#include "shfont.h"

namespace {

// The private messages the actions send.
constexpr UINT kMsgPrint = 1303;
constexpr UINT kMsgUpdate = 1304;
constexpr UINT kMsgSaveAs = 1305;
constexpr UINT kMsgRetrieve = 1306;
constexpr UINT kMsgDeleteRow = 1307;
constexpr UINT kMsgSort = 1308;
constexpr UINT kMsgSetSort = 1309;
constexpr UINT kMsgFilter = 1310;
constexpr UINT kMsgSetFilter = 1311;
constexpr UINT kMsgInsertRow = 1312;
constexpr UINT kMsgScrollToRow = 1315;
constexpr UINT kMsgScrollNextPage = 1318;
constexpr UINT kMsgScrollPriorPage = 1319;
constexpr UINT kMsgScrollFirstColumn = 1325;
constexpr UINT kMsgAcceptText = 1338;

// The last-page action sends this in place of the real row count, which it never reads.
constexpr int32_t kLastRow = 99999999;

// The action numbers of the "action" attribute.
enum Action : int16_t {
  // Zero and a number outside this list end alike in perform: no message is sent and the result is
  // 0.
  kUserDefined = 0,
  kRetrieveRows = 1,
  kRetrieve = 2,
  kCancel = 3,
  kPageNext = 4,
  kPagePrior = 5,
  kPageFirst = 6,
  kPageLast = 7,
  kSortRows = 8,
  kFilterRows = 9,
  kDeleteRow = 10,
  kAppendRow = 11,
  kInsertRow = 12,
  kUpdate = 13,
  kSaveRowsAs = 14,
  kPrint = 15,
  kPreview = 16,
  kPreviewRulers = 17,
  kQueryMode = 18,
  kQuerySort = 19,
  kQueryClear = 20
};

// One action's run on the control: its messages, redraw, and whether the
// control is still there after each call-out.
class Run {
 public:
  // The window handle is copied here so that later checks need not read it through an instance
  // that may have gone.
  explicit Run(RZ_INSTANCE* in) : in_(in), window_(in->window) {}
  // Looks the instance up by the saved handle and compares pointers; in_ is not dereferenced, so
  // this can be asked after a message handler destroyed the control.
  bool alive() const { return rzInstanceFromWindow(window_) == in_; }
  // A control that is gone yields 0, which looks the same as a handler's answer of 0; a caller for
  // whom the two differ must ask alive() afterwards.
  LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return alive() ? SendMessageA(window_, message, wparam, lparam) : 0;
  }
  // Turning redraw on paints nothing by itself, so the whole client area is invalidated to show
  // what changed while it was off.
  void redraw(bool on) {
    send(WM_SETREDRAW, on ? TRUE : FALSE, 0);
    if (on && alive()) InvalidateRect(window_, nullptr, TRUE);
  }
  // A non-null answer from rzModify is an error text the caller must free; the actions drop it and
  // carry on.
  void modify(const char* text) {
    if (!alive()) return;
    if (char* error = rzModify(window_, text)) rzStgFree(window_, error);
  }
  HWND window() const { return window_; }

 private:
  RZ_INSTANCE* in_;
  HWND window_;
};

// The transaction of commit and rollback: the one the control's rows were
// given (the row store keeps no connection of its own between operations).
DBI_TRANSACTION* transaction(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->transaction : nullptr; }

int32_t row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

int32_t tab_columns(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->tabOrderCount : 0; }

// A null answer counts as no table, like "?". The comparison is finished before the text is freed.
bool has_update_table(RZ_INSTANCE* in) {
  char* answer = rzDescribe(in->window, "rowscriber.table.updatetable");
  const bool none = !answer || !strcmp(answer, "?");
  if (answer) rzStgFree(in->window, answer);
  return !none;
}

// The row a row action works on: the row pressed in for a button of the
// detail band, else 0 (the current row).
int32_t action_row(const RZ_INSTANCE* in, const RZ_OBJECT* button, int32_t pressed_row) {
  // Rows are counted from 0 here and from 1 in the messages: a press in detail row 1 gives 2. A
  // pressed row of -1 gives 0 as well.
  return button->band == in->detail_band ? pressed_row + 1 : 0;
}

// The value returned becomes the result word of buttonclicked. Any message may end the control, so
// after a send the instance is read only behind run.alive(); query, preview and trans are taken
// beforehand and describe the state at the press.
int32_t perform(RZ_INSTANCE* in, RZ_OBJECT* button, int16_t action, int32_t pressed_row) {
  Run run(in);
  const bool query = (in->state1 & RZ_SF1_QUERY_MODE) != 0;
  const bool preview = (in->state1 & RZ_SF1_PRINT_PREVIEW) != 0;
  DBI_TRANSACTION* trans = transaction(in);
  switch (action) {
    case kRetrieveRows:
    case kRetrieve: {
      if (query) return 0;
      // The commit depends on the rows now held, not on the message's answer, so a retrieval that
      // leaves no rows commits nothing.
      const auto result = static_cast<int32_t>(run.send(kMsgRetrieve, action == kRetrieveRows ? 1 : 0, 0));
      if (run.alive() && trans && row_count(in) > 0) DBI_Commit(trans);
      return result;
    }
    case kCancel:
      if (trans && row_count(in) > 0) {
        // The cancel comes before the rollback, and the control is checked between the two. The
        // result is 0 whether or not anything was rolled back.
        rzDBCancel(run.window());
        if (run.alive()) DBI_RollBack(trans);
      }
      return 0;
    case kPageNext:
      return static_cast<int32_t>(run.send(kMsgScrollNextPage));
    case kPagePrior:
      return static_cast<int32_t>(run.send(kMsgScrollPriorPage));
    case kPageFirst:
      return static_cast<int32_t>(run.send(kMsgScrollToRow, 0, 1));
    case kPageLast:
      return static_cast<int32_t>(run.send(kMsgScrollToRow, 0, kLastRow));
    case kSortRows:
    case kFilterRows: {
      const bool sort = action == kSortRows;
      // The first message sets the criterion and the second applies it. A negative answer to the
      // first ends the action; otherwise that first answer is the result and the second one is
      // dropped: 2 from the filter setting followed by 7 from the filtering reports 2.
      const auto result = static_cast<int32_t>(run.send(sort ? kMsgSetSort : kMsgSetFilter, 0, 0));
      if (result >= 0 && run.alive()) {
        run.redraw(false);
        run.send(sort ? kMsgSort : kMsgFilter);
        // Sorting and filtering change which rows stand together, so the groups are recomputed
        // while redraw is still off.
        if (run.alive()) rzGroupCalc(run.window());
        run.redraw(true);
      }
      return result;
    }
    case kDeleteRow:
      if (tab_columns(in) <= 0) return -2;
      return static_cast<int32_t>(run.send(kMsgDeleteRow, 0, action_row(in, button, pressed_row)));
    case kAppendRow:
    case kInsertRow: {
      if (tab_columns(in) <= 0) return -2;
      int32_t before = 0;
      // An append leaves before at 0, which places the row at the end. An insert takes the pressed
      // detail row, or for a button elsewhere the current row: currentRow 4 gives 5.
      if (action == kInsertRow) {
        before = action_row(in, button, pressed_row);
        if (!before && in->row_store) before = in->row_store->currentRow + 1;
      }
      run.redraw(false);
      // The answer is the new row's number, from 1. Only a positive one recomputes the groups and
      // scrolls, but redraw is turned back on in either case.
      const auto row = static_cast<int32_t>(run.send(kMsgInsertRow, 0, before));
      if (row > 0 && run.alive()) {
        rzGroupCalc(run.window());
        run.send(kMsgScrollToRow, 0, row);
        run.send(kMsgScrollFirstColumn);
      }
      run.redraw(true);
      return row;
    }
    case kUpdate: {
      if (tab_columns(in) <= 0) return -2;
      // The transaction is required up front because the outcome below is settled by a commit or a
      // rollback on it.
      if (!trans || query || !has_update_table(in)) return 0;
      // Pending text has to be accepted before the update message, or the update would not see it.
      run.send(kMsgAcceptText);
      const LRESULT result = run.send(kMsgUpdate, 0, 0);
      // Without this check a control destroyed during the update would make send answer 0, which
      // the test below would take for success and commit.
      if (!run.alive()) return 0;
      if (result >= 0) {
        DBI_Commit(trans);
        return 1;
      }
      DBI_RollBack(trans);
      return -1;
    }
    case kSaveRowsAs:
      // A rejected text ends the action with 1 and the save message is not sent.
      if (run.send(kMsgAcceptText) < 0) return 1;
      return static_cast<int32_t>(run.send(kMsgSaveAs, 0, 0));
    case kPrint:
      return shIsThereAPrinter() ? static_cast<int32_t>(run.send(kMsgPrint)) : 0;
    case kPreview:
      // The switch goes through rzModifyKeepModified so that toggling the preview does not leave
      // the definition marked as modified.
      if (shIsThereAPrinter())
        rzModifyKeepModified(in, preview ? "rowscriber.print.preview=no" : "rowscriber.print.preview=yes");
      return 0;
    case kPreviewRulers:
      // The rulers are toggled only while the preview is showing; otherwise the action does
      // nothing.
      if (shIsThereAPrinter() && preview)
        rzModifyKeepModified(in, in->state1 & RZ_SF1_PREVIEW_RULERS ? "rowscriber.print.preview.rulers=no"
                                                            : "rowscriber.print.preview.rulers=yes");
      return 0;
    case kQueryMode:
      if (query) {
        run.modify("rowscriber.querymode=no");
      } else {
        run.redraw(false);
        run.modify("rowscriber.querymode=yes");
        run.redraw(true);
      }
      return 0;
    case kQuerySort: {
      // Read before the modifies below, which act on this same setting. In query mode the sort is
      // toggled; outside it, a sort still switched on means query mode is entered again and the
      // sort set anew.
      const bool sort_on = (in->state2 & RZ_SF2_QUERY_SORT) != 0;
      run.redraw(false);
      if (query) {
        run.modify(sort_on ? "rowscriber.querysort=no" : "rowscriber.querysort=yes");
      } else if (sort_on) {
        run.modify("rowscriber.querymode=yes");
        run.modify("rowscriber.querysort=yes");
      } else {
        run.modify("rowscriber.querysort=yes");
      }
      run.redraw(true);
      return 0;
    }
    case kQueryClear:
      run.redraw(false);
      run.modify("rowscriber.querysort=no");
      run.modify("rowscriber.queryclear=yes");
      run.redraw(true);
      return 0;
    case kUserDefined:
    default:
      return 0;
  }
}

}  // namespace

// The window and the recovery mark are copied before the host is called, so that rzRecoveryCheck
// can be asked without reading an instance that may be gone.
extern "C" void rzButtonAction(RZ_INSTANCE* in, RZ_OBJECT* object) {
  if (!object || object->kind != RZ_OBJ_BUTTON) return;
  auto* button = reinterpret_cast<RZ_BUTTON_OBJ*>(object);
  RZ_INPUT_STATE* state = rzInputState(in);
  const int32_t pressed_row = state ? state->pressed_row : -1;
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  // The action attribute may be an expression, so it is evaluated for the pressed row. A press
  // outside the rows leaves eval_row alone.
  if (pressed_row >= 0) in->eval_row = pressed_row;
  const auto action = static_cast<int16_t>(rzEvalAttrLong(in, button->action));
  const bool notify = !(button->button_flags & RZ_BUTTONF_SUPPRESS_EVENTS);
  int32_t* words = in->notify_args.words;
  if (notify) {
    void* script = rzCreateObjectInstance(in, object, 0);
    // The host sees rows counted from 1: row 2 becomes 3, and -1 becomes 0. The words lie inside
    // the instance, so they may be written only while it is known to be there.
    words[0] = pressed_row + 1;
    words[1] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(script));
    in->notify_object = static_cast<OB_OBJECT*>(script);
    const int32_t answer = rzNotifyHost(in, 0x933);
    if (!rzRecoveryCheck(window, in, armed) || answer) return;
  }
  const int32_t result = perform(in, object, action, pressed_row);
  // The action may have destroyed the control, so it is checked again before the words are
  // touched.
  if (!notify || !rzRecoveryCheck(window, in, armed)) return;
  void* script = rzCreateObjectInstance(in, object, 0);
  words[0] = pressed_row + 1;
  // The result takes the word that held the script object in buttonclicking; the object moves to
  // the third word.
  words[1] = result;
  words[2] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(script));
  in->notify_object = static_cast<OB_OBJECT*>(script);
  rzNotifyHost(in, 0x934);
}
