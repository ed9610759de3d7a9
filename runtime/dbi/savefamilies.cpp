// The save-as format numbers of the engine and the writer family of each.
#include "savecommon.h"

namespace {

// Pastes the family name into four function names. The tables are filled by position, so the order
// here must stay that of the members in OS_SAVE_FAMILY_OPS.
#define OPS(F) {osSave##F##Begin, osSave##F##Column, osSave##F##Item, osSave##F##End}
const OS_SAVE_FAMILY_OPS kClip = OPS(Clip);
const OS_SAVE_FAMILY_OPS kText = OPS(Text);
const OS_SAVE_FAMILY_OPS kCsv = OPS(Csv);
const OS_SAVE_FAMILY_OPS kSql = OPS(Sql);
const OS_SAVE_FAMILY_OPS kDif = OPS(Dif);
const OS_SAVE_FAMILY_OPS kSylk = OPS(Sylk);
const OS_SAVE_FAMILY_OPS kDbase2 = OPS(Dbase2);
const OS_SAVE_FAMILY_OPS kDbase3 = OPS(Dbase3);
const OS_SAVE_FAMILY_OPS kExcel = OPS(Excel);
const OS_SAVE_FAMILY_OPS kExcel5 = OPS(Excel5);
const OS_SAVE_FAMILY_OPS kWk = OPS(Wk);
#undef OPS

}  // namespace

// A negative number asks for a header row: -15 selects kExcel5 and adds OS_SAVE_HEADERS. Flags are
// only added to, so the caller sets the starting value.
const OS_SAVE_FAMILY_OPS* KVAPI osSaveFamilyOf(int format, DWORD* flags) {
  if (format < 0) {
    format = -format;
    if (flags) *flags |= OS_SAVE_HEADERS;
  }
  switch (format) {
    case 2: return &kText;
    case 3: return &kCsv;
    case 4: return &kSylk;
    case 5:
    case 6: return &kWk;
    case 7: return &kDif;
    case 8: return &kDbase2;
    case 9: return &kDbase3;
    case 10: return &kSql;
    case 15: return &kExcel5;
    case 11: return &kClip;
    // Numbers not listed, 1 among them, get this family, so the result is never null.
    default: return &kExcel;
  }
}
