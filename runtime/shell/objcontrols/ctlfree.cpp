// The end of a control record's resources: its display resources, its
// window class name and its per-class attribute and run-time records. The
// record itself is freed by its owner.
// (List views destroy their own image lists; a tree view's go with its
// extra data below.)
// UNFINISHED: an external user object's library (run-time word 0) stays
// loaded: the window class it registered outlives the window, and unloading
// the library would leave that class pointing into freed code.
#include "shell/api/fnactive.h"
#include "shell/api/fndde.h"
#include "fnctlclass.h"
#include "shell/ownerdraw/fnowner.h"
#include "shell/views/fntreeview_local.h"
#include "core/api/obmgr.h"
#include "shell/attributes/rd_local.h"

namespace {

void fee(obThis* C, void* block) { kvstg_fee(ob_pool(C), block); }

void free_pictures(obThis* C, FN_ITEMPICTURES* pictures) {
  fee(C, pictures->indexes);
  fn_rd_free_list(C, pictures->names);
}

void free_lists(obThis* C, const FN_CTLDATA* rec) {
  void* d = rec->class_data;
  switch (rec->class_id) {
    case KV_SYSCLASS_DROPDOWNLISTBOX:
    case KV_SYSCLASS_DROPDOWNPICTURELISTBOX: {
      auto* c = (FN_COMBODATA*)d;
      fn_rd_free_list(C, c->items);
      if (rec->class_id == KV_SYSCLASS_DROPDOWNPICTURELISTBOX) free_pictures(C, &c->pictures);
      break;
    }
    case KV_SYSCLASS_LISTBOX:
    case KV_SYSCLASS_PICTURELISTBOX: {
      auto* l = (FN_LISTDATA*)d;
      fee(C, l->tab_stops);
      fn_rd_free_list(C, l->items);
      if (rec->class_id == KV_SYSCLASS_PICTURELISTBOX) free_pictures(C, &l->pictures);
      break;
    }
    case KV_SYSCLASS_LISTVIEW: {
      auto* v = (FN_LISTVIEWDATA*)d;
      fn_rd_free_list(C, v->items);
      fee(C, v->picture_indexes);
      fn_rd_free_list(C, v->large.names);
      fn_rd_free_list(C, v->small.names);
      fn_rd_free_list(C, v->state.names);
      break;
    }
    case KV_SYSCLASS_MULTILINEEDIT:
    case KV_SYSCLASS_EDITMASK:
      fee(C, ((FN_MLEDATA*)d)->tab_stops);
      break;
    case KV_SYSCLASS_TREEVIEW: {
      auto* t = (FN_TREEVIEWDATA*)d;
      fn_tv_destroyed(C, t);
      fn_rd_free_list(C, t->pictures.names);
      fn_rd_free_list(C, t->state.names);
      break;
    }
    case KV_SYSCLASS_GRAPH: {
      // An axis the graph does not hold has an owned empty label.
      auto* g = (FN_GRAPHDATA*)d;
      const auto* words = (const uint32_t*)rec->runtime_data;
      FN_GRAXIS* axes[] = {&g->series, &g->category, &g->values};
      for (uint32_t k = 0; k < 3; ++k)
        if (!words || !words[3 + 3 * k]) fee(C, (void*)axes[k]->label);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void OBAPI FN_CtlFreeClassData(obThis* C, FN_CTLDATA* rec) {
  // A data store owns its text.
  if (rec->class_id == KV_SYSCLASS_DATASTORE) {
    fee(C, rec->text);
    rec->text = nullptr;
  }
  if (rec->class_data) free_lists(C, rec);
  fee(C, rec->class_data);
  fee(C, rec->runtime_data);
  fee(C, rec->class_name);
  rec->class_data = rec->runtime_data = nullptr;
  rec->class_name = nullptr;
}

void OBAPI FN_CtlFree(obThis* C, FN_CTLDATA* rec) {
  FN_DdeFreeRecords(C, rec);
  FN_OwnerFree(C, rec);
  FN_CtlResFree(C, rec);
  FN_CtlFreeClassData(C, rec);
}
