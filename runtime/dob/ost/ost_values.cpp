// Script values on the application server's request and reply streams:
// which typed stream operation carries each kind, the values a null sends,
// and what a read stores into the receiving item.
#include <string.h>

#include "core/api/obfield.h"
#include "kvfunccall.h"
#include "kvstg.h"
#include "ost_local.h"
#include "shdec.h"
#include "shdt.h"

namespace {

const char* truth(bool value) { return value ? "TRUE" : "FALSE"; }

// Frees a buffer the ORB client handed out.
void free_client_buffer(OstValueContext* m, void* block) {
  // The pointer stays null when a read fails before the client hands out a buffer, so null is
  // skipped here and callers can release on every path.
  if (block) m->table->OstMemory__free(block, 1);
}

// All three parts are replaced, so a null flag the item carried before the read is gone
// afterwards. An earlier pointer in the value is overwritten, not released.
void set_item(OT_DATA_NODE* item, uint32_t value, uint16_t flags, uint16_t type) {
  item->value = value;
  item->flags = flags;
  item->type = type;
}

// 1 January 1900 00:00:00 (day 15020), which a null date or time sends.
SH_TIME null_time() {
  SH_TIME t;
  shdtBuildTime(&t, 1900, 1, 1, 0, 0, 0, 0);
  return t;
}

// A null flag and a null pointer both send decimal zero. The value travels as packed BCD octets
// whose length shDecToBCD reports.
int32_t write_decimal(OstValueContext* m, const OT_DATA_NODE* item, bool null) {
  SH_DEC zero;
  const SH_DEC* value = ost_pointer<const SH_DEC>(item->value);
  if (null || !value) value = ConvAsciiToDecimal(&zero, "0");
  uint8_t buffer[OST_BCD_BUFFER];
  uint32_t length = 0;
  shDecToBCD(buffer, &length, value);
  const uint8_t* data = buffer;
  m->stream->ops->write_octets(m->stream, &data, &length);
  return 0;
}

// A null string is sent as one blank, which a receiver can tell from an empty string, sent with
// length 0.
int32_t write_text(OstValueContext* m, const char* text) {
  if (!text) text = " ";
  const uint32_t length = static_cast<uint32_t>(strlen(text));
  m->stream->ops->write_string(m->stream, &text, &length);
  ost_trace(m, "Write STRING: value(%.30s)\r\n", text);
  return 0;
}

// The item points at a 4-byte length followed by the bytes. A body of 3, 0, 0, 0, 'a', 'b', 'c'
// sends the three octets 616263; a null sends length 0 with no data.
int32_t write_blob(OstValueContext* m, const OT_DATA_NODE* item, bool null) {
  const uint8_t* body = null ? nullptr : ost_pointer<const uint8_t>(item->value);
  uint32_t length = 0;
  const uint8_t* data = nullptr;
  if (body) {
    // The length is copied out bytewise, so the body needs no particular alignment.
    memcpy(&length, body, sizeof length);
    data = body + sizeof length;
  }
  m->stream->ops->write_octets(m->stream, &data, &length);
  ost_trace(m, "Write BLOB: length(%ld)\r\n", static_cast<long>(length));
  return 0;
}

// A date or a time takes one double, a date with time two: the day number, then the fraction of
// the day. 2 January 1900 06:00 goes out as 15021 and 0.25. read_time has to read the same number
// of doubles for the type.
int32_t write_time(OstValueContext* m, const OT_DATA_NODE* item, bool null) {
  SH_TIME t0 = null_time();
  const SH_TIME* t = null ? nullptr : ost_pointer<const SH_TIME>(item->value);
  if (!t) t = &t0;
  double day = 0, fraction = 0;
  switch (item->type) {
    case OT_DATE:
      shdtToMJDDate(t, &day);
      m->stream->ops->write_double(m->stream, &day);
      break;
    case OT_TIME:
      // For a null the fraction simply stays 0, that is midnight.
      if (!null) shdtToMJDTime(t, &fraction);
      m->stream->ops->write_double(m->stream, &fraction);
      break;
    // The default branch stands for OT_DATETIME, as ost_write_simple passes only the three date
    // and time types.
    default:
      shdtToMJDTimestamp(t, &day, &fraction);
      m->stream->ops->write_double(m->stream, &day);
      m->stream->ops->write_double(m->stream, &fraction);
      break;
  }
  return 0;
}

// The stream's status after a read: 0, or the read failed.
int32_t read_status(OstValueContext* m) { return m->stream->status ? OST_E_FAIL : 0; }

// The target is changed only after everything has succeeded. On failure the half-made decimal is
// released and the item keeps what it held.
int32_t read_decimal(OstValueContext* m, OT_DATA_NODE* target) {
  uint8_t* data = nullptr;
  uint32_t length = 0;
  m->stream->ops->read_octets(m->stream, &data, &length);
  // The status is examined first, because length and data mean nothing after a failed read.
  int32_t result = read_status(m);
  // Packed BCD longer than the writer's buffer is no decimal of ours.
  if (!result && length > OST_BCD_BUFFER) result = OST_E_FAIL;
  SH_DEC* value = nullptr;
  if (!result) {
    value = static_cast<SH_DEC*>(ob_alloc_dec(m->ctx));
    if (!value || !shBCDToDec(data, length, value)) result = OST_E_FAIL;
  }
  // Released only now, since the conversion above still reads from the buffer, and before the
  // failure return so that both paths give it back.
  free_client_buffer(m, data);
  if (result) {
    if (value) ob_free_value(m->ctx, value);
    return result;
  }
  set_item(target, ost_word(value), 0x0D00, OT_DECIMAL);
  // The conversion to text is done only when somebody will see it.
  if (ost_tracing(m)) {
    char text[SHDEC_TEXT_SIZE];
    ConvDecimalToAscii(text, value);
    ost_trace(m, "Read DECIMAL: value(%s)\r\n", text);
  }
  return 0;
}

// Unlike the decimal, blob and time readers, this one sets the item on failure too: it then
// becomes a string with a null pointer.
int32_t read_string(OstValueContext* m, OT_DATA_NODE* target) {
  char* text = nullptr;
  uint32_t length = 0;
  m->stream->ops->read_string(m->stream, &text, &length);
  int32_t result = read_status(m);
  char* copy = nullptr;
  // A length of 0xFFFFFFFF would wrap to 0 when the terminator's byte is added, and the copy would
  // overrun a tiny block.
  if (!result && length < 0xFFFFFFFFu) {
    copy = ob_alloc_string(m->ctx, length + 1);
    if (copy) {
      // The copy goes by the stream's length and gets its own terminator, so it does not depend on
      // the client's buffer ending in a zero.
      memcpy(copy, text, length);
      copy[length] = '\0';
    }
  }
  free_client_buffer(m, text);
  // A missing copy stands for all three failures: the read, the excessive length and the
  // allocation. A result of 0 therefore guarantees that copy can be traced below.
  if (!copy) result = OST_E_FAIL;
  set_item(target, ost_word(copy), 0x0D00, OT_STRING);
  if (!result) ost_trace(m, "Read STRING: value(%.30s)\r\n", copy);
  return result;
}

int32_t read_blob(OstValueContext* m, OT_DATA_NODE* target) {
  uint8_t* data = nullptr;
  uint32_t length = 0;
  m->stream->ops->read_octets(m->stream, &data, &length);
  int32_t result = read_status(m);
  uint8_t* body = nullptr;
  if (!result) {
    body = static_cast<uint8_t*>(ob_alloc_blob(m->ctx, length));
    if (body) {
      // The bytes go behind the length prefix, which is not written here but left to
      // ob_alloc_blob. An empty blob skips the copy, as data may then be null.
      if (length) memcpy(body + sizeof length, data, length);
      // One zero byte follows the contents, so the block must have room for the prefix, the bytes
      // and one more.
      body[sizeof length + length] = 0;
    } else {
      result = OST_E_FAIL;
    }
  }
  free_client_buffer(m, data);
  if (result) return result;
  set_item(target, ost_word(body), 0x0D00, OT_BLOB);
  ost_trace(m, "Read BLOB: length(%ld)\r\n", static_cast<long>(length));
  return 0;
}

// The target's type on entry decides how many doubles are taken from the stream, so it has to be
// the type the sender wrote.
int32_t read_time(OstValueContext* m, OT_DATA_NODE* target) {
  const uint16_t type = target->type;
  double day = 0, fraction = 0;
  m->stream->ops->read_double(m->stream, type == OT_TIME ? &fraction : &day);
  // The second double is read only if the first arrived, which keeps the first failure's status.
  if (type == OT_DATETIME && !m->stream->status) m->stream->ops->read_double(m->stream, &fraction);
  if (int32_t result = read_status(m)) return result;
  // The time is allocated after the last read that can fail, so a failed read has nothing to
  // release.
  auto* t = static_cast<SH_TIME*>(ob_alloc_time(m->ctx));
  if (!t) return OST_E_FAIL;
  if (type == OT_DATE)
    shMJDDateTodt(t, day);
  else if (type == OT_TIME)
    shMJDTimeTodt(t, fraction);
  else
    shMJDTimestampTodt(t, day, fraction);
  set_item(target, ost_word(t), 0x0D00, type);
  // Months are stored from 0 and years from 1900: 4 February 2001 is held as month 1 and year 101
  // and traced as 2/4/2001.
  if (type == OT_DATETIME)
    ost_trace(m, "Read DATETIME: value(%d/%d/%.4d %d:%d:%d.%.4d)\r\n", t->month + 1, t->day, t->year + 1900,
              t->hour, t->minute, t->second, static_cast<int>(t->microsecond));
  return 0;
}

}  // namespace

