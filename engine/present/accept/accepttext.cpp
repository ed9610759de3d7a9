// Leaving the current cell: the edit's text, changed since it was loaded,
// is converted and checked, offered to the host (itemchange) and stored,
// and what shows the item is painted again.
#include <string>

#include "accept_local.h"
#include "core/api/rzdrawing.h"
#include "kvcrt.h"
#include "kvrznotify.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzsetitem.h"
#include "rows/api/rzshare.h"

namespace {

// The host's answers to itemchange.
constexpr int32_t kRefuse = 1;
constexpr int32_t kHandled = 2;

// Whether the whole control repaints for a change of the object's item:
// it sizes to its text, or its band autosizes.
bool repaints_all(const RZ_COLUMN_OBJ* object) {
  return (object->header.flags & (RZ_OBJF_SIZE_TO_DISPLAY | RZ_OBJF_HEIGHT_AUTOSIZE)) ||
         (object->header.band && object->header.band->height_autosize);
}

void invalidate_item(RZ_INSTANCE* in, const RZ_COLUMN_OBJ* object, int32_t row) {
  if (repaints_all(object)) {
    rzInvalidate(in, nullptr, FALSE);
    return;
  }
  if (in->column_dependents && object->column < in->column_dependents_count)
    rzInvalidateObjectList(in, in->column_dependents[object->column], row);
}

void invalidate_row(RZ_INSTANCE* in, int32_t row) {
  RECT r;
  if (rzRowRect(in, &r, row)) rzInvalidate(in, &r, TRUE);
}

// A column of an autosizing detail band that sizes its height: the rows
// are laid out again and repainted from the row down.
void relayout(RZ_INSTANCE* in, const RZ_COLUMN_OBJ* object, int32_t row, bool scroll_bars) {
  RZ_BAND* band = object->header.band;
  if (!(object->header.flags & RZ_OBJF_HEIGHT_AUTOSIZE) || band != in->detail_band || !band ||
      !band->height_autosize)
    return;
  rzLayout(in, nullptr);
  RECT r;
  if (rzRowRect(in, &r, row)) {
    r.bottom = band->area.bottom;
    rzInvalidate(in, &r, TRUE);
  }
  if (scroll_bars) rzScrollBarsUpdate(in);
  rzVisibleRowsCompute(in);
}

// Stores the value (null: a null item) of a cell that was offered to the
// host, recomputes what depends on it, and repaints what shows it; the
// sharing controls show it too.
void store(RZ_INSTANCE* in, const RZ_COLUMN_OBJ* object, int32_t row, void* value) {
  const auto column = static_cast<int16_t>(object->column);
  invalidate_item(in, object, row);
  rzSetItemValue(in, row, column, value);
  rzRecalcAfterItemChange(in);
  invalidate_item(in, object, row);
  if (in->row_indicator.kind > RZ_ROW_INDICATOR_NONE) {
    invalidate_row(in, row);
    invalidate_row(in, row + 1);
  }
  relayout(in, object, row, true);
  in->state1 &= ~RZ_SF1_EDIT_CHANGED;
  RZ_ROW_STORE* s = in->row_store;
  if (s->shareOwner || s->shareList) rzShareItemChanged(s->shareOwner ? s->shareOwner : in->window, in->window, row, column);
}

// A criterion's text becomes the cell's item: nothing is computed from
// criteria, and the scroll bars stay.
void store_criterion(RZ_INSTANCE* in, const RZ_COLUMN_OBJ* object, int32_t row, char* text) {
  rzSetItemValue(in, row, static_cast<int16_t>(object->column), text);
  invalidate_item(in, object, row);
  relayout(in, object, row, false);
  in->state1 &= ~RZ_SF1_EDIT_CHANGED;
}

// The itemchange notification, unless one is being raised: false when the
// control was destroyed meanwhile; *answer the host's answer (0 when it
// was not asked).
bool offer(RZ_INSTANCE* in, RZ_COLUMN_OBJ* object, int32_t row, const char* text, int32_t* answer) {
  *answer = 0;
  if ((in->state2 & RZ_SF2_ITEMCHANGE_NOTIFYING) || !rzNotifyWanted(in, RZ_NOTIFY_ITEMCHANGE)) return true;
  in->state2 |= RZ_SF2_ITEMCHANGE_NOTIFYING;
  if (!rzaccept::notify_item(in, RZ_NOTIFY_ITEMCHANGE, row, &object->header, static_cast<int16_t>(object->column), text,
                              answer)) return false;
  in->state2 &= ~RZ_SF2_ITEMCHANGE_NOTIFYING;
  return true;
}

// After the host ran: whether the row the text was meant for is still the
// same row (no row was deleted on screen, the rows were not retrieved or
// reordered, and the row still exists).
bool row_still_there(const RZ_INSTANCE* in, int32_t row, uint32_t deletions, uint32_t generation) {
  return in->deletion_count == deletions && in->rows_generation == generation &&
         row < in->row_store->primaryCount;
}

// A value the host refused (answer 1 to itemchange): the validation error
// with the value's text decides whether the cell may be left. 0 also when
// the control is gone.
int refused(RZ_INSTANCE* in, RZ_COLUMN_OBJ* object, int32_t row, void* value) {
  const uint8_t type = in->row_store->column[object->column].type;
  char* text = rzValueToText(in, value, type, &object->header);
  if (value) kvstg_fee(in->pool, value);
  HWND window = in->window;
  const int32_t answer =
      rzItemValidationError(in, text, &object->header, row, static_cast<int16_t>(object->column), 0);
  if (answer < 0 || !rzaccept::survived(in, window, 0)) return 0;
  rzaccept::drop(in, text);
  return answer == 3;
}

bool becomes_null(const char* text, uint32_t word) {
  return rzaccept::is_null_text(text) || (text && !*text && rzaccept::is_nil_is_null(word));
}

}  // namespace

