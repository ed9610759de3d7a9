// The error object: result codes of the layer turned into the runtime's
// error texts through the code table.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dob/api/smi.h"
#include "foundation/api/rtentry.h"
#include "smi_local.h"
#include "smi_object.h"

namespace {

// A row with a detail spends the caller's arguments on the detail text and puts the result into
// the error text; with detail 0 they go straight into the error text.
struct CodeRow {
  uint32_t code;
  uint16_t error;
  uint16_t detail;  // 0: none
};

// Searched in this order.
constexpr CodeRow kCodes[] = {
    {0x80042001, 20550, 26001}, {0x80042003, 20550, 26002}, {0x80042009, 20550, 26008},
    {0x8004200A, 20550, 26003}, {0x8004200B, 20550, 26004}, {0x8004200C, 20550, 26005},
    {0x8004200E, 20550, 26006}, {0x8004200F, 20550, 26007}, {0x80042010, 20550, 26009},
    {0x80042064, 20550, 26010}, {0x80042065, 20550, 26011}, {0x80042066, 20550, 26012},
    {0x80042067, 20550, 26013}, {0x80042068, 20550, 26014}, {0x80042069, 20550, 26015},
    {0x8004206A, 20550, 26016}, {0x80042011, 20550, 26017}, {0x80042012, 20550, 26018},
    {0x80042131, 20550, 26019}, {0x80042132, 20550, 26019}, {0x80042013, 20550, 26020},
    {0x80042014, 20550, 26021}, {0x80042015, 20550, 26022}, {0x80042016, 20550, 26023},
    {0x80042017, 20592, 26024}, {0x8004200D, 20552, 0},     {0x80042005, 20553, 0},
    {0x80042006, 20554, 0},     {0x80042008, 20555, 0},     {0x80042002, 20556, 0},
    {0x80042007, 20557, 0},     {0x8004206B, 20558, 0},     {0x80042004, 20562, 0},
    {0x8004206C, 20575, 0},     {0x8004206D, 20580, 0},     {0x8004206E, 20587, 0},
};
static_assert(sizeof kCodes / sizeof kCodes[0] == 36, "the code table has 36 rows");

// Codes without a row use this pair; the detail's format is then given the code itself, not the
// caller's arguments.
constexpr uint16_t kGeneralError = 20550;
constexpr uint16_t kGeneralDetail = 26006;
constexpr char kNoMessage[] = "<no message found>";

bool load(uint16_t id, char* format, int size) { return LoadStringA(rt_lib_instance(), id, format, size) > 0; }

char* copy(const char* text) { return text ? strdup(text) : nullptr; }

// Formats one argument list twice (detail, then message) needs its own copy.
void format_with(char* out, size_t size, const char* format, va_list args) {
  va_list mine;
  va_copy(mine, args);
  vsnprintf(out, size, format, mine);
  va_end(mine);
}

// The loaded text is itself the format and gets detail as its one argument, so it may hold at most
// one %s.
void message_around(char* message, size_t size, uint16_t error, const char* detail) {
  char format[160];
  if (load(error, format, sizeof format))
    snprintf(message, size, format, detail);
  else
    snprintf(message, size, "%s", kNoMessage);
}

// The request scopes of this thread, innermost first.
thread_local SmiThreadError* t_scopes = nullptr;

}  // namespace

// Scopes form a stack linked through outer_, so they must end in reverse order on the thread that
// made them; the destructor just puts outer_ back on top.
SmiThreadError::SmiThreadError(const void* owner) : owner_(owner), outer_(t_scopes) { t_scopes = this; }

SmiThreadError::~SmiThreadError() {
  t_scopes = outer_;
  error_.Clear();
}

// Scopes of other owners are passed over; null means this thread has none open for the owner.
SMI_ERROR_INFO* SmiThreadError::Of(const void* owner) {
  for (SmiThreadError* s = t_scopes; s; s = s->outer_)
    if (s->owner_ == owner) return &s->error_;
  return nullptr;
}

// Bit 0 of flags also frees the object; without it only its contents go.
void SMI_ERROR_INFO::DeletingDestructor(uint32_t flags) {
  Clear();
  if (flags & 1) delete this;
}

// Resetting the pointers lets a second call free nothing. Strings lent out by GetRecord are dead
// afterwards.
void SMI_ERROR_INFO::Clear() {
  free(text);
  free(window);
  free(object);
  free(script);
  text = window = object = script = nullptr;
  code = number = 0;
  line = 0;
}

// The arguments must not point into this object's strings, because Clear frees them before args is
// read. A code of zero or more is kept but leaves text null. For example 0x80042007 finds row
// 20557 without a detail and returns 20557 - 20500 = 57; 0x8004200B fills text 26004, wraps it in
// 20550 and returns 50.
int32_t SMI_ERROR_INFO::Set(int32_t c, va_list args) {
  Clear();
  code = c;
  if (c >= 0) return 0;
  const CodeRow* row = nullptr;
  for (const CodeRow& r : kCodes)
    if (r.code == static_cast<uint32_t>(c)) {
      row = &r;
      break;
    }
  char format[160];
  char detail[512];
  char message[1024];
  uint16_t error = kGeneralError;
  if (!row) {
    if (load(kGeneralDetail, format, sizeof format)) {
      snprintf(detail, sizeof detail, format, static_cast<uint32_t>(c));
      message_around(message, sizeof message, error, detail);
    } else {
      snprintf(message, sizeof message, "%s", kNoMessage);
    }
  } else if (row->detail) {
    error = row->error;
    if (load(row->detail, format, sizeof format)) {
      format_with(detail, sizeof detail, format, args);
      message_around(message, sizeof message, error, detail);
    } else {
      snprintf(message, sizeof message, "%s", kNoMessage);
    }
  } else {
    error = row->error;
    if (load(error, format, sizeof format))
      format_with(message, sizeof message, format, args);
    else
      snprintf(message, sizeof message, "%s", kNoMessage);
  }
  text = strdup(message);
  number = error - 20500;
  return number;
}

// Clear runs before the copies are made, so the record must not hold pointers lent by GetRecord of
// this same object. The code becomes E_FAIL whatever the id is.
void SMI_ERROR_INFO::SetFromRecord(const RT_ERROR_STRUCT* record) {
  Clear();
  code = static_cast<int32_t>(E_FAIL);
  number = static_cast<int16_t>(record->id);
  text = copy(record->text);
  window = copy(record->group);
  object = copy(record->class_name);
  script = copy(record->routine);
  line = record->line;
}

// Lends the strings without copying: they stay owned here and last until the next Clear, Set or
// SetFromRecord.
void SMI_ERROR_INFO::GetRecord(RT_ERROR_STRUCT* record) {
  record->context = nullptr;
  record->text = text;
  record->id = static_cast<uint16_t>(number);
  record->line = line;
  record->group = window;
  record->class_name = object;
  record->routine = script;
}
