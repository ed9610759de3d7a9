// The appliers of a control's window styles: its border kind, its styles
// read again from the object, and single bits of its style or extended
// style.
#include "shell/api/fnactive.h"
#include "fnattr.h"
#include "fnrecreate.h"
#include "shell/api/fnrzbind.h"
#include "controls/api/kvshr.h"
#include "rd_local.h"
#include "wndfields_local.h"

namespace {

// Keeps styles and borders in step between the control's record, its window and, for a rowscriber,
// its engine. FN_UpdStyleRefresh reads the record again and derives the window's styles through
// creation_styles, while the two bit functions change only the masked bits. Each style write is
// followed by SetWindowPos with SWP_FRAMECHANGED, because Windows caches the frame until then.
// tell_engine passes on rec->style, so it runs after the record is up to date.
constexpr uint32_t kBoxes = WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr uint32_t kHorizontalSplit = 1;  // the engine's own style bit

void tell_engine(obThis* C, const FN_CTLDATA* rec) {
  if (rec->class_id != KV_SYSCLASS_ROWSCRIBER) return;
  if (auto change = FN_RZ(C, rzStyleChange)) change(rec->window, rec->style);
}

// The styles a window or rowscriber record is created with; true when the
// system menu was added only to grey its close command.
bool creation_styles(const FN_CTLDATA* rec, uint32_t* style, uint32_t* ex_style) {
  bool grey_close = false;
  if (rec->class_id == KV_SYSCLASS_ROWSCRIBER) {
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so it is compared whole; a
    // window with only a border must not pass.
    if (KVSHR_NewShell && (*style & kBoxes) && !(*style & WS_SYSMENU) && (*style & WS_CAPTION) == WS_CAPTION) {
      *style |= WS_SYSMENU;
      grey_close = true;
    }
    if (*style & kHorizontalSplit) *style &= ~(uint32_t)WS_VSCROLL;
  } else if (rec->class_id == KV_SYSCLASS_WINDOW) {
    const auto* data = (const FN_WNDCLASSDATA*)rec->class_data;
    fn_wnd_kind_styles(data, style, ex_style);
    const auto* wnd = (const FN_WNDDATA*)rec->runtime_data;
    if ((*style & WS_CLIPSIBLINGS) && wnd && (wnd->kind == FN_WND_MDI || wnd->kind == FN_WND_SHEET)) *style |= WS_CHILD;
  }
  return grey_close;
}

}  // namespace

void OBAPI FN_UpdBorder(obThis* C, FN_CTLDATA* rec, uint32_t border, uint32_t resizable, uint32_t border_style) {
  OB_OBJECT* o = rec->object;
  uint32_t kind;
  // A false border flag wins with 0, then a true resizable flag gives 3, and only then does the
  // style field count. A field id of 0 skips its test.
  if (border && !fn_rd_flag(C, o, border))
    kind = 0;
  else if (resizable && fn_rd_flag(C, o, resizable))
    kind = 3;
  else
    kind = fn_rd_word(C, o, border_style) & 0xFFFF;
  fn_rd_set_border(rec, kind);
  KVC_SetBorder(rec->window, kind);
}

void OBAPI FN_UpdStyleRefresh(obThis* C, FN_CTLDATA* rec) {
  FN_CtlRefresh(C, rec);
  // Copies are adjusted, so what creation_styles adds or removes reaches the window but not the
  // record.
  uint32_t style = rec->style, ex_style = rec->ex_style;
  const bool grey_close = creation_styles(rec, &style, &ex_style);
  SetWindowLongA(rec->window, GWL_STYLE, (LONG)style);
  SetWindowLongA(rec->window, GWL_EXSTYLE, (LONG)ex_style);
  tell_engine(C, rec);
  if (grey_close) EnableMenuItem(GetSystemMenu(rec->window, FALSE), SC_CLOSE, MF_GRAYED);
  SetWindowPos(rec->window, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void OBAPI FN_UpdStyleBits(obThis* C, FN_CTLDATA* rec, uint32_t bits, uint32_t mask) {
  rec->style = (rec->style & ~mask) | bits;
  const uint32_t now = (uint32_t)GetWindowLongA(rec->window, GWL_STYLE);
  // The window's own style is read and merged separately, since it may hold bits that the record
  // does not, such as an added WS_SYSMENU.
  SetWindowLongA(rec->window, GWL_STYLE, (LONG)((now & ~mask) | bits));
  tell_engine(C, rec);
  SetWindowPos(rec->window, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RedrawWindow(rec->window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void OBAPI FN_UpdExStyleBits(obThis*, FN_CTLDATA* rec, uint32_t bits, uint32_t mask) {
  rec->ex_style = (rec->ex_style & ~mask) | bits;
  const uint32_t now = (uint32_t)GetWindowLongA(rec->window, GWL_EXSTYLE);
  SetWindowLongA(rec->window, GWL_EXSTYLE, (LONG)((now & ~mask) | bits));
  SetWindowPos(rec->window, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RedrawWindow(rec->window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}
