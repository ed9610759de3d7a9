// The trace file's bytes read in place: every read is checked against the
// end of the area it belongs to, so a hostile length or offset ends a walk
// instead of reading past the bytes.
#include "devsupport/api/trparse.h"

#include <stdlib.h>
#include <stddef.h>
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The fields a Routine record leaves in its slot of a batch.
inline void routine_shape(TraceActivityRecord* r) {
  r->word_count = 3;
  r->value = r->text_length = 0;
  r->text = nullptr;
}

// A Routine record of a timed trace into a slot of its shape: the kind and
// sub-kind, then the time stamp and the three words as the file's 20 bytes
// lie (the record's fields follow each other without a gap). With SSE2 the
// slot takes two wide stores: the kind and sub-kind widened to words beside
// the time stamp, then the file's last 16 bytes over the stamp's high half
// and the words.
static_assert(offsetof(TraceActivityRecord, sub_kind) == 4 && offsetof(TraceActivityRecord, time_stamp) == 8 &&
                  offsetof(TraceActivityRecord, words) == 16 && offsetof(TraceActivityRecord, word_count) == 28,
              "kind, sub-kind, time stamp and words are 28 bytes in a row");
inline void take_routine(TraceActivityRecord* r, const uint8_t* p) {
  auto* out = reinterpret_cast<uint8_t*>(r);
#if defined(__SSE2__)
  const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i zero = _mm_setzero_si128();
  const __m128i kinds = _mm_unpacklo_epi16(_mm_unpacklo_epi8(head, zero), zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi64(kinds, _mm_srli_si128(head, 2)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 6)));
#else
  r->kind = OB_ACT_ROUTINE;
  r->sub_kind = p[1];
  memcpy(out + offsetof(TraceActivityRecord, time_stamp), p + 2, 20);
#endif
}

}  // namespace

