// A control record made a window: the window class, styles, text and
// geometry the field reader built, with the creation parameter its class
// takes, then the class's post-creation step.
#include <string.h>

#include "shell/api/fnactive.h"
#include "fnctlclass.h"
#include "shell/api/fnrzbind.h"
#include "shell/menus/fnmenu.h"
#include "shell/api/fnrtctx.h"
#include "fnrtlib.h"
#include "shell/api/fnwindow.h"
#include "core/api/obmgr.h"
#include "shell/attributes/rd_local.h"
#include "shell/engine/rzwindow_local.h"
#include "sysfunc/api/sfwindow.h"
#include "shell/attributes/wndfields_local.h"

namespace {

bool is_drawing(uint32_t id) {
  return id == KV_SYSCLASS_LINE || id == KV_SYSCLASS_OVAL || id == KV_SYSCLASS_RECTANGLE ||
         id == KV_SYSCLASS_ROUNDRECTANGLE;
}

// A window's creation: without its shown bit (the window opens it), with
// its kind's frame, the creation packet its creation message reads, with
// the window's menu bar.
void window_creation(obThis* C, FN_CTLDATA* rec, uint32_t* style, uint32_t* ex_style, FN_WNDCREATE* packet) {
  const auto* data = (const FN_WNDCLASSDATA*)rec->class_data;
  *style &= ~WS_VISIBLE;
  fn_wnd_kind_styles(data, style, ex_style);
  memset(packet, 0, sizeof *packet);
  packet->context = C;
  packet->record = rec;
  packet->window_list_position = -1;
  if (fn_rt_context(C)) FN_WndMenuCreate(C, packet, FN_WndGetMenuInst(C, rec->object));
}

// The edit mask's creation block: ten words.
struct EditMaskBlock {
  void* pool;
  uint32_t zero[2];
  const char* mask;
  int32_t data_type;
  const char* display_data;
  const char* minmax;
  int32_t increment;
  const char* code_table;
  uint32_t flags;  // 1 autoskip, 2 spin, 4 display only, 8 use code table
};
static_assert(sizeof(EditMaskBlock) == 40, "ten words");

void edit_mask_block(obThis* C, const FN_CTLDATA* rec, EditMaskBlock* block) {
  const auto* d = (const FN_EDITMASKDATA*)rec->class_data;
  memset(block, 0, sizeof *block);
  block->pool = ob_pool(C);
  block->mask = d->mask;
  block->data_type = d->mask_data_type;
  if (d->spin) {
    block->display_data = d->display_data;
    block->minmax = d->minmax;
    block->increment = (int32_t)d->increment;
  }
  if (d->use_code_table) block->code_table = d->display_data;
  block->flags = (d->autoskip ? 1 : 0) | (d->spin ? 2 : 0) | (d->display_only ? 4 : 0) | (d->use_code_table ? 8 : 0);
}

// The MDI client: the frame's window-list menu when the session is active,
// the frame's scroll bars, first child id 200.
void mdi_creation(obThis* C, HWND parent, uint32_t* style, uint32_t* ex_style, CLIENTCREATESTRUCT* ccs) {
  ccs->hWindowMenu = nullptr;
  ccs->idFirstChild = 200;
  if (fn_rd_active(C)) {
    const FN_CTLDATA* frame = FN_CtlFromWnd(parent);
    if (frame && frame->runtime_data) {
      ccs->hWindowMenu = ((const FN_WNDDATA*)frame->runtime_data)->window_list_menu;
      *style |= frame->style & (WS_HSCROLL | WS_VSCROLL);
    }
  }
  *ex_style |= WS_EX_CLIENTEDGE;
}

}  // namespace

int32_t OBAPI FN_CtlCreate(obThis* C, FN_CTLDATA* rec, HWND parent) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  uint32_t style = rec->style, ex_style = rec->ex_style;
  const uint32_t id = rec->class_id;
  if (is_drawing(id)) return 1;
  // The engine makes the window of the engine object a Rowscriber control
  // or data store names; one that names none is a plain engine window.
  if (id == KV_SYSCLASS_ROWSCRIBER || id == KV_SYSCLASS_DATASTORE) {
    const int32_t made = fn_rz_create_window(C, rec, parent, style, ex_style);
    if (made == 1) FN_CtlCreateFinish(C, rec);
    if (made != -1) return made;
  }
  // A graph's object comes from the engine's business graphs.
  if (id == KV_SYSCLASS_GRAPH) FN_RZBindEngine();
  FN_WNDCREATE packet{};
  EditMaskBlock mask;
  CLIENTCREATESTRUCT ccs;
  void* param = nullptr;
  switch (id) {
    case KV_SYSCLASS_WINDOW:
      window_creation(C, rec, &style, &ex_style, &packet);
      param = &packet;
      break;
    case KV_SYSCLASS_EDITMASK:
      edit_mask_block(C, rec, &mask);
      param = &mask;
      break;
    case KV_SYSCLASS_MDICLIENT:
      mdi_creation(C, parent, &style, &ex_style, &ccs);
      param = &ccs;
      break;
    case KV_SYSCLASS_SINGLELINEEDIT:
      style &= ~WS_DISABLED;  // the single-line edit step disables it after creation
      break;
    case KV_SYSCLASS_USEROBJECT:
      if (((const FN_USEROBJECTDATA*)rec->class_data)->object_type == 1) {
        style = (uint32_t)FN_CtlCreateExternal(C, rec, parent);
        if (!style) return 0;
      }
      break;
    case KV_SYSCLASS_RICHTEXTEDIT:
      FN_RichTextLibLoad();
      param = rec->class_data;
      break;
    case KV_SYSCLASS_TAB:
      param = (void*)(uintptr_t)((const FN_TABDATA*)rec->class_data)->style_flags;
      break;
    case KV_SYSCLASS_OLECONTROL:
    case KV_SYSCLASS_OLECUSTOMCONTROL:
      if (fn_rd_active(C)) style &= ~WS_VISIBLE;
      break;
    default:
      break;
  }
  HWND window = CreateWindowExA(ex_style, rec->class_name, id == KV_SYSCLASS_EDITMASK ? nullptr : rec->text, style,
                                rec->x, rec->y, rec->width, rec->height, parent, nullptr,
                                rt ? rt->application_instance : nullptr, param);
  if (!window) {
    GetLastError();
    if (packet.menu) {
      FN_WndMenuDeactivate(C, (HWND)(intptr_t)-1);
      FN_WndMenuFree(C, &packet);
      DestroyMenu(packet.menu);
    }
    return 0;
  }
  rec->window = window;
  if (id != KV_SYSCLASS_WINDOW) FN_CtlCreateFinish(C, rec);
  return 1;
}
