// Proxy and interface classes: the exact source texts written as ".srx"
// entries (public instance variables with their access words and constant
// values, events and public functions as prototypes, "Ref" arrays and
// "..."), the answer 0x80004005 when no compiler library compiles them,
// and the interfaces of several classes regenerated into one library.
#include <string.h>

#include <string>
#include <vector>

#include "build_session_test.h"
#include "core/api/rtvmstate.h"
#include "core/api/obclass.h"
#include "core/api/obevent.h"
#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "core/api/obglbsym.h"
#include "core/api/obliblist.h"
#include "devsupport/api/obbuild.h"
#include "devsupport/api/obreflect.h"
#include "dob/api/kvi.h"
#include "lmi.h"
#include "lmlib.h"
#include "pasm.h"

namespace {

// The tests assemble small classes from text, generate proxies or interfaces into a second library
// and compare the stored ".srx" entries byte for byte. The generator writes the source before it
// compiles, so a call answers kFail here and still leaves a source entry to compare. The first
// fixture supplies the target library and the helpers that read it back. The second derives from
// it and adds classes that can be found by name, which the library-wide call needs.
constexpr uint32_t kFail = 0x80004005u;

// Each test gets its own target library, named after lib_, so generated entries never mix with the
// assembled groups in lib_ itself.
class ProxyClass : public BuildSessionTest {
 protected:
  void SetUp() override {
    // The base goes first because lib_, pool_ and ctx_, used right after, come from it.
    BuildSessionTest::SetUp();
    target_ = lib_ + ".proxies.kvl";
    ASSERT_EQ(LMI_CreateLibrary(pool_, target_.c_str(), "proxies"), 0);
    rt_vm_state(ctx_)->error_no_box = 1;
  }

  obtest::Assembly assemble(const std::string& body, const char* entry = "u_svc.udo") {
    std::string error;
    obtest::Assembly a = pasm_assemble(ctx_, "group \"" + lib_ + "\" " + std::string(entry) + "\n" + body, &error);
    // This is EXPECT and not ASSERT because a fatal assertion can only stand in a function
    // returning void. Callers therefore test a.ok themselves before they use the result.
    EXPECT_TRUE(a.ok) << error;
    return a;
  }
  static OB_CLASS_HNDL handle(const obtest::Assembly& a, const char* name) {
    // The group id fills the low 16 bits and the class index the bits above: group 0x7777 with
    // class 1 gives 0x00017777. An unknown class name makes at() throw.
    return (OB_CLASS_HNDL)a.group_id | ((OB_CLASS_HNDL)a.classes.at(name) << 16);
  }

  // The field's entry in its class's own table.
  OB_LOOKUP_ENTRY* field(const obtest::Assembly& a, const char* cls, const char* name) {
    OB_GROUP* g = ob_group_find(ctx_, a.group_id);
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &g, a.classes.at(cls));
    // Only the named class's own table is searched, so an inherited field must be asked for under
    // the class that declares it. The pointer leads into the live table, and what a test changes
    // through it shows up in the generated text.
    const uint16_t i = ob_looksym_reference(ctx_, &def->fields, name);
    return i == OB_NO_INDEX ? nullptr : &def->fields.lookup->entries[i];
  }

  // The text of an entry of the target library with its NUL; "<none>" when
  // it is not there.
  std::string entry(const std::string& name) {
    // The library is opened and closed again on every call, so each call sees what is stored at
    // that moment and leaves nothing open for the generator's own update.
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool_, target_.c_str(), LM_MODE_READ, 0);
    LMI_ENTRY_INFO info;
    std::string bytes = "<none>";
    if (lib && LMI_EntryInformation(lib, name.c_str(), &info) == 0 &&
        LMI_OpenEntry(lib, name.c_str(), LM_ENTRY_READ, nullptr) == 0) {
      // The length is the stored one and includes the terminating NUL, which is why the expected
      // texts end in one too.
      bytes.assign(info.length, '\0');
      LMI_ReadEntry(lib, bytes.data(), info.length);
      LMI_CloseEntry(lib);
    }
    if (lib) LMI_CloseLibrary(lib);
    return bytes;
  }

  // Only the head matters to the generated text; the body is the same short return for every
  // routine.
  static std::string routine(const std::string& head) {
    return "  " + head + "\n    push_const_long 1\n    return 1, 0\n  end\n";
  }

  std::string target_;
};

