// A compiled object for the services' tests: a table of three columns, the
// first two shown by named column objects in the detail band (a check box
// and a drop-down list whose criteria override it), the third by a plain
// one, a compute and a nested report.
#ifndef KV_SERVICES_FIXTURE_H
#define KV_SERVICES_FIXTURE_H

#include "core/api/rzobjects.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace svctest {

inline const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
    "table(column=(type=number name=dept_id dbname=\"dept_id\") column=(type=char(20) name=emp_name "
    "dbname=\"emp_name\") column=(type=datetime name=hired dbname=\"hired\"))\r\n"
    "column(band=detail id=1 name=dept_id x=\"1\" y=\"1\" height=\"10\" width=\"40\" checkbox.text=\"a\" "
    "checkbox.on=\"1\" checkbox.off=\"0\")\r\n"
    "column(band=detail id=2 name=emp_name x=\"50\" y=\"1\" height=\"10\" width=\"40\" ddlb.limit=5 "
    "criteria.override_edit=yes)\r\n"
    "column(band=detail id=3 name=hired_at x=\"150\" y=\"1\" height=\"10\" width=\"40\")\r\n"
    "compute(band=detail name=Total x=\"100\" y=\"1\" height=\"10\" width=\"40\" expression=\"dept_id * 2\")\r\n"
    "report(band=detail name=nested x=\"1\" y=\"20\" height=\"30\" width=\"90\" dataobject=\"d_child\")\r\n";

inline RZ_OBJECT* object_named(RZ_INSTANCE* in, const char* name) {
  for (RZ_OBJECT* o = in->detail_band->first_object; o; o = o->next)
    if (o->name && strcmp(o->name, name) == 0) return o;
  return nullptr;
}

}  // namespace svctest

#endif
