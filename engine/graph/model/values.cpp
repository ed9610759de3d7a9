// Typed graph values: construction on a shared display-attributes record,
// copies, comparison, formatting, parsing and the control item road.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "graph/api/bgrvalue.h"
#include "kvcrt.h"
#include "kvrzentries.h"
#include "model_local.h"

namespace {

// Holds a text, a number or a date and time behind the common BgrValue interface, each able to
// compare, format, parse, clone itself and exchange its content with a control item. Values start
// on a display-attributes record shared with others and take a private copy before they change it.
// Kind ties the parts together: 1 is text, 2 a number, 3 to 5 a date with time, a date or a time,
// and the attributes carry a matching formatKind. In an SH_TIME, markers in year and hour say that
// the date or the time part is absent.
SH_TIME no_time() {
  SH_TIME t{};
  t.year = SH_NO_DATE;
  t.hour = SH_NO_TIME;
  return t;
}

bool has_date(const SH_TIME& t) { return t.year != SH_NO_DATE; }
bool has_time(const SH_TIME& t) { return t.hour != SH_NO_TIME; }

template <class T>
int32_t sign(T a, T b) { return a > b ? 1 : a < b ? -1 : 0; }

}  // namespace

// Cuts only between whole characters and terminates the result, so size must be at least 1. With
// size 4 and two double-byte characters, the first fills bytes 0 and 1, the second no longer fits
// before the terminator, and that goes to byte 2.
void bgr_copy_whole(char* buffer, int32_t size, const char* text) {
  int32_t n = 0;
  for (const char* p = text; *p;) {
    // A lead byte right before the terminator counts as one byte; taking it as a pair would step
    // over the end of the text.
    const int32_t w = _ismbblead((unsigned char)*p) && p[1] ? 2 : 1;
    if (n + w > size - 1) break;
    memcpy(buffer + n, p, (size_t)w);
    n += w;
    p += w;
  }
  buffer[n] = 0;
}

int32_t BgrDateTimeKind(const SH_TIME& t) {
  if (has_date(t)) return has_time(t) ? 3 : 4;
  // With neither part present the kind is 3, the same as with both.
  return has_time(t) ? 5 : 3;
}

// ---- BgrValue

BgrValue::BgrValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDisplayAttributes* shared)
    : BgrObject(p, s), ownsAttributes(0), attributes(shared), itemControl(0), itemRow(0), itemColumn(0),
      itemFlag(0) {}

BgrValue::BgrValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrValue& source)
    : BgrObject(p, s), ownsAttributes(0), attributes(source.attributes), itemControl(source.itemControl),
      itemRow(source.itemRow), itemColumn(source.itemColumn), itemFlag(source.itemFlag) {
  // A record the source owns is deleted with the source, so it is copied; a shared one is simply
  // shared on.
  if (source.ownsAttributes && source.attributes) {
    attributes = BgrNew<BgrDisplayAttributes>(*this, *source.attributes, nullptr);
    ownsAttributes = attributes != nullptr;
    if (!attributes) attributes = source.attributes;
  }
}

BgrValue::~BgrValue() {
  if (ownsAttributes) BgrDelete(attributes);
}

int32_t BgrValue::GetDateTime(SH_TIME* out) {
  *out = no_time();
  return -1;
}

// Copy on write: the first call swaps the shared record for a private copy, later calls return
// that one. Null means there was no record or the copy failed, and then attributes is unchanged.
BgrDisplayAttributes* BgrValue::OwnAttributes() {
  if (ownsAttributes || !attributes) return attributes;
  BgrDisplayAttributes* own = BgrNew<BgrDisplayAttributes>(*this, *attributes, nullptr);
  if (!own) return nullptr;
  attributes = own;
  ownsAttributes = 1;
  return own;
}

void BgrValue::MoveToGraph(const BgrDisplayAttributes* from, BgrDisplayAttributes* to, BgrScene* scene) {
  if (!attributes) return;
  // A value that shares the from record just switches to the other graph's record; any other value
  // needs a private copy that can move to the new scene.
  if (!ownsAttributes && from && attributes == from) {
    attributes = to;
    return;
  }
  if (!OwnAttributes()) {
    attributes = nullptr;  // nothing of the other graph stays in use
    return;
  }
  BgrMoveToScene(attributes, scene);
}

