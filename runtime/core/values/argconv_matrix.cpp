// The one converter matrix: row the argument's type code, column the
// parameter's. The numeric types convert among themselves, string and
// character into each other; blob, date, time, datetime, cursor, dbproc,
// basictype and objhandle are accepted only for their own type; every
// other cell is empty.
#include "core/api/otargconv.h"

namespace {

#define C(name) ot_argcnv_##name
#define SAME ot_argcnv_same_type
#define NO nullptr

// clang-format off
const OT_ARGCNV_FN kMatrix[OT_TYPE_COUNT][OT_TYPE_COUNT] = {
/*          void int                long               real               double               decimal           string              bool any uint                ulong               blob  date  time  dt    curs  proc  basic char                  objh */
/* void */ {NO, NO,                 NO,                NO,                NO,                  NO,                NO,                 NO,  NO, NO,                 NO,                 NO,   NO,   NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* int  */ {NO, NO,                 C(int_to_long),    C(int_to_real),    C(int_to_double),    C(int_to_dec),     NO,                 NO,  NO, C(int_to_uint),     C(int_to_ulong),    NO,   NO,   NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* long */ {NO, C(long_to_int),     NO,                C(long_to_real),   C(long_to_double),   C(long_to_dec),    NO,                 NO,  NO, C(long_to_uint),    C(long_to_ulong),   NO,   NO,   NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* real */ {NO, C(real_to_int),     C(real_to_long),   NO,                C(real_to_double),   C(real_to_dec),    NO,                 NO,  NO, C(real_to_uint),    C(real_to_ulong),   NO,   NO,   NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* dbl  */ {NO, C(double_to_int),   C(double_to_long), C(double_to_real), NO,                  C(double_to_dec),  NO,                 NO,  NO, C(double_to_uint),  C(double_to_ulong), NO,   NO,   NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* dec  */ {NO, C(dec_to_int),      C(dec_to_long),    C(dec_to_real),    C(dec_to_double),    NO,                NO,                 NO,  NO, C(dec_to_uint),     C(dec_to_ulong),    NO,   NO,   NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* str  */ {NO, NO,                 NO,                NO,                NO,                  NO,                NO,                 NO,  NO, NO,                 NO,                 NO,   NO,   NO,   NO,   NO,   NO,   NO,   C(string_to_char),    NO},
/* bool */ {NO, NO,                 NO,                NO,                NO,                  NO,                NO,                 NO,  NO, NO,                 NO,                 NO,   NO,   NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* any  */ {NO, NO,                 NO,                NO,                NO,                  NO,                NO,                 NO,  NO, NO,                 NO,                 NO,   NO,   NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* uint */ {NO, C(uint_to_int),     C(uint_to_long),   C(uint_to_real),   C(uint_to_double),   C(uint_to_dec),    NO,                 NO,  NO, NO,                 C(uint_to_ulong),   NO,   NO,   NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* ulng */ {NO, C(ulong_to_int),    C(ulong_to_long),  C(ulong_to_real),  C(ulong_to_double),  C(ulong_to_dec),   NO,                 NO,  NO, C(ulong_to_uint),   NO,                 NO,   NO,   NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* blob */ {NO, NO,                 NO,                NO,                NO,                  NO,                NO,                 NO,  NO, NO,                 NO,                 SAME, NO,   NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* date */ {NO, NO,                 NO,                NO,                NO,                  NO,                NO,                 NO,  NO, NO,                 NO,                 NO,   SAME, NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* time */ {NO, NO,                 NO,                NO,                NO,                  NO,                NO,                 NO,  NO, NO,                 NO,                 NO,   NO,   SAME, NO,   NO,   NO,   NO,   NO,                   NO},
/* dt   */ {NO, NO,                 NO,                NO,                NO,                  NO,                NO,                 NO,  NO, NO,                 NO,                 NO,   NO,   NO,   SAME, NO,   NO,   NO,   NO,                   NO},
/* curs */ {NO, NO,                 NO,                NO,                NO,                  NO,                NO,                 NO,  NO, NO,                 NO,                 NO,   NO,   NO,   NO,   SAME, NO,   NO,   NO,                   NO},
/* proc */ {NO, NO,                 NO,                NO,                NO,                  NO,                NO,                 NO,  NO, NO,                 NO,                 NO,   NO,   NO,   NO,   NO,   SAME, NO,   NO,                   NO},
/* basc */ {NO, NO,                 NO,                NO,                NO,                  NO,                NO,                 NO,  NO, NO,                 NO,                 NO,   NO,   NO,   NO,   NO,   NO,   SAME, NO,                   NO},
/* char */ {NO, NO,                 NO,                NO,                NO,                  NO,                C(char_to_string),  NO,  NO, NO,                 NO,                 NO,   NO,   NO,   NO,   NO,   NO,   NO,   NO,                   NO},
/* objh */ {NO, NO,                 NO,                NO,                NO,                  NO,                NO,                 NO,  NO, NO,                 NO,                 NO,   NO,   NO,   NO,   NO,   NO,   NO,   NO,                   SAME},
};
// clang-format on

}  // namespace

OBEXPORT OT_ARGCNV_FN OBAPI ot_argcnv_entry(uint16_t from, uint16_t to) {
  if (from >= OT_TYPE_COUNT || to >= OT_TYPE_COUNT) return nullptr;
  return kMatrix[from][to];
}