// The lines every proxy has, around the given declarations.
std::string proxy_text(const std::string& type, const std::string& name, const std::string& fields,
                       const std::string& events, const std::string& functions) {
  // The closing NUL is added as a one-character string, because a "\0" at the end of a literal
  // would be lost when the literal is appended as a C string.
  return "\r\nglobal type " + type + " from NonVisualObject\r\n   private string ProxyName = \"" + name +
         "\"\r\npublic:\r\n// public instance variables\r\n" + fields + "// events\r\n" + events +
         "end type\r\n\r\nforward prototypes\r\npublic:\r\n   function long SetConnect (connection theConnection)\r\n"
         "\r\n   // public scripts from " +
         name + "\r\n" + functions +
         "end prototypes\r\n\r\npublic function long SetConnect (connection theConnection)\r\n"
         "   return theConnection.CreateInstanceFromProxy(this)\r\nend function\r\n" + std::string(1, '\0');
}

// With a null proxy name the class's own name, "u_svc", goes into ProxyName and the scripts line;
// a given name such as "srv_obj" replaces it in both places, while the type keeps the name passed
// for it.
TEST_F(ProxyClass, EmptyClassGivesTheFixedLinesAndFailsWithoutTheCompiler) {
  obtest::Assembly a = assemble("class u_svc : nonvisualobject\nendclass\n");
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(ob_create_interface_class(ctx_, handle(a, "u_svc"), "u_svc_px", target_.c_str(), "made", nullptr),
            kFail);
  EXPECT_EQ(entry("u_svc_px.srx"), proxy_text("u_svc_px", "u_svc", "", "", ""));
  EXPECT_EQ(entry("u_svc_px.xxy"), "<none>");
  EXPECT_EQ(ob_create_interface_class(ctx_, handle(a, "u_svc"), "u_named", target_.c_str(), nullptr, "srv_obj"),
            kFail);
  EXPECT_EQ(entry("u_named.srx"), proxy_text("u_named", "srv_obj", "", "", ""));

  // Each row is turned away before the write step: the null arguments at once, group 0x7777 by the
  // group search, and class 0x3000 while its source text is being built. One look for "u_x.srx"
  // after the loop therefore covers every row that has a type name.
  struct {
    const char* what;
    OB_CLASS_HNDL cls;
    const char* type;
    const char* library;
  } refused[] = {{"no type name", handle(a, "u_svc"), nullptr, target_.c_str()},
                 {"no library", handle(a, "u_svc"), "u_x", nullptr},
                 {"no group", (OB_CLASS_HNDL)0x7777 | (1u << 16), "u_x", target_.c_str()},
                 {"no class", (OB_CLASS_HNDL)a.group_id | (0x3000u << 16), "u_x", target_.c_str()}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(ob_create_interface_class(ctx_, r.cls, r.type, r.library, nullptr, nullptr), kFail);
  }
  EXPECT_EQ(entry("u_x.srx"), "<none>");
}

