// Names of graph text alignments and rotations (rows of textnames.table,
// texts from the resources) and the general number format.
#include <string.h>

#include "bgrtextnames.h"
#include "graph/api/bgrbase.h"
#include "graph/api/bgrlibrary.h"
#include "graph/api/bgrtext.h"
#include "kvcrt.h"
#include "shformat.h"

namespace {

// Turns setting codes and text angles into names loaded from the module's string resources, and
// finds the code or angle again from a name. A lookup returns a pointer into a thread-local
// buffer, so the text holds until the same thread next loads a name from that table. The reverse
// lookups go through the same loaders, one candidate after the other. The number formatter stands
// apart and only takes its mask from the resources.
const UINT kAlignmentNames = 5200, kRotationNames = 5300, kGeneralFormat = 5191;

// Each table's one name buffer, per thread.
thread_local char t_alignment[14];
thread_local char t_rotation[31];

// LoadStringA cuts a longer text to fit the size and returns 0 for a missing id.
const char* load(UINT id, char* buffer, int size) {
  return LoadStringA(bgrModule(), id, buffer, size) > 0 ? buffer : nullptr;
}

const char* rotation_name(int32_t index) { return load(kRotationNames + index, t_rotation, sizeof t_rotation); }

// One reused name buffer can serve the whole loop because CB_ADDSTRING copies the text. A key
// without a name adds no entry.
void fill(HWND dialog, int32_t control, const char* (*name)(int32_t), const int32_t* keys, int count) {
  SendDlgItemMessageA(dialog, control, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; i++)
    if (const char* text = name(keys[i])) SendDlgItemMessageA(dialog, control, CB_ADDSTRING, 0, (LPARAM)text);
}

}  // namespace

const char* BgrSettingName(int32_t table, int32_t code) {
  // Each table's one name buffer, per thread.
  thread_local char t_names[BGR_NAME_TABLE_COUNT][64];
  if (table < 0 || table >= BGR_NAME_TABLE_COUNT) return nullptr;
  const BgrNameTableRow& row = kBgrNameTables[table];
  if (code < row.first || code > row.last) return nullptr;
  return load(row.base + code, t_names[table], sizeof t_names[table]);
}

// The name must not be a pointer from BgrSettingName for the same table, since each round loads
// over that buffer. Codes are tried upwards, and 99 means no match.
int32_t BgrSettingCode(int32_t table, const char* name) {
  if (!name || table < 0 || table >= BGR_NAME_TABLE_COUNT) return 99;
  const BgrNameTableRow& row = kBgrNameTables[table];
  for (int32_t code = row.first; code <= row.last; code++) {
    const char* known = BgrSettingName(table, code);
    if (known && _mbscmp((const unsigned char*)known, (const unsigned char*)name) == 0) return code;
  }
  return 99;
}

const char* BgrAlignmentName(int32_t code) {
  if (code < 0 || code >= BGR_ALIGNMENT_COUNT) return nullptr;
  return load(kAlignmentNames + code, t_alignment, sizeof t_alignment);
}

int32_t BgrAlignmentOfName(const char* name) {
  if (!name) return 99;
  for (int32_t code = 0; code < BGR_ALIGNMENT_COUNT; code++) {
    const char* known = BgrAlignmentName(code);
    if (!known) return 99;
    if (_mbscmp((const unsigned char*)known, (const unsigned char*)name) == 0) return code;
  }
  return 99;
}

int32_t BgrFillAlignmentList(HWND dialog, int32_t control) {
  int32_t codes[BGR_ALIGNMENT_COUNT];
  for (int i = 0; i < BGR_ALIGNMENT_COUNT; i++) codes[i] = kBgrAlignmentOrder[i];
  fill(dialog, control, BgrAlignmentName, codes, BGR_ALIGNMENT_COUNT);
  return 0;
}

const char* BgrRotationName(int32_t escapement) {
  // C++ keeps the sign in a remainder, so -4500 gives -900 here and 2700 after the correction
  // below.
  int32_t r = (escapement + 3600) % 3600;
  if (r < 0) r += 3600;
  // The first row whose upper bound is not below the angle wins, so kBgrRotationsByRange has to
  // list the rows by rising upto.
  for (uint16_t index : kBgrRotationsByRange)
    if (r <= kBgrRotations[index].upto) return rotation_name(index);
  return nullptr;
}

int32_t BgrRotationOfName(const char* name) {
  if (!name) return -1;
  for (const BgrRotationRow& row : kBgrRotations) {
    const char* known = rotation_name(row.index);
    if (known && _mbscmp((const unsigned char*)known, (const unsigned char*)name) == 0) return row.escapement;
  }
  return -1;
}

int32_t BgrFillRotationList(HWND dialog, int32_t control) {
  int32_t escapements[BGR_ROTATION_COUNT];
  for (int i = 0; i < BGR_ROTATION_COUNT; i++) escapements[i] = kBgrRotations[i].escapement;
  fill(dialog, control, BgrRotationName, escapements, BGR_ROTATION_COUNT);
  return 0;
}

char* BgrFormatGeneral(const BgrObject& owner, char* buffer, int32_t size, double value) {
  char* text = (char*)owner.Allocate(32);
  if (!text) return nullptr;
  SH_FORMAT* block = nullptr;
  char* result = nullptr;
  // If loading, allocating or compiling fails, the caller's buffer stays untouched and nullptr is
  // returned.
  if (LoadStringA(bgrModule(), kGeneralFormat, text, 32) > 0 && (block = (SH_FORMAT*)owner.Allocate(512)) &&
      shformatCmplNumericMask(block, text, 512) == 0) {
    shformatDouble(buffer, size, block, value, 0);
    result = buffer;
  }
  owner.Free(block);
  owner.Free(text);
  return result;
}
