// The catalogue's texts as syntax from a select writes them: any bytes,
// cut at line ends, become a validation rule and its message, a column's
// heading and label, a check box's states and a drop-down object's names
// in the catalogue tables of an SQLite database. What is generated for
// the select, in the grid and the query style, must compile.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "kvdbi.h"
#include "kvdbiattr.h"
#include "kvrzentries.h"
#include "kvstg.h"

namespace {

// The database, made once: a table, the catalogue tables and the block;
// closed and removed when the program ends.
struct Database {
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION* t = nullptr;
  std::string dir = "/tmp/kvfuzzcatXXXXXX";
  Database() {
    if (!mkdtemp(&dir[0])) abort();
    DBI_LogIn(pool, "SQLite", "", "", "", "", &t);
    DBI_Connect(t, (dir + "/c.db").c_str(), "", "", nullptr);
    if (t->error) abort();
    for (const char* sql :
         {"create table emp(id integer primary key, name varchar(20), flag char(1), dept varchar(8))",
          "insert into emp values(1, 'a', 'Y', 'S')",
          "create table kvcatcol(tabname text, tabowner text, colname text, collabel text, colhead text, colfmt text,"
          " colvld text, coledit text, colinit text, colcmnt text)",
          "create table kvcatvld(valname text, valvald text, valtype int, valcntr int, valmsg text)",
          "create table kvcatedt(edtname text, edtedit text, edtvalue text, edtctrl int, edtseqn int, edtflag int)"})
      run(sql);
  }
  ~Database() {
    DBI_Disconnect(t);
    kvstg_end(pool);
    unlink((dir + "/c.db").c_str());
    rmdir(dir.c_str());
  }
  bool run(const std::string& sql) {
    DBI_RuntimeExecute(t, nullptr, 0, sql.c_str());
    const bool ok = t->error == 0;
    DBI_Cancel(t);
    t->error = 0;
    return ok;
  }
};

std::string literal(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzEngineStart();
  static Database db;
  FuzzText in(data, size);
  std::vector<std::string> parts;
  for (const char* p = in.get();; ++p) {
    const char* end = strchr(p, '\n');
    parts.emplace_back(p, end ? end - p : strlen(p));
    if (!end || parts.size() == 8) break;
    p = end;
  }
  parts.resize(8);
  bool stored = true;
  for (const char* table : {"kvcatcol", "kvcatvld", "kvcatedt"}) stored &= db.run(std::string("delete from ") + table);
  stored &= db.run("insert into kvcatvld values('rule', " + literal(parts[0]) + ", 81, 0, " + literal(parts[1]) + ")");
  stored &= db.run("insert into kvcatcol values('emp', null, 'name', " + literal(parts[2]) + ", " + literal(parts[3]) +
                   ", null, 'rule', null, " + literal(parts[2]) + ", " + literal(parts[3]) + ")");
  stored &= db.run("insert into kvcatcol values('emp', null, 'flag', null, null, null, null, 'box', null, null)");
  stored &= db.run("insert into kvcatcol values('emp', null, 'dept', null, null, null, null, 'list', null, null)");
  // A check box of a label and two states, a drop-down object of names.
  stored &= db.run("insert into kvcatedt values('box', " + literal(parts[4]) + ", null, 85, 1, 4)");
  stored &= db.run("insert into kvcatedt values('box', " + literal(parts[5]) + ", null, 0, 2, 0)");
  stored &= db.run("insert into kvcatedt values('box', 'N', null, 0, 3, 0)");
  stored &= db.run("insert into kvcatedt values('list', " + literal(parts[6]) + ", '9', 88, 1, 16)");
  stored &= db.run("insert into kvcatedt values('list', " + literal(parts[7]) + ", 'x', 0, 2, 0)");
  stored &= db.run("insert into kvcatedt values('list', 'dname', '50,7', 0, 3, 0)");
  // Bytes the database does not take as text leave nothing to check.
  if (!stored) return 0;
  DBI_ValidHash(db.t);
  DBI_EditStyleHash(db.t);
  for (const char* style : {"style(type=grid)", "style(type=query)", "style(type=form)"}) {
    char errors[256];
    char* syntax = rzSyntaxFromSQL(db.pool, nullptr, db.t, "SELECT id, name, flag, dept FROM emp", nullptr, style, errors);
    if (!syntax) {
      fprintf(stderr, "no syntax for %s: %s\n", style, errors);
      abort();
    }
    char error[RZ_COMPILE_ERROR_SIZE];
    RZ_INSTANCE* compiled = static_cast<RZ_INSTANCE*>(rzCompile(syntax, error, nullptr, 0));
    if (!compiled) {
      fprintf(stderr, "generated syntax does not compile: %s\n%s\n", error, syntax);
      abort();
    }
    rzFree(compiled);
    rzSyntaxFree(db.pool, syntax);
  }
  return 0;
}
