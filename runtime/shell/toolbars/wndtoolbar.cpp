// The toolbars of application windows: an MDI frame's manager, shared by
// its sheets, the groups and buttons their menus' items make, and their
// end with the windows.
#include <stdio.h>
#include <string.h>

#include "fnpicture.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnrtstate.h"
#include "shell/api/fntoolbar.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "shell/attributes/rd_local.h"
#include "toolbar_local.h"
#include "shell/attributes/wndfields_local.h"
#include "shell/windows/wndmain_local.h"

namespace {

// The cast is unchecked: class_data points to FN_WNDCLASSDATA only in records of class window, so
// a caller must know the class beforehand. window_data makes that check for the run-time data.
const FN_WNDCLASSDATA* class_data(const FN_CTLDATA* rec) { return (const FN_WNDCLASSDATA*)rec->class_data; }

// The run-time data of a window of class window; none for controls, whose
// records hold other data.
FN_WNDDATA* window_data(HWND window) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  return rec && rec->class_id == FN_CLASS_WINDOW ? fn_wnd_data(rec) : nullptr;
}

// The frame toolbars are the MDI frames' (windowtype mdi and mdihelp).
bool frame_window(const FN_CTLDATA* rec) { return fn_wnd_type_frame(class_data(rec)->window_type); }

// Just the low word of the system class is compared; whatever the upper word carries is masked
// off.
bool is_cascade(obThis* C, OB_OBJECT* o) {
  return (ob_get_obinst_system_class(C, o) & 0xFFFF) == KV_SYSCLASS_MENUCASCADE;
}

// Makes one button from a menu item's record and appends it to the group. Item and text come from
// the manager's pool; when the item can't be allocated the group stays untouched and null comes
// back.
FN_TOOLITEM* item_from_menu(obThis* C, FN_TOOLBAR* tb, FN_TOOLGROUP* g, const FN_MENUITEM* rec) {
  OB_OBJECT* o = rec->item_object;
  FN_TOOLITEM* item = (FN_TOOLITEM*)kvstg_alc(tb->pool, sizeof(FN_TOOLITEM), tb->sub);
  if (!item) return nullptr;
  // The zeroing matters beyond tidiness: fn_tb_load_pictures drops whatever the picture fields
  // hold before it stores new ones, so they must start as null.
  memset(item, 0, sizeof *item);
  // A cascading item drops its submenu's buttons down, hidden while its
  // dropdown is off.
  const bool cascade = is_cascade(C, o);
  item->kind = cascade ? FN_TI_DROPDOWN : FN_TI_BUTTON;
  // A plain item needs only its toolbaritemvisible flag. A cascading one needs the dropdown flag
  // too: visible 1 with dropdown 0 gives a hidden item, which is still in the group and can be
  // shown later.
  item->visible = fn_rd_flag(C, o, FNF_MENU_TOOLBARITEMVISIBLE) && (!cascade || fn_rd_flag(C, o, FNF_MENUCASCADE_DROPDOWN));
  item->has_arrow = 1;
  const char* text = fn_rd_text(C, o, FNF_MENU_TOOLBARITEMTEXT);
  item->text = kvstg_strdup(tb->pool, text ? text : "", tb->sub);
  item->order = (uint16_t)fn_rd_word(C, o, FNF_MENU_TOOLBARITEMORDER);
  item->space = (uint16_t)fn_rd_word(C, o, FNF_MENU_TOOLBARITEMSPACE);
  // Three independent bits. Enabled is stored inverted, so an item that is not down, not enabled
  // and checked gets FN_TIS_DISABLED | FN_TIS_CHECKED.
  item->state = (uint16_t)((fn_rd_flag(C, o, FNF_MENU_TOOLBARITEMDOWN) ? FN_TIS_DOWN : 0) |
                           (fn_rd_flag(C, o, FNF_MENU_ENABLED) ? 0 : FN_TIS_DISABLED) |
                           (fn_rd_flag(C, o, FNF_MENU_CHECKED) ? FN_TIS_CHECKED : 0));
  item->menu = rec->command_menu;
  item->command = rec->item_id;
  item->menu_item = o;
  // The reference is registered with the address of the field itself, so the item must stay where
  // it is in memory until fn_tb_release_item clears the reference.
  ob_insert_inst_ref_dbg(C, o, (uint32_t*)&item->menu_item, "fntool6", 0);
  // Has to follow the setting of menu_item, since the picture names are read from that object.
  fn_tb_load_pictures(C, item, rec->owner);
  shlist_insert(g->items, item);
  // A group without a window has nothing on screen to lay out again; with one, the layout is only
  // marked as due here and a repaint is asked for.
  if (g->window) {
    g->flags |= FN_TGF_LAYOUT;
    InvalidateRect(g->window, nullptr, TRUE);
  }
  return item;
}

}  // namespace

