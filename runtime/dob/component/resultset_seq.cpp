// The sequences of a result set: growth in the ORB client's memory, the
// columns' data sequences by SQL type, and freeing it all.
#include <string.h>

#include "dob/api/ostclient.h"
#include "resultset_local.h"

namespace {

// The type tag each allocation passes; the allocator does not read it.
struct Tag {
  const char* type_name;
};
// The default tag, used for element types without a specialization below, such as uint8_t.
template <typename T>
constexpr Tag kTag{"CORBA::Octet*"};
template <>
constexpr Tag kTag<RsColumn>{"Column*"};
template <>
constexpr Tag kTag<int16_t>{"CORBA::Short*"};
template <>
constexpr Tag kTag<int32_t>{"CORBA::Long*"};
template <>
constexpr Tag kTag<float>{"CORBA::Float*"};
template <>
constexpr Tag kTag<double>{"CORBA::Double*"};
template <>
constexpr Tag kTag<char*>{"char**"};
template <>
constexpr Tag kTag<BcdOctets>{"BCD::Decimal*"};
template <>
constexpr Tag kTag<MjdTimestamp>{"MJD::Timestamp*"};
constexpr Tag kResultSetTag{"ResultSet*"};

// Looks the table up on each call and throws RsNoMemory when it is absent or has no allocator.
// release() comes through here too, so freeing can throw as well as allocating.
OST_CLIENT_TABLE* client() {
  OST_CLIENT_TABLE* table = nullptr;
  if (ost_get_client_table(&table, OST_BIND_LINKED) != 0 || !table || !table->OstMemory__alloc) throw RsNoMemory{};
  return table;
}

// Callers use the result without a null test, since failure leaves as RsNoMemory. The block is not
// cleared here: start_seq, start_tail and rs_new zero what they take.
void* allocate(const Tag* tag, uint32_t bytes) {
  void* block = client()->OstMemory__alloc(tag, bytes, 0);
  if (!block) throw RsNoMemory{};
  return block;
}

// Null is skipped, so the pointers of a zeroed column or sequence can be passed without a test.
void release(void* block) {
  if (block) client()->OstMemory__free(block, 1);
}

// Overload resolution prefers the two versions below for strings and octet sequences; other
// elements own nothing. A new element type that owns memory needs its own overload here and in
// drop_tail.
template <typename T>
void free_elements(OstSeq<T>*) {}
void free_elements(OstSeq<char*>* seq) {
  for (uint32_t i = 0; i < seq->maximum; i++) release(seq->buffer[i]);
}
// Each octet sequence carries its own release flag; a buffer without it belongs to someone else
// and is left alone.
void free_elements(OstSeq<BcdOctets>* seq) {
  for (uint32_t i = 0; i < seq->maximum; i++)
    if (seq->buffer[i].release) release(seq->buffer[i].buffer);
}

// Elements go before the buffer, because the pointers to their memory lie in it. The sequence ends
// zeroed, so freeing it a second time does nothing.
template <typename T>
void free_seq(OstSeq<T>* seq) {
  if (seq->release && seq->buffer) {
    free_elements(seq);
    release(seq->buffer);
  }
  *seq = OstSeq<T>{};
}

// A sequence with room for one element, as a new column's sequences start.
template <typename T>
void start_seq(OstSeq<T>* seq) {
  seq->buffer = static_cast<T*>(allocate(&kTag<T>, sizeof(T)));
  memset(static_cast<void*>(seq->buffer), 0, sizeof(T));
  // Length 0 with maximum 1: a first resize to one element fits without another allocation.
  seq->length = 0;
  seq->maximum = 1;
  seq->release = 1;
}

// Frees every sequence whatever sql_type says, so a changed or unknown type leaks nothing. The
// column itself lies in the columns buffer and is not freed. Its name and label pointers are not
// cleared, so the slot must be zeroed before it is used again, as start_tail does.
void free_column(RsColumn* c) {
  release(c->name);
  release(c->label);
  free_seq(&c->booleans);
  free_seq(&c->octets);
  free_seq(&c->shorts);
  free_seq(&c->longs);
  free_seq(&c->floats);
  free_seq(&c->doubles);
  free_seq(&c->strings);
  free_seq(&c->binaries);
  free_seq(&c->decimals);
  free_seq(&c->dates);
  free_seq(&c->times);
  free_seq(&c->timestamps);
  free_seq(&c->nulls);
}

void start_column(RsColumn* c) {
  // Zeroing comes first: if one of the allocations below throws, the sequences not yet started are
  // null and free_column can still take the column.
  memset(c, 0, sizeof *c);
  start_seq(&c->booleans);
  start_seq(&c->octets);
  start_seq(&c->shorts);
  start_seq(&c->longs);
  start_seq(&c->floats);
  start_seq(&c->doubles);
  start_seq(&c->strings);
  start_seq(&c->binaries);
  start_seq(&c->decimals);
  start_seq(&c->dates);
  start_seq(&c->times);
  start_seq(&c->timestamps);
  start_seq(&c->nulls);
}

// What elements past a new, shorter length own is freed; the elements
// past a sequence's length never own anything.
template <typename T>
void drop_tail(OstSeq<T>*, uint32_t) {}
// Shrinking from 5 to 2 frees elements 2, 3 and 4. When the sequence grows the loop does not run.
// The null written back keeps the slot from being freed twice.
void drop_tail(OstSeq<char*>* seq, uint32_t length) {
  for (uint32_t i = length; i < seq->length; i++) {
    release(seq->buffer[i]);
    seq->buffer[i] = nullptr;
  }
}
void drop_tail(OstSeq<BcdOctets>* seq, uint32_t length) {
  for (uint32_t i = length; i < seq->length; i++) {
    if (seq->buffer[i].release) release(seq->buffer[i].buffer);
    seq->buffer[i] = BcdOctets{};
  }
}
void drop_tail(OstSeq<RsColumn>* seq, uint32_t length) {
  for (uint32_t i = length; i < seq->length; i++) free_column(&seq->buffer[i]);
}

// New elements start zeroed; new columns start with their sequences. The
// length grows with each column made, so a failure leaves whole columns.
template <typename T>
void start_tail(OstSeq<T>* seq, uint32_t length) {
  // Needs a buffer with room for the new length, which is why the caller reallocates first.
  // Growing from 3 to 5 clears two elements.
  memset(static_cast<void*>(seq->buffer + seq->length), 0, (length - seq->length) * sizeof(T));
  seq->length = length;
}
void start_tail(OstSeq<RsColumn>* seq, uint32_t length) {
  while (seq->length < length) {
    RsColumn* c = &seq->buffer[seq->length];
    memset(c, 0, sizeof *c);
    // Counted before its sequences are allocated: if start_column throws, the half-made column
    // lies within the length and is freed with the rest.
    seq->length++;
    start_column(c);
  }
}

}  // namespace

