// The frame every read and write of data through a dotted path runs in,
// and what a node's flags say of the rows it addresses.
#include "dotdata_local.h"

#include "api/api/rzdotted.h"

#include "core/api/rzobjects.h"
#include "present/api/rznested.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzquery.h"

namespace rzdot {

// work_ is set only as the last step, so an early return leaves a frame that the readers find
// empty through in() and that the destructor ignores.
Frame::Frame(RZ_INSTANCE* in, const RzObjectStorage* record, bool selectedReader) : record_(record) {
  if (!in || !in->row_store) return;
  RZ_INSTANCE* own = record ? record->instance : nullptr;
  ownNested_ = own && (own->state2 & RZ_SF2_NESTED);
  if (in->row_store->shareOwner) {
    // A sharing control's rows are its owner's.
    in = rzInstanceFromWindow(in->row_store->shareOwner);
    if (!in || !in->row_store) return;
  } else if ((in->state2 & RZ_SF2_NESTED) && (selectedReader || !ownNested_)) {
    // A nested child reached without its own node: bound to the first
    // parent row of its report object for the time of the work.
    if (rzNestedEnter(in) != 0) return;
    entered_ = in;
  }
  if (in->state1 & RZ_SF1_QUERY_MODE) {
    if (!rzQueryModeSet(in, 0)) {
      // The destructor does nothing while work_ is unset, so the parent row entered above has to
      // be left here.
      if (entered_) rzNestedLeave(entered_, 0);
      entered_ = nullptr;
      return;
    }
    queryOff_ = true;
  }
  // The nested flag is off while the work runs. Only bits that were set are kept, so the
  // destructor cannot mark a plain control as nested.
  nestedBits_ = in->state2 & RZ_SF2_NESTED;
  in->state2 &= ~RZ_SF2_NESTED;
  work_ = in;
}

Frame::~Frame() {
  // The work may have destroyed the instance, so this comes before any use of it. The rest undoes
  // the constructor in reverse: flag, query mode, parent row.
  if (!work_ || !rzInstanceIsLive(work_)) return;
  work_->state2 |= nestedBits_;
  if (queryOff_) rzQueryModeSet(work_, 0);
  if (entered_) {
    rzNestedLeave(entered_, 0);
  } else if (nestedBits_ && ownNested_) {
    // The caller's record must still exist here, as the frame holds only its address.
    RzObjectStorage node = *record_;
    rzNestedLeaveChain(&node);
  }
}

void Frame::storeBack(const RzObjectStorage& record) const {
  if (!work_ || !rzInstanceIsLive(work_)) return;
  if (ownNested_)
    rzNestedStoreBackRow(work_, static_cast<int32_t>(record.nestedRow));
  else
    rzNestedStoreBack(work_);
}

Target targetOf(RZ_INSTANCE* in, const RzObjectStorage& record) {
  Target t;
  t.in = in;
  t.store = in ? in->row_store : nullptr;
  // With both flags set, the delete buffer wins over the filter buffer.
  t.buffer = (record.flags & RZ_NODE_DELETE) ? RZ_DELETE : (record.flags & RZ_NODE_FILTER) ? RZ_FILTER : RZ_PRIMARY;
  t.original = (record.flags & RZ_NODE_ORIGINAL) != 0;
  t.selected = (record.flags & RZ_NODE_SELECTED) != 0;
  return t;
}

int64_t rowCount(const Target& t) {
  RZ_BUFFER_FIELDS f;
  if (!t.store || !rzBufferFields(t.store, t.buffer, &f)) return 0;
  return *f.count;
}

RZ_ROW** rows(const Target& t) {
  RZ_BUFFER_FIELDS f;
  if (!t.store || !rzBufferFields(t.store, t.buffer, &f)) return nullptr;
  return *f.rows;
}

bool blobInRange(const RZ_ROW_STORE* store, uint16_t first, uint16_t last) {
  // The counter is 32 bits wide so that it can pass a last column of 65535 and end the loop.
  for (uint32_t c = first; c <= last && c <= lastColumn(store); ++c) {
    const uint8_t type = store->column[c].type;
    if (type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE || type == 9) return true;
  }
  return false;
}

bool rowSelected(const RZ_ROW_STORE* store, int32_t row) {
  if (row < 0 || row >= store->primaryCount || !store->primaryRows[row]) return false;
  const RZ_ROW_TRAILER* trailer = rzRowTrailer(store->primaryRows[row]);
  const int16_t level = store->levelIndex;
  // A row without an entry for the store's current level counts as not selected.
  if (!trailer->levels || level < 0 || level >= store->levelCount || !trailer->levels[level]) return false;
  return (rzLevelFlags(trailer->levels[level]) & RZ_LEVEL_SELECTED) != 0;
}

uint16_t nodeColumn(const RzObjectStorage& record) {
  // Column 0 means the object has none; the record's own column id then decides.
  const uint16_t column = rzObjectColumn(record.object);
  return column ? column : record.columnId;
}

}  // namespace rzdot
