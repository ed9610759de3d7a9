// A cell's OLE control: made with its site and display settings, given its
// display name, loaded with a blob or with the temporary file, saved back to
// the file when the object reports a change, and the control's notices.
#include <stdlib.h>
#include <string.h>

#include "blob_local.h"
#include "core/api/rzattrs.h"
#include "core/api/rzstatement.h"
#include "kvroi.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzshare.h"

namespace {

constexpr char kContainerName[] = "Rowscriber";
constexpr char kNoName[] = "No Name";

// Notice codes of the control.
constexpr uint32_t kDataChanged = 10;
constexpr uint32_t kNoticeWindow[] = {49, 50};
constexpr uint32_t kNoticeRect[] = {52, 53};
constexpr uint32_t kNoticeOne = 87;
constexpr UINT kOleDataChanged = 1352;

bool repaint_notice(uint32_t code) {
  switch (code) {
    case 0: case 2: case 3: case 4: case 6: case 7: case 8: case 9: return true;
    default: return false;
  }
}

}  // namespace

std::string blob_display_name(RZ_INSTANCE* in, RZ_OBJECT* display, int32_t row) {
  RZ_STATEMENT* name = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(display)->client_name;
  if (!name) return kNoName;
  const int32_t saved = in->eval_row;
  in->eval_row = row;
  const char* text = rzEvalAttrString(in, name);
  in->eval_row = saved;
  if (text) return text;
  return name->source ? name->source : "";
}

bool blob_has_contents(RZ_OLE_CELL* cell) {
  int32_t has = 0;
  return KVROI_ControlHasBinary(cell->control, &has) >= 0 && has;
}

bool blob_load_file(RZ_OLE_CELL* cell) {
  RZ_INSTANCE* in = cell->instance;
  if (!cell->temp_file) return false;
  uint32_t* block = rzReadWholeFile(in->pool, in->sub, cell->temp_file);
  if (!block) return false;
  const uint16_t busy = cell->flags & RZ_OLECELL_PAINTING;
  cell->flags |= RZ_OLECELL_PAINTING;
  KVROI_ControlSetBinary(cell->control, block);
  if (!busy) cell->flags &= static_cast<uint16_t>(~RZ_OLECELL_PAINTING);
  kvstg_fee(in->pool, block);
  return true;
}

extern "C" void rzOleCellControlCreate(RZ_INSTANCE* in, RZ_OLE_CELL* cell, void* host, const char* name) {
  KVROI_CONTROLCREATE record;
  memset(&record, 0, sizeof record);
  strncpy(record.display_name, name ? name : "", sizeof record.display_name - 1);
  strncpy(record.container_name, kContainerName, sizeof record.container_name - 1);
  record.notify = reinterpret_cast<KVROI_NOTIFYPROC>(rzOleCellNotify);
  record.notify_value = cell;
  record.context = static_cast<obThis*>(host);
  void* control = nullptr;
  KVROI_ControlCreate(&record, &control);
  cell->control = control;
  if (!control) return;
  // Without memory for the site the control goes without one.
  if (void* memory = malloc(sizeof(RZ_OLE_SITE))) rzOleCellSiteCreate(memory, cell, control);
  KVROI_ControlSetIsDropTarget(control, 0);
  KVROI_ControlSetDisplayType(control, 1);
  KVROI_ControlSetContentsAllowed(control, 2);
  KVROI_ControlSetLinkUpdateOptions(control, 0);
}

extern "C" int32_t KVAPI rzOleCellNotify(RZ_OLE_CELL* cell, uint32_t* record) {
  if (!cell || !record) return 0;
  const uint32_t code = record[0];
  if (repaint_notice(code)) {
    if (!(cell->flags & RZ_OLECELL_PAINTING)) InvalidateRect(cell->window, nullptr, TRUE);
  } else if (code == kDataChanged) {
    PostMessageA(cell->window, kOleDataChanged, 0, reinterpret_cast<LPARAM>(cell));
  } else if (code == kNoticeWindow[0] || code == kNoticeWindow[1]) {
    memcpy(&record[2], &cell->window, sizeof cell->window);
  } else if (code == kNoticeRect[0] || code == kNoticeRect[1]) {
    memcpy(&record[2], &cell->rect, sizeof cell->rect);
  } else if (code == kNoticeOne) {
    record[2] = 1;
  }
  return 0;
}

extern "C" void rzOleCellSave(RZ_INSTANCE* in, RZ_OLE_CELL* cell, int32_t changed) {
  if (!cell) return;
  KVROI_BINARY binary{};
  KVROI_ControlGetBinary(cell->control, &binary);
  cell->flags |= RZ_OLECELL_IN_FILE;
  if (binary.size == 0) return;
  const int written = cell->temp_file && rzWriteWholeFile(in->pool, in->sub, cell->temp_file, binary.data, binary.size);
  KVROI_ControlFreeBinary(cell->control, &binary);
  if (!written || !changed) return;
  cell->flags |= RZ_OLECELL_CHANGED;
  RZ_ROW_STORE* s = in->row_store;
  RZ_BUFFER_FIELDS f;
  if (!rzBufferFields(s, static_cast<RZ_BUFFER>(cell->buffer), &f) || cell->row < 0 || cell->row >= *f.count) return;
  rzRowTrailer((*f.rows)[cell->row])->status |= RZ_ROW_MODIFIED;
  if (cell->buffer != RZ_PRIMARY) return;
  RZ_OBJECT* display = s->column[cell->column].displayObject;
  const int panes = in->split_position > 0 ? 2 : 1;
  for (int pane = 0; pane < panes; ++pane) {
    RECT r;
    if (display && rzItemRect(in, &r, cell->row, display, pane)) InvalidateRect(in->window, &r, TRUE);
  }
  if (s->shareList || s->shareOwner)
    rzShareItemChanged(s->shareOwner ? s->shareOwner : in->window, in->window, cell->row,
                       static_cast<int16_t>(cell->column));
}

extern "C" int32_t rzOleSetBinary(RZ_INSTANCE* in, RZ_OBJECT* display, RZ_OLE_CELL* cell, const DBI_BLOB* blob) {
  const std::string name = blob_display_name(in, display, cell->row);
  rzOleCellControlCreate(in, cell, in->runtime_context, name.c_str());
  if (!cell->control || KVROI_ControlSetBinary(cell->control, blob) < 0) return 0;
  rzOleCellSave(in, cell, 0);
  return 1;
}

extern "C" void rzOleSetDisplayName(RZ_INSTANCE* in, int32_t row, RZ_OBJECT* display) {
  RZ_ROW_STORE* s = in->row_store;
  const auto* t = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(display);
  if (!s || row < 0 || row >= s->primaryCount || t->column < 1 || t->column >= s->cellCount) return;
  RZ_OLE_CELL* cell = rzOleCellOf(s->primaryRows[row][t->column]);
  if (!cell || !cell->control) return;
  KVROI_ControlSetDisplayName(cell->control, blob_display_name(in, display, cell->row).c_str());
}
