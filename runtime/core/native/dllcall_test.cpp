// External library functions called through the object manager's invoke
// path: the loaded-library list, binding by alias or name, arguments as
// stack words, packed arrays and structures, by-reference targets, results,
// the stack check and the protected session. The functions called live in
// the test library fixture/dllcall_fixture.c.
#include <iconv.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/invoke/invoke_fixture.h"
#include "core/native/fixture/dllcall_fixture.h"
#include "core/api/obclass.h"
#include "core/api/obclassref.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "oscallc.h"
#include "core/api/otdllcall.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "core/api/rtrunctl.h"
#include "core/api/rtvmstate.h"
#include "shdec.h"
#include "shdt.h"

namespace {

// Found by name in the directory of the test program.
constexpr const char* kLib = "dllcall_fixture.dll";

using Bytes = std::vector<uint8_t>;

// Item values are 32 bits wide, so an address survives the trip through word() and ptr() only
// where pointers are 32 bits too.
uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
void* ptr(uint32_t w) { return reinterpret_cast<void*>(static_cast<uintptr_t>(w)); }

// A text of the runtime's resources as the runtime holds it (code page 932).
std::string cp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  // Two bytes for each input byte plus one are enough, since a CP932 character takes at most two
  // bytes.
  std::string out(utf8.size() * 2 + 1, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size(), out_left = out.size();
  char* to = out.data();
  iconv(cd, &in, &in_left, &to, &out_left);
  iconv_close(cd);
  // iconv lowers out_left by what it writes, so the difference is the length of the converted
  // text.
  out.resize(out.size() - out_left);
  return out;
}

// A declared parameter.
struct Parm {
  uint16_t type;
  // Shifted into place by declare_fn, which puts it in one word with the array bit.
  uint16_t mode;  // OB_PASS_*
  bool array;
};
Parm val(uint16_t type) { return Parm{type, OB_PASS_VALUE, false}; }
Parm byref(uint16_t type) { return Parm{type, OB_PASS_REF, false}; }
Parm array_parm(uint16_t type, uint16_t mode) { return Parm{type, mode, true}; }

class DllCallTest : public InvokeTest {
 protected:
  void SetUp() override {
    InvokeTest::SetUp();
    int ok = 0;
    // The fixture holds a handle of its own, apart from the entries in ctx_->dll_list, so a test
    // may free that list and still use seen_ and lib_handle_.
    lib_handle_ = os_openlib(kLib, &ok, nullptr);
    ASSERT_NE(lib_handle_, nullptr);
    auto seen_fn = reinterpret_cast<DCF_SEEN* (*)()>(os_get_funcptr("dcf_seen", lib_handle_));
    ASSERT_NE(seen_fn, nullptr);
    // Points at the record that the library's functions fill in. It is cleared for each test, so
    // calls counts from zero.
    seen_ = seen_fn();
    *seen_ = DCF_SEEN{};
    mixed_ = structure("s_mixed", {{"i", OT_INTEGER}, {"c", OT_CHARACTER}, {"l", OT_LONG}});
  }
  // Packets go first, then the items and instances they may refer to, and the libraries last. The
  // context's switches are put back before the base class tears the context down, because some
  // tests leave them changed.
  void TearDown() override {
    for (OT_REFPAK* p : packets_) ot_release_refpak(ctx_, p);
    for (OT_DATA_NODE& a : owned_) ot_free_out_node(ctx_, &a);
    for (OB_OBJECT* inst : instances_) ob_destroy_obinst(ctx_, inst);
    ot_free_dll_list(ctx_);
    os_closelib(lib_handle_);
    ctx_->protected_session = 0;
    rt_vm_state(ctx_)->errors_absorbed = 0;
    ctx_->stop = 0;
    InvokeTest::TearDown();
  }

  // Declares a routine of the kind in the test class (a declaration moves
  // the class's list: entry() finds a descriptor).
  void declare_fn(const char* name, uint16_t ret, std::initializer_list<Parm> params,
                             const char* library = kLib, const char* alias = nullptr,
                             uint32_t kind = OB_PKIND_EXTERNAL) {
    // Each descriptor holds the type and one word made of the passing mode and the array bit; the
    // names and groups are left as OB_NO_INDEX.
    std::vector<OB_PARAM_DESC> descs;
    for (const Parm& p : params)
      descs.push_back(OB_PARAM_DESC{OB_NO_INDEX, OB_NO_INDEX, p.type,
                                    static_cast<uint16_t>((p.mode << OB_PARM_MODE_SHIFT) | (p.array ? OB_PARM_ARRAY : 0))});
    // Starts at -1 so that a declaration which never sets the status fails the check below.
    int status = -1;
    ob_type_proto_add(ctx_, group(), OB_HNDL_CLASS(cls_), name, 0, ret, OB_NO_INDEX, descs.data(),
                      static_cast<uint32_t>(descs.size()), kind, library, alias, 0, 0, OB_LEVEL_PUBLIC, 1, 1,
                      OB_NO_INDEX, 0, &status);
    EXPECT_EQ(status, 0) << name;
    // Rebuilt after each declaration, because call() reaches a routine by its slot.
    EXPECT_EQ(ob_build_proto_vtable(ctx_, group(), calc()), 1);
  }
  // The pointer holds only until the next declaration, so look the entry up again instead of
  // keeping it. Names are compared with their letter case.
  OB_PROTO_ENTRY* entry(const char* name) {
    for (uint16_t k = 0; k < calc()->header->protos; ++k) {
      OB_PROTO_ENTRY* e = &calc()->proto_list[k];
      if (strcmp(reinterpret_cast<const char*>(OB_CONST_ADDR(group()->type_table->proto_names, e->record->name)),
                 name) == 0)
        return e;
    }
    ADD_FAILURE() << name;
    return nullptr;
  }
  // Calls the routine; the invoke path's code, the result in *result.
  int32_t call(const char* name, std::vector<OT_DATA_NODE> args, OT_DATA_NODE* result = nullptr) {
    // The error id and the stop flag are cleared first, so what a test reads afterwards comes from
    // this call and a failed call does not affect the next one. The items in args are handed over:
    // the call consumes them unless they are marked as shared.
    OB_PROTO_ENTRY* e = entry(name);
    OT_DATA_NODE ignored{};
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    return ob_invoke_runtime_class(runtime(), ctx_, nullptr, e->record->slot, static_cast<uint16_t>(args.size()),
                                   args.empty() ? nullptr : args.data(), result ? result : &ignored);
  }

