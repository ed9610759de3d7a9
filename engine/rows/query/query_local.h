// What the query-mode files share.
#ifndef KV_ROWS_QUERY_LOCAL_H
#define KV_ROWS_QUERY_LOCAL_H

#include "core/api/rzinstance.h"

// Creates the criteria windows of a control's first entry into query mode:
// the criteria edit and the sort row's static, both edited through the
// engine's edit procedure, and a new sort-order list shown from the static
// with its three orders, the static showing the last ("none").
void rzQueryWindowsCreate(RZ_INSTANCE* instance);

#endif
