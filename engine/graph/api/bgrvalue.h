// Typed values of a graph: texts, numbers and date-times, each shown
// through a display-attributes record shared with its owner until the
// value needs its own.
#pragma once

#include "graph/api/bgrelement.h"
#include "shdt.h"

// The value kinds: 1 text, 2 number, 3 date-time, 4 date, 5 time.
struct BgrValue : BgrObject {
  uint32_t ownsAttributes;
  BgrDisplayAttributes* attributes;
  // A control item reference; kept zero and copied by the clones.
  uint32_t itemControl, itemRow;
  uint16_t itemColumn;
  uint32_t itemFlag;

  BgrValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDisplayAttributes* shared);
  // A copy's header: the item reference, the source's shared record or a
  // copy of its own one.
  BgrValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrValue& source);
  ~BgrValue() override;
  BgrValue(const BgrValue&) = delete;
  BgrValue& operator=(const BgrValue&) = delete;

  // Writes the value into (or reads it from) a control's item: the
  // control's answer.
  virtual int32_t PutToRowscriber(HWND control, int32_t row, int32_t column) = 0;
  virtual int32_t GetFromRowscriber(HWND control, int32_t row, int32_t column) = 0;
  // -1, 0 or 1; values of different kinds compare as -1.
  virtual int32_t Compare(BgrValue& other) = 0;
  // The text the display format makes of the value into buffer (size
  // bytes); colour, when not null, receives the colour the format chose.
  virtual char* Format(char* buffer, int32_t size, uint32_t* colour) = 0;
  virtual int32_t SetDateTime(const SH_TIME& t) { (void)t; return -1; }
  virtual int32_t SetDouble(double d) { (void)d; return -1; }
  virtual int32_t SetText(const char* text) = 0;
  virtual int32_t Assign(BgrValue& other) = 0;
  virtual int32_t GetDateTimeRef(SH_TIME** out) { *out = nullptr; return -1; }
  virtual int32_t GetDateTime(SH_TIME* out);
  virtual int32_t GetDouble(double* out) { *out = 0.0; return -1; }
  virtual int32_t GetText(const char** out) { *out = nullptr; return -1; }
  // A copy in owner's pool, or in the value's own.
  virtual BgrValue* CloneInto(const BgrObject& owner) = 0;
  BgrValue* Clone() { return CloneInto(*this); }
  virtual int32_t Kind() const = 0;

  // The value's own attributes record (copied from the shared one first);
  // null when no memory is left.
  BgrDisplayAttributes* OwnAttributes();
  // The value moved into another graph: attributes shared with from are
  // shared with to instead; any others become its own, drawing through
  // scene.
  void MoveToGraph(const BgrDisplayAttributes* from, BgrDisplayAttributes* to, BgrScene* scene);
  // Own attributes, then the format with the value's kind.
  int32_t SetFormat(const char* text, bool store);

 protected:
  // A number or date-time on a shared record of another format kind takes
  // its own record with the default format of its kind.
  void MatchFormatKind();
};

struct BgrTextValue : BgrValue {
  BgrString* text;

  BgrTextValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDisplayAttributes* shared, const char* t);
  BgrTextValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrTextValue& source);
  ~BgrTextValue() override;
  int32_t PutToRowscriber(HWND control, int32_t row, int32_t column) override;
  int32_t GetFromRowscriber(HWND control, int32_t row, int32_t column) override;
  int32_t Compare(BgrValue& other) override;
  char* Format(char* buffer, int32_t size, uint32_t* colour) override;
  int32_t SetText(const char* t) override;
  int32_t Assign(BgrValue& other) override;
  int32_t GetText(const char** out) override;
  BgrValue* CloneInto(const BgrObject& owner) override;
  int32_t Kind() const override { return 1; }
};

struct BgrNumberValue : BgrValue {
  double value;

  BgrNumberValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDisplayAttributes* shared, double v);
  BgrNumberValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrNumberValue& source);
  int32_t PutToRowscriber(HWND control, int32_t row, int32_t column) override;
  int32_t GetFromRowscriber(HWND control, int32_t row, int32_t column) override;
  int32_t Compare(BgrValue& other) override;
  char* Format(char* buffer, int32_t size, uint32_t* colour) override;
  int32_t SetDouble(double d) override { value = d; return 0; }
  // -1 unparsable, -2 characters left over, -3 out of range (unchanged).
  int32_t SetText(const char* t) override;
  int32_t Assign(BgrValue& other) override;
  int32_t GetDouble(double* out) override { *out = value; return 0; }
  BgrValue* CloneInto(const BgrObject& owner) override;
  int32_t Kind() const override { return 2; }
};

struct BgrDateTimeValue : BgrValue {
  SH_TIME time;
  SH_TIME* ref;  // &time
  int32_t kind;  // 3, 4 or 5

  // t null: no date and no time of day.
  BgrDateTimeValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDisplayAttributes* shared, const SH_TIME* t);
  BgrDateTimeValue(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDateTimeValue& source);
  int32_t PutToRowscriber(HWND control, int32_t row, int32_t column) override;
  int32_t GetFromRowscriber(HWND control, int32_t row, int32_t column) override;
  int32_t Compare(BgrValue& other) override;
  char* Format(char* buffer, int32_t size, uint32_t* colour) override;
  int32_t SetDateTime(const SH_TIME& t) override;
  int32_t SetDouble(double) override { return 0; }
  // A time, then a date, then a date-time: 0, or -1 for none.
  int32_t SetText(const char* t) override;
  int32_t Assign(BgrValue& other) override;
  int32_t GetDateTimeRef(SH_TIME** out) override { *out = ref; return 0; }
  int32_t GetDateTime(SH_TIME* out) override { *out = time; return 0; }
  BgrValue* CloneInto(const BgrObject& owner) override;
  int32_t Kind() const override { return kind; }

  // The kind derived from what the time holds, the time rule on the format.
  void Normalize();
  // Calendar steps: 0, or -1 (an hour of a time alone above 128).
  int32_t AddYears(int32_t n);
  int32_t AddMonths(int32_t n);
  int32_t AddDays(int32_t n);
  int32_t AddHours(int32_t n);
  int32_t AddMinutes(int32_t n);
  int32_t AddSeconds(int32_t n);
  int32_t AddMicroseconds(int32_t n);
};

// The kind a date-time holds: 4 a date alone, 3 a date and a time (or
// neither), 5 a time alone.
int32_t BgrDateTimeKind(const SH_TIME& t);

// A value made from a script value item in the owner's pool on the
// attributes (numbers of every numeric type, texts, dates, times and
// date-times): 0; -1 no owner, -2 no item, -3 no result slot, -4 a null
// item, -5, -15, -7, -9, -10, -11 a missing double, decimal, text, date,
// time or date-time, -6, -8, -13 no memory, -14 another type.
struct OT_DATA_NODE;
int32_t BgrValueFromScript(const BgrObject* owner, BgrDisplayAttributes* attributes, const OT_DATA_NODE* item,
                           BgrValue** out);
