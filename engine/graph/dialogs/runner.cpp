// The library's own runners of the settings sheet: the five pages of a
// graph shown in the runtime's property sheet, started on the page the
// caller asks for.
#include "dialogs_local.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"
#include "graph/api/bgrsheet.h"
#include "kvpropsheetpage.h"

// Builds the five pages for the dialog's graph, shows them in a modal property sheet and releases
// them when it closes, answering what the sheet answered. The exported runners below choose the
// kind and selector.
int32_t BgrRunSettingsSheet(HWND owner, const BgrGraphDialog* dialog, uint32_t kind, uint32_t selector) {
  if (!dialog || !dialog->graph) return -1;
  BgrPageRequest request = {};
  request.graph = dialog->graph;
  request.context = dialog->context;
  request.kind = kind;
  request.selector = selector;
  const int32_t built = BGR_GetPropertyPages(&request);
  if (built == -4) return -1;
  // A failed build is shifted by 10 to keep it apart from other answers: a bad text element's -1
  // becomes -11. A working copy that could not be made (-4) answers plain -1 above.
  if (built != 0) return built - 10;
  // The pages are already built here, so they must be released. A start page of -1 would index
  // before the page array below.
  if (request.startPage < 0) {
    BGR_FreePropertyPages(&request);
    return -1;
  }
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE;
  header.hwndParent = owner;
  header.hInstance = bgrModule();
  header.pszCaption = request.pages[request.startPage].pszTitle;
  header.nPages = request.pageCount;
  header.nStartPage = (UINT)request.startPage;
  header.ppsp = request.pages;
  const int32_t answer = (int32_t)KVPropertySheet(&header);
  // The caption and the page descriptions point into the page block, so it may go only after the
  // sheet has returned.
  BGR_FreePropertyPages(&request);
  return answer;
}

int32_t KVAPI BGR_GraphDefDlg(HWND owner, BgrGraphDialog* dialog) {
  return BgrRunSettingsSheet(owner, dialog, BGR_PAGE_GENERAL, 0);
}

int32_t KVAPI BGR_Graph3DDlg(HWND owner, BgrGraphDialog* dialog) {
  return BgrRunSettingsSheet(owner, dialog, BGR_PAGE_GENERAL, 0);
}

int32_t KVAPI BGR_GraphGalleryDlg(HWND owner, BgrGraphDialog* dialog) {
  return BgrRunSettingsSheet(owner, dialog, BGR_PAGE_GENERAL, 0);
}

int32_t KVAPI BGR_GraphAXDlg(HWND owner, BgrGraphDialog* dialog) {
  if (!dialog || dialog->axis > 2) return -1;
  return BgrRunSettingsSheet(owner, dialog, BGR_PAGE_AXIS, dialog->axis);
}

int32_t KVAPI BGR_GraphTextDlg(HWND owner, BgrGraphDialog* dialog) {
  if (!dialog || dialog->textElement < 1 || dialog->textElement > 9) return -1;
  return BgrRunSettingsSheet(owner, dialog, BGR_PAGE_TEXT, dialog->textElement);
}