namespace {

// The field receives its own duplicate of the text and takes it over, so callers may pass literals
// such as "NotFound!" and nothing is freed here.
void set_text(obThis* C, OB_OBJECT* o, uint32_t index, const char* text) {
  OT_DATA_NODE value{(uint32_t)(uintptr_t)ob_dup_string(C, text), OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(C, o, index, &value);
}

// A picture of the name through the picture cache: a bitmap with 3D
// colours, else from an icon of that name; none when both fail.
const FN_TOOLGROUP* visible_group_titled(FN_TOOLBAR* tb, const char* title) {
  // The first match in list order wins. Hidden bars and bars without a title are passed over, and
  // the comparison respects upper and lower case.
  for (const FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
    if (g->bar->visible && g->bar->title && !strcmp(g->bar->title, title)) return g;
  return nullptr;
}

HBITMAP picture_of(obThis* C, HWND window, const char* name) {
  HBITMAP picture = FN_ResCreateBitmap3D(C, window, name);
  return picture ? picture : FN_ResCreateBitmapFromIcon(C, window, name, 0);
}

}  // namespace

// The pictures of an item by the names of its menu item, through the
// picture cache. A name that finds none shows the stock "NotFound!"
// picture and the item says so; no name gives no picture (a cascading
// item shows its choice's) and stays empty. A down name that finds none
// is emptied.
void fn_tb_load_pictures(obThis* C, FN_TOOLITEM* item, HWND window) {
  // Serves a new item and a reload alike; menu_item must be set already. The names are read from
  // the object afresh on each call.
  OB_OBJECT* o = item->menu_item;
  const char* name = fn_rd_text(C, o, FNF_MENU_TOOLBARITEMNAME);
  const bool named = name && *name;
  HBITMAP picture = named ? picture_of(C, window, name) : nullptr;
  if (named && !picture) {
    // From here on name points to the literal and no longer to the field's text, which set_text is
    // about to replace. The colour lookup further down then asks for the picture that was really
    // loaded.
    name = "NotFound!";
    picture = FN_ResCreateBitmap3D(C, window, name);
    set_text(C, o, FNF_MENU_TOOLBARITEMNAME, name);
  }
  // The new picture is already in hand when the old one is let go; for a fresh item there is no
  // old one.
  fn_tb_drop_picture(C, &item->picture);
  item->picture = picture;
  item->picture_colour = picture ? FN_ResBitmapTransparent(C, window, name, 1) : 0;
  const char* down = fn_rd_text(C, o, FNF_MENU_TOOLBARITEMDOWNNAME);
  HBITMAP down_picture = down && *down ? picture_of(C, window, down) : nullptr;
  if (down && *down && !down_picture) set_text(C, o, FNF_MENU_TOOLBARITEMDOWNNAME, "");
  fn_tb_drop_picture(C, &item->down_picture);
  item->down_picture = down_picture;
  // The text behind down may have been replaced by the emptying above, but then down_picture is
  // null and the name is not read again.
  item->down_picture_colour = down_picture ? FN_ResBitmapTransparent(C, window, down, 1) : 0;
}

// Null both without a runtime, as in a design tool, and when the runtime gives no application;
// callers fall back to their defaults then.
OB_OBJECT* fn_tb_application(const FN_TOOLBAR* tb) { return tb->runtime ? FN_GetApplicationObInst(tb->runtime) : nullptr; }

// Without an application to forbid it, the user has control.
bool fn_tb_user_control(const FN_TOOLBAR* tb) {
  OB_OBJECT* application = fn_tb_application(tb);
  return !application || fn_rd_flag(tb->runtime, application, FN_TB_APP_USER_CONTROL);
}

// Modes are only switched on here. A flag that is off leaves the manager's present mode as it is,
// and a null manager is accepted.
void fn_tb_application_modes(FN_TOOLBAR* tb) {
  OB_OBJECT* application = tb ? fn_tb_application(tb) : nullptr;
  if (!application) return;
  if (fn_rd_flag(tb->runtime, application, FN_TB_APP_TEXT)) FN_ToolBarShowText(tb, 1);
  if (fn_rd_flag(tb->runtime, application, FN_TB_APP_TIPS)) FN_ToolBarShowTips(tb, 1);
}

// Any window handle may be asked: controls and windows without a record give null instead of
// having their data misread.
FN_TOOLBAR* OBAPI FN_WndToolbarManager(HWND window) {
  const FN_WNDDATA* data = window_data(window);
  return data ? (FN_TOOLBAR*)data->toolbar : nullptr;
}

void OBAPI FN_WndToolbarActivate(HWND window, int32_t active) {
  if (FN_TOOLBAR* tb = FN_WndToolbarManager(window)) FN_ToolBarActivate(tb, active);
}

// The index counts from 0. The new group's id goes into the window's slot of that index and is
// returned as well.
uint16_t OBAPI FN_WndToolbarCreateGroup(FN_TOOLBAR* tb, FN_CTLDATA* rec, uint16_t index) {
  FN_WNDDATA* data = fn_wnd_data(rec);
  const FN_WNDCLASSDATA* cd = class_data(rec);
  const bool frame = frame_window(rec);
  // The application's toolbarframetitle or toolbarsheettitle names the
  // toolbar, else the default text; at most 61 characters.
  char title[80] = "";
  OB_OBJECT* application = fn_tb_application(tb);
  const char* named =
      application ? fn_rd_text(tb->runtime, application, frame ? FN_TB_APP_FRAME_TITLE : FN_TB_APP_SHEET_TITLE) : nullptr;
  if (named && *named)
    snprintf(title, 62, "%s", named);
  else
    LoadStringA(tb->resource_module, frame ? 315 : 316, title, 62);
  // The first toolbar keeps the bare title; index 1 turns "Tools" into "Tools2". At most 61 of the
  // 80 bytes are taken, which leaves room for the number and the terminator.
  if (index > 0) snprintf(title + strlen(title), sizeof title - strlen(title), "%d", index + 1);
  FN_TOOLGROUPINFO info{};
  info.set_id = frame ? FN_TB_SET_FRAME : FN_TB_SET_SHEET;
  info.bar_index = index;
  info.owner = rec->window;
  info.visible = cd->toolbar_visible != 0;
  info.alignment = (uint16_t)cd->toolbar_alignment;
  // A sheet's toolbar goes where a visible toolbar of its title is, and its
  // window says so.
  if (!frame)
    if (const FN_TOOLGROUP* same = visible_group_titled(tb, title))
      if (same->bar->alignment != info.alignment) {
        info.alignment = same->bar->alignment;
        if (rec->object) fn_tb_set_field(tb->runtime, rec->object, FNF_WINDOW_TOOLBARALIGNMENT, info.alignment);
      }
  info.row = -1;
  // Stored in layout units, as the moves write them back.
  info.float_x = FN_ConvertUnits(cd->toolbar_x, 3);
  // Kinds 3 and 4 convert the stored layout units, across and down. FN_WndToolbarMoved goes the
  // other way with kinds 1 and 2, so a change to one side needs the same on the other, or the
  // toolbar shifts each time it is stored and rebuilt.
  info.float_y = FN_ConvertUnits(cd->toolbar_y, 4);
  info.float_width = FN_ConvertUnits(cd->toolbar_width, 3);
  info.float_height = FN_ConvertUnits(cd->toolbar_height, 4);
  // Points into the local buffer, so it is good only until this function returns.
  info.title = title;
  info.flags = FN_TGF_POP_UP | FN_TGF_EXCLUSIVE;
  const uint16_t id = FN_ToolGroupCreate(tb, &info);
  // The slot is how the build, destroy, remove and prune functions find the group again; 0 in a
  // slot means no toolbar of that index.
  if (data && index < FN_TB_BARS) data->toolbar_groups[index] = id;
  return id;
}

// Works in passes: the records become items in groups made on demand, then dropdowns are linked,
// items sorted and floating sizes set, and last the place is reported and the whole laid out
// again. Managers without a runtime are left alone.
void OBAPI FN_WndToolbarBuild(obThis* C, HWND window, const FN_WNDCREATE* packet) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  FN_WNDDATA* data = fn_wnd_data(rec);
  FN_TOOLBAR* tb = data ? (FN_TOOLBAR*)data->toolbar : nullptr;
  if (!tb || !tb->runtime) return;
  // Frame and sheet toolbars of one title share their bars: a sheet's
  // toolbar takes the place of the frame's of its index.
  if (shlist_get_count(tb->groups) == 0) {
    // Decided only while the manager has no groups at all, before the first bar exists. Missing or
    // empty titles don't count as equal; frame and sheet both titled "Tools" do.
    OB_OBJECT* application = fn_tb_application(tb);
    const char* frame_title = application ? fn_rd_text(C, application, FN_TB_APP_FRAME_TITLE) : nullptr;
    const char* sheet_title = application ? fn_rd_text(C, application, FN_TB_APP_SHEET_TITLE) : nullptr;
    if (frame_title && *frame_title && sheet_title && !strcmp(frame_title, sheet_title))
      FN_ToolBarSetFlags(tb, FN_TBF_SHARED_BARS);
  }
  FN_MENUITEM** records = (FN_MENUITEM**)packet->items;
  for (uint32_t i = 0; i < packet->item_count; ++i) {
    const FN_MENUITEM* item = records[i];
    if (!item->item_object) continue;
    const char* name = fn_rd_text(C, item->item_object, FNF_MENU_TOOLBARITEMNAME);
    // An item without a picture name makes no button, except a cascading one, which can show the
    // picture of its choice.
    if ((!name || !*name) && !is_cascade(C, item->item_object)) continue;
    // The field counts from 1: 1 becomes slot 0, while 0 becomes -1 and keeps the item off the
    // toolbars.
    const int32_t index = (int32_t)fn_rd_word(C, item->item_object, FNF_MENU_TOOLBARITEMBARINDEX) - 1;
    if (index < 0 || index >= FN_TB_BARS) continue;
    // Stricter for items in the menu bar itself: a cascading item without a name, let through
    // above, is dropped here, and so is a name that begins with a space.
    if (item->in_menu_bar && (!name || !*name || name[0] == ' ')) continue;
    // Groups are made at the first item that needs them, so a window whose menu has no toolbar
    // items gets no empty toolbars.
    if (!data->toolbar_groups[index]) FN_WndToolbarCreateGroup(tb, rec, (uint16_t)index);
    FN_TOOLGROUP* g = FN_ToolGroupOf(tb, data->toolbar_groups[index]);
    if (g) item_from_menu(C, tb, g, item);
  }
  for (uint16_t id : data->toolbar_groups)
    if (FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id)) {
      // Linking waits until all records have been through the loop above, so no item is still to
      // come when a dropdown is joined to its submenu's buttons.
      for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
        if (item->kind == FN_TI_DROPDOWN && item->menu_item && fn_rd_flag(C, item->menu_item, FNF_MENUCASCADE_DROPDOWN))
          FN_ToolItemLinkDropDown(C, g, item, item->menu_item);
      FN_ToolbarSortItems(tb, g, 0);
      FN_ToolBarSizeFloat(tb, id);
    }
  // The window and the script learn where the first toolbar now is.
  if (data->toolbar_groups[0]) FN_WndToolbarMoved(tb, data->toolbar_groups[0]);
  FN_ToolBarRelayout(tb);
}

