/* Declaring a group's pseudo-classes: the type-table entries that hold the
 * group's initialisation source ("_initsrc") and its global and shared
 * variable sources ("_globsrc", "_sharsrc"). */
#include <string.h>

#include "typedef_local.h"

namespace {

/* The descriptor kind of a pseudo-class name, 0 for any other name. */
uint32_t pseudo_kind(const char* name) {
  if (!name) return 0;
  if (strcmp(name, "_initsrc") == 0) return OB_DESC_INITSRC;
  if (strcmp(name, "_globsrc") == 0 || strcmp(name, "_sharsrc") == 0) return OB_DESC_VARSRC;
  return 0;
}

}  // namespace

OBEXPORT uint16_t OBAPI ob_pseudo_class_declare(obThis* ctx, OB_GROUP* group, const char* name) {
  const uint32_t kind = pseudo_kind(name);
  if (!kind) return OB_NO_CLASS;
  int status = 0;
  const uint16_t class_id =
      ob_type_declare_class(ctx, group, name, OB_KIND_APPL, kind, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
  if (class_id == OB_NO_CLASS || status != 0) return OB_NO_CLASS;
  /* A name the table holds already answers its entry only when that is the
   * same pseudo-class. */
  OB_GROUP* g = group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, class_id);
  return def && OB_TREC_KIND(def->record->flags) == kind ? class_id : (uint16_t)OB_NO_CLASS;
}
