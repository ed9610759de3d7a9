// The frame every graph settings page runs in: its window data from its
// start to its end, the messages all pages answer alike, the bookkeeping of
// an applied page and the live preview of the working copy.
#include "dialogs_local.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrexports.h"

namespace {

// The page data lives in the dialog's user slot (window long 8).
const int kPageDataSlot = DWL_USER;

}  // namespace

BgrPageData* BgrPageDataOf(HWND page) { return page ? (BgrPageData*)(intptr_t)GetWindowLongA(page, kPageDataSlot) : nullptr; }

BgrPageData* BgrPageInit(HWND page, const PROPSHEETPAGEA* description) {
  const uint32_t* triple = description ? (const uint32_t*)description->lParam : nullptr;
  auto* request = triple ? (BgrPageRequest*)(uintptr_t)triple[0] : nullptr;
  auto* copy = triple ? (BgrGraph*)(uintptr_t)triple[2] : nullptr;
  BgrPageData* data = nullptr;
  if (copy && request && request->graph) data = (BgrPageData*)request->graph->Allocate(sizeof(BgrPageData));
  if (!data) {
    EndDialog(page, -1);
    return nullptr;
  }
  data->request = request;
  data->workingCopy = copy;
  SetWindowLongA(page, kPageDataSlot, (LONG)(intptr_t)data);
  return data;
}

void BgrPageDestroy(HWND page) {
  BgrPageData* data = BgrPageDataOf(page);
  if (!data) return;
  if (data->previewProc)
    SetWindowLongA(GetDlgItem(page, data->previewId), GWL_WNDPROC, (LONG)(intptr_t)data->previewProc);
  SetWindowLongA(page, kPageDataSlot, 0);
  data->request->graph->Free(data);
}

void BgrPageApplied(HWND page, BgrPageData* data) {
  BgrPageRequest* request = data->request;
  request->applied = 1;
  if (request->onApplied) request->onApplied(request->callbackArgument);
  SendMessageA(GetParent(page), PSM_UNCHANGED, (WPARAM)page, 0);
}

bool BgrPageCommonMessage(HWND page, UINT message, WPARAM wparam, LPARAM lparam, uint32_t helpContext) {
  BgrPageData* data = BgrPageDataOf(page);
  if (!data) return false;
  if (message == WM_COMMAND && LOWORD(wparam) == kBgrReportInvalid) {
    BgrReportInvalid(page, data, (int32_t)lparam);
    return true;
  }
  if (message == WM_NOTIFY && lparam && ((const NMHDR*)lparam)->code == (UINT)PSN_HELP) {
    BgrPageHelp(data->request, helpContext);
    return true;
  }
  return false;
}

LRESULT KVAPI GraphWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  BgrPageData* data = BgrPageDataOf(GetParent(window));
  if (!data || !data->workingCopy) return 0;
  if (message == WM_PAINT) {
    RECT client;
    GetClientRect(window, &client);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    data->workingCopy->Show(dc, 0, 0, client.right - client.left, client.bottom - client.top);
    EndPaint(window, &ps);
  }
  return CallWindowProcA(data->previewProc, window, message, wparam, lparam);
}

void BgrSubclassPreview(HWND page, BgrPageData* data, int32_t control) {
  HWND preview = GetDlgItem(page, control);
  data->previewId = control;
  data->previewProc = (WNDPROC)(intptr_t)SetWindowLongA(preview, GWL_WNDPROC, (LONG)(intptr_t)GraphWindowProc);
}
