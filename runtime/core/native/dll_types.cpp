// What each declared type code means to an external function call: how an
// argument of the type is passed, how many bytes of result the type takes
// and what the result becomes.
#include "dll_local.h"

namespace {

constexpr DllTypeUse kRefused{DLL_ARG_REFUSED, 0, DLL_RESULT_REFUSED};

// Indexed by type code.
constexpr DllTypeUse kTypeUse[] = {
    {DLL_ARG_REFUSED, 4, DLL_RESULT_NONE},    // 0 none
    {DLL_ARG_INT16, 4, DLL_RESULT_LOW16},     // 1 integer
    {DLL_ARG_INT32, 4, DLL_RESULT_WORD32},    // 2 long
    {DLL_ARG_FLOAT, 8, DLL_RESULT_FLOAT},     // 3 real
    {DLL_ARG_DOUBLE, 8, DLL_RESULT_DOUBLE},   // 4 double
    {DLL_ARG_DOUBLE, 8, DLL_RESULT_DECIMAL},  // 5 decimal
    {DLL_ARG_TEXT, 4, DLL_RESULT_TEXT},       // 6 string
    {DLL_ARG_WORD16, 4, DLL_RESULT_LOW16},    // 7 boolean
    kRefused,                                 // 8 any
    {DLL_ARG_UINT16, 4, DLL_RESULT_LOW16},    // 9 unsignedinteger
    {DLL_ARG_UINT32, 4, DLL_RESULT_WORD32},   // 10 unsignedlong
    {DLL_ARG_BLOB, 4, DLL_RESULT_REFUSED},    // 11 blob
    {DLL_ARG_TIME, 4, DLL_RESULT_TIME},       // 12 date
    {DLL_ARG_TIME, 4, DLL_RESULT_TIME},       // 13 time
    {DLL_ARG_TIME, 4, DLL_RESULT_TIME},       // 14 datetime
    kRefused,                                 // 15 cursor
    kRefused,                                 // 16 dbproc
    kRefused,                                 // 17 basictype
    {DLL_ARG_WORD16, 4, DLL_RESULT_LOW16},    // 18 character
};

}  // namespace

const DllTypeUse& dll_type_use(uint16_t type) {
  return type < sizeof kTypeUse / sizeof kTypeUse[0] ? kTypeUse[type] : kRefused;
}
