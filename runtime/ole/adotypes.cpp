// The data type codes of ADO against the value type codes of result sets,
// both ways, and ADO's dates against Modified Julian Day numbers.
#include <math.h>

#include "ole/ado_local.h"

uint16_t KvAdoTypeToValueType(uint16_t ado_type) {
  switch (ado_type) {
    case 2: case 16: return KV_RS_TYPE_INTEGER;     // adSmallInt, adTinyInt
    case 3: return KV_RS_TYPE_LONG;                 // adInteger
    case 4: return KV_RS_TYPE_REAL;                 // adSingle
    case 5: return KV_RS_TYPE_NUMBER;               // adDouble
    case 6: case 14: case 131: return KV_RS_TYPE_DECIMAL;  // adCurrency, adDecimal, adNumeric
    case 11: return KV_RS_TYPE_BOOLEAN;             // adBoolean
    case 17: case 18: return KV_RS_TYPE_UINT;       // adUnsignedTinyInt, adUnsignedSmallInt
    case 19: return KV_RS_TYPE_ULONG;               // adUnsignedInt
    case 128: return KV_RS_TYPE_BLOB;               // adBinary
    case 129: case 130: case 200: case 201: case 202: case 203: return KV_RS_TYPE_CHAR;  // the text kinds
    case 133: return KV_RS_TYPE_DATE;               // adDBDate
    case 134: return KV_RS_TYPE_TIME;               // adDBTime
    case 135: return KV_RS_TYPE_DATETIME;           // adDBTimeStamp
    default: return KV_RS_TYPE_BAD;
  }
}

uint16_t KvValueTypeToAdoType(uint16_t value_type) {
  switch (value_type) {
    case KV_RS_TYPE_INTEGER: return 2;
    case KV_RS_TYPE_LONG: return 3;
    case KV_RS_TYPE_REAL: case KV_RS_TYPE_NUMBER: case KV_RS_TYPE_DECIMAL: return 5;
    case KV_RS_TYPE_CHAR: return 129;
    case KV_RS_TYPE_BOOLEAN: return 11;
    case KV_RS_TYPE_UINT: return 18;
    case KV_RS_TYPE_ULONG: return 19;
    case KV_RS_TYPE_BLOB: return 128;
    case KV_RS_TYPE_DATE: return 133;
    case KV_RS_TYPE_TIME: return 134;
    case KV_RS_TYPE_DATETIME: return 135;
    default: return 0;
  }
}

int KvAdoTypeIsKnown(uint16_t t) {
  return t == 0 || (t >= 2 && t <= 14) || (t >= 16 && t <= 21) || t == 64 || t == 72 || (t >= 128 && t <= 139) ||
         (t >= 200 && t <= 205);
}

// Before 1899-12-30 the day counts backward and the time of day forward:
// -1.25 is 06:00 of the day before, whose continuous number is -0.75.
double KvOleDateToMJD(double d) {
  if (d < 0) d -= 2 * (d - trunc(d));
  return d + 15018;
}

double KvMJDToOleDate(double m) {
  double v = m - 15018;
  if (v < 0) v -= 2 * (v - floor(v));
  return v;
}