// The loop runs over references so that each slot is zeroed after its group is destroyed; a second
// call then finds nothing to do.
void OBAPI FN_WndToolbarDestroy(obThis* C, HWND window) {
  FN_WNDDATA* data = window_data(window);
  FN_TOOLBAR* tb = data ? (FN_TOOLBAR*)data->toolbar : nullptr;
  if (!tb) return;
  for (uint16_t& id : data->toolbar_groups) {
    if (id) FN_ToolGroupDestroy(tb, id);
    id = 0;
  }
}

// Unlike the destroying function, this leaves the ids in their slots, so the groups can still be
// looked up or destroyed by them afterwards.
void OBAPI FN_WndToolbarRemove(obThis*, HWND window) {
  FN_WNDDATA* data = window_data(window);
  FN_TOOLBAR* tb = data ? (FN_TOOLBAR*)data->toolbar : nullptr;
  if (!tb || !tb->runtime) return;
  for (uint16_t id : data->toolbar_groups)
    if (id) FN_ToolGroupRemove(tb, id);
}

// Destroys those of the window's groups that have no items left and frees their slots; groups with
// items keep their ids.
void OBAPI FN_WndToolbarPrune(obThis*, HWND window) {
  FN_WNDDATA* data = window_data(window);
  FN_TOOLBAR* tb = data ? (FN_TOOLBAR*)data->toolbar : nullptr;
  if (!tb) return;
  for (uint16_t& id : data->toolbar_groups) {
    const FN_TOOLGROUP* g = id ? FN_ToolGroupOf(tb, id) : nullptr;
    if (!g || shlist_get_count(g->items) != 0) continue;
    FN_ToolGroupDestroy(tb, id);
    id = 0;
  }
}