// Public variables with their access words and a constant's escapes; the
// class's events (a by-reference array, a variable-argument list) and its
// public functions, private and system ones left out.
TEST_F(ProxyClass, DeclarationsOfVariablesEventsAndFunctions) {
  // Initial values are given by a descendant: the fields lie in u_base.
  obtest::Assembly a = assemble("class u_base : nonvisualobject\n  field string is_name, is_const, is_hidden\n"
                                "  field long il_count\nendclass\nclass u_svc : u_base\n"
                                "  init is_const = \"a\\\"b~c\tz\"\n" +
                                routine("event long ue_go(ref string as_what)") +
                                routine("function long of_get(integer ai_n, readonly long al_m)") +
                                routine("function long of_private()") + "endclass\n");
  ASSERT_TRUE(a.ok);
  const OB_CLASS_HNDL cls = handle(a, "u_svc");
  OB_LOOKUP_ENTRY* constant = field(a, "u_base", "is_const");
  OB_LOOKUP_ENTRY* hidden = field(a, "u_base", "is_hidden");
  OB_LOOKUP_ENTRY* count = field(a, "u_base", "il_count");
  ASSERT_TRUE(constant && hidden && count);
  constant->attributes |= 0x0004;                                           // a constant
  // The access kind sits in the top two bits of the flags. The mask clears them and 0x4000 sets
  // the value 1, which takes is_hidden out of the expected text altogether.
  hidden->value.flags = (uint16_t)((hidden->value.flags & 0x3FFF) | 0x4000); // private
  // The value 2 at bit 4 is written as ProtectedRead and the 1 at bit 6 as PrivateWrite, so the
  // field stays in the text with both words in front of its type.
  count->attributes |= (2u << 4) | (1u << 6);                               // protected read, private write
  // The four arrays run in parallel, one position per argument. Mode 1 with the array mark gives
  // "Ref long al_rows[]"; mode 2 gives "..." and drops the type and name of that argument.
  const int32_t modes[] = {1, 2};
  const char* types[] = {"long", "any"};
  const char* names[] = {"al_rows", "extra"};
  const int32_t arrays[] = {1, 0};
  ASSERT_NE(ob_new_event(ctx_, cls, "ue_rows", nullptr, nullptr, 2, modes, types, names, arrays, 0), OB_NO_INDEX);
  OB_GROUP* g = ob_group_find(ctx_, a.group_id);
  OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &g, a.classes.at("u_svc"));
  // Bit 12 of the prototype's flags keeps of_private out of the function list. The assembled text
  // has no word for it, so it is set on the record.
  def->proto_list[a.find("u_svc.of_private")->proto].record->flags |= (1u << 12);

  // The constant's value a"b~c, a tab and z comes out as a~"b~~c~tz: quote, tilde and tab each get
  // a tilde escape. The fields are declared in u_base, yet they are listed for u_svc, because a
  // proxy derives from NonVisualObject and inherits none of them.
  EXPECT_EQ(ob_create_interface_class(ctx_, cls, "u_svc_px", target_.c_str(), nullptr, nullptr), kFail);
  EXPECT_EQ(entry("u_svc_px.srx"),
            proxy_text("u_svc_px", "u_svc",
                       "   string is_name\r\n   Constant string is_const = \"a~\"b~~c~tz\"\r\n"
                       "   ProtectedRead PrivateWrite long il_count\r\n",
                       "   event type long ue_go (Ref string as_what)\r\n"
                       "   event ue_rows (Ref long al_rows[], ...)\r\n",
                       "   function long of_get (integer ai_n, ReadOnly long al_m)\r\n"));
}