// Nulls are written as an ordinary value of their type, because the reader goes by type alone and
// would lose its place if a value were left out. The result tells only whether the kind can
// travel; the stream's status is not looked at here.
int32_t ost_write_simple(OstValueContext* m, const OT_DATA_NODE* item) {
  const bool null = (item->flags & OT_FLAG_NULL) != 0;
  const uint16_t type = item->type;
  if (null) ost_trace(m, "Write Simple: type(%d) NULL\r\n", type);
  OstStream* s = m->stream;
  const OstStreamOps* ops = s->ops;
  switch (type) {
    case OT_VOID:
      ost_trace(m, "Write NO TYPE:\r\n");
      return 0;
    case OT_INTEGER: {
      // Only the low 16 bits count: a value of 0xFFFFFFF9 is sent as -7.
      const int16_t v = null ? 0 : static_cast<int16_t>(item->value);
      ops->write_short(s, &v);
      ost_trace(m, "Write INT: value(%d)\r\n", v);
      return 0;
    }
    case OT_LONG: {
      const int32_t v = null ? 0 : static_cast<int32_t>(item->value);
      ops->write_long(s, &v);
      ost_trace(m, "Write LONG: value(%d)\r\n", v);
      return 0;
    }
    case OT_REAL: {
      float v = 0;
      // The item's word holds the float's own bits, so they are copied; a cast would convert the
      // word as a whole number.
      if (!null) memcpy(&v, &item->value, sizeof v);
      ops->write_float(s, &v);
      ost_trace(m, "Write FLOAT:\r\n");
      return 0;
    }
    case OT_DOUBLE: {
      const double v = null ? 0.0 : ot_get_double_value(m->ctx, item);
      ops->write_double(s, &v);
      ost_trace(m, "Write DOUBLE:\r\n");
      return 0;
    }
    case OT_DECIMAL:
      return write_decimal(m, item, null);
    case OT_STRING:
      return write_text(m, null ? nullptr : ost_pointer<const char>(item->value));
    case OT_BOOLEAN: {
      const uint8_t v = null ? 0 : static_cast<uint8_t>(item->value & 0xFFu);
      ops->write_boolean(s, &v);
      ost_trace(m, "Write BOOL: value(%s)\r\n", truth(v != 0));
      return 0;
    }
    case OT_UINT: {
      const uint16_t v = null ? 0 : static_cast<uint16_t>(item->value);
      ops->write_ushort(s, &v);
      ost_trace(m, "Write UINT: value(%u)\r\n", v);
      return 0;
    }
    // An object handle travels as a plain unsigned long, and the stream carries no sign that it
    // was a handle.
    case OT_ULONG:
    case OT_OBJHANDLE: {
      const uint32_t v = null ? 0 : item->value;
      ops->write_ulong(s, &v);
      ost_trace(m, "Write ULONG: value(%u)\r\n", v);
      return 0;
    }
    case OT_BLOB:
      return write_blob(m, item, null);
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      return write_time(m, item, null);
    case OT_CHARACTER: {
      // The null character is a blank, ordinal 32, in line with the blank a null string sends.
      const char v = null ? ' ' : static_cast<char>(item->value & 0xFFu);
      ops->write_char(s, &v);
      ost_trace(m, "Write CHAR: value(%c), ordinal(%d)\r\n", v, static_cast<unsigned char>(v));
      return 0;
    }
    default:
      // Kinds without a stream operation, such as OT_ANY, end here before anything has been
      // written.
      return OST_E_KIND;
  }
}

