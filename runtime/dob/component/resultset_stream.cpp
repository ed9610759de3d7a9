// Result sets on the ORB client's streams, in the field order of the
// server's TabularResults::ResultSet, and the two transfers the ORB client
// table holds: a result set read into a new adapter, and any result-set
// object written (or handed to a receiver) through an adapter.
#include <string.h>

#include <new>

#include "dob/api/ostclient.h"
#include "resultset_local.h"

namespace {

// The marshalling failure a stream reports for a bad value.
constexpr int32_t kMarshalFailure = 18;

// Status is sticky for the code here: once it is nonzero, the readers and writers below make no
// further stream calls.
bool failed(OstStream* s) { return s->status != 0; }

// Sequence counts come from outside: a sequence grows as its elements
// arrive, never ahead of them by more than it already holds, so a count
// the stream cannot back ends at the stream's error, not at the
// allocator.
uint32_t next_room(uint32_t have, uint32_t wanted) {
  // At least 64 elements, then doubling: for 1000 wanted the room goes 64, 128, 256, 512, 1000.
  // Comparing the difference first means have + step is computed only when it does not exceed
  // wanted, so it cannot wrap.
  const uint32_t step = have < 64 ? 64 : have;
  return wanted - have < step ? wanted : have + step;
}

// Empties the sequence, then fills it in place. The length runs ahead of the elements read, but
// next_room stops at count, so a complete read ends with exactly count elements.
template <typename T, typename Read>
void read_elements(OstStream* s, OstSeq<T>* seq, Read read) {
  uint32_t count = 0;
  s->ops->read_ulong(s, &count);
  rs_seq_resize(seq, 0);
  for (uint32_t i = 0; i < count && !failed(s); i++) {
    if (i == seq->length) rs_seq_resize(seq, next_room(i, count));
    read(&seq->buffer[i]);
    if (failed(s)) {
      // Cuts the sequence back to the elements read whole. The drop starts at i, so whatever the
      // failed element already took over is freed too.
      rs_seq_resize(seq, i);
      return;
    }
  }
}

// An octet sequence handed out by the stream becomes the sequence's own
// buffer (both are the ORB client's memory).
void adopt_octets(OstStream* s, BcdOctets* seq) {
  uint8_t* data = nullptr;
  uint32_t length = 0;
  s->ops->read_octets(s, &data, &length);
  // On failure the sequence keeps its former contents, as nothing has been changed yet.
  if (failed(s)) return;
  rs_seq_resize(seq, 0);
  OST_CLIENT_TABLE* table = nullptr;
  ost_get_client_table(&table, OST_BIND_LINKED);
  // The former buffer goes before its pointer is overwritten; a borrowed one is left alone.
  if (seq->release && seq->buffer && table) table->OstMemory__free(seq->buffer, 1);
  seq->buffer = data;
  seq->length = length;
  seq->maximum = length;
  // A null pointer from the stream leaves nothing to free, so the flag is set only for a real
  // buffer.
  seq->release = data != nullptr;
}

void read_data(OstStream* s, RsColumn* c) {
  const OstStreamOps* ops = s->ops;
  switch (c->sql_type) {
    case RS_SQL_BIT: read_elements(s, &c->booleans, [&](uint8_t* v) { ops->read_boolean(s, v); }); break;
    // Octets travel as one block, not element by element, so the stream's buffer is taken over
    // whole.
    case RS_SQL_TINYINT: adopt_octets(s, &c->octets); break;
    case RS_SQL_SMALLINT: read_elements(s, &c->shorts, [&](int16_t* v) { ops->read_short(s, v); }); break;
    case RS_SQL_INTEGER: read_elements(s, &c->longs, [&](int32_t* v) { ops->read_long(s, v); }); break;
    case RS_SQL_REAL: read_elements(s, &c->floats, [&](float* v) { ops->read_float(s, v); }); break;
    case RS_SQL_FLOAT:
    case RS_SQL_DOUBLE: read_elements(s, &c->doubles, [&](double* v) { ops->read_double(s, v); }); break;
    case RS_SQL_CHAR:
    case RS_SQL_VARCHAR:
    case RS_SQL_LONGVARCHAR:
      read_elements(s, &c->strings, [&](char** v) {
        uint32_t length = 0;
        ops->read_string(s, v, &length);
      });
      break;
    case RS_SQL_BINARY:
    case RS_SQL_VARBINARY:
    case RS_SQL_LONGVARBINARY:
      read_elements(s, &c->binaries, [&](BcdOctets* v) { adopt_octets(s, v); });
      break;
    case RS_SQL_NUMERIC:
    case RS_SQL_DECIMAL:
    case RS_SQL_BIGINT:
      read_elements(s, &c->decimals, [&](BcdOctets* v) {
        adopt_octets(s, v);
        // Checked after the buffer is adopted: read_elements sees the status and drops this
        // element, which frees the buffer. The tests place the limit at 32 octets.
        if (!failed(s) && v->length > RS_BCD_MAX_OCTETS) s->status = kMarshalFailure;
      });
      break;
    case RS_SQL_DATE: read_elements(s, &c->dates, [&](double* v) { ops->read_double(s, v); }); break;
    case RS_SQL_TIME: read_elements(s, &c->times, [&](double* v) { ops->read_double(s, v); }); break;
    case RS_SQL_TIMESTAMP:
      read_elements(s, &c->timestamps, [&](MjdTimestamp* v) {
        ops->read_double(s, &v->day);
        if (!failed(s)) ops->read_double(s, &v->fraction);
      });
      break;
    default: break;  // no data sequence
  }
}

// Reads into a local first, so a failure leaves *text alone. An old text is not freed: the target
// must be the null pointer of a column just started, as it is in rs_read.
void read_text(OstStream* s, char** text) {
  uint32_t length = 0;
  char* read = nullptr;
  s->ops->read_string(s, &read, &length);
  if (failed(s)) return;
  *text = read;
}

// The fields must come in write_column's order, and the SQL type before the data, because
// read_data uses it to choose the sequence and its element format.
void read_column(OstStream* s, RsColumn* c) {
  const OstStreamOps* ops = s->ops;
  ops->read_ulong(s, &c->flags);
  if (!failed(s)) ops->read_ulong(s, &c->size);
  if (!failed(s)) ops->read_ulong(s, &c->scale);
  if (!failed(s)) read_text(s, &c->name);
  if (!failed(s)) read_text(s, &c->label);
  if (!failed(s)) ops->read_long(s, &c->sql_type);
  if (!failed(s)) read_data(s, c);
  if (!failed(s)) read_elements(s, &c->nulls, [&](uint8_t* v) { ops->read_boolean(s, v); });
}

// Every column's data sequence and null flags hold one element per row.
bool well_formed(const RsResultSet* rs) {
  for (uint32_t i = 0; i < rs->columns.length; i++) {
    const RsColumn& c = rs->columns.buffer[i];
    uint32_t length = 0;
    // For a type without a data sequence rs_data_length returns false, and only the null flags are
    // compared.
    if (rs_data_length(c, &length) && length != rs->rows) return false;
    if (c.nulls.length != rs->rows) return false;
  }
  return true;
}

// Writes the count, then the elements until one fails. An empty sequence is still written, as a
// count of 0, which read_elements expects.
template <typename T, typename Write>
void write_elements(OstStream* s, const OstSeq<T>& seq, Write write) {
  s->ops->write_ulong(s, &seq.length);
  for (uint32_t i = 0; i < seq.length && !failed(s); i++) write(seq.buffer[i]);
}

void write_octets(OstStream* s, const BcdOctets& seq) {
  const uint8_t* data = seq.buffer;
  s->ops->write_octets(s, &data, &seq.length);
}

// A null text goes out as an empty string, so a reader cannot tell the two apart.
void write_text(OstStream* s, const char* text) {
  const char* t = text ? text : "";
  s->ops->write_string(s, &t, nullptr);
}

void write_data(OstStream* s, const RsColumn& c) {
  const OstStreamOps* ops = s->ops;
  switch (c.sql_type) {
    case RS_SQL_BIT: write_elements(s, c.booleans, [&](const uint8_t& v) { ops->write_boolean(s, &v); }); break;
    // One block with its own length, matching adopt_octets on the reading side.
    case RS_SQL_TINYINT: write_octets(s, c.octets); break;
    case RS_SQL_SMALLINT: write_elements(s, c.shorts, [&](const int16_t& v) { ops->write_short(s, &v); }); break;
    case RS_SQL_INTEGER: write_elements(s, c.longs, [&](const int32_t& v) { ops->write_long(s, &v); }); break;
    case RS_SQL_REAL: write_elements(s, c.floats, [&](const float& v) { ops->write_float(s, &v); }); break;
    case RS_SQL_FLOAT:
    case RS_SQL_DOUBLE: write_elements(s, c.doubles, [&](const double& v) { ops->write_double(s, &v); }); break;
    case RS_SQL_CHAR:
    case RS_SQL_VARCHAR:
    case RS_SQL_LONGVARCHAR: write_elements(s, c.strings, [&](char* const& v) { write_text(s, v); }); break;
    case RS_SQL_BINARY:
    case RS_SQL_VARBINARY:
    case RS_SQL_LONGVARBINARY:
      write_elements(s, c.binaries, [&](const BcdOctets& v) { write_octets(s, v); });
      break;
    case RS_SQL_NUMERIC:
    case RS_SQL_DECIMAL:
    case RS_SQL_BIGINT:
      write_elements(s, c.decimals, [&](const BcdOctets& v) { write_octets(s, v); });
      break;
    case RS_SQL_DATE: write_elements(s, c.dates, [&](const double& v) { ops->write_double(s, &v); }); break;
    case RS_SQL_TIME: write_elements(s, c.times, [&](const double& v) { ops->write_double(s, &v); }); break;
    case RS_SQL_TIMESTAMP:
      write_elements(s, c.timestamps, [&](const MjdTimestamp& v) {
        // Day before fraction, the order read_data takes them in.
        ops->write_double(s, &v.day);
        if (!failed(s)) ops->write_double(s, &v.fraction);
      });
      break;
    default: break;
  }
}

// Any change of order or type here must be made in read_column as well, since the stream calls
// carry no field names.
void write_column(OstStream* s, const RsColumn& c) {
  const OstStreamOps* ops = s->ops;
  ops->write_ulong(s, &c.flags);
  if (!failed(s)) ops->write_ulong(s, &c.size);
  if (!failed(s)) ops->write_ulong(s, &c.scale);
  if (!failed(s)) write_text(s, c.name);
  if (!failed(s)) write_text(s, c.label);
  if (!failed(s)) ops->write_long(s, &c.sql_type);
  if (!failed(s)) write_data(s, c);
  if (!failed(s)) write_elements(s, c.nulls, [&](const uint8_t& v) { ops->write_boolean(s, &v); });
}

}  // namespace

