// Result sets in the application server's interface types: the ResultSet
// structure of the server's TabularResults module as the ORB client's
// sequences hold it, and the adapter that offers the result-set interface
// over one such structure. Every buffer lives in the ORB client's memory.
#pragma once

#include <stdint.h>

#include "kvresultset.h"
#include "ostocc.h"

// A sequence of the interface: the first length elements of the buffer are
// valid, the buffer has room for maximum, and it is freed with the
// sequence when release is set.
template <typename T>
struct OstSeq {
  T* buffer;
  uint32_t length;
  uint32_t maximum;
  uint32_t release;
};
static_assert(sizeof(OstSeq<int>) == 16, "sequence record");

// BCD::Binary and BCD::Decimal: an octet sequence each.
typedef OstSeq<uint8_t> BcdOctets;

#pragma pack(push, 4)
// MJD::Timestamp: day number, then fraction of the day.
struct MjdTimestamp {
  double day;
  double fraction;
};

// TabularResults::Column.
struct RsColumn {
  uint32_t flags;  // RS_FLAG_UNSIGNED
  uint32_t size;
  uint32_t scale;
  char* name;
  char* label;
  int32_t sql_type;
  OstSeq<uint8_t> booleans;
  OstSeq<uint8_t> octets;
  OstSeq<int16_t> shorts;
  OstSeq<int32_t> longs;
  OstSeq<float> floats;
  OstSeq<double> doubles;
  OstSeq<char*> strings;
  OstSeq<BcdOctets> binaries;
  OstSeq<BcdOctets> decimals;
  OstSeq<double> dates;
  OstSeq<double> times;
  OstSeq<MjdTimestamp> timestamps;
  OstSeq<uint8_t> nulls;
};

// TabularResults::ResultSet.
struct RsResultSet {
  uint32_t rows;
  OstSeq<RsColumn> columns;
};
#pragma pack(pop)

// The column holds unsigned integers.
constexpr uint32_t RS_FLAG_UNSIGNED = 0x80u;

// SQL type codes of a column.
enum RsSqlType : int32_t {
  RS_SQL_NONE = 0,
  RS_SQL_BIT = -7,
  RS_SQL_TINYINT = -6,
  RS_SQL_BIGINT = -5,
  RS_SQL_LONGVARBINARY = -4,
  RS_SQL_VARBINARY = -3,
  RS_SQL_BINARY = -2,
  RS_SQL_LONGVARCHAR = -1,
  RS_SQL_CHAR = 1,
  RS_SQL_NUMERIC = 2,
  RS_SQL_DECIMAL = 3,
  RS_SQL_INTEGER = 4,
  RS_SQL_SMALLINT = 5,
  RS_SQL_FLOAT = 6,
  RS_SQL_REAL = 7,
  RS_SQL_DOUBLE = 8,
  RS_SQL_VARCHAR = 12,
  RS_SQL_DATE = 91,
  RS_SQL_TIME = 92,
  RS_SQL_TIMESTAMP = 93,
};

// The longest packed decimal a stream may carry.
constexpr uint32_t RS_BCD_MAX_OCTETS = 32;

// Thrown when the ORB client's allocator has no memory left (the ORB's
// NO_MEMORY); caught at every entry of this code.
struct RsNoMemory {};

// --- structures (resultset_seq.cpp) ---
// A new empty result set (no rows, no columns).
RsResultSet* rs_new();
// Frees the result set, every column and everything they hold.
void rs_free(RsResultSet* rs);
// Sets the number of columns; new columns start empty.
void rs_set_columns(RsResultSet* rs, uint32_t count);
// Sets the length of every data sequence a column of its SQL type uses and
// of its null flags to the count; new elements are zero.
void rs_size_column(RsColumn* column, uint32_t rows);
// The length of the data sequence of the column's SQL type; false when the
// type has none.
bool rs_data_length(const RsColumn& column, uint32_t* length);
// Sets a sequence's length: beyond both length and room a buffer of exactly
// that many elements is allocated and the old elements moved; new elements
// are zero (new columns empty).
template <typename T>
void rs_seq_resize(OstSeq<T>* seq, uint32_t length);
// Texts, packed numbers and columns own what their elements hold: a
// shorter length frees it.
// A copy of the text in the ORB client's memory.
char* rs_strdup(const char* text);
// SQL type and flags of a runtime type code whose described size is given.
int32_t rs_sql_type_of(uint16_t runtime_type, uint32_t size, uint32_t* flags);
// The runtime type code a column of the SQL type and flags is described as.
uint16_t rs_runtime_type_of(int32_t sql_type, uint32_t flags);

// --- adapter (resultset_adapter.cpp) ---
// The adapter's own interface identifier.
extern const IID IID_KvResultSetAdapter;
// A new adapter with one reference over the result set (taken over; null:
// a new empty one).
IResultSet* rs_adapter_new(RsResultSet* rs);
// The result set an adapter holds.
RsResultSet* rs_adapter_data(IResultSet* adapter);
// Slot 12 of the adapter: fills it from any result-set object.
HRESULT rs_adapter_fill(IResultSet* adapter, IResultSet* source);

// --- the ORB stream (resultset_stream.cpp) ---
// Reads a result set in wire order; stops at the first stream error. A
// result set that the stream ended early, or whose data or null sequences
// do not hold one element per row, is emptied (and the stream's status set
// to the marshalling failure), so that no getter reads past a sequence.
void rs_read(OstStream* stream, RsResultSet* rs);
// Writes the result set in wire order; stops at the first stream error.
void rs_write(OstStream* stream, const RsResultSet* rs);

// What receives a result set in place of an output stream (the proxy of
// the server's tabular-data writer, resultset_writer.cpp): its first
// operation frees it, its second gets the structure and answers 0 or the
// ORB error number of the failed transfer.
struct KvResultSetReceiver;
struct KvResultSetReceiverVtbl {
  void(STDMETHODCALLTYPE* Destroy)(KvResultSetReceiver* self);
  HRESULT(STDMETHODCALLTYPE* Receive)(KvResultSetReceiver* self, const RsResultSet* rs);
};
struct KvResultSetReceiver {
  const KvResultSetReceiverVtbl* vtbl;
};
