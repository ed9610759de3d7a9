// Test support for type tables and prototypes, on the session fixture of the
// stored sections (a session over a fresh pool, a library file in a
// temporary directory, the independent checker): groups registered in the
// session's group table, declared classes and external references, and
// entries of the fixture's library written and read through the session.
#ifndef KV_TYPEDEF_SESSION_H
#define KV_TYPEDEF_SESSION_H

#include "ob_section_test.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"

class TypedefSession : public SessionTest {
 protected:
  using SessionTest::SessionTest;

  // A new empty group, loaded and registered in the session's group table.
  OB_GROUP* group(const std::string& name) {
    OB_GROUP* g = ob_new_group(ctx_, lib_.c_str(), (name + ".grp").c_str(), OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    EXPECT_NE(g, nullptr);
    return g;
  }

  // Declares a class of the group (no virtual table); its id.
  uint16_t cls(OB_GROUP* g, const char* name, uint16_t ancestor = OB_NO_CLASS, uint16_t outer = OB_NO_CLASS,
               int autoinst = 0) {
    int status = -1;
    uint16_t id = ob_type_declare_class(ctx_, g, name, OB_KIND_APPL, OB_DESC_CLASS, ancestor, outer, autoinst, &status);
    EXPECT_EQ(status, 0) << name;
    return id;
  }

  // An external reference in group from to the class of group to; its id
  // in from. resolved: the global symbol's resolution state is 1.
  uint16_t ext_ref(OB_GROUP* from, const char* name, OB_GROUP* to, uint16_t class_id, bool resolved = true) {
    uint32_t sym = ob_add_glbsym_class(ctx_, from, name, resolved ? 4 : 0, 0, to->group_id, class_id, 0);
    EXPECT_NE(sym, OB_NO_INDEX);
    int status = -1;
    uint16_t id = ob_indirect_type_declare(ctx_, from, name, (uint16_t)sym, &status);
    EXPECT_EQ(status, 0);
    return id;
  }

  OB_CLASS_DEF* def(OB_GROUP* g, uint16_t id) { return ob_get_class_entry(ctx_, &g, id); }

  // Entries of the fixture's library.
  int write_entry(const std::string& entry, const std::function<int()>& writer) {
    return SessionTest::write_entry(lib_, entry, writer);
  }
  std::vector<uint8_t> entry_bytes(const std::string& entry) { return SessionTest::entry_bytes(lib_, entry); }
  void put_entry(const std::string& entry, const std::vector<uint8_t>& bytes) {
    SessionTest::put_entry(lib_, entry, bytes);
  }

  // Runs the reader with the entry open for reading; whether the reader
  // consumed the entry exactly.
  bool read_entry(const std::string& entry, const std::function<void()>& reader) {
    open_read(lib_, entry);
    reader();
    bool exact = ctx_->entry_pos == ctx_->entry_length;
    close_read();
    return exact;
  }
};

#endif