  // Values.
  static OT_DATA_NODE intv(int16_t v) { return OT_DATA_NODE{static_cast<uint16_t>(v), 0x0500, OT_INTEGER}; }
  static OT_DATA_NODE typed(uint32_t v, uint16_t flags, uint16_t type) { return OT_DATA_NODE{v, flags, type}; }
  OT_DATA_NODE decimal_of(double d) {
    // Begins as an empty decimal item; the assignment below gives it its value.
    OT_DATA_NODE item{0, OT_WITH_STYLE(OT_SCALE_NONE << 1, OT_STYLE_HEAP), OT_DECIMAL};
    SH_DEC dec;
    EXPECT_EQ(ot_assign_lvalue_dec(ctx_, &item, ConvDoubleToDecimal(&dec, &d), 0), 1);
    return item;
  }
  // A string the test keeps (shared with the call, never handed over).
  OT_DATA_NODE kept_text(const char* s) {
    OT_DATA_NODE t = stringv(s);
    // The copy is stored before the shared flag is added. TearDown therefore frees the string
    // through the plain item, while the call gets the flagged one and leaves the text alone.
    owned_.push_back(t);
    t.flags |= OT_PASS_SHARED;
    return t;
  }
  // The reference packet argument of a variable.
  OT_DATA_NODE ref(OT_DATA_NODE* var) {
    // The argument's value is the packet's address, but its type and flags are the variable's with
    // the packet flag added. The variable must stay in place while the packet is used, as results
    // are written through it.
    OT_REFPAK* p = ot_build_simple_refpak(ctx_, var, OB_NO_GROUP);
    packets_.push_back(p);
    return OT_DATA_NODE{word(p), static_cast<uint16_t>(var->flags | OT_PASS_REFPAK), var->type};
  }
  // For packets a test builds itself. A test that releases such a packet early must first take it
  // out of packets_, or TearDown releases it again.
  OT_DATA_NODE ref_packet(OT_REFPAK* p, uint16_t type) {
    packets_.push_back(p);
    return OT_DATA_NODE{word(p), OT_PASS_REFPAK, type};
  }
  // A bounded array of the elements, freed with the test.
  OT_DATA_NODE array_of(uint16_t type, std::initializer_list<OT_DATA_NODE> elements) {
    // The bounds run from 1 to the element count, while ot_array_index counts from 0: three
    // elements have the bounds 1 to 3 and the indexes 0 to 2.
    const OB_ARRAY_DIM dim{1, static_cast<int32_t>(elements.size())};
    // The element flags come from the first element, so the list must not be empty.
    OB_NARRAY* a = ot_array_create_bounded(ctx_, static_cast<uint32_t>(elements.size()), OB_HNDL(OB_NO_GROUP, type),
                                           elements.begin()->flags, 1, &dim);
    EXPECT_NE(a, nullptr);
    uint32_t i = 0;
    for (const OT_DATA_NODE& e : elements) *ot_array_index(ctx_, a, i++) = e;
    OT_DATA_NODE item{word(a), 0x2D00, type};
    // TearDown frees the array, so a test that passes it by value has to add OT_PASS_SHARED, or
    // the call would free it as well.
    owned_.push_back(item);
    return item;
  }
  OT_DATA_NODE* element(const OT_DATA_NODE& array, uint32_t i) {
    return ot_array_index(ctx_, static_cast<OB_NARRAY*>(ptr(array.value)), i);
  }

