// What the readers and writers of data through dotted paths share: the
// rows and columns a node addresses, the frame every one of them runs in,
// and the conversions between items and the runtime's values.
#ifndef KV_ENGINE_DOTDATA_LOCAL_H
#define KV_ENGINE_DOTDATA_LOCAL_H

#include <stdint.h>

#include "api/api/rzstorage.h"
#include "core/api/rzinstance.h"
#include "kvobinst.h"
#include "rows/api/rzrowstore.h"

struct OB_NARRAY;

namespace rzdot {

// The buffer and the kind of values a node's flags choose.
struct Target {
  RZ_INSTANCE* in = nullptr;
  RZ_ROW_STORE* store = nullptr;
  RZ_BUFFER buffer = RZ_PRIMARY;
  bool original = false; // the values as retrieved
  bool selected = false; // only the selected rows of the primary buffer
};

// The frame of one read or write: the instance whose rows are meant (the
// share owner's, a nested child's), query mode off and the nested-child
// bit clear for the time of the work, everything put back when it ends.
class Frame {
 public:
  // selectedReader: the selected-rows reader switches into a nested child
  // whatever the node's own instance is.
  // The record is the caller's and outlives the frame.
  Frame(RZ_INSTANCE* in, const RzObjectStorage* record, bool selectedReader = false);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  // The instance to work on; null when it could not be reached (-4).
  RZ_INSTANCE* in() const { return work_; }
  // Whether the rows worked on are a nested child's (stored back after a
  // write).
  bool nested() const { return (nestedBits_ & RZ_SF2_NESTED) != 0; }
  // A nested child's written rows back into its parent row: the node's
  // own parent row, or the first one the frame bound it to.
  void storeBack(const RzObjectStorage& record) const;

 private:
  const RzObjectStorage* record_;
  RZ_INSTANCE* work_ = nullptr;
  RZ_INSTANCE* entered_ = nullptr; // switched into here, left at the end
  uint32_t nestedBits_ = 0;
  bool ownNested_ = false;
  bool queryOff_ = false;
};

// The target the record's flags choose on the instance.
Target targetOf(RZ_INSTANCE* in, const RzObjectStorage& record);
// The row count of the target's buffer (the primary buffer for selected
// rows), and its rows.
int64_t rowCount(const Target& t);
RZ_ROW** rows(const Target& t);
// The last table column.
inline uint16_t lastColumn(const RZ_ROW_STORE* store) {
  return static_cast<uint16_t>(store->cellCount > 0 ? store->cellCount - 1 : 0);
}
// Whether a blob column lies between the two columns (both included).
bool blobInRange(const RZ_ROW_STORE* store, uint16_t first, uint16_t last);
// Whether the 0-based row of the primary buffer is selected at the
// control's current level.
bool rowSelected(const RZ_ROW_STORE* store, int32_t row);
// The column a column node stands for: its object's column, else its
// table column.
uint16_t nodeColumn(const RzObjectStorage& record);

// The runtime value of one item (row 0-based) for a range read: a copy in
// the session's pool, whatever the storage.
OT_DATA_NODE cellValue(struct obThis* C, const Target& t, int32_t row, uint16_t column);
// The value of one item read through the item functions as the result of
// the call (copied into the session's pool). 0 or a result code.
int32_t itemRead(struct obThis* C, const Target& t, uint32_t row, uint16_t column);

// A one-dimensional array of type any (lower bound 1) of count items,
// owning its items' data. Null when no memory is left.
struct OB_NARRAY* newArray(struct obThis* C, uint32_t count);
// An array value item holding the array (a null any for none).
OT_DATA_NODE arrayValue(struct OB_NARRAY* array);

// Rows of the target from firstRow to lastRow (0-based) made to exist for
// a write of the columns given: -6 when they cannot all be made (before
// anything is written), else 0.
int32_t rowsEnsure(const Target& t, int64_t firstRow, int64_t lastRow, uint16_t columns);

// One value into one item (row 0-based). 0 or a result code.
int32_t itemAssign(struct obThis* C, const Target& t, int32_t row, uint16_t column, const OT_DATA_NODE* value);
// One structure into one row from the record's first column.
int32_t structAssign(struct obThis* C, const Target& t, const RzObjectStorage& record, int32_t row,
                     const OT_DATA_NODE* value);
// An array into the record's range.
int32_t arrayAssign(struct obThis* C, const Target& t, RzObjectStorage& record, const OT_DATA_NODE* value);

// Value kinds of an item as the writers tell them apart.
bool isArray(const OT_DATA_NODE* value);
bool isObject(const OT_DATA_NODE* value);

// What follows a successful write of the record's range: recomputation,
// repaint and the current row. rows: rows were added.
void afterDataWrite(RZ_INSTANCE* in, const Frame& frame, const Target& t, const RzObjectStorage& record,
                    bool single, bool currentRule);
void afterColumnWrite(RZ_INSTANCE* in, const Frame& frame, const Target& t, const RzObjectStorage& record,
                      bool rowsAdded);

}  // namespace rzdot

#endif
