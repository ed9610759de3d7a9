// A sheet: a window object opened inside the MDI client of a frame, placed
// by its arrangement.
#include "shell/api/fnactive.h"
#include "shell/attributes/fnattr.h"
#include "fnmainwnd.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/menus/fnmenu.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "winmdi.h"
#include "shell/attributes/wndfields_local.h"
#include "wndmain_local.h"
#include "fnctl_fields.h"

namespace {

constexpr uint32_t kWindowStateField = FNF_WINDOW_WINDOWSTATE;

// The object's window state and the record's become normal.
void make_normal(obThis* C, FN_CTLDATA* rec) {
  OT_DATA_NODE normal{0, 0x0500, ob_get_field_type(C, rec->object, kWindowStateField)};
  ob_set_field(C, rec->object, kWindowStateField, &normal);
  ((FN_WNDCLASSDATA*)rec->class_data)->window_state = 0;
}

}  // namespace

int32_t OBAPI FN_WndOpenSheet(obThis* C, OB_OBJECT* object, HWND window, int32_t position, int32_t arrangement) {
  const FN_WNDDATA* given = fn_wnd_data_of(window);
  HWND frame = given && given->kind == FN_WND_SHEET ? GetParent(GetParent(window)) : window;
  const FN_WNDDATA* frame_data = fn_wnd_data_of(frame);
  HWND client = GetDlgItem(frame, FN_MDI_CLIENT_ID);
  if (!frame_data || frame_data->kind != FN_WND_MDI || !client) return -1;
  auto* rec = (FN_CTLDATA*)kvstg_alc(ob_pool(C), sizeof(FN_CTLDATA), nullptr);
  if (!rec) return -1;
  FnWndOpenScope scope(rec);
  if (!FN_FieldGetWN(C, object, rec) || fn_wnd_type_frame(((const FN_WNDCLASSDATA*)rec->class_data)->window_type)) {
    fn_wnd_free_unopened(C, rec, scope);
    return -1;
  }
  const auto* attrs = (const FN_WNDCLASSDATA*)rec->class_data;
  FN_WNDCREATE packet{};
  packet.context = C;
  packet.record = rec;
  packet.window_list_position = position;
  FN_WndMenuCreate(C, &packet, FN_WndGetMenuInst(C, object));
  rec->style &= ~WS_POPUP;
  MDICREATESTRUCTA create{"FNWND370", rec->text ? rec->text : "", fn_rt_context(C)->application_instance,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, (LPARAM)&packet};
  uint32_t style = rec->style;
  if (arrangement == FN_SHEET_CASCADED) {
    make_normal(C, rec);
  } else if (arrangement == FN_SHEET_LAYERED) {
    RECT area;
    GetClientRect(client, &area);
    create.x = create.y = 0;
    create.cx = area.right;
    create.cy = area.bottom;
    make_normal(C, rec);
  } else {
    create.cx = rec->width;
    create.cy = rec->height - (attrs->menu_name ? GetSystemMetrics(SM_CYMENU) : 0);
    if (attrs->window_state == 1) style |= WS_MINIMIZE;
    if (attrs->window_state == 2) style |= WS_MAXIMIZE;
  }
  create.style = style | WS_VISIBLE | WS_CLIPCHILDREN;
  HWND sheet = (HWND)SendMessageA(client, WM_MDICREATE, 0, (LPARAM)&create);
  if (!sheet || scope.released() || !FN_CtlIsActive(C, rec)) {
    fn_wnd_free_unopened(C, rec, scope);
    return -1;
  }
  fn_wnd_data(rec)->opened = 1;
  FN_UpdExStyleBits(C, rec, rec->ex_style, ~0u);
  return 1;
}