// The value is tagged with the field's own type, so the caller must pass it in the form that type
// uses.
void fn_tb_set_field(obThis* C, OB_OBJECT* o, uint32_t index, uint32_t value) {
  OT_DATA_NODE item{value, 0x0500, ob_get_field_type(C, o, index)};
  ob_set_field(C, o, index, &item);
}

// Lets go of what the item holds outside its own memory: pictures and the object reference. The
// item and its text are not freed here, and the reference is cleared only with a runtime.
void fn_tb_release_item(FN_TOOLBAR* tb, FN_TOOLITEM* item) {
  fn_tb_drop_picture(tb->runtime, &item->picture);
  fn_tb_drop_picture(tb->runtime, &item->down_picture);
  if (tb->runtime && item->menu_item) ob_clear_instance_ref(tb->runtime, (uint32_t*)&item->menu_item);
}

namespace {

const uint32_t kToolbarMoved = 510;  // kvm_tbnmoved

}  // namespace

// Tells the script where a toolbar now is. The fields are written back for bar index 0 alone, as a
// window has just one set of them, but the event below is fired for any index.
void OBAPI FN_WndToolbarMoved(FN_TOOLBAR* tb, uint16_t id) {
  FN_TOOLGROUP* moved = FN_ToolGroupOf(tb, id);
  obThis* C = tb ? tb->runtime : nullptr;
  if (!moved || !C) return;
  const FN_TOOLBARDEF* d = moved->bar;
  if (moved->bar_index == 0) {
    // Every window whose toolbar shares the place gets it written back, in
    // layout units.
    for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups)) {
      // Groups that share a bar point to the same definition, so comparing pointers finds every
      // window concerned.
      FN_CTLDATA* rec = g->bar == d ? FN_CtlFromWnd(g->owner) : nullptr;
      if (!rec || !rec->object) continue;
      OB_OBJECT* o = rec->object;
      // Position and size are each written as a pair, and only if one of the two is nonzero: x 0
      // with y 40 writes both, 0 with 0 leaves the fields as they were.
      if (d->float_x || d->float_y) {
        ob_set_int_field(C, o, FNF_WINDOW_TOOLBARX, (int16_t)FN_ConvertUnits(d->float_x, 1));
        ob_set_int_field(C, o, FNF_WINDOW_TOOLBARY, (int16_t)FN_ConvertUnits(d->float_y, 2));
      }
      if (d->float_width || d->float_height) {
        ob_set_int_field(C, o, FNF_WINDOW_TOOLBARWIDTH, (int16_t)FN_ConvertUnits(d->float_width, 1));
        ob_set_int_field(C, o, FNF_WINDOW_TOOLBARHEIGHT, (int16_t)FN_ConvertUnits(d->float_height, 2));
      }
      fn_tb_set_field(C, o, FNF_WINDOW_TOOLBARVISIBLE, d->visible ? 1 : 0);
      fn_tb_set_field(C, o, FNF_WINDOW_TOOLBARALIGNMENT, d->alignment);
    }
  }
  // The event goes to the frame's object even when a sheet's toolbar moved; its first argument, 0
  // for the frame's set and 1 otherwise, tells them apart.
  if (FN_CTLDATA* frame = FN_CtlFromWnd(tb->frame))
    FN_EvtFireToken(C, frame->object, moved->set_id == FN_TB_SET_FRAME ? 0 : 1, d->alignment, kToolbarMoved);
  // The frame's micro-help bar stays above the bars and floating windows.
  if (const FN_WNDDATA* frame_data = window_data(tb->frame))
    if (frame_data->help_window)
      SetWindowPos(frame_data->help_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Returns 1 for a notification taken and 0 for one from a window that is no toolbar or, for the
// text switch, not a manager's frame.
int32_t OBAPI FN_WndToolbarNotify(HWND bar, uint32_t code, uint32_t low) {
  if (!bar) return 0;
  // Text under pictures switched: the manager names its frame as the
  // window; the application's toolbartext keeps the choice.
  if (code == FN_TBN_TEXT) {
    FN_TOOLBAR* tb = FN_WndToolbarManager(bar);
    if (!tb || tb->frame != bar) return 0;
    if (OB_OBJECT* application = fn_tb_application(tb)) fn_tb_set_field(tb->runtime, application, FN_TB_APP_TEXT, low ? 1 : 0);
    return 1;
  }
  // Both class names have 12 characters and fit the buffer. A longer name is cut to 15, which
  // still can't equal either of them.
  char name[16] = "";
  if (!GetClassNameA(bar, name, sizeof name) || (strcmp(name, "FNFIXEDBAR70") && strcmp(name, "FNFLOATBAR70")))
    return 0;
  // The test relies on the codes from FN_TBN_SHOWN to FN_TBN_FLOATED being consecutive. The
  // manager is found through the bar's parent, and low carries the group's id; other codes are
  // answered with 1 and nothing done.
  if (code >= FN_TBN_SHOWN && code <= FN_TBN_FLOATED) FN_WndToolbarMoved(FN_WndToolbarManager(GetParent(bar)), (uint16_t)low);
  return 1;
}

// Carries a change of a menu item's field over to its button. An owner of -1 is a marker and not a
// window, so it is ruled out before the lookup. The walk ends at the first item made from the
// object.
void OBAPI FN_ToolItemMenuChanged(obThis* C, const FN_MENUITEM* rec, uint32_t field) {
  FN_TOOLBAR* tb = rec && rec->owner != (HWND)(intptr_t)-1 ? FN_WndToolbarManager(rec->owner) : nullptr;
  if (!tb || !rec->item_object) return;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
    for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items)) {
      if (item->menu_item != rec->item_object) continue;
      uint16_t state = item->state;
      if (field == FNF_MENU_ENABLED) {
        state = (uint16_t)(fn_rd_flag(C, rec->item_object, FNF_MENU_ENABLED) ? state & ~FN_TIS_DISABLED
                                                                             : state | FN_TIS_DISABLED);
        // The command id is taken over again only when the enabled state really changes.
        if (state != item->state) item->command = rec->item_id;
      } else if (field == FNF_MENU_CHECKED) {
        state = (uint16_t)(fn_rd_flag(C, rec->item_object, FNF_MENU_CHECKED) ? state | FN_TIS_CHECKED
                                                                             : state & ~FN_TIS_CHECKED);
      } else {
        // Fields other than enabled and checked are handed on, and the function returns at once,
        // so the walk doesn't continue over lists that the call may have changed.
        fn_tb_item_field(C, tb, g, item, field);
        return;
      }
      if (state == item->state) return;
      item->state = state;
      // The state is kept even for a hidden item or bar, so it is right when shown; only what is
      // on screen is repainted.
      if (g->window && g->bar->visible && item->visible) fn_tb_repaint_item(tb, item, g->window);
      return;
    }
}