int32_t BgrValue::SetFormat(const char* text, bool store) {
  BgrDisplayAttributes* own = OwnAttributes();
  return own ? own->SetFormat(text, (uint32_t)Kind(), store) : -1;
}

// The derived constructors call this, since in the base constructor Kind() would not yet reach
// their override. The shared record keeps its format because a private copy is changed instead.
void BgrValue::MatchFormatKind() {
  if (!attributes || attributes->formatKind == (uint32_t)Kind()) return;
  if (BgrDisplayAttributes* own = OwnAttributes()) own->SetFormat(BgrDefaultFormat(), (uint32_t)Kind(), true);
}

// ---- BgrTextValue

BgrTextValue::BgrTextValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDisplayAttributes* shared, const char* t)
    : BgrValue(p, s, shared) {
  text = BgrNew<BgrString>(*this, t);
}

BgrTextValue::BgrTextValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrTextValue& source) : BgrValue(p, s, source) {
  text = BgrNew<BgrString>(*this, source.text ? source.text->text : nullptr);
}

BgrTextValue::~BgrTextValue() { BgrDelete(text); }

int32_t BgrTextValue::PutToRowscriber(HWND control, int32_t row, int32_t column) {
  return rzSetItemString(control, row, (int16_t)column, text && text->text ? text->text : "");
}

int32_t BgrTextValue::GetFromRowscriber(HWND control, int32_t row, int32_t column) {
  return text ? text->AssignItem(control, row, column) : -1;
}

// The answer -1 stands for a smaller text and for a value of another kind alike, so a caller that
// must tell them apart has to compare the kinds first.
int32_t BgrTextValue::Compare(BgrValue& other) {
  if (other.Kind() != 1) return -1;
  const char* a = text ? text->text : nullptr;
  const char* b = static_cast<BgrTextValue&>(other).text ? static_cast<BgrTextValue&>(other).text->text : nullptr;
  const int32_t c = BgrString::Compare(a, b);
  return sign(c, 0);
}

char* BgrTextValue::Format(char* buffer, int32_t size, uint32_t* colour) {
  const char* t = text && text->text ? text->text : "";
  uint32_t chosen = 0;
  const SH_FORMAT* block = attributes ? attributes->CompiledFormat() : nullptr;
  if (block) chosen = (uint32_t)shformatString(buffer, size - 1, block, t, SHFMT_VALUE);
  else bgr_copy_whole(buffer, size, t);
  if (colour) *colour = chosen;
  return buffer;
}

int32_t BgrTextValue::SetText(const char* t) {
  if (text) text->Assign(t);
  return 0;
}

int32_t BgrTextValue::Assign(BgrValue& other) {
  const char* t;
  if (other.Kind() != 1 || other.GetText(&t) != 0) return -1;
  return SetText(t);
}

// Hands out a pointer into this value's own string, not a copy, and an empty text instead of null.
int32_t BgrTextValue::GetText(const char** out) {
  *out = text && text->text ? text->text : "";
  return 0;
}

BgrValue* BgrTextValue::CloneInto(const BgrObject& owner) { return BgrNew<BgrTextValue>(owner, *this); }

// ---- BgrNumberValue

BgrNumberValue::BgrNumberValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDisplayAttributes* shared, double v)
    : BgrValue(p, s, shared), value(v) {
  MatchFormatKind();
}

BgrNumberValue::BgrNumberValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrNumberValue& source)
    : BgrValue(p, s, source), value(source.value) {
  MatchFormatKind();
}

int32_t BgrNumberValue::PutToRowscriber(HWND control, int32_t row, int32_t column) {
  return rzSetItemDouble(control, row, (int16_t)column, &value);
}

int32_t BgrNumberValue::GetFromRowscriber(HWND control, int32_t row, int32_t column) {
  return rzGetItemDouble(control, row, (int16_t)column, &value, 0, 0);
}

int32_t BgrNumberValue::Compare(BgrValue& other) {
  double d;
  if (other.Kind() != 2 || other.GetDouble(&d) != 0) return -1;
  return sign(value, d);
}

