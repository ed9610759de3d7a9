// The test stand-in of the component services library "comsvcs.dll": a
// process that has it loaded runs under a transaction server of the MTS
// kind. Its GetObjectContext hands out one object context whose
// transaction votes are counted and whose CreateInstance makes in-process
// objects through the class store (counted too); a switch makes
// GetObjectContext answer no context.
#pragma once

#include "objbase.h"

// The counts of the context's operations.
typedef struct KVTESTCOMSVCS_COUNTS {
  LONG created;   // CreateInstance calls that made an object
  LONG complete;  // SetComplete
  LONG abort;     // SetAbort
  LONG enable;    // EnableCommit
  LONG disable;   // DisableCommit
} KVTESTCOMSVCS_COUNTS;

// Exported besides GetObjectContext.
typedef void(WINAPI* KvTestComsvcsCountsFn)(KVTESTCOMSVCS_COUNTS* out);
#define KVTESTCOMSVCS_COUNTS_NAME "KvTestComsvcs_Counts"
// 0: GetObjectContext answers E_FAIL and no context; else the context.
typedef void(WINAPI* KvTestComsvcsOfferFn)(BOOL offer);
#define KVTESTCOMSVCS_OFFER_NAME "KvTestComsvcs_Offer"
