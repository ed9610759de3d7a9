// Assignments to the toolbar fields of windows, menu items and the
// application carried into the toolbars: a window's toolbar of bar index 0
// shown, moved or placed; a menu item's button changed; every MDI frame's
// texts, tips and titles.
#include "shell/api/fnactive.h"
#include "shell/attributes/fnattr.h"
#include "shell/menus/fnmenu.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fntoolbar.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "shell/attributes/rd_local.h"
#include "toolbar_local.h"
#include "shell/attributes/wndfields_local.h"
#include "shell/windows/wndmain_local.h"

namespace {

// A group's items ordered again without spacers and laid out on its window.
void reorder(FN_TOOLBAR* tb, FN_TOOLGROUP* g) {
  // Order matters to the caller: the list is sorted first, then the layout flag is set, and the
  // invalidation comes last so that the paint finds both. A group without a window keeps the flag.
  FN_ToolbarSortItems(tb, g, 1);
  g->flags |= FN_TGF_LAYOUT;
  if (g->window) InvalidateRect(g->window, nullptr, TRUE);
}

// Nothing is drawn for a group without a window, a hidden toolbar or a hidden item. A width or
// height of 0 leaves no rectangle to repaint, so the whole group is laid out instead.
void repaint(FN_TOOLBAR* tb, FN_TOOLGROUP* g, FN_TOOLITEM* item) {
  if (!g->window || !g->bar->visible || !item->visible) return;
  if (item->width && item->height)
    fn_tb_repaint_item(tb, item, g->window);
  else
    reorder(tb, g);
}

// Window fields 30 to 35 move the window's toolbar of bar index 0.
void window_field(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  // The class is checked first because the record is then read as window data. A record of another
  // class is ignored.
  if (!rec || rec->class_id != FN_CLASS_WINDOW) return;
  FN_TOOLBAR* tb = FN_WndToolbarManager(rec->window);
  const FN_WNDDATA* data = fn_wnd_data(rec);
  // Id 0 stands for no toolbar: a window whose buttons all have bar index 2 has nothing in slot 0,
  // so assigning these fields leaves its toolbars alone.
  const uint16_t id = tb && data ? data->toolbar_groups[0] : 0;
  if (!id) return;
  OB_OBJECT* o = rec->object;
  switch (field) {
    case FNF_WINDOW_TOOLBARVISIBLE: FN_ToolGroupShow(tb, id, fn_rd_flag(C, o, field), 0); break;
    case FNF_WINDOW_TOOLBARALIGNMENT: FN_ToolGroupMove(tb, id, (uint16_t)fn_rd_word(C, o, field)); break;
    case FNF_WINDOW_TOOLBARX:
    case FNF_WINDOW_TOOLBARY:
    case FNF_WINDOW_TOOLBARWIDTH:
    case FNF_WINDOW_TOOLBARHEIGHT: {
      // Whichever of the four fields was assigned, all four are read, since the float position is
      // set as one rectangle. The cast to int16_t keeps the sign, so a word of 0xFFF6 is taken as
      // -10.
      int32_t x = (int16_t)fn_rd_word(C, o, FNF_WINDOW_TOOLBARX), y = (int16_t)fn_rd_word(C, o, FNF_WINDOW_TOOLBARY);
      int32_t w = (int16_t)fn_rd_word(C, o, FNF_WINDOW_TOOLBARWIDTH);
      int32_t h = (int16_t)fn_rd_word(C, o, FNF_WINDOW_TOOLBARHEIGHT);
      // The call converts its arguments in place, so it gets these locals and not the object's
      // fields, which stay in layout units.
      FN_WndToolbarSetFloatPos(tb, id, &x, &y, &w, &h);
      break;
    }
    default: break;
  }
}

// The application's fields reach the toolbars of every MDI frame.
void application_field(obThis* C, OB_OBJECT* application, uint32_t field) {
  int32_t count = 0;
  HWND* frames = FN_WndListOfKind(C, FN_WND_MDI, &count);
  for (int32_t i = 0; i < count; ++i) {
    // A frame without a toolbar manager is passed over, and the others still get the change.
    FN_TOOLBAR* tb = FN_WndToolbarManager(frames[i]);
    if (!tb) continue;
    switch (field) {
      case FN_TB_APP_TEXT: {
        const bool on = fn_rd_flag(C, application, field);
        // The mode is reduced to true or false before the comparison, and a frame already in the
        // wanted mode is not switched again.
        if ((FN_ToolBarTextMode(tb) != 0) != on) FN_ToolBarShowText(tb, on);
        break;
      }
      case FN_TB_APP_TIPS: {
        const bool on = fn_rd_flag(C, application, field);
        if ((FN_ToolBarTipsMode(tb) != 0) != on) FN_ToolBarShowTips(tb, on);
        break;
      }
      case FN_TB_APP_FRAME_TITLE:
      case FN_TB_APP_SHEET_TITLE:
        // The last argument picks the set of toolbars: true for the frame's own, false for those
        // of the sheets.
        FN_WndToolbarSetTitle(tb, fn_rd_text(C, application, field), field == FN_TB_APP_FRAME_TITLE);
        break;
      default: break;
    }
  }
  // The frame list belongs to the caller and goes back to the object manager's pool.
  if (frames) kvstg_fee(ob_pool(C), frames);
}

// The class id decides what target points to: a control record for a window, a menu item record
// for a menu, the object itself for the application. A caller must pass a matching pair, as the
// casts check nothing.
void OBAPI assigned(obThis* C, uint32_t class_id, void* target, uint32_t field) {
  if (!target) return;
  switch (class_id) {
    case KV_SYSCLASS_WINDOW: window_field(C, (FN_CTLDATA*)target, field); break;
    case KV_SYSCLASS_MENU: FN_ToolItemMenuChanged(C, (const FN_MENUITEM*)target, field); break;
    case KV_SYSCLASS_APPLICATION: application_field(C, (OB_OBJECT*)target, field); break;
    default: break;
  }
}

// The button taken out of its group into the window's group of the bar
// index (made when missing); an emptied group ends.
void move_to_bar(FN_TOOLBAR* tb, FN_TOOLGROUP* g, FN_TOOLITEM* item, int32_t index) {
  // The index counts from 0 here, so a bar index field of 2 arrives as 1. The owner must be a
  // window, whose slots hold the group ids.
  FN_CTLDATA* rec = FN_CtlFromWnd(g->owner);
  FN_WNDDATA* data = rec && rec->class_id == FN_CLASS_WINDOW ? fn_wnd_data(rec) : nullptr;
  if (!data) return;
  if (!data->toolbar_groups[index]) FN_WndToolbarCreateGroup(tb, rec, (uint16_t)index);
  // The target group is looked up before the item leaves its old list, so a group that could not
  // be made leaves the button where it was.
  FN_TOOLGROUP* to = FN_ToolGroupOf(tb, data->toolbar_groups[index]);
  if (!to) return;
  for (void* at = shlist_get_first(g->items); at; at = shlist_get_next(g->items))
    if (at == item) {
      // shlist_remove takes no item: it works on the list's current position, which the walk has
      // just brought to this one.
      shlist_remove(g->items);
      break;
    }
  shlist_insert(to->items, item);
  reorder(tb, to);
  FN_ToolBarSizeFloat(tb, to->id);
  // Sorting comes before counting because a spacer that stood before the moved button would
  // otherwise keep the list from being empty.
  FN_ToolbarSortItems(tb, g, 1);
  if (shlist_get_count(g->items) == 0)
    FN_WndToolbarPrune(tb->runtime, g->owner);
  else
    reorder(tb, g);
  // After the prune the old group may be gone, so from here on only the manager is used.
  FN_ToolBarRelayout(tb);
}

}  // namespace

