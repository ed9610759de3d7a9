// The regeneration's working records: the compute list whose expressions
// are parsed and bound at the end, the cloning of model objects into the
// displayed control, and the reference renamer of one column group.
#ifndef KV_PERSIST_CROSSTAB_REGEN_LOCAL_H
#define KV_PERSIST_CROSSTAB_REGEN_LOCAL_H

#include <stdint.h>

#include <vector>

#include "core/api/rzexpr.h"
#include "core/api/rzinstance.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzstatement.h"
#include "kvstg.h"
#include "shlist.h"
#include "xtab_local.h"

// A compute clone whose expression is set at the end of a regeneration:
// the text is parsed as a statement of the kind when there is one, else
// the expression is taken.
typedef struct RZ_CROSSTAB_COMPUTE {
  RZ_OBJECT* clone;
  char* text;
  RZ_STATEMENT* expression;
  uint16_t kind;
} RZ_CROSSTAB_COMPUTE;

typedef std::vector<RZ_CROSSTAB_COMPUTE> RZ_CROSSTAB_COMPUTES;

namespace rzxtab {

// A tree node that refers to a column by its number; one that refers to a
// computed field by its name (the name's pointer at +4).
inline bool is_column_ref(const void* node) {
  const uint16_t op = *static_cast<const uint16_t*>(node);
  return op >= RZX_COL_NUM && op <= RZX_COL_DATETIME;
}
inline bool is_name_ref(const void* node) {
  const uint16_t op = *static_cast<const uint16_t*>(node);
  return op >= RZX_CREF_NUM && op <= RZX_CREF_TIME;
}

// The parts of a model's grid columns in the order a regeneration clones
// them: the row part once, the value columns, dependent computes and
// computes of crosstab functions per column group, the trailing part once.
enum Part { kRow, kValueColumn, kDependent, kFunction, kTrailing };

struct ModelEntry {
  RZ_OBJECT* object;
  int16_t gridColumn;
  uint16_t kind;
  uint16_t level;
  uint16_t clones;
  std::vector<uint16_t> spans;
  uint32_t rebind;
  Part part;
  std::vector<RZ_OBJECT*> stacked;
};
typedef std::vector<ModelEntry> ModelEntries;

}  // namespace rzxtab

// One clone of the renamer's column group with the references its
// expressions hold.
typedef struct RZ_REF_RENAME_ENTRY {
  uint32_t closed;
  uint32_t index;
  RZ_OBJECT* object;
  const char* modelName;
  const char* ownName;
  uint32_t modelColumn;
  uint32_t cloneColumn;
  RZ_STATEMENT* substitute1;
  RZ_STATEMENT* substitute2;
  RZ_EXPR_COLLECTOR columns;
  RZ_EXPR_COLLECTOR names;
} RZ_REF_RENAME_ENTRY;

typedef struct RZ_REF_RENAMER {
  RZ_INSTANCE* instance;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  RZ_REF_RENAME_ENTRY* entries;
  uint32_t capacity;
  uint32_t count;
} RZ_REF_RENAMER;