  // Structures.
  struct FieldDecl {
    const char* name;
    uint16_t type;
  };
  // The fields have to be added before the instance image is built. Their order is also the order
  // of the packed bytes a function receives.
  OB_CLASS_HNDL structure(const char* name, std::initializer_list<FieldDecl> fields) {
    OB_CLASS_HNDL h = declare(name, system("structure"));
    for (const FieldDecl& f : fields) EXPECT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(h), f.name, f.type), 0);
    EXPECT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(h)), 0);
    return h;
  }
  // The integer and the character are cast to unsigned types of their own width first, so a
  // negative value leaves the upper bits of the word clear: -2 is stored as 0x0000FFFE. The
  // instance belongs to instances_ and is destroyed by TearDown.
  OB_OBJECT* mixed(int16_t i, char c, int32_t l) {
    OB_OBJECT* inst = ob_create_obinst(ctx_, mixed_);
    EXPECT_NE(inst, nullptr);
    instances_.push_back(inst);
    set(inst, 0, OT_DATA_NODE{static_cast<uint16_t>(i), 0x0500, OT_INTEGER});
    set(inst, 1, OT_DATA_NODE{static_cast<uint8_t>(c), 0x0500, OT_CHARACTER});
    set(inst, 2, OT_DATA_NODE{static_cast<uint32_t>(l), 0x1D00, OT_LONG});
    return inst;
  }
  // Turns a position among the structure's own fields into an index of the instance, where the
  // first such field need not be 0.
  uint32_t user(OB_OBJECT* inst, uint32_t k) { return ob_get_first_user_field(ctx_, inst) + k; }
  OT_DATA_NODE* field(OB_OBJECT* inst, uint32_t k) { return ob_get_field_data(ctx_, inst, user(inst, k)); }
  // Returns nothing because a fatal assertion of the test library can only be used in a void
  // function.
  void set(OB_OBJECT* inst, uint32_t k, OT_DATA_NODE item) { ASSERT_GE(ob_set_field(ctx_, inst, user(inst, k), &item), 0); }
  // The type is fixed to mixed_, so pass only instances made by mixed().
  OT_DATA_NODE structure_value(OB_OBJECT* inst) {
    return OT_DATA_NODE{word(inst), OT_WITH_STYLE(OT_FLAG_AUTOINST, OT_STYLE_HEAP), OB_HNDL_CLASS(mixed_)};
  }

  Bytes seen_bytes() const { return Bytes(seen_->bytes, seen_->bytes + seen_->length); }
  // Takes the full capacity rather than stopping at a NUL, so that tests can check separators and
  // the bytes behind the text.
  std::string seen_text(int slot) const { return std::string(seen_->texts[slot], DCF_CAPACITY); }
  // A list that was never made, or was freed, counts as 0.
  uint32_t list_count(obThis* ctx) {
    auto* list = ctx->dll_list;
    return list ? shlist_get_count(list) : 0;
  }

  HMODULE lib_handle_ = nullptr;
  DCF_SEEN* seen_ = nullptr;
  OB_CLASS_HNDL mixed_ = 0;
  // Items freed by TearDown. An argument that a call consumes must not be put here.
  std::vector<OT_DATA_NODE> owned_;
  // Instances destroyed by TearDown; take one out if something else has already released it.
  std::vector<OB_OBJECT*> instances_;
  std::vector<OT_REFPAK*> packets_;
};

TEST_F(DllCallTest, LibraryListSharesEntriesIgnoringCaseAndServesNestedContexts) {
  int ok = 1;
  void* first = ot_get_dll_handle_by_name(ctx_, kLib, &ok);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(ot_get_dll_handle_by_name(ctx_, "DLLCALL_Fixture.DLL", &ok), first);
  EXPECT_EQ(list_count(ctx_), 1u) << "another letter case shares the entry";
  // The list compares names as text, so the shorter name finds no entry and the library is opened
  // again. The system returns the module that is already loaded, hence one address under two
  // entries.
  EXPECT_EQ(ot_get_dll_handle_by_name(ctx_, "dllcall_fixture", &ok), first) << "the same module";
  EXPECT_EQ(list_count(ctx_), 2u) << "a name without extension is an entry of its own";

  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  // The lookup climbs to the parent, finds the entry without an extension and adds nothing to
  // either context.
  EXPECT_NE(ot_get_dll_funcptr_by_name(child, "dllcall_fixture", "dcf_echo"), nullptr);
  EXPECT_EQ(+child->dll_list, nullptr) << "a nested context keeps no list";
  EXPECT_EQ(list_count(ctx_), 2u) << "the parent's entry was found";
  ob_mgr_terminate(child);
  EXPECT_EQ(list_count(ctx_), 2u) << "the nested context's end unloads nothing";

  ot_free_dll_list(ctx_);
  // The pointer is cleared along with the list, so TearDown can call ot_free_dll_list again
  // without closing anything twice.
  EXPECT_EQ(+ctx_->dll_list, nullptr);
}

// The family's prototypes keep the functions bound into the root's
// libraries: a root's end of run closes none while a session derived from
// it lives.
TEST_F(DllCallTest, TheRootsLibrariesStayLoadedWhileASessionDerivedFromItLives) {
  int ok = 1;
  ASSERT_NE(ot_get_dll_handle_by_name(ctx_, kLib, &ok), nullptr);
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  // Returns early because the family is still shared; the list and its module stay as they are.
  ot_free_dll_list(ctx_);
  EXPECT_EQ(list_count(ctx_), 1u) << "closed under the derived session";
  EXPECT_NE(ot_get_dll_funcptr_by_name(child, kLib, "dcf_echo"), nullptr);
  ob_mgr_terminate(child);
  // The same call now closes the library, since no derived session is left.
  ot_free_dll_list(ctx_);
  EXPECT_EQ(+ctx_->dll_list, nullptr);
}

