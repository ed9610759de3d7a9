// The trace file's bytes read in place: every read is checked against the
// end of the area it belongs to, so a hostile length or offset ends a walk
// instead of reading past the bytes.
#include "devsupport/api/trparse.h"

#include <string.h>

namespace {

uint32_t u32_at(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t u16_at(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
uint64_t u64_at(const uint8_t* p) { return u32_at(p) | (uint64_t)u32_at(p + 4) << 32; }

// A cursor over [pos, end): each take refuses what does not fit.
struct Cursor {
  const uint8_t* bytes;
  uint32_t pos, end;
  bool take(uint32_t n, const uint8_t** at) {
    if (pos > end || n > end - pos) return false;
    *at = bytes + pos;
    pos += n;
    return true;
  }
  bool u32(uint32_t* v) {
    const uint8_t* p;
    if (!take(4, &p)) return false;
    *v = u32_at(p);
    return true;
  }
};

void read_header(OB_TRACE_HEADER* h, const uint8_t* b) {
  memcpy(h->magic, b, 32);
  memcpy(h->format, b + 32, 32);
  memcpy(h->application, b + 64, 32);
  h->platform = u32_at(b + 96);
  h->group_table_offset = u32_at(b + 100);
  h->library_table_offset = u32_at(b + 104);
  h->library_count = u32_at(b + 108);
  h->group_count = u32_at(b + 112);
  h->group_slots = u32_at(b + 116);
  h->ticks_per_second = u64_at(b + 120);
  h->tracer_time = u64_at(b + 128);
  h->timer_kind = u32_at(b + 136);
  h->activity_count = u32_at(b + 140);
  for (int i = 0; i < 6; ++i) h->reserved[i] = u32_at(b + 144 + 4 * i);
}

// The 32-byte text field equals the text padded with NUL bytes.
bool field_is(const char* field, const char* text) {
  char want[32] = {};
  memcpy(want, text, strlen(text));
  return memcmp(field, want, 32) == 0;
}

}  // namespace

extern "C" {

int32_t trace_parse_init(TRACE_PARSER* parser, const uint8_t* data, uint32_t size) {
  memset(parser, 0, sizeof *parser);
  if (size < OB_TRACE_HEADER_SIZE) return 0;
  parser->data = data;
  parser->size = size;
  read_header(&parser->header, data);
  uint32_t end = parser->header.group_table_offset;
  parser->record_end = end < size ? end : size;
  trace_parse_rewind(parser);
  return 1;
}

int32_t trace_parse_check(const TRACE_PARSER* parser) {
  const OB_TRACE_HEADER& h = parser->header;
  if (!parser->data || !field_is(h.magic, OB_TRACE_MAGIC) || !field_is(h.format, OB_TRACE_FORMAT) ||
      !h.group_count || h.group_table_offset < OB_TRACE_HEADER_SIZE || h.library_table_offset < h.group_table_offset ||
      h.library_table_offset > parser->size || h.group_slots > OB_TRACE_MAX_GROUP_SLOTS)
    return 11;
  // Every entry of the group table lies whole before the library table,
  // with its id below the slot count.
  TRACE_PARSER walk = *parser;
  TRACE_GROUP_RECORD group;
  uint32_t n = 0;
  for (int more = trace_parse_first_group(&walk, &group); more; more = trace_parse_next_group(&walk, &group)) {
    if (group.group_id >= h.group_slots) return 11;
    ++n;
  }
  return n == h.group_count ? 1 : 11;
}

void trace_parse_rewind(TRACE_PARSER* parser) {
  parser->position = OB_TRACE_HEADER_SIZE;
  parser->group_position = parser->header.group_table_offset;
  parser->library_position = parser->header.library_table_offset;
  parser->group_cursor = parser->library_cursor = 0;
}

int32_t trace_parse_next(TRACE_PARSER* parser, TraceActivityRecord* record) {
  if (!parser->data || parser->position >= parser->record_end) return TRACE_PARSE_END;
  Cursor c{parser->data, parser->position, parser->record_end};
  const uint8_t* p;
  c.take(1, &p);
  memset(record, 0, sizeof *record);
  record->kind = *p;
  if (record->kind > OB_ACT_LAST) {
    parser->position = c.pos;
    return TRACE_PARSE_BAD_KIND;
  }
  if (!c.take(1, &p)) return TRACE_PARSE_END;
  record->sub_kind = *p;
  if (parser->header.timer_kind != OB_TIMER_NONE) {
    if (!c.take(8, &p)) return TRACE_PARSE_END;
    record->time_stamp = u64_at(p);
  }
  uint32_t kind = record->kind;
  if (kind == OB_ACT_USER || kind == OB_ACT_ERROR || (kind == OB_ACT_BEGIN && record->sub_kind == OB_ACT_ENTRY)) {
    if (kind != OB_ACT_BEGIN && !c.u32(&record->value)) return TRACE_PARSE_END;
    if (!c.u32(&record->text_length) || !c.take(record->text_length, &p)) return TRACE_PARSE_END;
    if (kind == OB_ACT_BEGIN) record->value = record->text_length;
    record->text = (const char*)p;
  } else if (kind != OB_ACT_BEGIN) {
    record->word_count = trace_payload_words(kind);
    for (uint32_t i = 0; i < record->word_count; ++i)
      if (!c.u32(&record->words[i])) return TRACE_PARSE_END;
  }
  parser->position = c.pos;
  return TRACE_PARSE_RECORD;
}

int32_t trace_parse_first_group(TRACE_PARSER* parser, TRACE_GROUP_RECORD* group) {
  parser->group_position = parser->header.group_table_offset;
  parser->group_cursor = 0;
  return trace_parse_next_group(parser, group);
}

int32_t trace_parse_next_group(TRACE_PARSER* parser, TRACE_GROUP_RECORD* group) {
  const OB_TRACE_HEADER& h = parser->header;
  if (!parser->data || parser->group_cursor >= h.group_count) return 0;
  uint32_t end = h.library_table_offset < parser->size ? h.library_table_offset : parser->size;
  Cursor c{parser->data, parser->group_position, end};
  const uint8_t *head, *name;
  if (!c.take(10, &head)) return 0;
  uint32_t length = u32_at(head + 6);
  if (!c.take(length, &name)) return 0;
  group->group_id = u16_at(head);
  group->modification_time = u32_at(head + 2);
  group->name_length = length;
  group->name = (const char*)name;
  parser->group_position = c.pos;
  ++parser->group_cursor;
  return 1;
}

int32_t trace_parse_first_library(TRACE_PARSER* parser, TRACE_LIBRARY_RECORD* library) {
  parser->library_position = parser->header.library_table_offset;
  parser->library_cursor = 0;
  return trace_parse_next_library(parser, library);
}

int32_t trace_parse_next_library(TRACE_PARSER* parser, TRACE_LIBRARY_RECORD* library) {
  if (!parser->data || parser->library_cursor >= parser->header.library_count) return 0;
  Cursor c{parser->data, parser->library_position, parser->size};
  uint32_t length;
  const uint8_t* name;
  if (!c.u32(&length) || !c.take(length, &name)) return 0;
  library->name_length = length;
  library->name = (const char*)name;
  parser->library_position = c.pos;
  ++parser->library_cursor;
  return 1;
}

}  // extern "C"
