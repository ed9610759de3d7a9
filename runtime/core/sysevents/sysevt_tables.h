/* The constant tables behind the system events. */
#ifndef KV_SYSEVT_TABLES_H
#define KV_SYSEVT_TABLES_H

#include <stdint.h>

#include "core/api/fnsysevt.h"
#include "shgrwblk.h"

#pragma pack(push, 1)
/* One declared argument. */
typedef struct SysEvtArg {
  uint16_t type;   /* value type code or system class id */
  uint32_t by_ref; /* 1 for a by-reference argument */
  const char* name;
} SysEvtArg;
#pragma pack(pop)
static_assert(sizeof(SysEvtArg) == 10, "argument record is 10 bytes");

/* An event's arguments: kSysEvtArgs[first] to kSysEvtArgs[first + count - 1]. */
typedef struct SysEvtDecl {
  uint32_t count;
  uint32_t first;
} SysEvtDecl;

extern const char* const kSysEvtNames[FN_SYSEVT_COUNT];
extern const SH_TEXT_VALUE kSysEvtSorted[FN_SYSEVT_COUNT];
extern const SysEvtArg kSysEvtArgs[];
extern const SysEvtDecl kSysEvtDecls[FN_SYSEVT_COUNT];
extern const uint16_t kSysEvtMsgMap[0x400];
extern const SysEvtCodeMap kSysEvtUserMaps[FN_SYSEVT_USER_MAPS];
extern const SysEvtCodeMap kSysEvtNotifyMaps[FN_SYSEVT_CONTROL_KINDS];

#endif
