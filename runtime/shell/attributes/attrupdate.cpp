// The window layer's updates after a field write: the class's entry of the
// dispatch table names the map whose row for the field runs an applier on
// the object's control record.
#include "shell/api/fnactive.h"
#include "fnattr.h"
#include "shell/ownerdraw/fndrawobj.h"
#include "fnrecreate.h"
#include "shell/api/fnrtctx.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/rthooks.h"

namespace {

// Carries a written object field to what shows it. The installed hooks enter at
// fn_attr_field_update or fn_attr_item_update, which get the class's map from mapped_class and the
// field's row from field_row. Controls then go through apply, which picks the function by the
// row's applier and hands it the row's args; menus, graph parts and other objects have their own
// functions. row_of halves its range at each step, so a row array must be in ascending order of
// field, and a field without a row gives null. Both hooks return 1 on every path.
const FN_ATTRROW* row_of(const FN_ATTRROW* rows, uint32_t count, uint32_t field) {
  uint32_t lo = 0, hi = count;
  while (lo < hi) {
    // The range is half open: hi is never looked at. With five rows and the wanted one at index 3,
    // mid 2 is too low and lo becomes 3, mid 4 is too high and hi becomes 4, then mid 3 matches. A
    // count of 0 returns null without touching rows.
    const uint32_t mid = (lo + hi) / 2;
    if (rows[mid].field == field) return &rows[mid];
    if (rows[mid].field < field) lo = mid + 1; else hi = mid;
  }
  return nullptr;
}

// A row's bit when its flag field asks for it: set when true, or when
// false for a bit that stands for the flag being false.
uint32_t flag_bit(obThis* C, const FN_CTLDATA* rec, const FN_ATTRROW* row) {
  const bool on = ob_get_int_field(C, rec->object, row->field) != 0;
  // args[0] is the bit and a non-zero args[1] inverts the flag. With args 8 and 1, a false field
  // gives 8 and a true one gives 0; with args 8 and 0 it is the other way round.
  return on != (row->args[1] != 0) ? (uint32_t)row->args[0] : 0;
}

void apply(obThis* C, FN_CTLDATA* rec, const FN_ATTRROW* row) {
  // A field that no map row names changes only the object.
  if (!row) return;
  const uint32_t f = row->field;
  switch (row->applier) {
    case FN_ATTR_VISIBLE: FN_UpdVisible(C, rec, f); break;
    case FN_ATTR_GEOMETRY: FN_UpdGeometry(C, rec, (uint32_t)row->args[0]); break;
    case FN_ATTR_TABORDER: FN_UpdTabOrder(C, rec, f); break;
    case FN_ATTR_BRINGTOTOP: FN_UpdBringToTop(C, rec, f); break;
    case FN_ATTR_TEXTCOLOR: FN_UpdTextColor(C, rec, f); break;
    case FN_ATTR_ENABLED: FN_UpdEnabled(C, rec, f); break;
    case FN_ATTR_TEXT: FN_UpdText(C, rec, f); break;
    case FN_ATTR_CHECK: FN_UpdCheck(C, rec, f, row->args[0]); break;
    case FN_ATTR_LIMIT: FN_UpdLimit(C, rec, f); break;
    // Only the record changes here; no window call is made for an accelerator.
    case FN_ATTR_ACCELERATOR: rec->accelerator = (uint32_t)ob_get_int_field(C, rec->object, f); break;
    case FN_ATTR_CANCEL: FN_UpdCancel(C, rec->window); break;
    case FN_ATTR_DEFAULT: FN_UpdDefault(C, rec); break;
    case FN_ATTR_NOTSUPPORTED: FN_UpdNotSupported(C, rec->object, f); break;
    case FN_ATTR_WNDVISIBLE: fn_attr_window_visible(C, rec, f); break;
    case FN_ATTR_WNDGEOMETRY: fn_attr_window_geometry(C, rec, f); break;
    case FN_ATTR_WINDOWSTATE: fn_attr_window_state(C, rec, f); break;
    case FN_ATTR_MENUNAME: fn_attr_window_menuname(C, rec, f); break;
    case FN_ATTR_REBUILD: FN_CtlRebuild(C, rec); break;
    case FN_ATTR_STYLEREBUILD:
      // Both sides are reduced to true or false, and the control is rebuilt only when they differ.
      // If the bit is already in rec->style and the flag asks for it again, the window is left
      // alone.
      if ((flag_bit(C, rec, row) != 0) != ((rec->style & (uint32_t)row->args[0]) != 0)) FN_CtlRebuild(C, rec);
      break;
    case FN_ATTR_DRAWVISIBLE: fn_drawobj_update_visible(C, rec, f); break;
    case FN_ATTR_DRAWPOSITION: fn_drawobj_update_position(C, rec, f); break;
    case FN_ATTR_DRAWSIZE: fn_drawobj_update_size(C, rec, f); break;
    case FN_ATTR_DRAWLOOK: fn_drawobj_update_look(C, rec, f); break;
    case FN_ATTR_FONT: FN_UpdFont(C, rec); break;
    case FN_ATTR_POINTER: FN_UpdPointer(C, rec, f); break;
    case FN_ATTR_BACKCOLOR: FN_UpdBackColor(C, rec, f); break;
    case FN_ATTR_BORDER: FN_UpdBorder(C, rec, (uint32_t)row->args[0], (uint32_t)row->args[1], (uint32_t)row->args[2]); break;
    case FN_ATTR_DRAGICON: FN_UpdDragIcon(C, rec, f); break;
    case FN_ATTR_STYLEREFRESH: FN_UpdStyleRefresh(C, rec); break;
    // args[0] is also the mask, so the bit is cleared first and a flag that does not ask for it
    // leaves it off.
    case FN_ATTR_STYLEBIT: FN_UpdStyleBits(C, rec, flag_bit(C, rec, row), (uint32_t)row->args[0]); break;
    case FN_ATTR_EXSTYLEBIT: FN_UpdExStyleBits(C, rec, flag_bit(C, rec, row), (uint32_t)row->args[0]); break;
    case FN_ATTR_WNDSCROLLBAR: fn_attr_window_scrollbar(C, rec, f, (uint32_t)row->args[0]); break;
    case FN_ATTR_WNDICON: fn_attr_window_icon(C, rec); break;
    case FN_ATTR_CLASSWORD: fn_attr_class_word(C, rec, f, (uint32_t)row->args[0], (uint32_t)row->args[1], (uint32_t)row->args[2]);
      break;
    case FN_ATTR_REFRESH: fn_attr_refresh(C, rec, (uint32_t)row->args[0]); break;
    case FN_ATTR_READONLY: fn_attr_read_only(C, rec, f, (uint32_t)row->args[0]); break;
    case FN_ATTR_MASKAUTOSKIP: fn_attr_mask_autoskip(C, rec, f); break;
    case FN_ATTR_MASKSPIN: fn_attr_mask_spin(C, rec); break;
    case FN_ATTR_SCROLLUNITS: fn_attr_scroll_units(C, rec); break;
    case FN_ATTR_BARRANGE: fn_attr_bar_range(C, rec, f, (uint32_t)row->args[0]); break;
    case FN_ATTR_BARMESSAGE: fn_attr_bar_message(C, rec, f, (uint32_t)row->args[0], (uint32_t)row->args[1]); break;
    case FN_ATTR_TRACKLOOK: fn_attr_track_look(C, rec, f); break;
    case FN_ATTR_ICON: FN_UpdIcon(C, rec); break;
    case FN_ATTR_USEROBJECT: fn_attr_user_object(C, rec, f); break;
    case FN_ATTR_VIEWCOLOUR: fn_attr_view_colour(C, rec, f, (uint32_t)row->args[0]); break;
    case FN_ATTR_LVEXSTYLE: fn_attr_list_view_ex_style(C, rec, f, (uint32_t)row->args[0], (uint32_t)row->args[1]); break;
    case FN_ATTR_VIEWSORT: fn_attr_view_sort(C, rec, f, (uint32_t)row->args[0]); break;
    case FN_ATTR_TVINDENT: fn_attr_tree_indent(C, rec, f); break;
    case FN_ATTR_TVCHECKBOXES: fn_attr_tree_check_boxes(C, rec, f, (uint32_t)row->args[0]); break;
    case FN_ATTR_TABSTYLE: fn_attr_tab_style(C, rec, f, (uint32_t)row->args[0], (uint32_t)row->args[1]); break;
    case FN_ATTR_TABPOSITION: fn_attr_tab_position(C, rec, f); break;
    case FN_ATTR_TABALIGNMENT: fn_attr_tab_alignment(C, rec, f); break;
    case FN_ATTR_TABSELECTION: fn_attr_tab_selection(C, rec, f); break;
    case FN_ATTR_TABFONT: fn_attr_tab_font(C, rec); break;
    case FN_ATTR_TABPAGES: fn_attr_tab_create_pages(C, rec, f); break;
    case FN_ATTR_LISTHSCROLL: fn_attr_list_hscroll(C, rec, f); break;
    case FN_ATTR_ORIGINALSIZE: fn_attr_original_size(C, rec, f); break;
    case FN_ATTR_PICTURENAME:
      fn_attr_picture_name(C, rec, f, (uint32_t)row->args[0], (uint32_t)row->args[1], (uint32_t)row->args[2]);
      break;
    case FN_ATTR_GRAPH: fn_attr_graph(C, rec, f); break;
    case FN_ATTR_TOOLBAR: fn_attr_window_toolbar(C, rec, f); break;
    case FN_ATTR_OLE: fn_attr_ole(C, rec, f); break;
    case FN_ATTR_TEXTLOOK: fn_attr_text_look(C, rec, f, (uint32_t)row->args[0]); break;
    default: break;
  }
}

const RT_FIELD_UPDATE_HOOKS kHooks = {fn_attr_field_update, fn_attr_item_update};

// The map of the object's class, or null: before an application object
// exists no window shows object fields.
const FN_ATTRCLASS* mapped_class(obThis* C, void* instance, uint32_t* class_id) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  // class_id is written only after these tests, so callers may use it only when a map comes back.
  // That map can still be null for a class that fn_attr_class does not know.
  if (!rt || !rt->active || !instance) return nullptr;
  *class_id = ob_get_obinst_system_class(C, static_cast<OB_OBJECT*>(instance)) & 0xFFFF;
  return fn_attr_class(*class_id);
}

