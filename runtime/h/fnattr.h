/* Attribute updates: after a script writes a field of an object, the window
 * layer brings the object's live window in line with the new value through
 * the class's attribute map (generated from attrmaps.table) and its shared
 * appliers. */
#ifndef KV_FNATTR_H
#define KV_FNATTR_H

#include <stdint.h>

#include "fnctldata.h"
#include "fnattr_appliers.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One row of a class's map: the assigned field, its applier (FN_ATTR_*)
 * and the applier's arguments. */
typedef struct FN_ATTRROW {
  uint32_t field;
  uint32_t applier;
  int32_t args[3];
} FN_ATTRROW;

/* A class's entry of the dispatch table: the kind of handler
 * (FN_ATTRKIND_*), its rows sorted by field, and the rows of a map that
 * runs first (an edit mask runs the multi-line edit's). */
typedef struct FN_ATTRCLASS {
  uint32_t class_id;
  uint32_t kind;
  const FN_ATTRROW* rows;
  uint32_t count;
  const FN_ATTRROW* first_rows;
  uint32_t first_count;
} FN_ATTRCLASS;

/* The class's entry, null for a class whose assignments change only the
 * object. */
const FN_ATTRCLASS* fn_attr_class(uint32_t class_id);

/* The window layer's updates after a write into a field (all classes) or an
 * element of an array field; both answer 1. Installed at library attach. */
int32_t OBAPI fn_attr_field_update(struct obThis* C, void* instance, uint32_t field, uint32_t index);
int32_t OBAPI fn_attr_item_update(struct obThis* C, void* instance, uint32_t field, uint32_t index);
void fn_attr_install(void);
void fn_attr_remove(void);

/* The shared appliers, each for a record with a window. */
void OBAPI FN_UpdVisible(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdGeometry(struct obThis* C, FN_CTLDATA* rec, uint32_t first);
void OBAPI FN_UpdTabOrder(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdBringToTop(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdTextColor(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdEnabled(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdText(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdCheck(struct obThis* C, FN_CTLDATA* rec, uint32_t field, int32_t third_state);
void OBAPI FN_UpdLimit(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void OBAPI FN_UpdCancel(struct obThis* C, HWND window);
void OBAPI FN_UpdDefault(struct obThis* C, FN_CTLDATA* rec);
/* Raises runtime error 20526 naming the class and the field. */
void OBAPI FN_UpdNotSupported(struct obThis* C, struct OB_OBJECT* instance, uint32_t field);

/* The window's own steps: geometry of one of its four fields, its state,
 * and the removal of its menu (any other menu assignment is refused). */
void fn_attr_window_visible(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_attr_window_geometry(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_attr_window_state(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_attr_window_menuname(struct obThis* C, FN_CTLDATA* rec, uint32_t field);

#ifdef __cplusplus
}
#endif

#endif
