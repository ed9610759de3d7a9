// The functions on the whole graph: the clipboard, the three imports,
// saving as a file, the reset and the element under the mouse pointer.
#include "graph/api/bgrexports.h"
#include "graph/api/bgrhit.h"
#include "core/api/rzlayoutops.h"
#include "fngr_local.h"
#include "kvgrcontrol.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "kvscriptrefs.h"
#include "rows/api/rzimport.h"
#include "windows.h"

namespace {

// Formats the script names 0 to 10, each one less than the graph's; any
// other value saves as text.
constexpr int32_t kLastSaveType = 10, kTextFormat = 2;
// The bits a format carries when the headings are written.
constexpr uint16_t kWithHeadings = 0x8000;

// An import of the source: the range arguments that follow (first row,
// last row, first column, the fourth), each fetched while those before it
// were not NULL and the count reaches it; the rows imported, or the
// graph's negative code. A NULL argument or no graph: -1.
int32_t import(FngrCall& call, RZ_IMPORT_SOURCE kind, char* source, uint32_t fetched) {
  RZ_IMPORT_REQUEST request{source, static_cast<int16_t>(kind), 1, -1, -1, -1, -1};
  const uint32_t range = call.argc > fetched ? call.argc - fetched : 0;
  if (range >= 1 && !call.null) request.firstRow = call.whole();
  if (range >= 2 && !call.null) request.lastRow = call.whole();
  if (range >= 3 && !call.null) request.firstColumn = call.integer();
  if (range >= 4 && !call.null) request.firstTarget = call.integer();
  fngrOwnGraph(call);
  const int32_t answer = call.work() ? BGR_Import(call.graph, &request) : -1;
  call.result(RzResultKind::Long, answer);
  if (answer > 0) call.repaint();
  return 1;
}

}  // namespace

extern "C" {

FNGR_FUNCTION(Clipboard) {
  FngrCall call = fngrFindGraph(ctx, argc);
  call.result(RzResultKind::Integer, call.work() && BGR_Clipboard(call.graph) >= 0 ? 1 : -1);
  return 1;
}

FNGR_FUNCTION(ImportClipboard) {
  FngrCall call = fngrBegin(ctx, argc);
  return import(call, RZ_IMPORT_CLIPBOARD, nullptr, 0);
}

FNGR_FUNCTION(ImportString) {
  FngrCall call = fngrBegin(ctx, argc);
  const char* text = call.text();
  return import(call, RZ_IMPORT_TEXT, const_cast<char*>(text), 1);
}

FNGR_FUNCTION(ImportFile) {
  if (rzScriptRefuse(ctx, "ImportFile")) return 0;
  FngrCall call = fngrBegin(ctx, argc);
  const char* file = call.text();
  if (!file || !*file) {
    // No file to read: -3, as a result and not as a NULL.
    rzScriptResult(ctx, RzResultKind::Long, -3, false);
    return 1;
  }
  return import(call, RZ_IMPORT_FILE, const_cast<char*>(file), 1);
}

FNGR_FUNCTION(SaveAs) {
  if (rzScriptRefuse(ctx, "SaveAs")) return 0;
  FngrCall call = fngrFindGraph(ctx, argc);
  const char* file = nullptr;
  int32_t type = 1, headings = 1;
  if (call.argc >= 1) {
    file = call.text();
    type = call.raw();
    headings = call.raw();
  }
  const int16_t format = static_cast<int16_t>(type >= 0 && type <= kLastSaveType ? type + 1 : kTextFormat);
  const int16_t with = static_cast<int16_t>(headings ? (format | kWithHeadings) : format);
  call.result(RzResultKind::Integer, call.work() && BGR_SaveAs(call.graph, file, format, with) >= 0 ? 1 : -1);
  return 1;
}

FNGR_FUNCTION(Reset) {
  FngrCall call = fngrBegin(ctx, argc);
  const int32_t what = call.raw();
  fngrOwnGraph(call);
  const bool done = call.work() && BGR_Reset(call.graph, what) == 0;
  return call.status(done);
}

FNGR_FUNCTION(ObjectAtPointer) {
  FngrCall call = fngrBegin(ctx, argc);
  const HWND window =
      call.object ? reinterpret_cast<HWND>(static_cast<uintptr_t>(GR_GetHandle(ctx, call.object))) : nullptr;
  if (!window) {
    call.result(RzResultKind::GraphObject, 0);
    return 1;
  }
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(window, &at);
  if (GR_IsRowscriber(ctx, call.object)) {
    // The graph object named first, found only when the point lies in it.
    const char* name = call.text();
    POINT inside = at;
    if (!call.null && name && rzClientToObject(window, name, &inside, 0) >= 0)
      call.graph =
          reinterpret_cast<BgrGraph*>(rzSendMessage(window, RZ_PM_GRAPHOBJECT, 0, reinterpret_cast<LPARAM>(name)));
    at = inside;
  } else {
    fngrOwnGraph(call);
  }
  OT_REFPAK* series_packet = call.reference();
  OT_REFPAK* point_packet = call.reference();
  int32_t kind = 0, series = 0, point = 0;
  if (call.work()) {
    BGR_GetClickedObject(call.graph, at, &kind, &series, &point);
    if (series_packet) ot_assign_ref_int(ctx, series_packet, static_cast<int16_t>(series), 0);
    if (point_packet) ot_assign_ref_int(ctx, point_packet, static_cast<int16_t>(point), 0);
  }
  call.result(RzResultKind::GraphObject, call.work() ? kind : 0);
  return 1;
}

}  // extern "C"
