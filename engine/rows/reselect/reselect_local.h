// What the parts of the reselect share: the columns it reads.
#ifndef RZ_ROWS_RESELECT_LOCAL_H
#define RZ_ROWS_RESELECT_LOCAL_H

#include "rows/api/rzcolumn.h"

namespace reselect {

// A column the reselect reads, in table order: a timestamp, or an
// updatable stored column that is no blob and was not removed.
inline bool reads(const RZ_COLUMN& c) {
  if (c.flags & RZ_COL_NOT_WRITTEN) return false;
  if (c.type == RZ_TYPE_TIMESTAMP) return true;
  return (c.flags & RZ_COL_UPDATE) && !c.compute.text && c.type != RZ_TYPE_BLOB && c.type != RZ_TYPE_OLE;
}

}  // namespace reselect

#endif
