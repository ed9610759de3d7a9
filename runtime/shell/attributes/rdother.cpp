// The field readers of user objects, rowscribers, data stores, the MDI
// client and the drawing objects; the menu item reader and the
// application's string fields.
#include <string.h>

#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "rd_local.h"

namespace {

constexpr uint32_t kWsChildClip = 0x46000000;  // child, clip siblings and children

}  // namespace

int32_t rd_userobject(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  const int32_t type = (int32_t)(fn_rd_word(C, o, FNF_USEROBJECT_OBJECTTYPE) & 0xFFFF);
  const uint32_t own = fn_rd_word(C, o, FNF_USEROBJECT_STYLE);
  const uint32_t base = type == 0 ? kWsChildClip : type == 2 ? 0x44010000u | own : own;
  if (!fn_rd_control(C, o, rec, base, FNF_USEROBJECT_ENABLED)) return 0;
  if (type != 0 && !fn_rd_class_name(C, rec, fn_rd_text(C, o, FNF_USEROBJECT_CLASSNAME))) return 0;
  fn_rd_pointer(C, o, FNF_USEROBJECT_POINTER, rec);
  rec->back_colour = fn_rd_word(C, o, FNF_USEROBJECT_BACKCOLOR);
  rec->text = (char*)fn_rd_text(C, o, FNF_USEROBJECT_TEXT);
  static const FN_RD_BIT kBits[] = {{FNF_USEROBJECT_HSCROLLBAR, WS_HSCROLL, false},
                                    {FNF_USEROBJECT_VSCROLLBAR, WS_VSCROLL, false}};
  rec->style |= fn_rd_bits(C, o, kBits);
  fn_rd_border(C, o, rec, FNF_USEROBJECT_BORDER, FNF_USEROBJECT_BORDERSTYLE, true);
  auto* data = (FN_USEROBJECTDATA*)fn_rd_class_data(C, rec, sizeof(FN_USEROBJECTDATA));
  if (!data || !fn_rd_runtime_data(C, rec, 12)) return 0;
  data->object_type = type;
  if (type != 0) {
    data->class_name = fn_rd_text(C, o, FNF_USEROBJECT_CLASSNAME);
    data->library_name = fn_rd_text(C, o, FNF_USEROBJECT_LIBRARYNAME);
  } else {
    int32_t* units = &data->units_per_line;
    for (uint32_t k = 0; k < 4; ++k) units[k] = fn_rd_int(C, o, FNF_USEROBJECT_UNITSPERLINE + k);
  }
  data->tab_text_colour = fn_rd_word(C, o, FNF_USEROBJECT_TABTEXTCOLOR);
  data->tab_back_colour = fn_rd_word(C, o, FNF_USEROBJECT_TABBACKCOLOR);
  data->picture_name = fn_rd_text(C, o, FNF_USEROBJECT_PICTURENAME);
  data->picture_mask_colour = fn_rd_word(C, o, FNF_USEROBJECT_PICTUREMASKCOLOR);
  data->tip_text = fn_rd_text(C, o, FNF_USEROBJECT_KORVTIPTEXT);
  return 1;
}

int32_t rd_rowscriber(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, kWsChildClip, FNF_ROWSCRIBER_ENABLED)) return 0;
  rec->text = (char*)fn_rd_text(C, o, FNF_ROWSCRIBER_TITLE);
  static const FN_RD_BIT kBits[] = {
      {FNF_ROWSCRIBER_TITLEBAR, WS_CAPTION, false},   {FNF_ROWSCRIBER_CONTROLMENU, WS_SYSMENU, false},
      {FNF_ROWSCRIBER_MINBOX, WS_MINIMIZEBOX, false}, {FNF_ROWSCRIBER_MAXBOX, WS_MAXIMIZEBOX, false},
      {FNF_ROWSCRIBER_HSCROLLBAR, WS_HSCROLL, false}, {FNF_ROWSCRIBER_VSCROLLBAR, WS_VSCROLL, false},
      {FNF_ROWSCRIBER_HSPLITSCROLL, 1, false},        {FNF_ROWSCRIBER_LIVESCROLL, 2, false}};
  rec->style |= fn_rd_bits(C, o, kBits);
  fn_rd_resizable_border(C, o, rec, FNF_ROWSCRIBER_RESIZABLE, FNF_ROWSCRIBER_BORDER, FNF_ROWSCRIBER_BORDERSTYLE);
  auto* data = (FN_RZDATA*)fn_rd_class_data(C, rec, sizeof(FN_RZDATA));
  if (!data) return 0;
  data->data_object = fn_rd_text(C, o, FNF_ROWSCRIBER_DATAOBJECT);
  data->icon_name = fn_rd_icon(C, o, FNF_ROWSCRIBER_ICON);
  return 1;
}

// A data store has no window fields: its class, style and an owned empty
// text only.
int32_t rd_datastore(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_class_name(C, rec, "kvrz70")) return 0;
  rec->style = 0x46000400;
  rec->font_desc.lfHeight = -1;
  rec->text = fn_rd_copy(C, "");
  auto* data = (FN_RZDATA*)fn_rd_class_data(C, rec, sizeof(FN_RZDATA));
  if (!rec->text || !data) return 0;
  data->data_object = fn_rd_text(C, o, FNF_DATASTORE_DATAOBJECT);
  return 1;
}

