// The requests of the catalogue and of the extended column attributes that
// the DBMS drivers answer from their system tables and attribute tables.
#ifndef KV_DRVCATALOG_H
#define KV_DRVCATALOG_H

#include "dbi_request_codes.h"

namespace kvdrv {

inline bool is_catalogue(int code) {
  switch (code) {
    case DBI_REQ_DATABASE_LOAD: case DBI_REQ_SYSTEM_DATABASE_LOAD: case DBI_REQ_TABLE_LOAD:
    case DBI_REQ_TABLE_EXPLODE: case DBI_REQ_TABLE_COLUMNS: case DBI_REQ_COLUMN_DETAIL: case DBI_REQ_UNIQUE_KEY:
    case DBI_REQ_PROC_INFO: case DBI_REQ_PROC_TEXT: case DBI_REQ_VIEW_TEXT: case DBI_REQ_EXEC_PLAN:
    case DBI_REQ_TABLE_EXPLODE_BEGIN: case DBI_REQ_TABLE_EXPLODE_NEXT: case DBI_REQ_TABLE_EXPLODE_END:
    case DBI_REQ_PRIMARY_KEY_REFERENCES:
      return true;
    default:
      return false;
  }
}

inline bool is_attribute(int code) {
  switch (code) {
    case DBI_REQ_FORMAT_HASH: case DBI_REQ_VALID_HASH: case DBI_REQ_EDIT_STYLE_HASH: case DBI_REQ_EDIT_UPDATE:
    case DBI_REQ_COLUMN_ATTRIBUTES: case DBI_REQ_TABLE_ATTRIBUTES: case DBI_REQ_DESCRIBE_EXTRA_SELF:
    case DBI_REQ_DDL_BEFORE_DROP:
      return true;
    default:
      return false;
  }
}

}  // namespace kvdrv

#endif