// Replaces the contents of rs. Failure is reported through the stream's status, and rs is then an
// empty result set; only lack of memory throws.
void rs_read(OstStream* s, RsResultSet* rs) {
  rs_set_columns(rs, 0);
  rs->rows = 0;
  uint32_t rows = 0, columns = 0;
  s->ops->read_ulong(s, &rows);
  if (!failed(s)) s->ops->read_ulong(s, &columns);
  rs->rows = rows;
  for (uint32_t i = 0; i < columns && !failed(s); i++) {
    // Columns are made in steps too, so a large count over a short stream costs at most the first
    // 64 before the stream's error ends the loop.
    if (i == rs->columns.length) rs_set_columns(rs, next_room(i, columns));
    read_column(s, &rs->columns.buffer[i]);
    if (failed(s)) rs_set_columns(rs, i + 1);
  }
  if (!failed(s) && rs->columns.length != columns) rs_set_columns(rs, columns);
  // Checked once all columns are in, since rows is announced ahead of them: 2 rows with a single
  // long is refused here.
  if (!failed(s) && !well_formed(rs)) s->status = kMarshalFailure;
  if (failed(s)) {
    rs_set_columns(rs, 0);
    rs->rows = 0;
  }
}

// Row count, column count, then the columns. Errors stay in the stream's status, and writing stops
// at the first.
void rs_write(OstStream* s, const RsResultSet* rs) {
  s->ops->write_ulong(s, &rs->rows);
  if (!failed(s)) s->ops->write_ulong(s, &rs->columns.length);
  for (uint32_t i = 0; i < rs->columns.length && !failed(s); i++) write_column(s, rs->columns.buffer[i]);
}