TEST_F(DllCallTest, MissingLibraryOrExportRaisesOnEveryAttemptAndCachesNothing) {
  const struct {
    const char* name;
    const char* library;
    const char* alias;
    int error;
    // The row without a library has an empty string here, which is found in any text, so that row
    // only checks that an error text exists.
    const char* named;  // what the error text names
  } cases[] = {
      {"f_nolib", "kv_no_such_library.dll", "dcf_echo", RT_ERR_DLL_OPEN, "kv_no_such_library.dll"},
      {"f_foreign", "odbccp32.dll", "dcf_echo", RT_ERR_DLL_OPEN, "odbccp32.dll"},
      {"f_absent", "comctl32.dll", "dcf_echo", RT_ERR_DLL_OPEN, "comctl32.dll"},
      {"f_noexport", kLib, "dcf_no_such_export", RT_ERR_DLL_FUNCTION, "dcf_no_such_export"},
      {"f_nolibrary", nullptr, "dcf_echo", RT_ERR_DLL_OPEN, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    declare_fn(c.name, OT_LONG, {val(OT_LONG)}, c.library, c.alias);
    const uint32_t listed = list_count(ctx_);
    // The second attempt must fail in the same way: neither a failed open nor a missing export may
    // leave anything behind that a later call takes for a bound function.
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(call(c.name, {longv(1)}), OB_E_FAIL);
      EXPECT_EQ(+ctx_->rt_error_id, c.error);
      ASSERT_NE(+rt_vm_state(ctx_)->rt_error_text, nullptr);
      EXPECT_NE(std::string(rt_vm_state(ctx_)->rt_error_text).find(c.named), std::string::npos) << +rt_vm_state(ctx_)->rt_error_text;
      EXPECT_EQ(entry(c.name)->native, nullptr);
    }
    // A library that cannot be opened is never listed. With a missing export the library itself
    // did open, so it stays in the list as the single entry.
    EXPECT_EQ(list_count(ctx_), c.error == RT_ERR_DLL_OPEN ? listed : 1u);
  }
  EXPECT_EQ(seen_->calls, 0u);
}

TEST_F(DllCallTest, BindsTheAliasOrTheScriptNameOnceAndAgainAfterADevelopmentRecompile) {
  // Has no alias, so the script name itself is looked up in the library; f_bump reaches the same
  // export through its alias.
  declare_fn("dcf_bump", OT_VOID, {byref(OT_LONG)});
  declare_fn("f_bump", OT_VOID, {byref(OT_LONG)}, kLib, "dcf_bump");
  void* bump = os_get_funcptr("dcf_bump", lib_handle_);
  void* echo = os_get_funcptr("dcf_echo", lib_handle_);  // takes one pointer too
  OT_DATA_NODE n = longv(5);
  for (const char* name : {"dcf_bump", "f_bump"}) {
    EXPECT_EQ(call(name, {ref(&n)}), OB_S_OK);
    EXPECT_EQ(entry(name)->native, bump);
  }
  // Both calls add one to the same variable: 5, 6, 7.
  EXPECT_EQ(n.value, 7u);

  // A cached address is used as it is, except in a development run whose
  // declaring group is open for writing.
  OB_GROUP_ENTRY* table_entry = ob_group_entry(ctx_, group()->group_id);
  ASSERT_NE(table_entry, nullptr);
  // Only the row with both a development run and a write lock looks the address up again; each of
  // the other rows lacks one of the two conditions.
  const struct {
    int32_t mode;
    uint32_t lock;
    bool rebound;
  } cases[] = {{OB_MODE_IDLE, OB_LOCK_WRITE, false},
               {OB_MODE_DEVELOPMENT, OB_LOCK_UNLOCKED, false},
               {OB_MODE_DEVELOPMENT, OB_LOCK_WRITE, true}};
  const int32_t mode = ctx_->run_mode;
  const uint32_t lock = table_entry->lock_state;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.lock);
    // Plants a wrong address in the cache to show which one is used. Through echo n stays 1; after
    // a new lookup bump makes it 2 and the entry holds bump again.
    entry("dcf_bump")->native = echo;
    ctx_->run_mode = c.mode;
    table_entry->lock_state = c.lock;
    n.value = 1;
    EXPECT_EQ(call("dcf_bump", {ref(&n)}), OB_S_OK);
    EXPECT_EQ(n.value, c.rebound ? 2u : 1u);
    EXPECT_EQ(entry("dcf_bump")->native, c.rebound ? bump : echo);
  }
  // Both values outlive the loop in the context and its group table, so they are put back before
  // TearDown.
  ctx_->run_mode = mode;
  table_entry->lock_state = lock;
}

