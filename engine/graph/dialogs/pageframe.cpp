// The frame every graph settings page runs in: its window data from its
// start to its end, the messages all pages answer alike, the bookkeeping of
// an applied page and the live preview of the working copy.
#include "dialogs_local.h"
#include "kvcrt.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrexports.h"

namespace {

// The page data lives in the dialog's user slot (window long 8).
const int kPageDataSlot = DWL_USER;

}  // namespace

// Null before BgrPageInit has stored the data and again after BgrPageDestroy, so callers must
// expect it. The pointer goes through a LONG and has to fit in one.
BgrPageData* BgrPageDataOf(HWND page) { return page ? (BgrPageData*)(intptr_t)GetWindowLongA(page, kPageDataSlot) : nullptr; }

// The description's lParam points to three 32-bit words: the request, this page's parameter and
// the working copy. Without them the parameter is 0.
uint32_t BgrPageParameter(const PROPSHEETPAGEA* description) {
  const uint32_t* triple = description ? (const uint32_t*)description->lParam : nullptr;
  return triple ? triple[1] : 0;
}

// The size is that of the page's own structure, which must begin with BgrPageData. The fields not
// set here, such as pending and previewProc, are later read as zero at the start, so Allocate has
// to hand out zeroed memory.
BgrPageData* BgrPageInit(HWND page, const PROPSHEETPAGEA* description, uint32_t size) {
  const uint32_t* triple = description ? (const uint32_t*)description->lParam : nullptr;
  auto* request = triple ? (BgrPageRequest*)(uintptr_t)triple[0] : nullptr;
  auto* copy = triple ? (BgrGraph*)(uintptr_t)triple[2] : nullptr;
  BgrPageData* data = nullptr;
  if (copy && request && request->graph) data = (BgrPageData*)request->graph->Allocate(size);
  if (!data) {
    EndDialog(page, -1);
    return nullptr;
  }
  data->request = request;
  data->workingCopy = copy;
  SetWindowLongA(page, kPageDataSlot, (LONG)(intptr_t)data);
  return data;
}

// The order matters: the preview gets its own procedure back while the data still holds it, and
// the slot is cleared before the memory goes, so a late message finds null instead of freed data.
// The memory returns to the graph that allocated it.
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
  // Set before the callback runs, so the caller already sees the request as applied.
  request->applied = 1;
  if (request->onApplied) request->onApplied(request->callbackArgument);
  SendMessageA(GetParent(page), PSM_UNCHANGED, (WPARAM)page, 0);
}