// Shrinking frees what the dropped elements own but keeps the buffer and its maximum, so growing
// back needs no allocation. Growing past the maximum moves to a new block.
template <typename T>
void rs_seq_resize(OstSeq<T>* seq, uint32_t length) {
  drop_tail(seq, length);
  if (length > seq->length && length > seq->maximum) {
    // A buffer of exactly the new length; the valid elements move over
    // with what they own.
    if (length > UINT32_MAX / sizeof(T)) throw RsNoMemory{};
    // Allocated before any field changes, so a throw leaves the sequence as it was. The check
    // above keeps the 32-bit product from wrapping.
    auto* grown = static_cast<T*>(allocate(&kTag<T>, length * static_cast<uint32_t>(sizeof(T))));
    if (seq->buffer) memcpy(static_cast<void*>(grown), seq->buffer, seq->length * sizeof(T));
    // Only the old block goes, not what its elements own: the copies in the new block now hold
    // those pointers. A borrowed buffer is left to its owner.
    if (seq->release) release(seq->buffer);
    seq->buffer = grown;
    // The block may be larger than asked for. If 10 longs were requested and the block measures 64
    // bytes, maximum becomes 16 and later growth up to 16 stays in place.
    seq->maximum = client()->OstMemory_size(grown) / static_cast<uint32_t>(sizeof(T));
    if (seq->maximum < length) seq->maximum = length;
    seq->release = 1;
  }
  if (length > seq->length) start_tail(seq, length);
  seq->length = length;
}

