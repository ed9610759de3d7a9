// A user object's own attribute steps: a visual one may be the page of a
// tab, whose visibility, enabled state, text and tab look are the tab's; an
// external one shows its text in its own window.
#include "shell/api/fnactive.h"
#include "fnattr.h"
#include "fnrecreate.h"
#include "shell/views/fntab_local.h"
#include "rd_local.h"

namespace {

enum { kVisual = 0, kExternal = 1 };

void set_style_bit(FN_CTLDATA* rec, uint32_t bit, bool on) { rec->style = on ? rec->style | bit : rec->style & ~bit; }

}  // namespace

// A tab page's record takes the change, then its tab item shows it.
void fn_attr_user_object(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  auto* data = static_cast<FN_USEROBJECTDATA*>(rec->class_data);
  if (!data) return;
  OB_OBJECT* o = rec->object;
  const bool page = data->object_type == kVisual && fn_is_page(rec);
  switch (field) {
    case FNF_GRAPHICOBJECT_VISIBLE:
      if (!page) {
        FN_UpdVisible(C, rec, field);
        return;
      }
      set_style_bit(rec, WS_VISIBLE, fn_rd_flag(C, o, field));
      FN_TabUpdatePage(C, rec, field);
      return;
    case FNF_USEROBJECT_ENABLED:
      if (page) set_style_bit(rec, WS_DISABLED, !fn_rd_flag(C, o, field));
      FN_UpdEnabled(C, rec, field);
      if (page) FN_TabUpdatePage(C, rec, field);
      return;
    case FNF_USEROBJECT_TEXT:
      if (data->object_type != kVisual) {
        FN_UpdText(C, rec, field);
      } else if (page) {
        rec->text = (char*)fn_rd_text(C, o, field);
        FN_TabUpdatePage(C, rec, field);
      }
      return;
    // An external object's window class, library and style are fixed when
    // it is made.
    case FNF_USEROBJECT_CLASSNAME:
    case FNF_USEROBJECT_LIBRARYNAME:
    case FNF_USEROBJECT_STYLE:
      if (data->object_type == kExternal) FN_CtlRebuild(C, rec);
      return;
    case FNF_USEROBJECT_UNITSPERLINE:
    case FNF_USEROBJECT_LINESPERPAGE:
    case FNF_USEROBJECT_UNITSPERCOLUMN:
    case FNF_USEROBJECT_COLUMNSPERPAGE:
      if (data->object_type == kVisual) fn_attr_scroll_units(C, rec);
      return;
    default:
      break;
  }
  // The rest is the look of a tab page's tab.
  if (!page) return;
  if (field == FNF_USEROBJECT_TABTEXTCOLOR) {
    data->tab_text_colour = fn_rd_word(C, o, field);
  } else if (field == FNF_USEROBJECT_TABBACKCOLOR) {
    data->tab_back_colour = fn_rd_word(C, o, field);
  } else if (field == FNF_USEROBJECT_PICTURENAME) {
    data->picture_mask_colour = fn_rd_word(C, o, FNF_USEROBJECT_PICTUREMASKCOLOR);
    data->picture_name = fn_rd_text(C, o, field);
  } else if (field == FNF_USEROBJECT_KORVTIPTEXT) {
    data->tip_text = fn_rd_text(C, o, field);
  } else {
    return;
  }
  FN_TabUpdatePage(C, rec, field);
}