char* BgrNumberValue::Format(char* buffer, int32_t size, uint32_t* colour) {
  uint32_t chosen = 0;
  const SH_FORMAT* block = attributes ? attributes->CompiledFormat() : nullptr;
  if (block) chosen = (uint32_t)shformatDouble(buffer, size - 1, block, value, SHFMT_VALUE);
  else snprintf(buffer, (size_t)size, "%d", (int)(value + 0.5));
  if (colour) *colour = chosen;
  return buffer;
}

int32_t BgrNumberValue::SetText(const char* t) {
  if (!t) return -1;
  char* end = nullptr;
  // A range error left from an earlier call would otherwise be taken for this one.
  errno = 0;
  const double d = kvstg_strtod_imp(t, &end);
  // The order of the checks decides the answer: nothing read gives -1, text left after the number
  // -2, a result out of range -3. The old value is replaced only after all of them pass.
  if (!end || end == t) return -1;
  if (*end) return -2;
  if (errno == ERANGE) return -3;
  value = d;
  return 0;
}

int32_t BgrNumberValue::Assign(BgrValue& other) {
  double d;
  if (other.Kind() != 2 || other.GetDouble(&d) != 0) return -1;
  value = d;
  return 0;
}

BgrValue* BgrNumberValue::CloneInto(const BgrObject& owner) { return BgrNew<BgrNumberValue>(owner, *this); }

// ---- BgrDateTimeValue

BgrDateTimeValue::BgrDateTimeValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDisplayAttributes* shared, const SH_TIME* t)
    : BgrValue(p, s, shared), time(t ? *t : no_time()), ref(&time), kind(BgrDateTimeKind(time)) {
  MatchFormatKind();
}

// ref has to point at this object's own time; copying the source's pointer would tie the copy to
// the source.
BgrDateTimeValue::BgrDateTimeValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDateTimeValue& source)
    : BgrValue(p, s, source), time(source.time), ref(&time), kind(source.kind) {
  MatchFormatKind();
}

// Brings kind into step after time has been replaced. A new kind is set on a private copy of the
// attributes, so other values on the shared record keep theirs.
void BgrDateTimeValue::Normalize() {
  kind = BgrDateTimeKind(time);
  if (attributes && attributes->formatKind != (uint32_t)kind) {
    if (BgrDisplayAttributes* own = OwnAttributes()) own->ChangeKind((uint32_t)kind);
  }
}

int32_t BgrDateTimeValue::PutToRowscriber(HWND control, int32_t row, int32_t column) {
  return rzSetItemDateTime(control, row, (int16_t)column, &time);
}

int32_t BgrDateTimeValue::GetFromRowscriber(HWND control, int32_t row, int32_t column) {
  const int32_t answer = rzGetItemDateTime(control, row, (int16_t)column, &time, 0, 0);
  Normalize();
  return answer;
}

// Only parts present in both values count. A date alone equals any time on that day, and a date
// compared with a bare time gives 0.
int32_t BgrDateTimeValue::Compare(BgrValue& other) {
  SH_TIME o;
  if (other.Kind() < 3 || other.Kind() > 5 || other.GetDateTime(&o) != 0) return -1;
  if (has_date(time) && has_date(o)) {
    if (int32_t c = sign(time.year, o.year)) return c;
    if (int32_t c = sign(time.month, o.month)) return c;
    if (int32_t c = sign(time.day, o.day)) return c;
  }
  if (has_time(time) && has_time(o)) {
    if (int32_t c = sign(time.hour, o.hour)) return c;
    if (int32_t c = sign(time.minute, o.minute)) return c;
    if (int32_t c = sign(time.second, o.second)) return c;
    if (int32_t c = sign(time.microsecond, o.microsecond)) return c;
  }
  return 0;
}

char* BgrDateTimeValue::Format(char* buffer, int32_t size, uint32_t* colour) {
  uint32_t chosen = 0;
  const SH_FORMAT* block = attributes ? attributes->CompiledFormat() : nullptr;
  // The stored year counts from 1900 and the month from 0, so year 100 and month 0 print as 2000/1
  // when there is no compiled format.
  if (block)
    chosen = (uint32_t)shformatDateTime(buffer, size - 1, block, &time, SHFMT_VALUE);
  else
    snprintf(buffer, (size_t)size, "%ld/%d/%d %d:%d %d.%d", (long)time.year + 1900, time.month + 1, time.day,
             time.hour, time.minute, time.second, (int)time.microsecond);
  if (colour) *colour = chosen;
  return buffer;
}

