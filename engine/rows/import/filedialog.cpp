// The file an import reads, chosen in the open-file dialog, with the hook
// that colours the dialog and answers its help button.
#include <windows.h>

#include <commdlg.h>
#include <cstring>

#include "core/api/rzmessage.h"
#include "core/api/rzservices.h"
#include "import_local.h"
#include "osfile.h"
#include "shwinui.h"

namespace {

constexpr uint16_t kMsgTitle = 147;
constexpr uint16_t kMsgFilter = 150;
constexpr char kProperty[] = "PIMPORTDLG";
constexpr char kDefaultTopic[] = "external data sources";
constexpr UINT kFileHelpNotify = static_cast<UINT>(-605);
constexpr WORD kHelpButton = 1038;
// Both name buffers have this size, and the dialog is told so through nMaxFile and nMaxFileTitle.
// With the closing zero counted, the longest path that fits has 255 bytes.
constexpr DWORD kNameRoom = 256;

// What the hook keeps under its window's property.
struct HookState {
  RZ_INSTANCE* instance;
  // Owned by this block: made at WM_INITDIALOG, lent to the system for painting and deleted in
  // release().
  HBRUSH brush;
};

void show_help(HWND dialog) {
  // UNFINISHED: the control's help file and its import-file help topic
  // are read once the control keeps its help properties; until then the
  // dialog has no help file to ask.
  RZ_DIALOG_DATA data = {dialog, nullptr, kDefaultTopic, RZ_HELP_KEYWORD};
  rzDialogHelp(&data, kDefaultTopic);
}

// RemovePropA returns the handle and takes it off the window in one step, so a second call for the
// same dialog finds nothing and returns. That matters because a closing button and WM_DESTROY both
// lead here.
void release(HWND dialog) {
  HGLOBAL block = static_cast<HGLOBAL>(RemovePropA(dialog, kProperty));
  if (!block) return;
  if (auto* state = static_cast<HookState*>(GlobalLock(block))) {
    // The brush goes before the block, which holds the handle to it.
    if (state->brush) DeleteObject(state->brush);
    GlobalUnlock(block);
  }
  GlobalFree(block);
}

}  // namespace

// Returning 0 leaves a message to the dialog's own handling. The hook has no object of its own, so
// its state hangs on the window as a property.
extern "C" UINT_PTR KVAPI RZ_ImportDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(HookState));
      if (!block) return 0;
      auto* state = static_cast<HookState*>(GlobalLock(block));
      // With WM_INITDIALOG, lparam points to the dialog's OPENFILENAMEA, whose lCustData was set
      // to the instance by rzImportFileDialog.
      state->instance = reinterpret_cast<RZ_INSTANCE*>(reinterpret_cast<OPENFILENAMEA*>(lparam)->lCustData);
      state->brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
      GlobalUnlock(block);
      SetPropA(dialog, kProperty, block);
      shCenterWindow(GetParent(dialog) ? GetParent(dialog) : dialog);
      return 0;
    }
    case WM_NOTIFY:
    case WM_COMMAND: {
      // The message decides how lparam is read: WM_NOTIFY passes a header there, while WM_COMMAND
      // has its control id in the low word of wparam.
      const bool help = message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lparam)->code == kFileHelpNotify
                                             : LOWORD(wparam) == kHelpButton;
      if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        release(dialog);
        return 0;
      }
      if (!help) return 0;
      show_help(dialog);
      return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
      HGLOBAL block = static_cast<HGLOBAL>(GetPropA(dialog, kProperty));
      // There is no state before WM_INITDIALOG or after release(); 0 then leaves the default
      // colours.
      auto* state = block ? static_cast<HookState*>(GlobalLock(block)) : nullptr;
      if (!state) return 0;
      HBRUSH brush = state->brush;
      GlobalUnlock(block);
      // The text background must match the brush, or static texts would stand in boxes of another
      // colour.
      SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<UINT_PTR>(brush);
    }
    case WM_DESTROY:
      release(dialog);
      return 0;
    default:
      return 0;
  }
}

// The request and its source are two blocks of the instance's pool, and the caller frees both, as
// rzImportRun does. Null means a cancelled dialog or no memory.
extern "C" RZ_IMPORT_REQUEST* rzImportFileDialog(RZ_INSTANCE* in) {
  char* title = rzFormatMessage(in->pool, in->sub, kMsgTitle);
  // A text such as "Text\t*.txt\t" becomes the pair "Text" and "*.txt"; its last tab and the
  // string's own zero form the double zero that ends the list.
  char* filter = rzFormatMessage(in->pool, in->sub, kMsgFilter);
  // The filter's tabs stand for the zero bytes between its parts.
  if (filter)
    for (char* p = filter; *p; ++p)
      if (*p == '\t') *p = 0;
  char name[kNameRoom] = "";
  char fileTitle[kNameRoom] = "";
  OPENFILENAMEA ofn;
  memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = in->window ? rzOuterWindow(in->window, 0) : nullptr;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = name;
  ofn.nMaxFile = kNameRoom;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = kNameRoom;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = "*.txt";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_EXTENSIONDIFFERENT;
  ofn.lCustData = reinterpret_cast<LPARAM>(in);
  ofn.lpfnHook = RZ_ImportDlgProc;
  const int chosen = osFileGetOpenFileName(&ofn);
  // These texts can go only now, as ofn pointed to them while the dialog ran.
  kvstg_fee(in->pool, title);
  kvstg_fee(in->pool, filter);
  if (!chosen) return nullptr;
  auto* request = static_cast<RZ_IMPORT_REQUEST*>(kvstg_alc(in->pool, sizeof(RZ_IMPORT_REQUEST), in->sub));
  char* source = kvstg_strdup(in->pool, name, in->sub);
  if (!request || !source) {
    kvstg_fee(in->pool, request);
    kvstg_fee(in->pool, source);
    return nullptr;
  }
  // The last row and last column stay 0, which sets no upper limit.
  memset(request, 0, sizeof *request);
  request->source = source;
  request->kind = RZ_IMPORT_FILE;
  request->firstRow = 1;
  request->firstColumn = 1;
  request->firstTarget = 1;
  return request;
}