// A constant of each built-in type is written in its own form.
TEST_F(ProxyClass, ConstantValuesPerType) {
  // Each row gives the field type, the literal handed to the assembler and the text expected after
  // the equals sign. The values 65000 and 4000000000 lie above the signed 16-bit and 32-bit
  // ranges, so printing them as signed numbers would show.
  struct {
    const char* type;
    const char* literal;
    const char* text;
  } cases[] = {
      {"integer", "-12", "-12"},
      {"long", "70000", "70000"},
      {"unsignedinteger", "65000", "65000"},
      {"unsignedlong", "4000000000", "4000000000"},
      {"real", "2.5", "2.5"},
      {"double", "0.125", "0.125"},
      {"decimal", "12.50", "12.50"},
      {"boolean", "true", "TRUE"},
      {"string", "\"x\\ny\"", "\"x~ny\""},
      {"date", "date 2024-03-05", "Date(\"2024-3-5\")"},
      {"time", "time 10:20:30.000004", "Time(\"10:20:30.4\")"},
      {"datetime", "datetime 2024-03-05 10:20:30", "DateTime(Date(\"2024-3-5\"),Time(\"10:20:30.0\"))"},
  };
  // The fields go into the base class and their values into the descendant, both built in one
  // pass. Row 0 becomes field c0 with "init c0 = -12", and the other rows follow by their index.
  std::string base = "class u_base : nonvisualobject\n", inits = "endclass\nclass u_svc : u_base\n";
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    base += "  field " + std::string(cases[i].type) + " c" + std::to_string(i) + "\n";
    inits += "  init c" + std::to_string(i) + " = " + cases[i].literal + "\n";
  }
  obtest::Assembly a = assemble(base + inits + "endclass\n");
  ASSERT_TRUE(a.ok);
  std::string fields;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    OB_LOOKUP_ENTRY* e = field(a, "u_base", ("c" + std::to_string(i)).c_str());
    ASSERT_NE(e, nullptr);
    // The value is written only for a field marked constant, so every field gets the mark before
    // the single generating call. Row 0 then expects "Constant integer c0 = -12", and the lines
    // must come in the order of declaration.
    e->attributes |= 0x0004;
    fields += "   Constant " + std::string(cases[i].type) + " c" + std::to_string(i) + " = " + cases[i].text + "\r\n";
  }
  EXPECT_EQ(ob_create_interface_class(ctx_, handle(a, "u_svc"), "u_px", target_.c_str(), nullptr, nullptr), kFail);
  EXPECT_EQ(entry("u_px.srx"), proxy_text("u_px", "u_svc", fields, "", ""));
}

}  // namespace

namespace {

// The interfaces of classes found as definitions: each class's own
// declarations under its ancestor; old generated entries of those classes
// go first, others stay, and recreate starts the library anew.
class InterfaceLibrary : public ProxyClass {
 protected:
  // The group for u_two also holds its ancestor u_base, but only the class that gives the entry
  // its name is declared global.
  void SetUp() override {
    ProxyClass::SetUp();
    // Each class in an entry of its own name, declared global as the
    // compiler does, so that the lookups by name find it.
    const struct {
      const char* name;
      std::string body;
    } groups[] = {
        {"u_one", "class u_one : nonvisualobject\n  field string is_name\n" + routine("event long ue_one()") +
                      routine("function long of_one(integer a)") + "endclass\n"},
        {"u_two", "class u_base : nonvisualobject\n  field long il_base\n" + routine("event long ue_base()") +
                      "endclass\nclass u_two : u_base\n  field long il_two\n" + routine("function long of_two()") +
                      "endclass\n"},
    };
    for (const auto& group : groups) {
      obtest::Assembly a = assemble(group.body, (std::string(group.name) + ".udo").c_str());
      ASSERT_TRUE(a.ok);
      OB_GROUP* g = ob_group_find(ctx_, a.group_id);
      // The ancestor call takes the address of a group pointer, so it gets a copy, and g still
      // names the class's own group when the symbol is added.
      OB_GROUP* gg = g;
      const uint16_t id = a.classes.at(group.name);
      const uint16_t system_class = ob_get_ancestor_system_class(ctx_, &gg, id);
      ASSERT_NE(ob_add_glbsym_class(ctx_, g, group.name, OB_GLB_DECL, 0, a.group_id, id, system_class), OB_NO_INDEX);
      // The group is written last, once its global symbol has been added.
      ASSERT_EQ(pasm_write_library(ctx_, a.group_id), 0);
    }
  }

  void TearDown() override {
    // The definitions are let go before the base tears down the session they were found in.
    for (void* face : held_) kvi_release(face);
    ProxyClass::TearDown();
  }

  // The class's definition, held by the test until its end.
  OB_CLASS_DEF_OBJ* find(const char* name) {
    // Returns null when the lookup fails, which the test must check. The caller gets a plain
    // pointer and must not release it; the reference taken here belongs to held_.
    void* out = nullptr;
    if (OBFindClassDefinition(ctx_, nullptr, name, &out) != 0 || !out) return nullptr;
    kvi_addref(out);
    held_.push_back(out);
    return static_cast<OB_CLASS_DEF_OBJ*>(ob_type_def_of_face(static_cast<KVI_DEF_FACE*>(out)));
  }
  // Holds one entry per successful find, so a class found twice is also released twice.
  std::vector<void*> held_;

