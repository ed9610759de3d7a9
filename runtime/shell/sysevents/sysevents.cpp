/* Names of the system events, the search by name and the declarations. */
#include "fnsysevt.h"
#include "sysevt_tables.h"

KVEXPORT int32_t KVAPI FN_SysEvtCount(void) { return FN_SYSEVT_COUNT; }

KVEXPORT const char* KVAPI FN_SysEvtName(uint32_t id) {
  return id < FN_SYSEVT_COUNT ? kSysEvtNames[id] : nullptr;
}

KVEXPORT int32_t KVAPI FN_SysEvtSrch(const char* name) {
  // The reserved id has an empty name: an empty name is no event.
  if (!name || !*name) return -1;
  return shBinSrchi(name, kSysEvtSorted, FN_SYSEVT_COUNT);
}

KVEXPORT int32_t KVAPI FN_LookupEventDecl(uint32_t id, uint32_t* count, uint16_t* type, uint32_t* by_ref,
                                          const char** name, uint32_t index) {
  const SysEvtDecl* decl = id < FN_SYSEVT_COUNT ? &kSysEvtDecls[id] : nullptr;
  if (index == FN_SYSEVT_WHOLE) {
    if (count) *count = decl ? decl->count : 0;
    if (type) *type = FN_SYSEVT_RESULT_TYPE;
    return 1;
  }
  // An argument the event does not have answers nothing rather than the
  // records of another event.
  const SysEvtArg* arg = decl && index < decl->count ? &kSysEvtArgs[decl->first + index] : nullptr;
  if (type) *type = arg ? arg->type : 0;
  if (by_ref) *by_ref = arg ? arg->by_ref : 0;
  if (name) *name = arg ? arg->name : nullptr;
  return 1;
}
