// Owner drawing: the parent window's draw-item, measure-item and delete-item
// messages, and the drawing of each owner-drawn class by its kind.
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnowner.h"
#include "owner_local.h"

namespace {

// Whether a class's drawing is skipped for a selection change.
bool skips_selection(uint32_t class_id) {
  return class_id != KV_SYSCLASS_PICTUREBUTTON && class_id != KV_SYSCLASS_DROPDOWNPICTURELISTBOX &&
         class_id != KV_SYSCLASS_PICTURELISTBOX;
}

bool picture_list(const FN_CTLDATA* rec) {
  return rec && (rec->class_id == KV_SYSCLASS_PICTURELISTBOX || rec->class_id == KV_SYSCLASS_DROPDOWNPICTURELISTBOX);
}

}  // namespace

void fn_owner_dotted_frame(HDC dc, const RECT* r) {
  HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWFRAME));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r->left, r->top, r->right, r->bottom);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

void fn_owner_focus(HDC dc, const RECT* r, int32_t inset) {
  RECT f = *r;
  InflateRect(&f, -inset, -inset);
  DrawFocusRect(dc, &f);
}

int32_t OBAPI FN_OwnerDraw(obThis* C, FN_CTLDATA* rec, DRAWITEMSTRUCT* item) {
  if (!rec || !item) return 0;
  if ((item->itemAction & ODA_SELECT) && skips_selection(rec->class_id)) return 0;
  switch (rec->class_id) {
    case KV_SYSCLASS_GRAPH: fn_owner_draw_graph(C, rec, item); return 1;
    case KV_SYSCLASS_OLECONTROL:
    case KV_SYSCLASS_OLECUSTOMCONTROL: fn_owner_draw_ole(C, rec, item); return 1;
    case KV_SYSCLASS_PICTURE:
    case KV_SYSCLASS_PICTUREHYPERLINK: fn_owner_draw_picture(C, rec, item); return 1;
    case KV_SYSCLASS_PICTUREBUTTON: fn_owner_draw_button(C, rec, item); return 1;
    case KV_SYSCLASS_STATICTEXT:
    case KV_SYSCLASS_STATICHYPERLINK: fn_owner_draw_text(C, rec, item); return 1;
    case KV_SYSCLASS_DROPDOWNPICTURELISTBOX:
    case KV_SYSCLASS_PICTURELISTBOX: fn_owner_draw_list_item(C, rec, item); return 1;
    default: return 0;
  }
}

int32_t FN_OwnerDrawItem(DRAWITEMSTRUCT* item) {
  FN_CTLDATA* rec = item ? FN_CtlFromWnd(item->hwndItem) : nullptr;
  return rec ? FN_OwnerDraw(rec->owner_ctx, rec, item) : 0;
}

// The picture list boxes keep the item height they were given.
int32_t FN_OwnerMeasureItem(HWND parent, MEASUREITEMSTRUCT* item) {
  return item && picture_list(FN_CtlFromWnd(GetDlgItem(parent, (int)item->CtlID))) ? 1 : 0;
}

// An item's data is its picture's index in the control's image list, which
// holds the pictures until the control goes: nothing is released per item.
int32_t FN_OwnerDeleteItem(const DELETEITEMSTRUCT* item) {
  return item && picture_list(FN_CtlFromWnd(item->hwndItem)) ? 1 : 0;
}