extern "C" int rzAcceptText(RZ_INSTANCE* in, char* text) {
  RZ_ROW_STORE* s = in->row_store;
  RZ_COLUMN_OBJ* object = rzaccept::current_column(in);
  // UNFINISHED: a control whose readonly property is set accepts nothing
  // (answer 1 at once) once that property is kept in the state flags.
  const int32_t row = s && object && s->currentRow >= 0 ? s->currentRow + object->row_in_detail : -1;
  if (!s || (in->state1 & RZ_SF1_QUERY_SWITCHING) || !object || object->tab_sequence == RZ_TAB_NONE || row < 0 ||
      row >= s->primaryCount || (rzRowTrailer(s->primaryRows[row])->status & RZ_ROW_DELETED)) {
    rzaccept::drop(in, text);
    return 1;
  }
  const auto column = static_cast<int16_t>(object->column);
  if (in->state1 & RZ_SF1_QUERY_MODE) return rzAcceptTextQueryMode(in, text, column, row);
  const uint32_t word = rzaccept::style_of(in, object);
  HWND window = in->window;
  if (!text) text = rzEditGetText(in);
  if (becomes_null(text, word)) {
    rzaccept::drop(in, text);
    text = nullptr;
  }
  const bool item_null = rzaccept::Item(in, row, column).value() == nullptr;
  if (!(in->state1 & RZ_SF1_EDIT_CHANGED)) {
    rzaccept::drop(in, text);
    if (!rzaccept::is_required(word) || !item_null) return 1;
    const int32_t answer = rzItemValidationError(in, nullptr, &object->header, row, column, 1);
    return answer >= 2 ? 1 : 0;
  }
  char* shown = rzaccept::copy(in, text);
  const bool cleared = text == nullptr;
  int32_t ok = 1;
  void* value = rzTextToValue(in, text, row, column, 0, &ok);
  if (!rzaccept::survived(in, window, 0)) return 0;
  if (!value && !(cleared && ok && !item_null && !rzaccept::is_required(word))) {
    if (ok) in->state1 &= ~RZ_SF1_EDIT_CHANGED;
    rzaccept::drop(in, shown);
    return ok;
  }
  const uint32_t deletions = in->deletion_count, generation = in->rows_generation;
  int32_t answer = 0;
  const bool alive = offer(in, object, row, value ? shown : nullptr, &answer);
  if (!alive) return 0;
  rzaccept::drop(in, shown);
  if (answer == kRefuse) return refused(in, object, row, value);
  if (answer == kHandled || !row_still_there(in, row, deletions, generation)) {
    if (value) kvstg_fee(in->pool, value);
    in->state1 &= ~RZ_SF1_EDIT_CHANGED;
    return 1;
  }
  store(in, object, row, value);
  return 1;
}

extern "C" int rzAcceptTextQueryMode(RZ_INSTANCE* in, char* text, int16_t column, int32_t row) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || (in->state1 & RZ_SF1_QUERY_SWITCHING) || column < 1 || column >= s->cellCount || row < 0 ||
      row >= s->primaryCount) {
    rzaccept::drop(in, text);
    return 1;
  }
  RZ_COLUMN_OBJ* object = rzaccept::column_object(in, column);
  const uint32_t word = rzaccept::style_of(in, object);
  HWND window = in->window;
  bool changed = true;
  if (!text) {
    text = rzEditGetText(in);
    changed = (in->state1 & RZ_SF1_EDIT_CHANGED) != 0;
  }
  if (becomes_null(text, word)) {
    rzaccept::drop(in, text);
    text = nullptr;
  }
  if (!changed) {
    rzaccept::drop(in, text);
    return 1;
  }
  // A lone connector word is a value, not a connector.
  if (text && *text && *text != '\'') {
    static const char* const kWords[] = {"and", "or", "in", "like"};
    for (const char* w : kWords)
      if (_stricmp(text, w) == 0) {
        std::string quoted = std::string("'") + text + "'";
        rzaccept::drop(in, text);
        text = rzaccept::copy(in, quoted.c_str());
        break;
      }
  }
  if (rzQueryCritSetText(in, text, column, row) != 0) {
    const int32_t answer = rzItemValidationError(in, text, object ? &object->header : nullptr, row, column, 0);
    if (answer < 0 || !rzaccept::survived(in, window, 0)) return 0;
    if (answer == 0 || answer == 1) {
      rzaccept::drop(in, text);
      return 0;
    }
    if (answer == 3) {
      rzaccept::drop(in, text);
      text = nullptr;
      rzQueryCritSetText(in, nullptr, column, row);
    }
  }
  if (object) {
    const uint32_t deletions = in->deletion_count, generation = in->rows_generation;
    int32_t answer = 0;
    if (!offer(in, object, row, text, &answer)) return 0;
    if (answer == kRefuse) {
      const int32_t v = rzItemValidationError(in, text, &object->header, row, column, 0);
      if (v < 0 || !rzaccept::survived(in, window, 0)) return 0;
      rzaccept::drop(in, text);
      return v == 3;
    }
    if (answer == kHandled || !row_still_there(in, row, deletions, generation)) {
      rzaccept::drop(in, text);
      in->state1 &= ~RZ_SF1_EDIT_CHANGED;
      return 1;
    }
    store_criterion(in, object, row, text);
    return 1;
  }
  rzSetItemValue(in, row, column, text);
  in->state1 &= ~RZ_SF1_EDIT_CHANGED;
  return 1;
}