// True means the message was dealt with here and the page should not handle it further. Before the
// page has data, nothing is.
bool BgrPageCommonMessage(HWND page, UINT message, WPARAM wparam, LPARAM lparam, uint32_t helpContext) {
  BgrPageData* data = BgrPageDataOf(page);
  if (!data) return false;
  if (message == WM_COMMAND && LOWORD(wparam) == kBgrReportInvalid) {
    // The lparam carries the identifier of the refused field, as BgrDeferInvalid posted it.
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
  // The data belongs to the parent, so this procedure works for a direct child of the page.
  BgrPageData* data = BgrPageDataOf(GetParent(window));
  if (!data || !data->workingCopy) return 0;
  if (message == WM_PAINT) {
    RECT client;
    GetClientRect(window, &client);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // The graph is drawn to the size of the client area, measured anew at each paint.
    data->workingCopy->Show(dc, 0, 0, client.right - client.left, client.bottom - client.top);
    EndPaint(window, &ps);
  }
  return CallWindowProcA(data->previewProc, window, message, wparam, lparam);
}

// Call it after BgrPageInit. The data has room for one preview, whose former procedure is kept for
// forwarding messages and for BgrPageDestroy to restore.
void BgrSubclassPreview(HWND page, BgrPageData* data, int32_t control, WNDPROC procedure) {
  HWND preview = GetDlgItem(page, control);
  data->previewId = control;
  data->previewProc = (WNDPROC)(intptr_t)SetWindowLongA(preview, GWL_WNDPROC, (LONG)(intptr_t)procedure);
}

void BgrPageChanged(HWND page, const BgrPageData* data) {
  // While a page fills its own controls, refreshing keeps the notifications they cause from
  // marking it as changed.
  if (!data->refreshing) SendMessageA(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
}

void BgrRepaintPreview(HWND page, BgrPageData* data) {
  HWND preview = GetDlgItem(page, data->previewId);
  // Marked before the updates below force the paint, so that paint already meets a dirty graph.
  data->workingCopy->MarkDirty();
  InvalidateRect(preview, nullptr, FALSE);
  UpdateWindow(page);
  UpdateWindow(preview);
  BgrPageChanged(page, data);
}

// False means the user has not edited the field, and the buffer is then left untouched. Clearing
// the modified flag makes each edit count once.
bool BgrTakeEditedText(HWND page, int32_t control, char* buffer, int32_t size) {
  HWND field = GetDlgItem(page, control);
  if (!SendMessageA(field, EM_GETMODIFY, 0, 0)) return false;
  SendMessageA(field, EM_SETMODIFY, FALSE, 0);
  buffer[0] = 0;
  GetWindowTextA(field, buffer, size);
  return true;
}

// A dialog procedure returns TRUE for a handled message; the sheet reads the actual answer from
// DWL_MSGRESULT.
INT_PTR BgrPageAnswer(HWND page, LRESULT answer) {
  SetWindowLongA(page, DWL_MSGRESULT, (LONG)answer);
  return TRUE;
}

bool BgrSheetNotified(HWND page, BgrPageData* data, UINT message, LPARAM lparam, const BgrPageSteps& steps,
                      INT_PTR* answer) {
  // Any other message gives code 0, which matches none of the notifications below and ends in
  // false.
  const UINT code = message == WM_NOTIFY && lparam ? ((const NMHDR*)lparam)->code : 0;
  if (code == (UINT)PSN_SETACTIVE) {
    steps.refresh(page, data);
    *answer = BgrPageAnswer(page, 0);
    return true;
  }
  if (code != (UINT)PSN_KILLACTIVE && code != (UINT)PSN_APPLY) return false;
  // The check answers the identifier of the first field at fault, or 0 when all is well. A refusal
  // keeps the page active and nothing is applied.
  if (const int32_t failing = steps.check(page, data)) {
    BgrDeferInvalid(page, data, failing);
    *answer = BgrPageAnswer(page, PSNRET_INVALID);
    return true;
  }
  // Leaving the page runs the check alone; the settings are carried over on Apply.
  if (code == (UINT)PSN_APPLY) {
    steps.apply(data);
    BgrPageApplied(page, data);
  }
  *answer = BgrPageAnswer(page, PSNRET_NOERROR);
  return true;
}

int32_t BgrSelectText(HWND page, int32_t control, const char* text) {
  HWND list = GetDlgItem(page, control);
  char cls[16] = {};
  GetClassNameA(list, cls, sizeof cls);
  const bool listBox = _stricmp(cls, "listbox") == 0;
  // Starting at -1 searches the whole list. Without a match the old selection stays and the answer
  // is -1.
  const LRESULT at = SendMessageA(list, listBox ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
  if (at < 0) return -1;
  SendMessageA(list, listBox ? LB_SETCURSEL : CB_SETCURSEL, (WPARAM)at, 0);
  return (int32_t)at;
}

void BgrSelectedText(HWND page, int32_t control, char* buffer, int32_t size) {
  buffer[0] = 0;
  HWND list = GetDlgItem(page, control);
  const LRESULT at = SendMessageA(list, CB_GETCURSEL, 0, 0);
  // The length leaves out the terminating zero, so a text of exactly size characters is refused
  // too: a buffer of 8 takes at most 7. The buffer then stays empty.
  if (at < 0 || SendMessageA(list, CB_GETLBTEXTLEN, (WPARAM)at, 0) >= size) return;
  SendMessageA(list, CB_GETLBTEXT, (WPARAM)at, (LPARAM)buffer);
}

// 0 stands for no selection as well as for an entry whose data is 0.
uint32_t BgrSelectedData(HWND page, int32_t control) {
  HWND list = GetDlgItem(page, control);
  const LRESULT at = SendMessageA(list, CB_GETCURSEL, 0, 0);
  return at < 0 ? 0 : (uint32_t)SendMessageA(list, CB_GETITEMDATA, (WPARAM)at, 0);
}