extern "C" {

int32_t trace_parse_init(TRACE_PARSER* parser, const uint8_t* data, uint32_t size) {
  memset(parser, 0, sizeof *parser);
  if (size < OB_TRACE_HEADER_SIZE) return 0;
  parser->data = data;
  parser->size = size;
  for (uint32_t kind = 0; kind <= OB_ACT_LAST; ++kind)
    parser->payload_words[kind] = (uint8_t)trace_payload_words(kind);
  read_header(&parser->header, data);
  // The inline step's sizes: the plain kinds of a timed trace.
  for (uint32_t kind = 0; kind <= OB_ACT_LAST && parser->header.timer_kind != OB_TIMER_NONE; ++kind)
    if (kind != OB_ACT_USER && kind != OB_ACT_ERROR && kind != OB_ACT_BEGIN && parser->payload_words[kind] <= 3)
      parser->step_size[kind] = (uint8_t)(10 + 4 * parser->payload_words[kind]);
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

// One record read straight off the bytes: each part's length is checked
// against the bytes left before the group table once, and every field of
// the record is set (the words a kind does not carry, the text and value of
// a plain record read as zeros).
int32_t trace_parse_next(TRACE_PARSER* parser, TraceActivityRecord* record) {
  const uint32_t pos = parser->position;
  if (!parser->data || pos >= parser->record_end) return TRACE_PARSE_END;
  const uint8_t* p = parser->data + pos;
  uint32_t left = parser->record_end - pos;
  const uint32_t kind = p[0];
  record->kind = kind;
  record->words[0] = record->words[1] = record->words[2] = 0;
  record->word_count = record->value = record->text_length = 0;
  record->text = nullptr;
  if (kind > OB_ACT_LAST) {
    record->sub_kind = 0;
    record->time_stamp = 0;
    parser->position = pos + 1;
    return TRACE_PARSE_BAD_KIND;
  }
  const uint32_t head = parser->header.timer_kind != OB_TIMER_NONE ? 10 : 2;
  if (left < head) return TRACE_PARSE_END;
  record->sub_kind = p[1];
  record->time_stamp = head == 10 ? u64_at(p + 2) : 0;
  p += head;
  left -= head;
  if (kind == OB_ACT_USER || kind == OB_ACT_ERROR || (kind == OB_ACT_BEGIN && record->sub_kind == OB_ACT_ENTRY)) {
    // User and Error: value, length, text; a Begin entry: length, label.
    const uint32_t fixed = kind == OB_ACT_BEGIN ? 4 : 8;
    if (left < fixed) return TRACE_PARSE_END;
    if (fixed == 8) record->value = u32_at(p);
    const uint32_t length = u32_at(p + fixed - 4);
    if (length > left - fixed) return TRACE_PARSE_END;
    record->text_length = length;
    if (kind == OB_ACT_BEGIN) record->value = length;
    record->text = (const char*)p + fixed;
    p += fixed + length;
  } else if (kind != OB_ACT_BEGIN) {
    const uint32_t n = parser->payload_words[kind];
    if (left < 4 * n) return TRACE_PARSE_END;
    record->word_count = n;
    for (uint32_t i = 0; i < n; ++i) record->words[i] = u32_at(p + 4 * i);
    p += 4 * n;
  }
  parser->position = (uint32_t)(p - parser->data);
  return TRACE_PARSE_RECORD;
}

uint32_t trace_parse_batch(TRACE_PARSER* parser, TRACE_BATCH* batch, uint32_t max) {
  if (max > TRACE_BATCH_SIZE) max = TRACE_BATCH_SIZE;
  TraceActivityRecord* const records = batch->records;
  // The slots of this call that lack a Routine record's fields get them.
  const uint64_t room_mask = max == TRACE_BATCH_SIZE ? ~0ull : (1ull << max) - 1;
  for (uint64_t lack = ~batch->shaped & room_mask; lack; lack &= lack - 1)
    routine_shape(records + __builtin_ctzll(lack));
  uint64_t shaped = batch->shaped | room_mask;
  const uint8_t* const data = parser->data;
  const uint32_t end = parser->record_end;
  // The last place a whole Routine record of a timed trace starts at, for
  // the runs of them that make up a walk of calls: 0 without any.
  const bool routines = parser->step_size[OB_ACT_ROUTINE] == 22 && end >= OB_TRACE_HEADER_SIZE + 22;
  const uint32_t last_routine = routines ? end - 22 : 0;
  uint32_t pos = parser->position;
  TraceActivityRecord* r = records;
  TraceActivityRecord* const full = records + max;
  while (r < full) {
    // A run of Routine records: the position moves by a constant, so the
    // next record's place waits on no load.
    if (pos <= last_routine) {
      // As many as both the records left and the room allow.
      const uint32_t whole = (last_routine - pos) / 22 + 1, room = static_cast<uint32_t>(full - r);
      TraceActivityRecord* const stop = r + (whole < room ? whole : room);
      const uint8_t* p = data + pos;
      for (; r != stop && *p == OB_ACT_ROUTINE; ++r, p += 22) take_routine(r, p);
      pos = static_cast<uint32_t>(p - data);
    }
    if (r == full) break;
    // Any other record sets every field of its slot.
    shaped &= ~(1ull << (r - records));
    if (pos < end) {
      const uint32_t kind = data[pos];
      const uint32_t size = kind < 16 ? parser->step_size[kind] : 0;
      if (size && end - pos >= size) {
        trace_parse_take_plain(r, data + pos, (size - 10) / 4);
        pos += size;
        ++r;
        continue;
      }
    }
    parser->position = pos;
    const int32_t got = trace_parse_next(parser, r);
    pos = parser->position;
    if (got == TRACE_PARSE_END) break;
    ++r;
  }
  batch->shaped = shaped;
  parser->position = pos;
  return (uint32_t)(r - records);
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

char* trace_copy_text(const char* text, uint32_t length) {
  const void* zero = text ? memchr(text, 0, length) : nullptr;
  const size_t n = !text ? 0 : zero ? (size_t)((const char*)zero - text) : length;
  char* copy = (char*)malloc(n + 1);
  if (!copy) return nullptr;
  if (n) memcpy(copy, text, n);
  copy[n] = 0;
  return copy;
}