void fn_tb_attr_install(void) { fn_attr_toolbar_hook = assigned; }
void fn_tb_attr_remove(void) { fn_attr_toolbar_hook = nullptr; }

// The new value is already in the menu item's object and is read from there. Each case copies it
// into the button and redraws no more than the change calls for.
void fn_tb_item_field(obThis* C, FN_TOOLBAR* tb, FN_TOOLGROUP* g, FN_TOOLITEM* item, uint32_t field) {
  OB_OBJECT* o = item->menu_item;
  switch (field) {
    case FNF_MENU_TOOLBARITEMVISIBLE: {
      const int32_t visible = fn_rd_flag(C, o, field) ? 1 : 0;
      if (visible == item->visible) return;
      item->visible = visible;
      reorder(tb, g);
      return;
    }
    case FNF_MENU_TOOLBARITEMNAME:
      fn_tb_load_pictures(C, item, g->owner);
      repaint(tb, g, item);
      return;
    case FNF_MENU_TOOLBARITEMDOWNNAME:
      fn_tb_load_pictures(C, item, g->owner);
      if (item->state == FN_TIS_DOWN) repaint(tb, g, item);
      return;
    case FNF_MENU_TOOLBARITEMTEXT: {
      const char* text = fn_rd_text(C, o, field);
      // The button owns its copy of the text, so the old one is freed before the new one is made.
      // A null text is stored as an empty string.
      kvstg_fee(tb->pool, item->text);
      item->text = kvstg_strdup(tb->pool, text ? text : "", tb->sub);
      // The text shows under the picture only in text mode.
      fn_tb_update_tip(tb, g, item);
      if (FN_ToolBarTextMode(tb)) reorder(tb, g);
      return;
    }
    case FNF_MENU_TOOLBARITEMORDER:
    case FNF_MENU_TOOLBARITEMSPACE: {
      const uint16_t value = (uint16_t)fn_rd_word(C, o, field);
      (field == FNF_MENU_TOOLBARITEMORDER ? item->order : item->space) = value;
      // A hidden button just stores the number; the sort that runs when it is shown picks it up.
      if (item->visible) reorder(tb, g);
      return;
    }
    case FNF_MENU_TOOLBARITEMDOWN:
      // Just the down bit changes, so a checked button stays checked.
      item->state = (uint16_t)(fn_rd_flag(C, o, field) ? item->state | FN_TIS_DOWN : item->state & ~FN_TIS_DOWN);
      repaint(tb, g, item);
      return;
    case FNF_MENU_TOOLBARITEMBARINDEX: {
      // An index out of range is put back.
      const int32_t index = (int16_t)fn_rd_word(C, o, field) - 1;
      // The field counts from 1 and index from 0. In the first toolbar a value of 0 gives -1, and
      // the field is set to 0 + 1 = 1 again.
      if (index < 0 || index >= FN_TB_BARS)
        fn_tb_set_field(C, o, field, g->bar_index + 1u);
      else if (index != g->bar_index)
        move_to_bar(tb, g, item, index);
      return;
    }
    case FNF_MENUCASCADE_DROPDOWN: {
      if (item->kind != FN_TI_DROPDOWN) return;
      const bool on = fn_rd_flag(C, o, field);
      // A nonzero current_command marks the item as linked to its choices, so assigning the value
      // it already has does nothing.
      if (!on && item->current_command) {
        item->visible = 0;
        FN_ToolItemUnlinkDropDown(C, g, item);
        reorder(tb, g);
      } else if (on && !item->current_command) {
        // Visibility comes from the item's own field, so a cascade set to hidden stays hidden when
        // its dropdown is switched on.
        item->visible = fn_rd_flag(C, o, FNF_MENU_TOOLBARITEMVISIBLE);
        FN_ToolItemLinkDropDown(C, g, item, o);
        reorder(tb, g);
      }
      return;
    }
    case FNF_MENUCASCADE_CURRENTITEM: {
      if (item->kind != FN_TI_DROPDOWN) return;
      OT_DATA_NODE value{};
      ob_get_field(C, o, field, &value);
      const OB_OBJECT* wanted = value.flags & OT_FLAG_NULL ? nullptr : (const OB_OBJECT*)(uintptr_t)value.value;
      FN_TOOLITEM* choice = nullptr;
      // The parent is compared as well as the menu item, so a plain button of the same toolbar or
      // a choice of another cascade does not match. A null reference matches nothing.
      for (FN_TOOLITEM* at : ListItems<FN_TOOLITEM>(g->items))
        if (wanted && at->menu_item == wanted && at->dropdown_parent == item) choice = at;
      if (choice)
        FN_ToolItemSetItem(tb, g->owner, item->command, choice->command, nullptr);
      else  // not one of its choices: the field names the current one again
        ob_set_obinst_field(C, o, field, item->current_choice ? item->current_choice->menu_item : nullptr);
      return;
    }
    default: return;
  }
}