TEST_F(DllCallTest, ScalarsByValueArriveAsTheirDeclaredStackWords) {
  declare_fn("f_double", OT_DECIMAL, {val(OT_DECIMAL)}, kLib, "dcf_double");
  OT_DATA_NODE result{};
  EXPECT_EQ(call("f_double", {decimal_of(2.75)}, &result), OB_S_OK);
  // 2.75 is exact in binary, so comparing for equality is sound here and for the result below.
  EXPECT_EQ(seen_->real, 2.75) << "a decimal arrives as a double";
  EXPECT_EQ(result.type, OT_DECIMAL);
  EXPECT_EQ(ot_get_double_value(ctx_, &result), 2.75);  // held in the return slot's own room

  const struct {
    const char* name;
    uint16_t declared;
    OT_DATA_NODE value;
    // What the function must see as a signed 32-bit word. 0x12345 declared as an integer loses its
    // upper half and arrives as 0x2345. 0xFFFF arrives as 65535 when declared unsigned, but as -1
    // when declared boolean, because that word is sign-extended.
    int32_t word;
  } cases[] = {
      {"w_int", OT_INTEGER, longv(-2), -2},          // converted to 16 bits, sign-extended
      {"w_int_cut", OT_INTEGER, longv(0x12345), 0x2345},
      {"w_uint", OT_UINT, longv(0xFFFF), 0xFFFF},    // zero-extended
      {"w_bool", OT_BOOLEAN, typed(0xFFFF, 0x0500, OT_BOOLEAN), -1},
      {"w_char", OT_CHARACTER, typed('A', 0x0500, OT_CHARACTER), 'A'},
      {"w_long", OT_LONG, intv(-300), -300},
      {"w_ulong", OT_ULONG, longv(-1), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    declare_fn(c.name, OT_LONG, {val(c.declared), val(OT_LONG)}, kLib,
                                   "dcf_words");
    EXPECT_EQ(call(c.name, {c.value, longv(77)}), OB_S_OK);
    EXPECT_EQ(seen_->word, c.word);
    // The second argument is found in its place only if the first took exactly one 32-bit stack
    // word.
    EXPECT_EQ(seen_->word2, 77);
  }
}

TEST_F(DllCallTest, ArraysAndStructuresArrivePackedAndComeBackByReference) {
  declare_fn("f_ints", OT_LONG, {array_parm(OT_INTEGER, OB_PASS_REF), val(OT_LONG)},
                                    kLib, "dcf_fill");
  OT_DATA_NODE null_int{0, 0x0501, OT_INTEGER};
  OT_DATA_NODE a = array_of(OT_INTEGER, {intv(1), null_int, intv(3)});
  // The second argument is the number of bytes to overwrite: three elements of two bytes make 6.
  EXPECT_EQ(call("f_ints", {ref(&a), longv(6)}), OB_S_OK);
  // The null element is packed as a zero, so it still takes its two bytes and the third element
  // keeps its position.
  EXPECT_EQ(seen_bytes(), (Bytes{1, 0, 0, 0, 3, 0}));
  for (uint32_t i = 0; i < 3; ++i) {
    const OT_DATA_NODE* e = element(a, i);
    // Each element is read back low byte first. Element 1 takes bytes 2 and 3, which are 0xA2 and
    // 0xA3, and becomes 0xA3A2.
    EXPECT_EQ(e->value & 0xFFFFu, DCF_FILL(2 * i) | (DCF_FILL(2 * i + 1) << 8)) << i;
    // Holds for the middle element too: reading it back clears the null flag it went in with.
    EXPECT_EQ(e->flags & OT_FLAG_NULL, 0u) << i;
  }

  declare_fn("f_ints_value", OT_LONG,
                                        {array_parm(OT_INTEGER, OB_PASS_VALUE), val(OT_LONG)}, kLib,
                                        "dcf_fill");
  OT_DATA_NODE kept = array_of(OT_INTEGER, {intv(4), intv(5)});
  OT_DATA_NODE shared = kept;
  // TearDown frees this array through owned_, so the call may not consume it.
  shared.flags |= OT_PASS_SHARED;
  EXPECT_EQ(call("f_ints_value", {shared, longv(4)}), OB_S_OK);
  EXPECT_EQ(seen_bytes(), (Bytes{4, 0, 5, 0}));
  // The function did overwrite the four packed bytes, but those were a copy.
  EXPECT_EQ(element(kept, 0)->value, 4u) << "nothing is written back into an array passed by value";

  declare_fn("f_struct", OT_LONG, {byref(OB_HNDL_CLASS(mixed_)), val(OT_LONG)},
                                  kLib, "dcf_fill");
  OB_OBJECT* inst = mixed(0x1234, 'A', 0x11223344);
  OT_DATA_NODE var = structure_value(inst);
  // Seven bytes cover the whole packed structure: two for the integer, one for the character and
  // four for the long.
  EXPECT_EQ(call("f_struct", {ref(&var), longv(7)}), OB_S_OK);
  EXPECT_EQ(seen_bytes(), (Bytes{0x34, 0x12, 'A', 0x44, 0x33, 0x22, 0x11})) << "no padding";
  // The fill bytes run on across the fields: 0xA0 and 0xA1 go to the integer, 0xA2 to the
  // character and 0xA3 to 0xA6 to the long.
  EXPECT_EQ(field(inst, 0)->value & 0xFFFFu, 0xA1A0u);
  EXPECT_EQ(field(inst, 1)->value & 0xFFu, 0xA2u);
  EXPECT_EQ(field(inst, 2)->value, 0xA6A5A4A3u);

  // A structure variable without an instance has nothing to pack, so the call is refused before
  // the function is entered.
  OT_DATA_NODE empty{0, OT_WITH_STYLE(OT_FLAG_AUTOINST | OT_FLAG_NULL, OT_STYLE_HEAP), OB_HNDL_CLASS(mixed_)};
  const uint32_t calls = seen_->calls;
  EXPECT_EQ(call("f_struct", {ref(&empty), longv(7)}), OB_E_FAIL);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_DLL_NULL_OBJECT);
  EXPECT_EQ(seen_->calls, calls) << "not called";
}

