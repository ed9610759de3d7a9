// The window layer's updates after a field write: the class's entry of the
// dispatch table names the map whose row for the field runs an applier on
// the object's control record.
#include "fnactive.h"
#include "fnattr.h"
#include "fndrawobj.h"
#include "fnrecreate.h"
#include "fnrtctx.h"
#include "obfield.h"
#include "obinst.h"
#include "rthooks.h"

namespace {

const FN_ATTRROW* row_of(const FN_ATTRROW* rows, uint32_t count, uint32_t field) {
  uint32_t lo = 0, hi = count;
  while (lo < hi) {
    const uint32_t mid = (lo + hi) / 2;
    if (rows[mid].field == field) return &rows[mid];
    if (rows[mid].field < field) lo = mid + 1; else hi = mid;
  }
  return nullptr;
}

void apply(obThis* C, FN_CTLDATA* rec, const FN_ATTRROW* row) {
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
    case FN_ATTR_ACCELERATOR: rec->accelerator = (uint32_t)ob_get_int_field(C, rec->object, f); break;
    case FN_ATTR_CANCEL: FN_UpdCancel(C, rec->window); break;
    case FN_ATTR_DEFAULT: FN_UpdDefault(C, rec); break;
    case FN_ATTR_NOTSUPPORTED: FN_UpdNotSupported(C, rec->object, f); break;
    case FN_ATTR_WNDVISIBLE: fn_attr_window_visible(C, rec, f); break;
    case FN_ATTR_WNDGEOMETRY: fn_attr_window_geometry(C, rec, f); break;
    case FN_ATTR_WINDOWSTATE: fn_attr_window_state(C, rec, f); break;
    case FN_ATTR_MENUNAME: fn_attr_window_menuname(C, rec, f); break;
    case FN_ATTR_REBUILD: FN_CtlRebuild(C, rec); break;
    case FN_ATTR_DRAWVISIBLE: fn_drawobj_update_visible(C, rec, f); break;
    case FN_ATTR_DRAWPOSITION: fn_drawobj_update_position(C, rec, f); break;
    case FN_ATTR_DRAWSIZE: fn_drawobj_update_size(C, rec, f); break;
    case FN_ATTR_DRAWLOOK: fn_drawobj_update_look(C, rec, f); break;
    default: break;
  }
}

const RT_FIELD_UPDATE_HOOKS kHooks = {fn_attr_field_update, fn_attr_item_update};

// The record of a live control whose assignments its class maps, or null.
FN_CTLDATA* mapped_record(obThis* C, void* instance, const FN_ATTRCLASS** cls) {
  // Before an application object exists no window shows object fields.
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!rt || !rt->active || !instance) return nullptr;
  OB_OBJECT* object = static_cast<OB_OBJECT*>(instance);
  *cls = fn_attr_class(ob_get_obinst_system_class(C, object) & 0xFFFF);
  // UNFINISHED: the menu, graph part and non-visual object handlers.
  if (!*cls || (*cls)->kind != FN_ATTRKIND_CONTROL) return nullptr;
  FN_CTLDATA* rec = FN_CtlFromObj(C, object);
  return rec && rec->window ? rec : nullptr;
}

// The field's row of the map the class runs first, unless the class maps
// the field itself, then its own row.
void apply_field(obThis* C, FN_CTLDATA* rec, const FN_ATTRCLASS* cls, uint32_t field) {
  const FN_ATTRROW* own = row_of(cls->rows, cls->count, field);
  if (!own) apply(C, rec, row_of(cls->first_rows, cls->first_count, field));
  apply(C, rec, own);
}

}  // namespace

int32_t OBAPI fn_attr_field_update(obThis* C, void* instance, uint32_t field, uint32_t) {
  const FN_ATTRCLASS* cls = nullptr;
  if (FN_CTLDATA* rec = mapped_record(C, instance, &cls)) apply_field(C, rec, cls, field);
  return 1;
}

// An element of an array field written: list boxes and multi-line edits
// run their map for the field (a tab stop rebuilds the control); an
// element of any other class's array changes only the object.
int32_t OBAPI fn_attr_item_update(obThis* C, void* instance, uint32_t field, uint32_t) {
  const FN_ATTRCLASS* cls = nullptr;
  FN_CTLDATA* rec = mapped_record(C, instance, &cls);
  if (rec && (rec->class_id == KV_SYSCLASS_LISTBOX || rec->class_id == KV_SYSCLASS_PICTURELISTBOX ||
              rec->class_id == KV_SYSCLASS_MULTILINEEDIT))
    apply_field(C, rec, cls, field);
  return 1;
}

void fn_attr_install(void) { rt_set_field_update_hooks(&kHooks); }
void fn_attr_remove(void) { rt_set_field_update_hooks(nullptr); }
