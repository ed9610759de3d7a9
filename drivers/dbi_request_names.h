// The table of database requests the drivers read (generated from
// runtime/dbi/dbrequests.table): each code's name and the argument words it
// carries.
#ifndef KV_DBI_REQUEST_NAMES_H
#define KV_DBI_REQUEST_NAMES_H

struct DBI_REQUEST_ARG {
  short offset;  // byte offset of the argument word in the block; 0 ends the list
  char text;     // 1 when the word points to a text
};

struct DBI_REQUEST_INFO {
  int code;
  const char* name;  // without the DBI_REQ_ prefix
  DBI_REQUEST_ARG args[6];
};

// The row of a request code, or null for a code the system never sends.
const DBI_REQUEST_INFO* dbi_request_info(int code);

#endif