// Kept outside the test because record_update is a plain function and gets no pointer to the test.
int32_t g_updates = 0;
uint32_t g_update_field = 0;
// Stands in for a field packet's update routine and notes how often it was called and for which
// field.
int32_t OBAPI record_update(obThis*, void*, uint32_t field, uint32_t) {
  ++g_updates;
  g_update_field = field;
  return 1;
}

TEST_F(DllCallTest, ScalarsByReferenceAreWrittenInPlace) {
  declare_fn("f_upper", OT_VOID, {byref(OT_STRING)}, kLib, "dcf_upper");
  OT_DATA_NODE s = stringv("abc;d");
  // Kept to prove that the text is changed in place: a new buffer with the same letters would fail
  // the test.
  const uint32_t buffer = s.value;
  EXPECT_EQ(call("f_upper", {ref(&s)}), OB_S_OK);
  EXPECT_EQ(s.value, buffer) << "the variable's own buffer";
  EXPECT_STREQ(static_cast<const char*>(ptr(s.value)), "ABC;D");
  // This string was not given to owned_, and passing it by reference does not consume it, so the
  // test frees it.
  ot_free_out_node(ctx_, &s);

  // A field of an instance: written through its storage, then the
  // packet's update notification.
  declare_fn("f_bump", OT_VOID, {byref(OT_LONG)}, kLib, "dcf_bump");
  OB_OBJECT* inst = mixed(1, 'x', 41);
  OT_REFPAK* packet = ot_build_field_refpak(ctx_, OB_NO_GROUP, inst, user(inst, 2), 0, 0);
  ASSERT_NE(packet, nullptr);
  // Replaces the routine set by the packet's builder, so that the notification after the call can
  // be counted.
  packet->update = record_update;
  g_updates = 0;
  EXPECT_EQ(call("f_bump", {ref_packet(packet, OT_LONG)}), OB_S_OK);
  // The function saw the field's old value 41 through the pointer and left 42 in the instance's
  // own storage.
  EXPECT_EQ(seen_->word, 41);
  EXPECT_EQ(field(inst, 2)->value, 42u);
  EXPECT_EQ(g_updates, 1);
  EXPECT_EQ(g_update_field, user(inst, 2));
  // The packet held the only reference: the instance goes with it.
  packets_.pop_back();
  instances_.pop_back();
  ot_release_refpak(ctx_, packet);
}

