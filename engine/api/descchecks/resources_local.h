// The walk of a definition for the files and objects it refers to.
#pragma once

#include "core/api/rzinstance.h"
#include "kvstg.h"
#include "shlist.h"

namespace rzdescchecks {

// Appends to the list, as copies in the pool and sub-pool, the names the
// instance's definition refers to, in the order the walk meets them:
// picture files, drop-down child and nested report definitions (".rzo")
// and called script functions (".fun").
void collect_resources(RZ_INSTANCE* instance, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, SH_LIST* list);

}  // namespace rzdescchecks