// S_OK means an adapter was made, not that the data was good: after a marshalling failure the
// handle is an adapter over an empty result set, and the caller must look at the stream's status.
// The caller owns the one reference.
extern "C" KVEXPORT int32_t KVAPI ostcomp_read_resultset(uint32_t* handle, OstStream* stream) {
  if (!handle) return E_POINTER;
  *handle = 0;
  if (!stream) return E_POINTER;
  RsResultSet* rs = nullptr;
  try {
    rs = rs_new();
    rs_read(stream, rs);
    // From here the adapter owns rs. If this call throws, rs is still held here and is freed
    // below.
    IResultSet* adapter = rs_adapter_new(rs);
    *handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(adapter));
    return S_OK;
  } catch (RsNoMemory&) {
  } catch (std::bad_alloc&) {
  }
  try {
    // rs is null when rs_new itself failed, which rs_free accepts. Freeing looks up the client
    // table and may throw again, and no exception may leave this C entry point.
    rs_free(rs);
  } catch (RsNoMemory&) {
  }
  return E_OUTOFMEMORY;
}

// With a receiver the stream is not written, even if both are given. As in reading, S_OK on the
// stream path says nothing of the stream's status.
extern "C" KVEXPORT int32_t KVAPI ostcomp_write_resultset(uint32_t handle, OstStream* stream, void* receiver) {
  auto* source = reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(handle));
  if (!source || (!stream && !receiver)) return E_POINTER;
  IResultSet* adapter = nullptr;
  try {
    // An object that is already an adapter is used as it is, without a copy; the query adds a
    // reference. A temporary adapter starts with one. Either way exactly one reference is held
    // here, and every way out below releases it.
    if (FAILED(source->lpVtbl->QueryInterface(source, &IID_KvResultSetAdapter, reinterpret_cast<void**>(&adapter))) ||
        !adapter) {
      adapter = rs_adapter_new(nullptr);
      const HRESULT hr = rs_adapter_fill(adapter, source);
      if (FAILED(hr)) {
        adapter->lpVtbl->Release(adapter);
        return hr;
      }
    }
    if (receiver) {
      auto* r = static_cast<KvResultSetReceiver*>(receiver);
      // The structure belongs to the adapter, and a temporary adapter goes away right after the
      // call, so a receiver must copy what it wants to keep.
      const HRESULT sent = r->vtbl->Receive(r, rs_adapter_data(adapter));
      adapter->lpVtbl->Release(adapter);
      return sent;
    } else {
      rs_write(stream, rs_adapter_data(adapter));
    }
  } catch (RsNoMemory&) {
    if (adapter) adapter->lpVtbl->Release(adapter);
    return E_OUTOFMEMORY;
  }
  adapter->lpVtbl->Release(adapter);
  return S_OK;
}