// The target's type picks the operation, so the caller must set it beforehand. Kinds kept in the
// item's own word are stored before the status is returned, so the item is changed even when the
// read fails; callers have to go by the result.
int32_t ost_read_simple(OstValueContext* m, OT_DATA_NODE* target) {
  OstStream* s = m->stream;
  const OstStreamOps* ops = s->ops;
  const uint16_t type = target->type;
  switch (type) {
    case OT_VOID:
      set_item(target, 0, 0x0500, OT_VOID);
      ost_trace(m, "Read NO_TYPE:\r\n");
      return 0;
    case OT_INTEGER: {
      int16_t v = 0;
      ops->read_short(s, &v);
      // Widened through int32_t to keep the sign: -7 is stored as 0xFFFFFFF9, the form
      // ost_write_simple cuts back to 16 bits.
      set_item(target, static_cast<uint32_t>(static_cast<int32_t>(v)), 0x0500, OT_INTEGER);
      ost_trace(m, "Read INT: %svalue(%d)\r\n", "", v);
      return read_status(m);
    }
    case OT_LONG: {
      int32_t v = 0;
      ops->read_long(s, &v);
      set_item(target, static_cast<uint32_t>(v), 0x1D00, OT_LONG);
      ost_trace(m, "Read LONG: %svalue(%d)\r\n", "", v);
      return read_status(m);
    }
    case OT_REAL: {
      float v = 0;
      ops->read_float(s, &v);
      uint32_t word = 0;
      memcpy(&word, &v, sizeof v);
      set_item(target, word, 0x0900, OT_REAL);
      ost_trace(m, "Read FLOAT: %s\r\n", "");
      return read_status(m);
    }
    case OT_DOUBLE: {
      double v = 0;
      ops->read_double(s, &v);
      // Checked before allocating, so a failed read leaves the target alone and nothing to
      // release.
      if (int32_t result = read_status(m)) return result;
      double* d = ob_alloc_double(m->ctx);
      if (!d) return OST_E_FAIL;
      *d = v;
      set_item(target, ost_word(d), 0x0D00, OT_DOUBLE);
      ost_trace(m, "Read DOUBLE: %s\r\n", "");
      return 0;
    }
    case OT_DECIMAL:
      return read_decimal(m, target);
    case OT_STRING:
      return read_string(m, target);
    case OT_BOOLEAN: {
      uint8_t v = 0;
      ops->read_boolean(s, &v);
      // Any nonzero octet is stored as exactly 1.
      set_item(target, v ? 1u : 0u, 0x0500, OT_BOOLEAN);
      ost_trace(m, "Read BOOL: %svalue(%s)\r\n", "", truth(v != 0));
      return read_status(m);
    }
    case OT_UINT: {
      uint16_t v = 0;
      ops->read_ushort(s, &v);
      set_item(target, v, 0x0500, OT_UINT);
      ost_trace(m, "Read UINT: %svalue(%u)\r\n", "", v);
      return read_status(m);
    }
    case OT_ULONG:
    case OT_OBJHANDLE: {
      uint32_t v = 0;
      ops->read_ulong(s, &v);
      // A target declared as OT_OBJHANDLE comes back with type OT_ULONG; only the number survives.
      set_item(target, v, 0x1D00, OT_ULONG);
      ost_trace(m, "Read ULONG: %svalue(%u)\r\n", "", v);
      return read_status(m);
    }
    case OT_BLOB:
      return read_blob(m, target);
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      return read_time(m, target);
    case OT_CHARACTER: {
      char v = 0;
      ops->read_char(s, &v);
      // Going through uint8_t avoids sign extension: the byte 0xE9 is stored as 233, not as
      // 0xFFFFFFE9.
      set_item(target, static_cast<uint8_t>(v), 0x0500, OT_CHARACTER);
      ost_trace(m, "Read CHAR: %svalue(%d)\r\n", "", static_cast<unsigned char>(v));
      return read_status(m);
    }
    // OT_ANY is told apart from the kinds below when read, whereas writing it gives OST_E_KIND.
    case OT_ANY:
      return OST_E_FAIL;
    default:
      return OST_E_KIND;
  }
}