int32_t rd_mdiclient(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_class_name(C, rec, "mdiclient")) return 0;
  rec->style = 0x56000001;
  rec->font_desc.lfHeight = -1;
  rec->tag = fn_rd_text(C, o, FNF_GRAPHICOBJECT_TAG);
  rec->back_colour = fn_rd_word(C, o, FNF_MDICLIENT_BACKCOLOR);
  rec->bring_to_top = fn_rd_flag(C, o, FNF_MDICLIENT_BRINGTOTOP);
  return 1;
}

// Drawing objects: the geometry (a line's ends), the tag, the visible bit
// and the line and fill attributes; no window class.
namespace {

int32_t read_drawing(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec, uint32_t geometry, bool fill) {
  fn_rd_geometry(C, o, geometry, &rec->x);
  rec->tag = fn_rd_text(C, o, FNF_GRAPHICOBJECT_TAG);
  rec->font_desc.lfHeight = -1;
  if (fn_rd_flag(C, o, FNF_GRAPHICOBJECT_VISIBLE)) rec->style |= WS_VISIBLE;
  if (!fn_rd_class_data(C, rec, fill ? sizeof(FN_DRAWDATA) : 3 * 4)) return 0;
  fn_rd_draw_attributes(C, o, rec);
  return 1;
}

}  // namespace

void fn_rd_draw_attributes(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  auto* data = (FN_DRAWDATA*)rec->class_data;
  const bool fill = rec->class_id != KV_SYSCLASS_LINE;
  data->thickness = FN_ConvertUnits(fn_rd_int(C, o, FNF_DRAWOBJECT_LINETHICKNESS), 4);
  data->line_style = (int32_t)(fn_rd_word(C, o, FNF_DRAWOBJECT_LINESTYLE) & 0xFFFF);
  data->line_colour = fn_rd_word(C, o, FNF_DRAWOBJECT_LINECOLOR);
  if (!fill) return;
  data->fill_colour = fn_rd_word(C, o, FNF_OVAL_FILLCOLOR);
  data->fill_pattern = (int32_t)(fn_rd_word(C, o, FNF_OVAL_FILLPATTERN) & 0xFFFF);
  if (rec->class_id == KV_SYSCLASS_ROUNDRECTANGLE) {
    data->corner_height = FN_ConvertUnits(fn_rd_int(C, o, FNF_ROUNDRECTANGLE_CORNERHEIGHT), 4);
    data->corner_width = FN_ConvertUnits(fn_rd_int(C, o, FNF_ROUNDRECTANGLE_CORNERWIDTH), 3);
  }
}

int32_t rd_line(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) { return read_drawing(C, o, rec, FNF_LINE_BEGINX, false); }

int32_t rd_shape(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) { return read_drawing(C, o, rec, FNF_OVAL_X, true); }

int32_t OBAPI FN_FieldGetRZ(obThis* C, FN_CTLDATA* rec) { return rd_rowscriber(C, rec->object, rec); }

int32_t OBAPI FN_FieldGetDS(obThis* C, FN_CTLDATA* rec) { return rd_datastore(C, rec->object, rec); }

int32_t OBAPI FN_FieldGetMN(obThis* C, OB_OBJECT* menu, FN_MENUITEM* item) {
  memset(item, 0, sizeof *item);
  if (!menu) return 0;
  item->text = (char*)fn_rd_text(C, menu, FNF_MENU_TEXT);
  item->visible = fn_rd_flag(C, menu, FNF_GRAPHICOBJECT_VISIBLE);
  item->shortcut = fn_rd_word(C, menu, FNF_MENU_SHORTCUT) & 0xFFFF;
  item->tag = (char*)fn_rd_text(C, menu, FNF_GRAPHICOBJECT_TAG);
  item->enabled = 1;
  if (!fn_rd_flag(C, menu, FNF_MENU_ENABLED)) {
    item->enabled = 0;
    item->flags |= MF_GRAYED;
  }
  if (fn_rd_flag(C, menu, FNF_MENU_CHECKED)) item->flags |= MF_CHECKED;
  if (fn_rd_flag(C, menu, FNF_MENU_DEFAULT)) item->flags |= MF_DEFAULT;
  uint32_t count = 0;
  OB_NARRAY* array = fn_rd_word(C, menu, FNF_MENU_ITEM) ? ob_get_array_field(C, menu, FNF_MENU_ITEM, &count) : nullptr;
  if (!array || !count) return 1;
  auto** items = (OB_OBJECT**)kvstg_alc(ob_pool(C), (count + 1) * sizeof(OB_OBJECT*), nullptr);
  if (!items) return 0;
  uint32_t n = 0;
  for (uint32_t k = 1; k <= count; ++k) {
    const OT_DATA_NODE* v = ob_array_item(C, array, k);
    if (v && !(v->flags & OT_FLAG_NULL) && v->value) items[n++] = (OB_OBJECT*)(uintptr_t)v->value;
  }
  items[n] = nullptr;
  item->items = items;
  if (n) item->flags |= MF_POPUP;
  return 1;
}

const char* OBAPI FN_FieldGetAppString(obThis* C, uint32_t index) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!rt || !rt->active || !rt->application_object) return nullptr;
  return fn_rd_text(C, (OB_OBJECT*)rt->application_object, index);
}
