// The outcomes the DBMS drivers write into the transaction block: success,
// no more rows, and the runtime library's own failure texts.
#ifndef KV_DRVOUTCOME_H
#define KV_DRVOUTCOME_H

#include "kvdbi.h"

namespace kvdrv {

// The runtime library's failure texts (its string table).
constexpr UINT kMsgNotSupported = 138, kMsgNotConnected = 139, kMsgNoStatement = 180, kMsgValueDoesNotFit = 181;

template <typename T>
T* ptr(DWORD w) {
  return (T*)(uintptr_t)w;
}

void ok(DBI_TRANSACTION* t);
void no_more_rows(DBI_TRANSACTION* t);
// Error 999 with the runtime library's string id as the message.
void own_failure(DBI_TRANSACTION* t, UINT id);

// The text after its leading blanks (spaces, tabs, CRs and LFs), as the
// statement cache keys it.
const char* trimmed(const char* sql);

}  // namespace kvdrv

#endif
