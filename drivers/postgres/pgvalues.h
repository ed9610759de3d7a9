// Values between the interface's records and PostgreSQL: parameters from
// parameter descriptors as the texts PostgreSQL reads, and result columns
// (in text form) into the caller's buffers, by the column's type.
#ifndef KV_PGVALUES_H
#define KV_PGVALUES_H

#include <libpq-fe.h>

#include <string>
#include <vector>

#include "kvdbi.h"

namespace pgdrv {

// Type ids of the server's built-in types that the driver tells apart.
enum : Oid {
  kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
  kXid = 28, kFloat4 = 700, kFloat8 = 701, kMoney = 790, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083,
  kTimestamp = 1114, kTimestamptz = 1184, kNumeric = 1700,
};

// One parameter value: the text (or, for a blob, the bytes) and whether it
// is NULL. Blobs go as bytea in binary form, everything else as text whose
// type the server infers from where the parameter stands.
struct Param {
  std::string value;
  bool null = true;
  bool binary = false;
};

// The values of the descriptors of the list, in order, appended to out.
void params_of(SH_LIST* list, std::vector<Param>& out);
// A blob as a parameter (NULL for none).
Param blob_param(const DBI_BLOB* blob);
// The value of a remote procedure's parameter record.
Param rpc_param(const DBI_RPC_PARAM* p);

// Pointers, lengths, formats and types of the parameters for libpq.
struct ParamArrays {
  explicit ParamArrays(const std::vector<Param>& params);
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  std::vector<Oid> types;
};

// The interface's type code of a result column of the type, and the bytes
// its value takes (texts: with the terminator, two bytes a character).
DWORD column_type(Oid type);
DWORD column_length(Oid type, int modifier, DWORD code);
// The type's name as the server writes it, or the empty text.
const char* type_name(Oid type);

// Writes a column's value (its text, bytes long) as the type code asks into
// room bytes at out; the indicator becomes -1 for NULL, the full length of a
// text that had to be cut, else 0. False when the value does not fit the
// type (a number out of its range): nothing is written then.
bool deliver(const char* text, int bytes, bool null, DWORD type, BYTE* out, DWORD room, int32_t* indicator);

}  // namespace pgdrv

#endif
