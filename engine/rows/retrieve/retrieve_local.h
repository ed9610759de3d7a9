// What the steps of a retrieval share: the end notification, the regrouping
// after rows arrived, the check after a call-out to the host and the wait
// cursor.
#ifndef RZ_ROWS_RETRIEVE_LOCAL_H
#define RZ_ROWS_RETRIEVE_LOCAL_H

#include "core/api/rzinstance.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rztrans.h"
#include "windows.h"

namespace rzretrieve {

inline bool nested_child(const RZ_INSTANCE* in) { return (in->state2 & RZ_SF2_NESTED) != 0; }

// After a call-out to the host (a notification, a box, the pump): when a
// handler destroyed the control the operation leaves through the recovery
// point the retrieval's entry armed.
inline void check_window(RZ_INSTANCE* in, HWND window) {
  if (window) rzRecoveryCheck(window, in, 1);
}

// RetrieveEnd with the primary and filter counts, unless rows are still
// pending or the control is a nested child; then the row-event flag of the
// retrieval ends.
void end_notify(RZ_INSTANCE* in);

// After rows arrived: filter, table aggregates, and, when anything depends
// on the rows' order or heights, groups and the layout. sorted says whether
// the table's sort keys count (they do after a whole retrieval, which
// sorts).
void regroup(RZ_INSTANCE* in, bool sorted);

// The control's own connection of a store without an attached
// transaction, released; the store's retrieval transaction cleared.
void release_own(RZ_INSTANCE* in);

// Cancels and disconnects the separate cursor connection of a retrieval by
// need, if there is one.
void drop_cursor_connection(RZ_ROW_STORE* store);

// The wait cursor while the object lives; the previous one comes back.
struct WaitCursor {
  HCURSOR previous;
  WaitCursor() : previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace rzretrieve

#endif