void OBAPI FN_WndToolbarSetTitle(FN_TOOLBAR* tb, const char* title, int32_t frame) {
  const uint16_t set_id = frame ? FN_TB_SET_FRAME : FN_TB_SET_SHEET;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
    if (g->set_id == set_id) FN_ToolGroupSetCaption(tb, g->id, title);
}

void OBAPI FN_WndToolbarSetFloatPos(FN_TOOLBAR* tb, uint16_t id, int32_t* x, int32_t* y, int32_t* width,
                                    int32_t* height) {
  *x = FN_ConvertUnits(*x, 3);
  *y = FN_ConvertUnits(*y, 4);
  *width = FN_ConvertUnits(*width, 3);
  *height = FN_ConvertUnits(*height, 4);
  // The four values have been converted to pixels by now, even when the id names no group, so the
  // caller gets pixels back in either case.
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id);
  if (!g) return;
  FN_TOOLBARDEF* d = g->bar;
  // A toolbar that is docked or hidden has no floating window to move, so its rectangle is stored
  // directly for the next time it floats.
  if (g->window && d->visible && d->alignment == FN_TB_FLOATING) {
    // The floating window's move stores the rectangle.
    SetWindowPos(g->window, nullptr, *x, *y, *width, *height, SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  d->float_x = *x;
  d->float_y = *y;
  d->float_width = *width;
  d->float_height = *height;
}