namespace {

// The window's group of a bar index in a runtime manager, for the
// accessors; none for other windows than MDI frames and sheets.
FN_TOOLGROUP* window_group(HWND window, int32_t index) {
  const FN_WNDDATA* data = window_data(window);
  FN_TOOLBAR* tb = data ? (FN_TOOLBAR*)data->toolbar : nullptr;
  if (!tb || !tb->runtime || index < 0 || index >= FN_TB_BARS) return nullptr;
  if (data->kind != FN_WND_MDI && data->kind != FN_WND_SHEET) return nullptr;
  return FN_ToolGroupOf(tb, data->toolbar_groups[index]);
}

}  // namespace

// On 0 the outputs are left untouched, so callers must check the result first. The title is the
// bar's own string, not a copy, and must not be freed.
int32_t OBAPI FN_WndToolbarGet(obThis* C, HWND window, int32_t index, int32_t* visible, int32_t* alignment,
                               const char** title) {
  const FN_TOOLGROUP* g = window_group(window, index);
  if (!g) return 0;
  *visible = g->bar->visible;
  *alignment = g->bar->alignment;
  *title = g->bar->title;
  return 1;
}

// Gives layout units, the same conversion FN_WndToolbarMoved uses for the window's fields.
int32_t OBAPI FN_WndToolbarGetFloatPos(obThis* C, HWND window, int32_t index, int32_t* x, int32_t* y, int32_t* width,
                                       int32_t* height) {
  const FN_TOOLGROUP* g = window_group(window, index);
  if (!g) return 0;
  *x = FN_ConvertUnits(g->bar->float_x, 1);
  *y = FN_ConvertUnits(g->bar->float_y, 2);
  *width = FN_ConvertUnits(g->bar->float_width, 1);
  *height = FN_ConvertUnits(g->bar->float_height, 2);
  return 1;
}

