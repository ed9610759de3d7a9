// Field readers: a record filled from its object's fields by the reader of
// its class, and the reader of windows, which builds the window's class,
// styles, geometry in pixels, title and attribute record.
#include <string.h>

#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "rd_local.h"
#include "wndfields_local.h"

// Extended styles of a palette window and of a caption with a help button.
static constexpr uint32_t kPaletteWindowStyle = 0x188, kContextHelpStyle = 0x400;

int32_t rd_window(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  fn_rd_geometry(C, o, FNF_WINDOW_X, &rec->x);
  fn_rd_pointer(C, o, FNF_WINDOW_POINTER, rec);
  rec->text = (char*)fn_rd_text(C, o, FNF_WINDOW_TITLE);
  rec->tag = fn_rd_text(C, o, FNF_GRAPHICOBJECT_TAG);
  rec->bring_to_top = fn_rd_flag(C, o, FNF_WINDOW_BRINGTOTOP);
  rec->back_colour = fn_rd_word(C, o, FNF_WINDOW_BACKCOLOR);
  rec->font_desc.lfHeight = -1;
  const uint32_t type = fn_rd_word(C, o, FNF_WINDOW_WINDOWTYPE) & 0xFFFF;
  static const FN_RD_BIT kStyleFlags[] = {
      {FNF_GRAPHICOBJECT_VISIBLE, WS_VISIBLE, false}, {FNF_WINDOW_TITLEBAR, WS_CAPTION, false},
      {FNF_WINDOW_CONTROLMENU, WS_SYSMENU, false},    {FNF_WINDOW_MINBOX, WS_MINIMIZEBOX, false},
      {FNF_WINDOW_MAXBOX, WS_MAXIMIZEBOX, false},     {FNF_WINDOW_HSCROLLBAR, WS_HSCROLL, false},
      {FNF_WINDOW_VSCROLLBAR, WS_VSCROLL, false},     {FNF_WINDOW_RESIZABLE, WS_THICKFRAME, false},
      {FNF_WINDOW_BORDER, WS_BORDER, false},          {FNF_WINDOW_ENABLED, WS_DISABLED, true}};
  uint32_t style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | fn_rd_bits(C, o, kStyleFlags);
  if (type == 1) style |= WS_CHILD;
  if (type == 2 || type == 3) style |= WS_POPUP;
  rec->style = style;
  static const FN_RD_BIT kExFlags[] = {{FNF_WINDOW_CLIENTEDGE, WS_EX_CLIENTEDGE, false},
                                       {FNF_WINDOW_PALETTEWINDOW, kPaletteWindowStyle, false},
                                       {FNF_WINDOW_CONTEXTHELP, kContextHelpStyle, false}};
  rec->ex_style = fn_rd_bits(C, o, kExFlags);
  if (!fn_rd_class_name(C, rec, type == 2 || type == 3 ? "FNWNS370" : "FNWND370")) return 0;
  auto* data = (FN_WNDCLASSDATA*)fn_rd_class_data(C, rec, sizeof(FN_WNDCLASSDATA));
  if (!data || !fn_rd_runtime_data(C, rec, kWndRuntimeWords)) return 0;
  data->menu_name = fn_rd_text(C, o, FNF_WINDOW_MENUNAME);
  data->window_type = type;
  data->window_state = fn_rd_word(C, o, FNF_WINDOW_WINDOWSTATE) & 0xFFFF;
  data->icon_name = fn_rd_icon(C, o, FNF_WINDOW_ICON);
  int32_t* units = &data->units_per_line;
  for (uint32_t k = 0; k < 4; ++k) units[k] = fn_rd_int(C, o, FNF_WINDOW_UNITSPERLINE + k);
  data->toolbar_visible = fn_rd_flag(C, o, FNF_WINDOW_TOOLBARVISIBLE);
  data->toolbar_alignment = fn_rd_word(C, o, FNF_WINDOW_TOOLBARALIGNMENT) & 0xFFFF;
  int32_t* bar = &data->toolbar_x;
  for (uint32_t k = 0; k < 4; ++k) bar[k] = fn_rd_int(C, o, FNF_WINDOW_TOOLBARX + k);
  return 1;
}

int32_t OBAPI FN_CtlDataInit(obThis* C, OB_OBJECT* object, uint32_t class_id, FN_CTLDATA* rec) {
  memset(rec, 0, sizeof *rec);
  rec->object = object;
  rec->class_id = class_id;
  const FN_CTLCLASS* cls = fn_ctl_class(class_id);
  return cls && cls->reader ? cls->reader(C, object, rec) : 0;
}

int32_t OBAPI FN_FieldGetCtl(obThis* C, OB_OBJECT* object, uint32_t class_id, FN_CTLDATA* rec) {
  return FN_CtlDataInit(C, object, class_id, rec);
}

int32_t OBAPI FN_FieldGetUO(obThis* C, OB_OBJECT* object, FN_CTLDATA* rec) {
  return FN_CtlDataInit(C, object, FN_CLASS_USEROBJECT, rec);
}

int32_t OBAPI FN_FieldGetWN(obThis* C, OB_OBJECT* object, FN_CTLDATA* rec) {
  return FN_CtlDataInit(C, object, FN_CLASS_WINDOW, rec);
}