// The order of the tests matters. A reference is taken first whatever it refers to, and the array
// flag comes before the class type, since an array's item carries its elements' type and an array
// of objects would otherwise be written as one object.
int32_t ost_write_value(OstValueContext* m, const OT_DATA_NODE* item, const char* as_class, int out_only) {
  const uint16_t flags = item->flags;
  if (ost_is_by_reference(flags)) return ost_write_reference(m, item, as_class, out_only);
  if (flags & OT_FLAG_ARRAY) return ost_write_array(m, item, as_class);
  if (ost_is_class_type(item->type)) {
    // An enumerated value travels not at all.
    if (!ost_is_object_storage(flags)) return 0;
    return ost_write_object_value(m, item, as_class);
  }
  return ost_write_simple(m, item);
}

// The tests run in the same order as in ost_write_value, and have to: if the two sides chose
// different branches for one item, every later value would be read from the wrong place.
int32_t ost_read_value(OstValueContext* m, OT_DATA_NODE* target, int null_read, const uint16_t* group_store) {
  (void)null_read;
  const uint16_t flags = target->flags;
  if (ost_is_by_reference(flags)) return ost_read_reference(m, target, group_store);
  if (flags & OT_FLAG_ARRAY) return ost_read_array(m, target, group_store);
  if (ost_is_class_type(target->type)) {
    // A receiving enumerated variable keeps its value.
    if (!ost_is_object_storage(flags)) return 0;
    // Both kinds have object storage; the auto-instantiate flag sends a structure to its own
    // reader and leaves other objects to ost_read_object_value.
    if (flags & OT_FLAG_AUTOINST) return ost_read_structure(m, target, 0, group_store);
    return ost_read_object_value(m, target, 0, group_store);
  }
  return ost_read_simple(m, target);
}