// The template's body is in this source file, so each element type that other files resize needs
// its instantiation here. The one for double also serves dates and times.
template void rs_seq_resize(OstSeq<uint8_t>*, uint32_t);
template void rs_seq_resize(OstSeq<int16_t>*, uint32_t);
template void rs_seq_resize(OstSeq<int32_t>*, uint32_t);
template void rs_seq_resize(OstSeq<float>*, uint32_t);
template void rs_seq_resize(OstSeq<double>*, uint32_t);
template void rs_seq_resize(OstSeq<MjdTimestamp>*, uint32_t);
template void rs_seq_resize(OstSeq<char*>*, uint32_t);
template void rs_seq_resize(OstSeq<BcdOctets>*, uint32_t);
template void rs_seq_resize(OstSeq<RsColumn>*, uint32_t);

RsResultSet* rs_new() {
  auto* rs = static_cast<RsResultSet*>(allocate(&kResultSetTag, sizeof(RsResultSet)));
  memset(rs, 0, sizeof *rs);
  return rs;
}

void rs_free(RsResultSet* rs) {
  if (!rs) return;
  // Columns are freed before the buffer that holds them.
  for (uint32_t i = 0; i < rs->columns.length; i++) free_column(&rs->columns.buffer[i]);
  if (rs->columns.release) release(rs->columns.buffer);
  release(rs);
}

// New columns come with started sequences; columns cut off are freed with all they own.
void rs_set_columns(RsResultSet* rs, uint32_t count) { rs_seq_resize(&rs->columns, count); }

// Null gives an allocated empty string, not null, so the result can be freed like any other name.
char* rs_strdup(const char* text) {
  OST_CLIENT_TABLE* t = client();
  char* copy = t->OstString_dup(text ? text : "");
  if (!copy) throw RsNoMemory{};
  return copy;
}

// Returns false for a type without a data sequence and leaves *length untouched. The cases must
// pair types and sequences as rs_size_column and the stream's read_data and write_data do.
bool rs_data_length(const RsColumn& c, uint32_t* length) {
  switch (c.sql_type) {
    case RS_SQL_BIT: *length = c.booleans.length; return true;
    case RS_SQL_TINYINT: *length = c.octets.length; return true;
    case RS_SQL_SMALLINT: *length = c.shorts.length; return true;
    case RS_SQL_INTEGER: *length = c.longs.length; return true;
    case RS_SQL_REAL: *length = c.floats.length; return true;
    case RS_SQL_FLOAT:
    case RS_SQL_DOUBLE: *length = c.doubles.length; return true;
    case RS_SQL_CHAR:
    case RS_SQL_VARCHAR:
    case RS_SQL_LONGVARCHAR: *length = c.strings.length; return true;
    case RS_SQL_BINARY:
    case RS_SQL_VARBINARY:
    case RS_SQL_LONGVARBINARY: *length = c.binaries.length; return true;
    case RS_SQL_NUMERIC:
    case RS_SQL_DECIMAL:
    case RS_SQL_BIGINT: *length = c.decimals.length; return true;
    case RS_SQL_DATE: *length = c.dates.length; return true;
    case RS_SQL_TIME: *length = c.times.length; return true;
    case RS_SQL_TIMESTAMP: *length = c.timestamps.length; return true;
    default: return false;
  }
}

void rs_size_column(RsColumn* c, uint32_t rows) {
  // Null flags are sized for every type, even one that has no data sequence.
  rs_seq_resize(&c->nulls, rows);
  switch (c->sql_type) {
    case RS_SQL_BIT: rs_seq_resize(&c->booleans, rows); break;
    case RS_SQL_TINYINT: rs_seq_resize(&c->octets, rows); break;
    case RS_SQL_SMALLINT: rs_seq_resize(&c->shorts, rows); break;
    case RS_SQL_INTEGER: rs_seq_resize(&c->longs, rows); break;
    case RS_SQL_REAL: rs_seq_resize(&c->floats, rows); break;
    case RS_SQL_FLOAT:
    case RS_SQL_DOUBLE: rs_seq_resize(&c->doubles, rows); break;
    case RS_SQL_CHAR:
    case RS_SQL_VARCHAR:
    case RS_SQL_LONGVARCHAR: rs_seq_resize(&c->strings, rows); break;
    case RS_SQL_BINARY:
    case RS_SQL_VARBINARY:
    case RS_SQL_LONGVARBINARY: rs_seq_resize(&c->binaries, rows); break;
    case RS_SQL_NUMERIC:
    case RS_SQL_DECIMAL:
    case RS_SQL_BIGINT: rs_seq_resize(&c->decimals, rows); break;
    case RS_SQL_DATE: rs_seq_resize(&c->dates, rows); break;
    case RS_SQL_TIME: rs_seq_resize(&c->times, rows); break;
    case RS_SQL_TIMESTAMP: rs_seq_resize(&c->timestamps, rows); break;
    default: break;
  }
}