int32_t BgrDateTimeValue::SetDateTime(const SH_TIME& t) {
  time = t;
  Normalize();
  return 0;
}

int32_t BgrDateTimeValue::SetText(const char* t) {
  // Clearing first means that a text that fails to parse loses the old time, unlike the number's
  // SetText.
  time = no_time();
  if (!t) return -1;
  // The first mode that accepts the text wins, so this order decides for texts that fit more than
  // one.
  static const int kModes[] = {SHDT_TIME, SHDT_DATE, SHDT_DATETIME};
  for (int mode : kModes) {
    SH_TIME parsed = no_time();
    if (shdtParse(&parsed, t, mode) == 0) {
      // The part the mode does not cover is marked absent, so Normalize gives kind 5 to a time and
      // 4 to a date.
      if (mode == SHDT_TIME) parsed.year = SH_NO_DATE;
      if (mode == SHDT_DATE) parsed.hour = SH_NO_TIME;
      time = parsed;
      Normalize();
      return 0;
    }
  }
  return -1;
}

int32_t BgrDateTimeValue::Assign(BgrValue& other) {
  SH_TIME t;
  if (other.Kind() < 3 || other.Kind() > 5 || other.GetDateTime(&t) != 0) return -1;
  return SetDateTime(t);
}

BgrValue* BgrDateTimeValue::CloneInto(const BgrObject& owner) { return BgrNew<BgrDateTimeValue>(owner, *this); }

int32_t BgrDateTimeValue::AddYears(int32_t n) {
  time.year = (int16_t)(time.year + n);
  return 0;
}

int32_t BgrDateTimeValue::AddMonths(int32_t n) {
  const int32_t sum = time.month + n;
  if (sum >= 12) {
    // Months count from 0: month 10 plus 3 makes 13, stored as month 1 with one year carried.
    time.month = (uint8_t)(sum % 12);
    return AddYears(sum / 12);
  }
  time.month = (uint8_t)sum;
  return 0;
}

int32_t BgrDateTimeValue::AddDays(int32_t n) {
  SH_TIME moved;
  shdtRelativeDate(&moved, &time, n);
  // Only the date is taken from the call; the time of day is put back from the old value.
  moved.hour = time.hour;
  moved.minute = time.minute;
  moved.second = time.second;
  moved.microsecond = time.microsecond;
  time = moved;
  return 0;
}

int32_t BgrDateTimeValue::AddHours(int32_t n) {
  const int32_t sum = time.hour + n;
  // Full days carry only when there is a date. With one, 23 plus 2 becomes hour 1 of the next day;
  // without one it stays 25, and sums above 128 are refused.
  if (sum >= 24 && has_date(time)) {
    time.hour = (uint8_t)(sum % 24);
    return AddDays(sum / 24);
  }
  if (sum > 128) return -1;
  time.hour = (uint8_t)sum;
  return 0;
}

int32_t BgrDateTimeValue::AddMinutes(int32_t n) {
  const int32_t sum = time.minute + n;
  time.minute = (uint8_t)(sum % 60);
  return sum >= 60 ? AddHours(sum / 60) : 0;
}

int32_t BgrDateTimeValue::AddSeconds(int32_t n) {
  const int32_t sum = time.second + n;
  time.second = (uint8_t)(sum % 60);
  return sum >= 60 ? AddMinutes(sum / 60) : 0;
}

int32_t BgrDateTimeValue::AddMicroseconds(int32_t n) {
  // The sum is formed in 64 bits because n alone can come near the 32-bit limit. For example,
  // 900000 plus 2200000 leaves 100000 and carries 3 seconds.
  const int64_t sum = (int64_t)time.microsecond + n;
  time.microsecond = (int32_t)(sum % 1000000);
  return sum >= 1000000 ? AddSeconds((int32_t)(sum / 1000000)) : 0;
}
