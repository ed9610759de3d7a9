// dBase II and dBase III tables (no memo file): a header with the announced
// record count and the local date, one descriptor per field written when the
// last column is known, fixed-length records, and 0x1A at the end. Names
// and texts are cut on character boundaries.
#include <stdio.h>
#include <string.h>

#include "savecommon.h"

namespace {

using namespace ossave;

// The limits and date form of one table version. Begin, column and item all take the same Layout,
// so the entry points of a family must pass one constant throughout: the header size, field
// lengths and date text depend on it. The max_record limit counts field bytes only, without the
// leading byte of each record.
struct Layout {
  int version;
  LONG max_rows, max_columns, max_record;
  size_t date_len;  // bytes of a date field
  const char* date_mask;
};
// The row limit of 65535 is the largest count that fits the two-byte field begin writes for this
// version.
const Layout kDbase2 = {2, 65535, 32, 1000, 10, "%04d/%02d/%02d"};
const Layout kDbase3 = {3, 1000000000, 128, 4000, 8, "%04d%02d%02d"};

#pragma pack(push, 1)
// Appended to the file as raw memory, so member order and size are the file layout.
struct Descriptor2 {
  char name[11];
  char type;
  uint8_t length;
  uint8_t zero[3];
};
struct Descriptor3 {
  char name[11];
  char type;
  uint8_t zero1[4];
  uint8_t length;
  uint8_t decimals;
  uint8_t zero2[14];
};
#pragma pack(pop)
static_assert(sizeof(Descriptor2) == 16 && offsetof(Descriptor2, length) == 12, "dBase II field descriptor");
static_assert(sizeof(Descriptor3) == 32 && offsetof(Descriptor3, length) == 16, "dBase III field descriptor");

// The bytes a field takes in every record, whatever its values. A text of width 0 gets 255;
// numbers and decimals ignore the given width, and a datetime gets room for its date only.
int field_length(const Layout& l, DWORD width, int kind) {
  switch (kind) {
    case OS_SAVE_TEXT: return width ? static_cast<int>(width) : 255;
    case OS_SAVE_NUMBER:
    case OS_SAVE_DECIMAL: return 16;
    case OS_SAVE_DATETIME:
    case OS_SAVE_DATE: return static_cast<int>(l.date_len);
    case OS_SAVE_TIME: return 8;
    default: return static_cast<int>(width);
  }
}

// Version 2 dates are declared as character fields, matching their slashed text; times are
// character fields in both versions.
char type_letter(const Layout& l, int kind) {
  if (kind == OS_SAVE_NUMBER || kind == OS_SAVE_DECIMAL) return 'N';
  if (l.version == 3 && (kind == OS_SAVE_DATETIME || kind == OS_SAVE_DATE)) return 'D';
  return 'C';
}

// The field name: upper-cased (single-byte letters only), at most 10 bytes
// ending on a character boundary, NUL-padded to 11.
void field_name(const char* name, char out[11]) {
  memset(out, 0, 11);
  size_t n = cut(name, strlen(name), 10);
  memcpy(out, name, n);
}

// Steps by whole characters so that the second byte of a two-byte character is never changed: in
// 0x83 0x61 the 0x61 looks like 'a' but stays.
void upper_copy(char* s) {
  for (; *s; s += char_len(s))
    if (char_len(s) == 1 && *s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 32);
}

OS_SAVE_CONTEXT* begin(const Layout& l, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows,
                       LONG columns) {
  // Refused before anything is opened. A null file name would otherwise select the memory text.
  if (rows > l.max_rows || columns > l.max_columns || !file) return nullptr;
  return begin_with(pool, sub, file, rows, columns, 0, [&l, rows, columns](const OS_SAVE_CONTEXT*) {
    std::string head(1, static_cast<char>(l.version));
    uint8_t b[6];
    if (l.version == 2) {
      // Low byte first: 300 rows give 0x2C 0x01.
      b[0] = static_cast<uint8_t>(rows), b[1] = static_cast<uint8_t>(rows >> 8);
      head.append(reinterpret_cast<char*>(b), 2);
    }
    SH_TIME now;
    shdtNow(&now);
    // SH_TIME counts years from 1900 and months from 0, so March 2024 is stored as 124 and 3.
    uint8_t year = static_cast<uint8_t>(now.year), month = static_cast<uint8_t>(now.month + 1), day = now.day;
    if (l.version == 2) {
      head += static_cast<char>(month), head += static_cast<char>(day), head += static_cast<char>(year);
    } else {
      head += static_cast<char>(year), head += static_cast<char>(month), head += static_cast<char>(day);
      // The header size: 32 fixed bytes, 32 per descriptor and the closing 0x0D. Five columns give
      // 193. It must agree with what column writes later.
      uint32_t r = static_cast<uint32_t>(rows), h = 32u * static_cast<uint32_t>(columns) + 33;
      memcpy(b, &r, 4);
      b[4] = static_cast<uint8_t>(h), b[5] = static_cast<uint8_t>(h >> 8);
      head.append(reinterpret_cast<char*>(b), 6);
    }
    return head;
  });
}

int column(const Layout& l, OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {
  // Capped at 255 because the descriptor holds the length in one byte.
  int len = field_length(l, width > 255 ? 255 : width, kind);
  // Checked before column_done, so a refused column leaves the context unchanged.
  if (ctx->width_sum + len > l.max_record) return 0;
  // Kept because column_done moves current_column on, and back to 0 after the last column.
  LONG at = ctx->current_column;
  if (!column_done(ctx, name, static_cast<DWORD>(len), kind)) {
    upper_copy(ctx->columns[at].name);
    return 1;
  }
  upper_copy(ctx->columns[at].name);
  std::string out;
  // One more than the fields, for the blank that item puts before the first field: widths 10, 16
  // and 8 give 35.
  uint16_t record = static_cast<uint16_t>(ctx->width_sum + 1);
  out.append(reinterpret_cast<const char*>(&record), 2);
  // Fills the fixed part to 32 bytes: 10 from begin, 2 for the record length and these 20.
  if (l.version == 3) out.append(20, '\0');
  for (LONG i = 0; i < ctx->column_count; ++i) {
    const OS_SAVE_COLUMN& c = ctx->columns[i];
    if (l.version == 2) {
      Descriptor2 d{};
      field_name(c.name, d.name);
      d.type = type_letter(l, c.kind);
      d.length = static_cast<uint8_t>(c.width);
      out.append(reinterpret_cast<const char*>(&d), sizeof d);
    } else {
      Descriptor3 d{};
      field_name(c.name, d.name);
      d.type = type_letter(l, c.kind);
      d.length = static_cast<uint8_t>(c.width);
      out.append(reinterpret_cast<const char*>(&d), sizeof d);
    }
  }
  // The version 2 descriptor area has a constant size of 513 bytes. With 5 columns that is 80
  // bytes of descriptors, the 16-byte slot starting with 0x0D, 26 zero slots and a final zero;
  // with 32 columns it is 512 bytes and the 0x0D alone.
  if (l.version == 2 && ctx->column_count < 32) {
    std::string slot(16, '\0');
    slot[0] = 0x0D;
    out += slot;
    out.append(size_t{16} * static_cast<size_t>(31 - ctx->column_count), '\0');
    out += '\0';
  } else {
    out += '\x0D';
  }
  return put(ctx, out) ? 1 : 0;
}

// Builds the value in a blank-filled buffer and writes exactly the column's width, so short and
// null values come out padded and records need no separators. The stored width is at most 255,
// which fits the buffer.
int item(const Layout& l, OS_SAVE_CONTEXT* ctx, const void* value) {
  const OS_SAVE_COLUMN& c = current(ctx);
  size_t len = c.width;
  char buf[301];
  memset(buf, ' ', 300);
  buf[300] = '\0';
  // Ends the text at the field's last byte: "12.5" in 16 bytes follows 12 blanks. Clipping n to
  // len keeps the copy from starting before the buffer.
  auto right_aligned = [&](const std::string& text) {
    size_t n = text.size() < len ? text.size() : len;
    memcpy(buf + len - n, text.data(), n);
  };
  const auto* t = static_cast<const SH_TIME*>(value);
  switch (c.kind) {
    case OS_SAVE_TEXT:
      if (value) {
        const char* s = static_cast<const char*>(value);
        memcpy(buf, s, cut(s, strlen(s), len));
      }
      break;
    case OS_SAVE_NUMBER: {
      // A null number is rendered as zero, since render would give an empty text for null.
      static const double zero = 0;
      right_aligned(render(ctx, c.kind, value ? value : &zero, static_cast<int>(len)));
      break;
    }
    case OS_SAVE_DECIMAL:
      right_aligned(value ? render(ctx, c.kind, value, static_cast<int>(len)) : std::string("0.0"));
      break;
    case OS_SAVE_DATETIME:
    case OS_SAVE_DATE:
      if (t) {
        char d[40];
        snprintf(d, sizeof d, l.date_mask, t->year + 1900, t->month + 1, t->day);
        memcpy(buf, d, strnlen(d, l.date_len));
      }
      break;
    case OS_SAVE_TIME:
      if (t) {
        char d[40];
        snprintf(d, sizeof d, "%02d:%02d:%02d", t->hour, t->minute, t->second);
        memcpy(buf, d, strnlen(d, 8));
      }
      break;
  }
  // The first byte of each record, counted in the record length but in no column's width.
  if (ctx->current_column == 0 && !put(ctx, " ", 1)) return 0;
  if (!put(ctx, buf, len)) return 0;
  item_done(ctx);
  return 1;
}

}  // namespace

// Defines the four exported functions of one family, bound to its layout. Begin ignores the
// caller's flags.
#define DBASE_FAMILY(F, LAYOUT)                                                                                    \
  OS_SAVE_CONTEXT* KVAPI osSave##F##Begin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows,      \
                                          LONG columns, DWORD) {                                                   \
    return begin(LAYOUT, pool, sub, file, rows, columns);                                                          \
  }                                                                                                                \
  int KVAPI osSave##F##Column(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {                     \
    return column(LAYOUT, ctx, name, width, kind);                                                                 \
  }                                                                                                                \
  int KVAPI osSave##F##Item(OS_SAVE_CONTEXT* ctx, const void* value) { return item(LAYOUT, ctx, value); }         \
  int KVAPI osSave##F##End(OS_SAVE_CONTEXT* ctx) { return end_with(ctx, "\x1A"); }

DBASE_FAMILY(Dbase2, kDbase2)
DBASE_FAMILY(Dbase3, kDbase3)