TEST_F(DllCallTest, ResultsBecomeValuesOfTheDeclaredReturnType) {
  // What a date must equal when the function returns a null address.
  const SH_TIME zero{};
  const struct {
    const char* name;
    uint16_t ret;
    const char* alias;
    bool null_arg;     // dcf_echo answers 0, else the text's address
    int32_t code;
    int error;
    // Tells the two refusals apart. A blob has a result size in the type table, so the function
    // runs and only its result is refused; the any type has size 0 and is refused before the call.
    bool called;
  } cases[] = {
      {"r_real", OT_REAL, "dcf_third", false, OB_S_OK, 0, true},
      {"r_text", OT_STRING, "dcf_echo", false, OB_S_OK, 0, true},
      {"r_null_text", OT_STRING, "dcf_echo", true, OB_S_OK, 0, true},
      {"r_null_date", OT_DATE, "dcf_echo", true, OB_S_OK, 0, true},
      {"r_blob", OT_BLOB, "dcf_echo", true, OB_E_FAIL, RT_ERR_DLL_ARG_TYPE, true},  // called, then refused
      {"r_any", OT_ANY, "dcf_echo", true, OB_E_FAIL, RT_ERR_DLL_ARG_TYPE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // dcf_third takes no arguments, so its row is declared and called without any.
    const bool third = strcmp(c.alias, "dcf_third") == 0;
    if (third)
      declare_fn(c.name, c.ret, {}, kLib, c.alias);
    else
      declare_fn(c.name, c.ret, {val(c.null_arg ? OT_LONG : OT_STRING)}, kLib, c.alias);
    std::vector<OT_DATA_NODE> args;
    if (!third) args.push_back(c.null_arg ? longv(0) : stringv("hello"));
    // The record is cleared once per test, not per row, so each row compares with the count before
    // it.
    const uint32_t calls = seen_->calls;
    OT_DATA_NODE result{};
    EXPECT_EQ(call(c.name, args, &result), c.code);
    EXPECT_EQ(+ctx_->rt_error_id, c.error);
    EXPECT_EQ(seen_->calls, calls + (c.called ? 1 : 0));
    if (c.code != OB_S_OK) continue;
    EXPECT_EQ(result.type, c.ret);
    // A null address from the function still gives a value that is not null: an empty text or a
    // zero date.
    EXPECT_EQ(result.flags & OT_FLAG_NULL, 0u);
    if (c.ret == OT_REAL) {
      float f;
      // The item holds the float's bits in its value word, so they are copied and not converted.
      memcpy(&f, &result.value, sizeof f);
      EXPECT_EQ(f, static_cast<float>(1.0 / 3.0));
    } else if (c.ret == OT_STRING) {
      ASSERT_NE(result.value, 0u);
      EXPECT_STREQ(static_cast<const char*>(ptr(result.value)), c.null_arg ? "" : "hello");
    } else {
      ASSERT_NE(result.value, 0u);
      EXPECT_EQ(memcmp(ptr(result.value), &zero, sizeof zero), 0);
    }
    // The result belongs to the caller, and the refused rows never get this far.
    ot_free_out_node(ctx_, &result);
  }
}

TEST_F(DllCallTest, ACalleeThatLeavesItsArgumentsRaisesAndWhenAbsorbedStillCompletes) {
  // By the cdecl convention the caller removes the arguments, so this function returns with them
  // still on the stack. The runtime expects the called function to remove them and notices that
  // the stack pointer is off.
  declare_fn("f_cdecl", OT_LONG, {array_parm(OT_INTEGER, OB_PASS_REF), val(OT_LONG)},
                                 kLib, "dcf_cdecl_fill");
  const std::string text =
      cp932("指定された引数のデータ型が DLL 関数 f_cdecl で実行時に要求された引数のデータ型と異なります。\n"
            "(関数呼び出しからのリターン時にスタック ポインタが不適切)");
  // The first round lets the error end the call; in the second the error is absorbed and the call
  // carries on to its result.
  for (int absorbed = 0; absorbed < 2; ++absorbed) {
    SCOPED_TRACE(absorbed);
    rt_vm_state(ctx_)->errors_absorbed = absorbed;
    OT_DATA_NODE a = array_of(OT_INTEGER, {intv(1), intv(2)});
    OT_DATA_NODE result{};
    EXPECT_EQ(call("f_cdecl", {ref(&a), longv(4)}, &result), absorbed ? OB_S_OK : OB_E_FAIL);
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_DLL_ARG_DIFFERS);
    ASSERT_NE(+rt_vm_state(ctx_)->rt_error_text, nullptr);
    EXPECT_EQ(std::string(rt_vm_state(ctx_)->rt_error_text), text);
    // Holds in both rounds: the stack can be checked only after the return, so the function has
    // already run.
    EXPECT_EQ(seen_bytes(), (Bytes{1, 0, 2, 0}));
    const uint32_t filled = DCF_FILL(0) | (DCF_FILL(1) << 8);
    // Without absorption the write-back is skipped and the element keeps its 1, although the
    // packed copy was filled. With absorption it becomes 0xA1A0.
    EXPECT_EQ(element(a, 0)->value & 0xFFFFu, absorbed ? filled : 1u);
    if (absorbed) {
      EXPECT_EQ(result.type, OT_LONG);
      EXPECT_EQ(result.value, 4u);
    }
  }
}

TEST_F(DllCallTest, ASemicolonListIsNulSeparatedInACopyForTheConfigurationFunctionOnly) {
  const struct {
    const char* name;
    const char* text;
    // Seven characters and their NUL make 8 bytes as plain text. As a list, each of the two
    // attributes takes three characters and a NUL, and one more NUL ends the list: 4 + 4 + 1 = 9.
    // A closing semicolon turns into the second attribute's NUL, so the length stays 9.
    size_t length;           // of what the function receives, terminators included
    const char* attributes;  // as it receives them
  } cases[] = {
      {"SQLConfigDataSource", "A=1;B=2", 9, "A=1\0B=2\0"},
      {"SQLConfigDataSource", "A=1;B=2;", 9, "A=1\0B=2\0"},
      {"f_config", "A=1;B=2", 8, "A=1;B=2"},  // another function: untouched
  };
  // Both names lead to the same export, so a difference in the text received can only come from
  // the declared name.
  for (const char* name : {"SQLConfigDataSource", "f_config"})
    declare_fn(name, OT_LONG, {val(OT_LONG), val(OT_LONG), val(OT_STRING), val(OT_STRING)}, kLib, "dcf_config");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const bool list = strcmp(c.name, "f_config") != 0;
    // Contains a semicolon too, to show that only the fourth argument is split.
    OT_DATA_NODE driver = kept_text("d;1");
    OT_DATA_NODE attributes = kept_text(c.text);
    EXPECT_EQ(call(c.name, {longv(0), longv(list ? 1 : 0), driver, attributes}), OB_S_OK);
    // Three characters, the NUL and the filler byte behind it make the five compared.
    EXPECT_EQ(seen_text(0).substr(0, 5), std::string("d;1\0\x7F", 5)) << "other arguments are untouched";
    // The expected text is built with an explicit length because it contains NULs. The filler byte
    // at its end proves that nothing more was received.
    EXPECT_EQ(seen_text(1).substr(0, c.length + 1), std::string(c.attributes, c.length) + "\x7F");
    // The separators are replaced in a copy, so the semicolons are still in the caller's string.
    EXPECT_STREQ(static_cast<const char*>(ptr(attributes.value)), c.text) << "the caller's text is unchanged";
  }
}

