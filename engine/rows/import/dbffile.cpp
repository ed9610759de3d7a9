// The "dbf" readers: records of dBASE II and III files, each field handed
// on as its stored bytes (dates rearranged in the locale's order). The
// header is checked before it is used: every field lies inside the record
// behind the deletion mark, and a dBASE III header holds what was read of it.
#include <cstring>

#include "import_local.h"
#include "osfile.h"
#include "windows.h"

namespace {

struct DbfField {
  char name[11];
  char type;
  uint32_t length;
  uint32_t offset; /* in the record, the first at 1 behind the deletion mark */
  uint8_t decimals;
};

struct DbfReader {
  int version; /* 2 or 3 */
  OS_FILE file;
  bool open;
  DbfField* fields;
  uint32_t fieldCount;
  uint32_t current; /* fieldCount: none */
  BYTE* record;
  uint32_t recordLength;
  int dateOrder; /* 0 month-day-year, 1 day-month-year, 2 year-month-day */
};

DbfReader* reader_of(RZ_IMPORT_CONTEXT* context) { return static_cast<DbfReader*>(context->buffer); }

bool read_exact(DbfReader* r, void* into, DWORD count) { return osFileRead(&r->file, into, count) == count; }

uint16_t word_at(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool add_field(RZ_IMPORT_CONTEXT* context, DbfReader* r, const BYTE* d, int lengthAt, int decimalsAt) {
  void* grown = kvstg_realc(context->pool, r->fields, (r->fieldCount + 1) * sizeof(DbfField), context->sub);
  if (!grown) return false;
  r->fields = static_cast<DbfField*>(grown);
  DbfField& f = r->fields[r->fieldCount];
  memcpy(f.name, d, sizeof f.name);
  f.type = static_cast<char>(d[11]);
  f.length = d[lengthAt];
  f.decimals = d[decimalsAt];
  f.offset = r->fieldCount ? r->fields[r->fieldCount - 1].offset + r->fields[r->fieldCount - 1].length : 1;
  ++r->fieldCount;
  return true;
}

// dBASE II: the record length at 6, then always 32 descriptors of 16 bytes
// (the first starting with 0x0D ends the fields) and one more byte.
int32_t read_header_2(RZ_IMPORT_CONTEXT* context, DbfReader* r) {
  BYTE head[7];
  if (!read_exact(r, head, sizeof head)) return RZ_IMPORT_READ_ERROR;
  r->recordLength = word_at(head + 5);
  bool ended = false;
  for (int i = 0; i < 32; ++i) {
    BYTE d[16];
    if (!read_exact(r, d, sizeof d)) return RZ_IMPORT_READ_ERROR;
    if (d[0] == 0x0D) ended = true;
    if (!ended && !add_field(context, r, d, 12, 15)) return RZ_IMPORT_READ_ERROR;
  }
  BYTE last;
  return read_exact(r, &last, 1) ? 0 : RZ_IMPORT_READ_ERROR;
}

// dBASE III: the header and record lengths at 8 and 10, descriptors of 32
// bytes from 32 until a byte 0x0D, then the rest of the header skipped.
int32_t read_header_3(RZ_IMPORT_CONTEXT* context, DbfReader* r) {
  BYTE head[31];
  if (!read_exact(r, head, sizeof head)) return RZ_IMPORT_READ_ERROR;
  uint32_t headerLength = word_at(head + 7);
  r->recordLength = word_at(head + 9);
  uint32_t used = 32;
  for (;;) {
    BYTE d[32];
    if (!read_exact(r, d, 1)) return RZ_IMPORT_READ_ERROR;
    ++used;
    if (d[0] == 0x0D) break;
    if (used + 31 > headerLength || !read_exact(r, d + 1, 31)) return RZ_IMPORT_READ_ERROR;
    used += 31;
    if (!add_field(context, r, d, 16, 17)) return RZ_IMPORT_READ_ERROR;
  }
  if (used > headerLength) return RZ_IMPORT_READ_ERROR;
  for (; used < headerLength; ++used) {
    BYTE skipped;
    if (!read_exact(r, &skipped, 1)) return RZ_IMPORT_READ_ERROR;
  }
  return 0;
}

void reader_free(RZ_IMPORT_CONTEXT* context) {
  DbfReader* r = reader_of(context);
  if (!r) return;
  if (r->record) kvstg_fee(context->pool, r->record);
  if (r->fields) kvstg_fee(context->pool, r->fields);
  if (r->open) osFileClose(&r->file, 0);
  kvstg_fee(context->pool, r);
  context->buffer = nullptr;
}

// The next record not marked deleted.
int32_t next_record(DbfReader* r) {
  for (;;) {
    DWORD got = osFileRead(&r->file, r->record, r->recordLength);
    if (got == 0 || r->record[0] == 0x1A) return RZ_IMPORT_NO_ROWS;
    if (got < r->recordLength) return RZ_IMPORT_READ_ERROR;
    if (r->record[0] == '*') continue;
    r->current = 0;
    return 0;
  }
}

// Reads the first record and then records up to the start row.
int32_t skip_to_start(RZ_IMPORT_CONTEXT* context, DbfReader* r) {
  int32_t answer = next_record(r);
  for (int32_t row = 1; answer == 0 && row < context->firstRow; ++row) answer = next_record(r);
  return answer;
}

char* dbf_date(RZ_IMPORT_CONTEXT* context, const DbfReader* r, const BYTE* field) {
  rzImportText text(context);
  if (memcmp(field, "    ", 4) == 0) return text.take();
  char year[4], month[2], day[2];
  memcpy(year, field, 4);
  memcpy(month, memcmp(field + 4, "  ", 2) == 0 ? "01" : reinterpret_cast<const char*>(field + 4), 2);
  memcpy(day, memcmp(field + 6, "  ", 2) == 0 ? "01" : reinterpret_cast<const char*>(field + 6), 2);
  bool ok;
  switch (r->dateOrder) {
    case 1:
      ok = text.add(day, 2) && text.add('/') && text.add(month, 2) && text.add('/') && text.add(year, 4);
      break;
    case 2:
      ok = text.add(year, 4) && text.add('/') && text.add(month, 2) && text.add('/') && text.add(day, 2);
      break;
    default:
      ok = text.add(month, 2) && text.add('/') && text.add(day, 2) && text.add('/') && text.add(year, 4);
      break;
  }
  return ok ? text.take() : nullptr;
}

}  // namespace

extern "C" int32_t KVAPI dbf_import_begin(RZ_IMPORT_CONTEXT* context) {
  auto* r = static_cast<DbfReader*>(kvstg_alc(context->pool, sizeof(DbfReader), context->sub));
  if (!r) return RZ_IMPORT_NOT_OPENED;
  memset(r, 0, sizeof *r);
  context->buffer = r;
  r->dateOrder = static_cast<int>(GetProfileIntA("intl", "iDate", 0));
  if (!context->source || !osFileOpenRead(context->pool, context->sub, &r->file, context->source, 0)) {
    reader_free(context);
    return RZ_IMPORT_NOT_OPENED;
  }
  r->open = true;
  BYTE version;
  int32_t answer;
  if (!read_exact(r, &version, 1)) {
    answer = RZ_IMPORT_READ_ERROR;
  } else if (version == 2) {
    r->version = 2;
    answer = read_header_2(context, r);
  } else if (version == 3 || version == 0x83) {
    r->version = 3;
    answer = read_header_3(context, r);
  } else {
    answer = RZ_IMPORT_BAD_VERSION;
  }
  // The record must hold the deletion mark and every field.
  if (answer == 0) {
    uint32_t end = r->fieldCount ? r->fields[r->fieldCount - 1].offset + r->fields[r->fieldCount - 1].length : 1;
    if (r->recordLength < 1 || end > r->recordLength) answer = RZ_IMPORT_READ_ERROR;
  }
  if (answer == 0) {
    r->record = static_cast<BYTE*>(kvstg_alc(context->pool, r->recordLength, context->sub));
    answer = r->record ? skip_to_start(context, r) : RZ_IMPORT_READ_ERROR;
  }
  if (answer != 0) reader_free(context);
  return answer;
}

extern "C" int32_t KVAPI dbf_import_get_item(RZ_IMPORT_CONTEXT* context) {
  DbfReader* r = reader_of(context);
  context->item = nullptr;
  rzImportText text(context);
  if (r && r->current < r->fieldCount) {
    const DbfField& f = r->fields[r->current++];
    const BYTE* bytes = r->record + f.offset;
    switch (f.type) {
      case 'C':
      case 'L':
      case 'N': {
        uint32_t length = f.length;
        while (length > 0 && bytes[length - 1] == ' ') --length;
        if (!text.add(reinterpret_cast<const char*>(bytes), length)) return RZ_IMPORT_READ_ERROR;
        break;
      }
      case 'D':
        if (f.length >= 8) {
          context->item = dbf_date(context, r, bytes);
          return context->item ? 0 : RZ_IMPORT_READ_ERROR;
        }
        break;
      default:
        break;
    }
  }
  context->item = text.take();
  return context->item ? 0 : RZ_IMPORT_READ_ERROR;
}

extern "C" int32_t KVAPI dbf_import_next_row(RZ_IMPORT_CONTEXT* context) {
  DbfReader* r = reader_of(context);
  return r ? next_record(r) : RZ_IMPORT_NO_ROWS;
}

extern "C" int32_t KVAPI dbf_import_end(RZ_IMPORT_CONTEXT* context) {
  reader_free(context);
  return 0;
}
