// Saving a graph's points as rows (series label, category or x, value)
// through the tabular export writers, asking for the file when none is
// named.
#include <string.h>

#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"
#include "ossave.h"

namespace {

// Writes a graph's points as rows of three items through a table of writers, one per format, that
// share the same begin, column, item and end calls. Save settles the file name first, from its
// argument or the dialog, then begins a writer, declares the columns, sends the items row by row
// and ends it. Items carry no column number, so their order alone places them: label, category or
// x, value.
const UINT kDialogTitle = 1500, kDialogFilter = 1501;
const int32_t kClipboardFormat = 11;

// The writer family of a graph's save format (1 and unknown codes Excel).
const OS_SAVE_FAMILY_OPS* writer_for(int32_t format) {
  // The position is the format code less one: 3 picks the CSV row and 11 the clipboard row. Codes
  // 5 and 6 share a writer, so the table must keep both rows.
  static const OS_SAVE_FAMILY_OPS kWriters[] = {
      {osSaveExcelBegin, osSaveExcelColumn, osSaveExcelItem, osSaveExcelEnd},
      {osSaveTextBegin, osSaveTextColumn, osSaveTextItem, osSaveTextEnd},
      {osSaveCsvBegin, osSaveCsvColumn, osSaveCsvItem, osSaveCsvEnd},
      {osSaveSylkBegin, osSaveSylkColumn, osSaveSylkItem, osSaveSylkEnd},
      {osSaveWkBegin, osSaveWkColumn, osSaveWkItem, osSaveWkEnd},
      {osSaveWkBegin, osSaveWkColumn, osSaveWkItem, osSaveWkEnd},
      {osSaveDifBegin, osSaveDifColumn, osSaveDifItem, osSaveDifEnd},
      {osSaveDbase2Begin, osSaveDbase2Column, osSaveDbase2Item, osSaveDbase2End},
      {osSaveDbase3Begin, osSaveDbase3Column, osSaveDbase3Item, osSaveDbase3End},
      {osSaveSqlBegin, osSaveSqlColumn, osSaveSqlItem, osSaveSqlEnd},
      {osSaveClipBegin, osSaveClipColumn, osSaveClipItem, osSaveClipEnd},
  };
  return &kWriters[format >= 1 && format <= 11 ? format - 1 : 0];
}

// The writer's column kind of an axis data type.
int column_kind(uint32_t dataType) { return dataType >= 2 && dataType <= 5 ? (int)dataType : OS_SAVE_TEXT; }

// An item of a value by its axis' data type: a double, a date-time or the
// value's text; false without a value.
bool write_value(const OS_SAVE_FAMILY_OPS* w, OS_SAVE_CONTEXT* ctx, BgrValue* v, uint32_t dataType) {
  if (!v) return false;
  if (dataType == BGR_KIND_NUMBER) {
    double d = 0;
    v->GetDouble(&d);
    w->item(ctx, &d);
  } else if (dataType >= BGR_KIND_DATETIME && dataType <= BGR_KIND_TIME) {
    SH_TIME t;
    v->GetDateTime(&t);
    w->item(ctx, &t);
  } else {
    char text[256];
    v->Format(text, sizeof text, nullptr);
    w->item(ctx, text);
  }
  return true;
}

const char* title_of(BgrAxis* a) {
  // An axis without a title gives an empty heading, never a null pointer.
  const char* t = nullptr;
  if (a && a->title) a->title->GetText(&t);
  return t ? t : "";
}

}  // namespace

int32_t BgrGraph::Save(const char* file, int16_t format16, int16_t headings) {
  BgrSaveRequest request{pool, subPool, {}, format16, headings < 0};
  if (file) {
    // A longer name would be cut: nothing is written.
    if (strlen(file) >= sizeof request.file) return -1;
    strcpy(request.file, file);
  }
  // The dialog may change file, format and headings together, so they are read from the request
  // only after it. Cancelling or a failed dialog answers 1 with no writer begun.
  if (request.format != kClipboardFormat && !request.file[0] &&
      BgrSaveAsDialog(window, &request, kDialogTitle, kDialogFilter) != 0)
    return 1;
  const char* name = request.file;
  const int32_t format = request.format;
  const int32_t rows = MaxItemCount(), count = SeriesCount();
  const OS_SAVE_FAMILY_OPS* w = writer_for(format);
  OS_SAVE_CONTEXT* ctx = w->begin(pool, subPool, name, (LONG)(int16_t)(count * rows), 3,
                                  request.headings ? OS_SAVE_HEADERS : 0);
  if (!ctx) return -1;
  DWORD longest = 0;
  // A pass of its own, because the label column's width has to be known before the first item is
  // written.
  for (int32_t s = 1; s <= count; s++) {
    const char* label = nullptr;
    if (SeriesAt(s)->label) SeriesAt(s)->label->GetText(&label);
    if (label && strlen(label) > longest) longest = (DWORD)strlen(label);
  }
  // One byte more than the longest label; with no labels the width is 1.
  w->column(ctx, title_of(axes[0]), longest + 1, OS_SAVE_TEXT);
  w->column(ctx, title_of(axes[1]), 255, column_kind(axes[1]->scale.dataType));
  w->column(ctx, title_of(axes[2]), 255, column_kind(axes[2]->scale.dataType));
  for (int32_t s = 1; s <= count; s++) {
    BgrSeries* series = SeriesAt(s);
    for (int32_t p = 1; p <= rows; p++) {
      BgrDataItem* item = series->Item(p);
      // Skipped before the label is written, so a missing point leaves no partial row.
      if (!item || item->isNull) continue;
      const char* label = nullptr;
      if (series->label) series->label->GetText(&label);
      w->item(ctx, label ? label : "");
      // Type 13 takes x from the point itself; other types share the category at the same
      // position.
      BgrValue* category = type == 13 ? item->x : categories->At(p);
      if (!write_value(w, ctx, category, axes[1]->scale.dataType) ||
          !write_value(w, ctx, item->y, axes[2]->scale.dataType)) {
        // A missing category or value stops the save, but the writer is still ended, since begin
        // succeeded.
        w->end(ctx);
        return -1;
      }
    }
  }
  return w->end(ctx);
}

extern "C" KVEXPORT int32_t KVAPI BGR_SaveAs(BgrGraph* graph, const char* file, int16_t format, int16_t headings) {
  return graph ? graph->Save(file, format, headings) : -1;
}
