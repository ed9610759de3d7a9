// An omniORB client of a component hosted by tools/ostfake: it opens a
// session as the user, looks the component up, creates an object and
// calls it, printing one line per call ("<call> <result>", a result set
// as its rows and columns, or
// "<call> exception <repository id>") and exits 0 once it made the object.
//   omnipeer_hosted_client <host:port> <user> <password> <component>
#include <omniORB4/CORBA.h>
#include <stdio.h>

#include <string>

#include "sessionmgr.hh"

namespace {

template <typename Call>
void print(const char* name, Call call) {
  try {
    printf("%s %ld\n", name, static_cast<long>(call()));
  } catch (const QEL::KVUserException& e) {
    printf("%s user exception %s\n", name, static_cast<const char*>(e.text));
  } catch (const CORBA::Exception& e) {
    printf("%s exception %s\n", name, e._rep_id());
  }
}

// Two rows: "qty" a long column (7, then null), "who" a text column.
TabularResults::ResultSet two_rows() {
  TabularResults::ResultSet rs;
  rs.rowCount = 2;
  rs.columns.length(2);
  TabularResults::Column& qty = rs.columns[0];
  qty.flags = 0;
  qty.size = 4;
  qty.scale = 0;
  qty.name = "qty";
  qty.label = "";
  TabularResults::LongSeq longs;
  longs.length(2);
  longs[0] = 7;
  longs[1] = 0;
  qty.data.longs(longs);
  qty.nulls.length(2);
  qty.nulls[0] = 0;
  qty.nulls[1] = 1;
  TabularResults::Column& who = rs.columns[1];
  who.flags = 0;
  who.size = 20;
  who.scale = 0;
  who.name = "who";
  who.label = "";
  TabularResults::StringSeq strings;
  strings.length(2);
  strings[0] = "Tanaka";
  strings[1] = "Sato";
  who.data.strings(strings);
  who.data._d(12);
  who.nulls.length(2);
  who.nulls[0] = who.nulls[1] = 0;
  return rs;
}

// "<rows>x<columns>" and each column as "name:type=cell,cell" (null for a
// null cell).
std::string listing(const TabularResults::ResultSet& rs) {
  std::string out = std::to_string(rs.rowCount) + "x" + std::to_string(rs.columns.length());
  for (CORBA::ULong c = 0; c < rs.columns.length(); c++) {
    const TabularResults::Column& col = rs.columns[c];
    out += std::string(" ") + static_cast<const char*>(col.name) + ":" + std::to_string(col.data._d()) + "=";
    for (CORBA::ULong r = 0; r < rs.rowCount; r++) {
      if (r) out += ",";
      if (r < col.nulls.length() && col.nulls[r]) {
        out += "null";
      } else if (col.data._d() == 4 && r < col.data.longs().length()) {
        out += std::to_string(col.data.longs()[r]);
      } else if ((col.data._d() == 12 || col.data._d() == 1 || col.data._d() == -1) &&
                 r < col.data.strings().length()) {
        out += static_cast<const char*>(col.data.strings()[r]);
      } else {
        out += "?";
      }
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: omnipeer_hosted_client <host:port> <user> <password> <component>\n");
    return 2;
  }
  try {
    CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
    // GIOP 1.2, which the ORB client library's server speaks.
    const std::string where = std::string("corbaloc:iiop:1.2@") + argv[1] + "/SessionManager";
    CORBA::Object_var obj = orb->string_to_object(where.c_str());
    SessionManager::Manager_var manager = SessionManager::Manager::_unchecked_narrow(obj);
    SessionManager::Session_var session = manager->createSession(argv[2], argv[3]);
    CORBA::Object_var found = session->lookup(argv[4]);
    SessionManager::Factory_var factory = SessionManager::Factory::_unchecked_narrow(found);
    CORBA::Object_var made = factory->create();
    KvHosted::Hosted_var hosted = KvHosted::Hosted::_unchecked_narrow(made);
    print("of_get", [&] { return hosted->of_get__L(); });
    CORBA::Long second = 5;
    print("of_set", [&] { return hosted->of_set(3, second); });
    printf("second %ld\n", static_cast<long>(second));
    KvHosted::NullFlags nulls;
    nulls.length(3);
    for (CORBA::ULong i = 0; i < 3; i++) nulls[i] = i == 2;  // the by-reference argument arrives null
    second = 5;
    print("of_set__N", [&] { return hosted->of_set__N(4, second, nulls); });
    printf("second %ld nulls %u:%d%d%d\n", static_cast<long>(second), static_cast<unsigned>(nulls.length()),
           nulls.length() > 0 && nulls[0], nulls.length() > 1 && nulls[1], nulls.length() > 2 && nulls[2]);
    print("set_total", [&] {
      hosted->total(17);
      return 0;
    });
    print("total", [&] { return hosted->total(); });
    print("ue_done", [&] { return hosted->KVEVT_ue_done(); });
    try {
      TabularResults::ResultSet_var back = hosted->of_echo(two_rows());
      printf("of_echo %s\n", listing(back.in()).c_str());
    } catch (const CORBA::Exception& e) {
      printf("of_echo exception %s\n", e._rep_id());
    }
    print("of_missing", [&] { return hosted->of_missing__L(); });
    print("of_divide", [&] { return hosted->of_divide(6); });
    fflush(stdout);
    orb->destroy();
    return 0;
  } catch (const CORBA::Exception& e) {
    fprintf(stderr, "omnipeer_hosted_client: %s\n", e._rep_id());
    return 1;
  }
}