extern "C" {

// Cloning. The placed clones answer null when the model object's band has
// no counterpart in the control.
RZ_OBJECT* rzCloneColumn(RZ_INSTANCE* instance, RZ_OBJECT* model, RZ_OBJECT* anchor, RZ_OBJECT* first,
                         RZ_CROSSTAB_DEF* record, uint16_t column, int renaming);
RZ_OBJECT* rzCloneCompute(RZ_INSTANCE* instance, RZ_OBJECT* model, RZ_OBJECT* anchor, RZ_OBJECT* first,
                          RZ_CROSSTAB_DEF* record, const char* name, int number, int renaming);
RZ_OBJECT* rzCloneText(RZ_INSTANCE* instance, RZ_OBJECT* model, RZ_OBJECT* anchor, RZ_OBJECT* counterpart,
                       const char* label, int group);
RZ_OBJECT* rzCloneObject(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, RZ_CROSSTAB_COMPUTES* computes,
                         RZ_OBJECT* model, int group);
void rzCloneCommonSlots(RZ_INSTANCE* instance, RZ_OBJECT* clone, RZ_OBJECT* model, RZ_OBJECT* counterpart);
RZ_BAND* rzCloneTargetBand(RZ_INSTANCE* instance, RZ_OBJECT* model);
void rzCloneSortKeys(RZ_INSTANCE* instance);
RZ_BAND* rzCloneBand(RZ_INSTANCE* instance, const RZ_BAND* model);
void rzCloneHeaderBands(RZ_INSTANCE* instance);
void rzCloneGroups(RZ_INSTANCE* instance);
// A heading: a copy of the model text in the band of the same instance,
// showing the text (a constant).
RZ_OBJECT* rzCrosstabHeadingText(RZ_INSTANCE* instance, RZ_OBJECT* model, RZ_BAND* band, const char* text);
// Records the model link of the clone and enters it in its model's clone
// list.
void rzCloneRegister(RZ_INSTANCE* instance, RZ_OBJECT* clone, RZ_OBJECT* model);
// The object's name made unique among the control's names so far: base
// when number is 0 and base is free, else "%s_%d" from number upwards.
char* rzCrosstabUniqueName(RZ_INSTANCE* instance, const char* base, int number);

// The shared mark of the statement kinds that have one (integer, text,
// format, pointer); null for the others.
uint16_t* rzStatementSharedMark(RZ_STATEMENT* statement);
// A deep copy of a statement in the instance's pool; a constant the tree
// copy refuses (a default) is copied field by field.
RZ_STATEMENT* rzCloneStatement(RZ_INSTANCE* instance, const RZ_STATEMENT* statement);

// Renaming.
void rzRenamerInit(RZ_REF_RENAMER* renamer, RZ_INSTANCE* instance, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
void rzRenamerAdd(RZ_REF_RENAMER* renamer, RZ_OBJECT* clone, RZ_STATEMENT* substitute1, RZ_STATEMENT* substitute2);
void rzRenamerFree(RZ_REF_RENAMER* renamer);
uint32_t rzRenameRefCount(const RZ_REF_RENAME_ENTRY* entry);

// Generated objects: in a copied expression, every reference to the model
// column by its number turned to the generated column's number; every
// reference by name to the model object's name given the generated
// object's name.
void rzGobRetargetColumns(RZ_INSTANCE* instance, RZ_STATEMENT* statement, uint16_t model_column, uint16_t column);
void rzGobRetargetNames(RZ_INSTANCE* instance, RZ_STATEMENT* statement, const char* model_name, const char* name);

// Cleanup.
void rzFreeAggregateRegistries(RZ_INSTANCE* instance);

// Regeneration.
// The expression of a compute object; null for other kinds.
RZ_STATEMENT* rzCrosstabComputeExpression(RZ_OBJECT* object);
// The control's object-name hash made anew from every named object.
void rzCrosstabRebuildNames(RZ_INSTANCE* instance);
void rzCrosstabPrepareModel(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record);
void rzCrosstabLoadDynamic(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record);
char* rzCrosstabColumnLabel(RZ_CROSSTAB_DEF* record, RZ_INSTANCE* instance, int16_t column, int16_t level);
char* rzCrosstabSubstituteLabel(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, RZ_OBJECT* compute, const char* label);
void rzCrosstabShiftColumnRefs(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, RZ_STATEMENT* expression,
                               int16_t lastColumn);
uint16_t rzCrosstabFunctionLevel(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, SH_LIST* nodes, RZ_OBJECT* object);
void rzCrosstabEscapeData(RZ_CROSSTAB_DEF* record);
// The record's cell r of the level into row r, column c of the installed
// store, nulls by the level's type loaded as nulls; the record's cell is
// freed after it is copied when release is set.
void rzCrosstabLoadCell(RZ_INSTANCE* instance, RZ_CROSSTAB_DEF* record, RZ_CROSSTAB_LEVEL* level, int32_t row,
                        int16_t column, int release);

}  // extern "C"

#endif
