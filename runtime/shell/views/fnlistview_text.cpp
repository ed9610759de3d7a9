// The list view's item records: made from and freed to the session pool,
// and their texts, one field per column separated by tabs, grown in place
// when a field gets longer or one is added.
#include <string.h>

#include "fjstr.h"
#include "fnlistview_local.h"
#include "shell/methods/fnscript_local.h"
#include "kvstg.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/rtexec.h"

namespace {

constexpr char kTab = '\t';

// The record's text grown (or first made) to size bytes; null on failure.
char* grow(obThis* C, FN_LVITEMDATA* record, size_t size) {
  char* text = record->text ? (char*)kvstg_realc(ob_pool(C), record->text, (DWORD)size, nullptr)
                            : (char*)kvstg_alc(ob_pool(C), (DWORD)size, nullptr);
  if (text == nullptr) return nullptr;
  if (record->text == nullptr) text[0] = 0;
  return record->text = text;
}

}  // namespace

int32_t fn_lv_answer(obThis* C, int32_t value, bool null) {
  fn_return_int(C, (int16_t)value, null);
  return 1;
}

FN_LVITEMDATA* FN_ListViewNewItemData(obThis* C) {
  auto* record = (FN_LVITEMDATA*)kvstg_alc(ob_pool(C), sizeof(FN_LVITEMDATA), nullptr);
  if (record == nullptr) return nullptr;
  record->data = OT_DATA_NODE{0, 0x0001, OT_ANY};
  record->text = nullptr;
  return record;
}

void FN_ListViewFreeItemData(obThis* C, FN_LVITEMDATA* record) {
  if (record == nullptr) return;
  rtDataFree(C, &record->data);
  if (record->text) kvstg_fee(ob_pool(C), record->text);
  kvstg_fee(ob_pool(C), record);
}

const char* FN_ListViewTextField(const char* text, int32_t n) {
  if (text == nullptr || n < 0) return nullptr;
  for (; n > 0; --n) {
    text = fjstrchr(text, kTab);
    if (text == nullptr) return nullptr;
    ++text;
  }
  return text;
}

const char* FN_ListViewTextFieldEnd(const char* start) {
  const char* tab = fjstrchr(start, kTab);
  return tab ? tab : start + strlen(start);
}

int32_t FN_ListViewFieldCount(const char* text) {
  if (text == nullptr) return 0;
  int32_t count = 1;
  for (const char* t = fjstrchr(text, kTab); t; t = fjstrchr(t + 1, kTab)) ++count;
  return count;
}

int32_t FN_ListViewSetTextField(obThis* C, FN_LVITEMDATA* record, int32_t n, const char* value) {
  const char* start = FN_ListViewTextField(record->text, n);
  if (start == nullptr) return 0;
  const size_t old = (size_t)(FN_ListViewTextFieldEnd(start) - start), now = strlen(value);
  size_t at = (size_t)(start - record->text);
  if (now > old && grow(C, record, strlen(record->text) - old + now + 1) == nullptr) return 0;
  char* field = record->text + at;
  memmove(field + now, field + old, strlen(field + old) + 1);
  memcpy(field, value, now);
  return 1;
}

void FN_ListViewPadText(obThis* C, FN_LVITEMDATA* record, int32_t columns) {
  const int32_t fields = FN_ListViewFieldCount(record->text);
  const int32_t missing = columns - (fields > 0 ? fields : 1);
  if (missing < 1) return;
  const size_t length = record->text ? strlen(record->text) : 0;
  char* text = grow(C, record, length + (size_t)missing + 1);
  if (text == nullptr) return;
  memset(text + length, kTab, (size_t)missing);
  text[length + (size_t)missing] = 0;
}

void FN_ListViewInsertTextField(obThis* C, FN_LVITEMDATA* record, int32_t p) {
  const int32_t fields = FN_ListViewFieldCount(record->text);
  if (record->text == nullptr || p < 0 || p > fields) return;
  const size_t length = strlen(record->text);
  char* text = grow(C, record, length + 2);
  if (text == nullptr) return;
  char* at = p == fields ? text + length : (char*)FN_ListViewTextField(text, p);
  if (at == nullptr) return;
  memmove(at + 1, at, strlen(at) + 1);
  *at = kTab;
}

void FN_ListViewRemoveTextField(obThis*, FN_LVITEMDATA* record, int32_t p) {
  char* start = (char*)FN_ListViewTextField(record->text, p);
  if (start == nullptr) return;
  char* end = (char*)FN_ListViewTextFieldEnd(start);
  if (*end == kTab) {
    memmove(start, end + 1, strlen(end + 1) + 1);
  } else if (start > record->text) {
    start[-1] = 0;  // the last field, with the tab before it
  } else {
    start[0] = 0;
  }
}

void fn_lv_set_text(obThis* C, FN_LVITEMDATA* record, const char* text, int32_t columns) {
  if (record->text) kvstg_fee(ob_pool(C), record->text);
  record->text = kvstg_strdup(ob_pool(C), text ? text : "", nullptr);
  if (record->text) FN_ListViewPadText(C, record, columns);
}
