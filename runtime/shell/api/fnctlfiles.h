/* What a build's resource check reads of the window layer: the control
 * records of an object made without windows (the object's own and those of
 * its controls), and the files and report object each record names. */
#ifndef KV_FNCTLFILES_H
#define KV_FNCTLFILES_H

#include <stdint.h>

#include "shell/api/fnctldata.h"

#ifdef __cplusplus
extern "C" {
#endif

/* How a name a record carries is looked for. */
enum {
  FN_CTLFILE_FILE = 0,   /* a file that must exist */
  FN_CTLFILE_STOCK = 1,  /* a file, unless the name ends in "!" (a stock picture, icon or pointer) */
  FN_CTLFILE_REPORT = 2  /* the report object of a rowscriber or data store */
};

typedef struct FN_CTLFILE {
  const char* name; /* the field's text, valid while the record's object lives */
  uint32_t kind;    /* FN_CTLFILE_* */
} FN_CTLFILE;

/* The most names one record carries. */
#define FN_CTLFILES_MAX 5

/* The record of the object filled by the reader of its system class, with
 * the records of its controls as its children (recursively into tabs and
 * user objects) for windows and user objects; no windows are made. Null when
 * the object's own record cannot be filled; when one of its controls cannot
 * (a class without a reader), the record has no children, as the window
 * then opens with none. Freed with FN_CtlFreeAll. */
FN_CTLDATA* OBAPI FN_CtlReadTree(struct obThis* C, struct OB_OBJECT* object);
OBEXPORT void OBAPI FN_CtlFreeAll(struct obThis* C, FN_CTLDATA* first);

/* The non-empty names the record carries, in this order: a rowscriber's or
 * data store's report object and icon; a window's icon; a picture's picture;
 * a picture button's picture and disabled picture; then the pointer and the
 * drag icon every record has. Answers their number. */
uint32_t OBAPI FN_CtlFiles(const FN_CTLDATA* rec, FN_CTLFILE out[FN_CTLFILES_MAX]);

#ifdef __cplusplus
}
#endif

#endif
