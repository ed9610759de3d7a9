// The control-level paths (their first name "rowscriber") answered so far:
// zoom, print preview and the print settings, querymode, querysort,
// syntax.modified, table.updatetable, the printer, the first row on the
// page, the scroll state, and the grid's (grid.columnmove, grid.lines,
// selected.mouse, selected, selected.data), which the grid answers itself;
// "?" for an update table or a printer not set.
#include <stdio.h>
#include <string.h>

#include "core/api/rzinstance.h"
#include "core/api/rzmessage.h"
#include "describe_local.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzgrid.h"
#include "present/api/rzprint.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr uint16_t kPrinterMessage = 149;

const char* yes_no(bool on) { return on ? "yes" : "no"; }

// The answer of one path, or null when the path is not answered.
const char* answer_of(RZ_INSTANCE* in, const char* path, char* number, size_t size) {
  if (!strcmp(path, "zoom")) {
    snprintf(number, size, "%ld", static_cast<long>(in->zoom));
    return number;
  }
  if (!strcmp(path, "print.preview.zoom")) {
    snprintf(number, size, "%ld", static_cast<long>(in->preview_zoom));
    return number;
  }
  if (!strcmp(path, "print.preview")) return yes_no(in->state1 & RZ_SF1_PRINT_PREVIEW);
  if (!strcmp(path, "print.preview.rulers")) return yes_no(in->state1 & RZ_SF1_PREVIEW_RULERS);
  if (!strcmp(path, "firstrowonpage")) {
    const RZ_ROW_STORE* s = in->row_store;
    int32_t row = s && s->firstVisible >= 0 ? s->firstVisible + 1 : 1;
    if (s && row > s->primaryCount) row = s->primaryCount;
    snprintf(number, size, "%ld", static_cast<long>(row));
    return number;
  }
  if (!strcmp(path, "querymode")) return yes_no(in->state1 & RZ_SF1_QUERY_MODE);
  if (!strcmp(path, "querysort")) return yes_no(in->state2 & RZ_SF2_QUERY_SORT);
  if (!strcmp(path, "syntax.modified")) return yes_no(in->state1 & RZ_SF1_CHANGED);
  if (const char* print = rzPrintDescribeAttribute(in, path, number, size)) return print;
  if (!strcmp(path, "table.updatetable")) {
    const char* table = in->row_store ? in->row_store->updateTable : nullptr;
    return table && *table ? table : "?";
  }
  return rzScrollAttrDescribe(in, path, number, static_cast<uint32_t>(size));
}

// The printer as "device の port" (message 149) with the names the
// printer's context left in the instance (the print file in place of the
// port); null without a printer.
char* printer_text(RZ_INSTANCE* in) {
  HDC printer = rzPrinterInfo(in, 0);
  if (!printer) return nullptr;
  DeleteDC(printer);
  return rzFormatMessage(in->pool, in->sub, kPrinterMessage, in->printer_device ? in->printer_device : "",
                         in->printer_port ? in->printer_port : "");
}

}  // namespace

int rzDescribeControl(RZ_DESCRIBE_REQUEST* r, const char* path) {
  RZ_INSTANCE* in = r->answered;
  if (char* grid = rzGridDescribeAttribute(in, path)) {
    rzDescribeAppend(r, grid);
    kvstg_fee(in->pool, grid);
    return 0;
  }
  if (strcmp(path, "printer") == 0) {
    char* printer = printer_text(in);
    rzDescribeAppend(r, printer ? printer : "?");
    if (printer) kvstg_fee(in->pool, printer);
    return 0;
  }
  char number[16];
  // UNFINISHED: the other control-level properties come with the
  // control-level Describe.
  const char* answer = answer_of(in, path, number, sizeof number);
  if (!answer) return 1;
  rzDescribeAppend(r, answer);
  return 0;
}