// A class's own row for the field replaces the row of the map it runs
// first.
const FN_ATTRROW* field_row(const FN_ATTRCLASS* cls, uint32_t field) {
  const FN_ATTRROW* own = row_of(cls->rows, cls->count, field);
  // The order matters: a field listed in both arrays must take the class's own row, and first_rows
  // is searched only when there is none.
  return own ? own : row_of(cls->first_rows, cls->first_count, field);
}

}  // namespace

int32_t OBAPI fn_attr_field_update(obThis* C, void* instance, uint32_t field, uint32_t) {
  uint32_t class_id = 0;
  const FN_ATTRCLASS* cls = mapped_class(C, instance, &class_id);
  if (!cls) return 1;
  OB_OBJECT* object = static_cast<OB_OBJECT*>(instance);
  const FN_ATTRROW* row = field_row(cls, field);
  switch (cls->kind) {
    case FN_ATTRKIND_CONTROL: {
      FN_CTLDATA* rec = FN_CtlFromObj(C, object);
      // A control whose record or window does not exist yet is skipped; the new value stays in the
      // object.
      if (rec && rec->window) apply(C, rec, row);
      break;
    }
    case FN_ATTRKIND_MENU: {
      // The menu item is looked up only when there is a row, so row->applier below is never
      // reached through a null row.
      FN_MENUITEM* item = row ? FN_MenuFromHandle(C, object) : nullptr;
      if (item) fn_attr_menu(C, item, field, row->applier);
      break;
    }
    case FN_ATTRKIND_GRAPH: {
      // A part of a graph: its slot in the graph, not the field, chooses.
      uint32_t slot = 0;
      // The part is an object of its own, so the graph's control record has to be found from it. A
      // part that belongs to no graph found here changes nothing on screen.
      FN_CTLDATA* graph = FN_GraphFindPart(C, object, &slot);
      if (!graph) break;
      if (class_id == KV_SYSCLASS_GRAXIS)
        fn_attr_graph_axis(C, graph, slot);
      else
        fn_attr_graph_dispattr(C, graph, slot);
      break;
    }
    // The row is not used for the remaining kinds: fn_attr_object gets the class and field and is
    // called even when the map has no row for the field.
    default: fn_attr_object(C, object, class_id, field); break;
  }
  return 1;
}

// An element of an array field written: list boxes and multi-line edits
// run their map for the field (a tab stop rebuilds the control); an
// element of any other class's array changes only the object.
int32_t OBAPI fn_attr_item_update(obThis* C, void* instance, uint32_t field, uint32_t) {
  uint32_t class_id = 0;
  const FN_ATTRCLASS* cls = mapped_class(C, instance, &class_id);
  if (!cls || cls->kind != FN_ATTRKIND_CONTROL) return 1;
  // The class test below uses the record's class_id, so the record must be found first.
  FN_CTLDATA* rec = FN_CtlFromObj(C, static_cast<OB_OBJECT*>(instance));
  if (rec && rec->window &&
      (rec->class_id == KV_SYSCLASS_LISTBOX || rec->class_id == KV_SYSCLASS_PICTURELISTBOX ||
       rec->class_id == KV_SYSCLASS_MULTILINEEDIT))
    apply(C, rec, field_row(cls, field));
  return 1;
}

// The runtime is given the address of kHooks, which has static storage and so stays valid until
// fn_attr_remove takes it away.
void fn_attr_install(void) { rt_set_field_update_hooks(&kHooks); }
void fn_attr_remove(void) { rt_set_field_update_hooks(nullptr); }