  // Stores the text with its NUL, just as the generator does, so that entry() gives back both
  // kinds in the same form.
  void put(const char* name, const char* text) {
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool_, target_.c_str(), LM_MODE_UPDATE, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(LMI_OpenEntry(lib, name, LM_ENTRY_WRITE, nullptr), 0);
    LMI_WriteEntry(lib, text, (DWORD)strlen(text) + 1);
    LMI_CloseEntry(lib);
    LMI_CloseLibrary(lib);
  }

  std::vector<std::string> search_list() {
    int count = 0;
    char** names = ob_get_liblist(ctx_, &count);
    // The names are copied into strings before the list is freed, so two results can be compared
    // after the search list has been changed and set back.
    std::vector<std::string> out(names, names + count);
    if (names) kvstg_fee(pool_, names);
    return out;
  }
};

// Old entries are planted for u_one and for a class that is not among the definitions. Only the
// first kind may go: both generated entries of each listed class are deleted before any new source
// is written.
TEST_F(InterfaceLibrary, InterfacesReplaceTheirOldEntries) {
  OB_CLASS_DEF_OBJ* defs[] = {find("u_one"), find("u_two")};
  ASSERT_TRUE(defs[0] && defs[1]);
  put("u_one.srx", "old");
  put("u_one.xxy", "old");
  put("u_other.srx", "kept");
  const std::vector<std::string> before = search_list();
  EXPECT_EQ(ob_create_interface_in_library(defs, 2, target_.c_str(), "interfaces", 0), kFail) << "no compiler";
  // The target library heads the search list while the interfaces are made. The old list must be
  // back even though the generating failed.
  EXPECT_EQ(search_list(), before);
  // The old compiled entry was deleted and the failed compile put nothing in its place.
  EXPECT_EQ(entry("u_one.xxy"), "<none>");
  EXPECT_EQ(entry("u_other.srx"), std::string("kept") + '\0');
  // An interface has neither the ProxyName variable nor SetConnect, and it keeps the class's real
  // ancestor.
  EXPECT_EQ(entry("u_one.srx"),
            "\r\nglobal type u_one from nonvisualobject\r\npublic:\r\n// public instance variables\r\n"
            "   string is_name\r\n// events\r\n   event type long ue_one ()\r\nend type\r\n\r\n"
            "forward prototypes\r\npublic:\r\n   // public scripts from u_one\r\n   function long of_one (integer a)\r\n"
            "end prototypes\r\n\r\n" +
                std::string(1, '\0'));
  // Since u_two stays under u_base, il_base and ue_base are left to the ancestor and do not
  // appear. The entry also shows that the loop goes on to the second class after the first one
  // failed.
  EXPECT_EQ(entry("u_two.srx"),
            "\r\nglobal type u_two from u_base\r\npublic:\r\n// public instance variables\r\n"
            "   long il_two\r\n// events\r\nend type\r\n\r\n"
            "forward prototypes\r\npublic:\r\n   // public scripts from u_two\r\n   function long of_two ()\r\n"
            "end prototypes\r\n\r\n" +
                std::string(1, '\0'));

  // With recreate set, the library file is deleted and created again, so "u_other.srx" disappears
  // and only the one class passed is written.
  EXPECT_EQ(ob_create_interface_in_library(defs, 1, target_.c_str(), "interfaces", 1), kFail);
  EXPECT_EQ(entry("u_other.srx"), "<none>") << "made anew";
  EXPECT_NE(entry("u_one.srx"), "<none>");
  // Without a first definition there is no session to work in, so the call fails before it touches
  // the library.
  EXPECT_EQ(ob_create_interface_in_library(nullptr, 0, target_.c_str(), nullptr, 0), kFail);
}

}  // namespace