int32_t rs_sql_type_of(uint16_t runtime_type, uint32_t size, uint32_t* flags) {
  *flags = 0;
  switch (runtime_type) {
    case KV_RS_TYPE_INTEGER: return RS_SQL_SMALLINT;
    case KV_RS_TYPE_LONG: return RS_SQL_INTEGER;
    case KV_RS_TYPE_REAL: return RS_SQL_REAL;
    case KV_RS_TYPE_NUMBER: return RS_SQL_DOUBLE;
    case KV_RS_TYPE_DECIMAL: return RS_SQL_DECIMAL;
    // Size 255 still gives VARCHAR; 256 gives LONGVARCHAR.
    case KV_RS_TYPE_CHAR: return size <= 255 ? RS_SQL_VARCHAR : RS_SQL_LONGVARCHAR;
    case KV_RS_TYPE_BOOLEAN: return RS_SQL_BIT;
    // Unsigned types share the SQL type of their signed partner; the flag alone tells them apart
    // when rs_runtime_type_of maps back.
    case KV_RS_TYPE_UINT: *flags = RS_FLAG_UNSIGNED; return RS_SQL_SMALLINT;
    case KV_RS_TYPE_ULONG: *flags = RS_FLAG_UNSIGNED; return RS_SQL_INTEGER;
    case KV_RS_TYPE_BLOB: return RS_SQL_LONGVARBINARY;
    case KV_RS_TYPE_DATE: return RS_SQL_DATE;
    case KV_RS_TYPE_TIME: return RS_SQL_TIME;
    case KV_RS_TYPE_DATETIME: return RS_SQL_TIMESTAMP;
    default: return RS_SQL_NONE;
  }
}

// Not a strict inverse of rs_sql_type_of: several SQL types fold into one runtime type, so BIGINT
// comes back as DECIMAL and TINYINT as INTEGER or UINT. The flag matters for the integer types
// alone.
uint16_t rs_runtime_type_of(int32_t sql_type, uint32_t flags) {
  const bool is_unsigned = (flags & RS_FLAG_UNSIGNED) != 0;
  switch (sql_type) {
    case RS_SQL_CHAR:
    case RS_SQL_VARCHAR:
    case RS_SQL_LONGVARCHAR: return KV_RS_TYPE_CHAR;
    case RS_SQL_NUMERIC:
    case RS_SQL_DECIMAL:
    case RS_SQL_BIGINT: return KV_RS_TYPE_DECIMAL;
    case RS_SQL_INTEGER: return is_unsigned ? KV_RS_TYPE_ULONG : KV_RS_TYPE_LONG;
    case RS_SQL_SMALLINT:
    case RS_SQL_TINYINT: return is_unsigned ? KV_RS_TYPE_UINT : KV_RS_TYPE_INTEGER;
    case RS_SQL_FLOAT:
    case RS_SQL_DOUBLE: return KV_RS_TYPE_NUMBER;
    case RS_SQL_REAL: return KV_RS_TYPE_REAL;
    case RS_SQL_BIT: return KV_RS_TYPE_BOOLEAN;
    case RS_SQL_BINARY:
    case RS_SQL_VARBINARY:
    case RS_SQL_LONGVARBINARY: return KV_RS_TYPE_BLOB;
    case RS_SQL_DATE: return KV_RS_TYPE_DATE;
    case RS_SQL_TIME: return KV_RS_TYPE_TIME;
    case RS_SQL_TIMESTAMP: return KV_RS_TYPE_DATETIME;
    default: return KV_RS_TYPE_BAD;
  }
}