// Row and offset are passed on as the bar holds them, without conversion to layout units.
int32_t OBAPI FN_WndToolbarGetFixedPos(obThis* C, HWND window, int32_t index, int32_t* row, int32_t* offset) {
  const FN_TOOLGROUP* g = window_group(window, index);
  if (!g) return 0;
  *row = g->bar->row;
  *offset = g->bar->offset;
  return 1;
}

// The room the docked bar takes on one side, in pixels; 0 for a side out of range or without a
// visible bar.
int32_t OBAPI FN_WndToolbarSpace(obThis* C, HWND window, int32_t side) {
  FN_TOOLBAR* tb = FN_WndToolbarManager(window);
  if (!tb || side < 0 || side > 3) return 0;
  HWND bar = nullptr;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
    if (g->window && g->bar->visible && g->bar->alignment == side) {
      bar = g->window;
      break;
    }
  if (!bar) return 0;
  // A layout still pending is carried out first; otherwise the client rectangle read next could be
  // of the old size.
  FN_ToolBarSize(tb, FN_TBL_INVALIDATE | FN_TBL_IF_PENDING);
  RECT r;
  GetClientRect(bar, &r);
  // A client rectangle starts at 0, 0, so right is the width and bottom the height. With a border
  // of 2 and a bar 30 high, the top side gives 32 and the bottom side 30.
  const int thickness = side == FN_TB_LEFT || side == FN_TB_RIGHT ? r.right : r.bottom;
  return side == FN_TB_LEFT || side == FN_TB_TOP ? tb->border_width + thickness : thickness;
}

// Answers for MDI frames only; a sheet gives 0 even though it shares the manager. It reports the
// manager's flag and not whether a single bar is shown.
int32_t OBAPI FN_WndToolbarVisible(obThis* C, HWND window) {
  const FN_WNDDATA* data = window_data(window);
  const FN_TOOLBAR* tb = data && data->kind == FN_WND_MDI ? (const FN_TOOLBAR*)data->toolbar : nullptr;
  return tb && (tb->flags & FN_TBF_FRAME_SIZES_CLIENT) ? 1 : 0;
}