TEST_F(DllCallTest, TheCallConsumesItsArgumentItemsOnEveryPath) {
  const struct {
    const char* name;
    uint16_t ret;
    const char* alias;
    int32_t code;
  } cases[] = {
      {"c_called", OT_VOID, "dcf_words", OB_S_OK},
      {"c_refused", OT_ANY, "dcf_words", OB_E_FAIL},            // an unsupported return type
      {"c_unbound", OT_VOID, "dcf_no_such_export", OB_E_FAIL},  // binding fails
  };
  // All declarations are made before the first measurement, so their memory does not count in it.
  for (const auto& c : cases)
    declare_fn(c.name, c.ret, {array_parm(OT_INTEGER, OB_PASS_VALUE), val(OT_STRING)}, kLib, c.alias);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 2; ++round) {  // the first leaves the error text behind
      // Taken before the arguments exist: the count can only return to this value if the call
      // frees both of them.
      const DWORD before = bytes_in_use();
      const OB_ARRAY_DIM dim{1, 2};
      OB_NARRAY* a = ot_array_create_bounded(ctx_, 2, OB_HNDL(OB_NO_GROUP, OT_INTEGER), 0x0500, 1, &dim);
      ASSERT_NE(a, nullptr);
      // Neither item is marked as shared or given to owned_, so the call has to free both, even
      // when it fails before reaching the function.
      EXPECT_EQ(call(c.name, {OT_DATA_NODE{word(a), 0x2D00, OT_INTEGER}, stringv("taken")}), c.code);
      if (round == 1) {
        EXPECT_EQ(bytes_in_use(), before);
      }
    }
  }
}

// Each call runs with routine-call tracing on: a call that is made is
// announced in the trace, a refused one is not.
TEST_F(DllCallTest, ProtectedSessionRefusesExternalAndApplicationLibraryFunctions) {
  declare_fn("f_words", OT_LONG, {val(OT_LONG), val(OT_LONG)}, kLib, "dcf_words");
  declare_fn("f_native", OT_LONG, {val(OT_LONG)}, kLib, "dcf_native", OB_PKIND_NATIVE);
  const struct {
    const char* name;
    int32_t protected_session;
    int32_t code;
    int error;
    int32_t word;        // what the function recorded
    const char* traced;  // the call's trace line, or null
  } cases[] = {
      {"f_words", 1, OB_E_FAIL, RT_ERR_PROTECTED_DLL_CALL, 0, nullptr},
      {"f_native", 1, OB_E_FAIL, RT_ERR_PROTECTED_DLL_CALL, 0, nullptr},
      {"f_words", 0, OB_S_OK, 0, 5, "Executing external function"},
      // bound by library and alias, called with the argument count
      {"f_native", 0, OB_S_OK, 0, 1, "Executing system dll function"},
  };
  const std::string log = dir_ + "/trace.log";
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(row++);
    // The previous row's trace would otherwise be found again and hide a missing line or a wrong
    // one.
    std::remove(log.c_str());
    ASSERT_EQ(sh_dbg_outfile(trace_, log.c_str()), 1);
    sh_dbg_set(trace_, RT_TRACE_CALLS);
    sh_dbg_on(trace_);
    ctx_->protected_session = c.protected_session;
    // A refused row must leave this at 0, which shows that the function was not entered.
    seen_->word = 0;
    std::vector<OT_DATA_NODE> args{longv(5)};
    // f_native is declared with one parameter and f_words with two.
    if (strcmp(c.name, "f_words") == 0) args.push_back(longv(6));
    // For f_native the recorded word is 1, the number of arguments, and not the 5 that was passed.
    EXPECT_EQ(call(c.name, args), c.code);
    sh_dbg_off(trace_);
    // The trace is sent elsewhere before the log is read back.
    sh_dbg_outfile(trace_, "nul");
    EXPECT_EQ(+ctx_->rt_error_id, c.error);
    EXPECT_EQ(seen_->word, c.word);
    if (c.error) {
      ASSERT_NE(+rt_vm_state(ctx_)->rt_error_text, nullptr);
      // The error text has to name the routine that was refused.
      EXPECT_NE(std::string(rt_vm_state(ctx_)->rt_error_text).find(c.name), std::string::npos);
    }
    std::string text;
    // Without a log file the text stays empty, which satisfies a refused row and fails one that
    // expects a trace line.
    if (FILE* f = fopen(log.c_str(), "rb")) {
      char buf[4096];
      for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
      fclose(f);
    }
    if (c.traced)
      EXPECT_NE(text.find(c.traced), std::string::npos) << text;
    else
      EXPECT_EQ(text.find("Executing"), std::string::npos) << text;
  }
  // The permitted call bound the application library function in the same way as an external one:
  // its entry now holds the export's address.
  EXPECT_EQ(entry("f_native")->native, os_get_funcptr("dcf_native", lib_handle_));
}

}  // namespace
