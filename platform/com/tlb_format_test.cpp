// The binary form of type libraries: written, read back here and by the
// independent reader, and refused when damaged.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "state_dir.h"
#include "tlb_model.h"

namespace {

const GUID kLib = {0x6B7C1000, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const GUID kIface = {0x6B7C1001, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const GUID kStdole = {0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID kIDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

using kvtlb::make_param;

// An interface, its dispatch interface, a coclass and an enumeration.
kvtlb::Library sample() {
  kvtlb::Library lib;
  lib.guid = kLib;
  lib.lcid = 0x411;
  lib.major = 1;
  lib.name = u"Orders";
  lib.doc = u"Order entry 受注";
  lib.help_file = u"orders.hlp";
  // Funcs and impls point into this table, which in turn points into types: entry 0 is IOrder, 1
  // DOrder, 3 OrderKind at types[3], and 2 is IDispatch in another library. The order of lib.types
  // below must match.
  lib.refs = {{false, 0, {}, {}}, {false, 1, {}, {}}, {true, 0, kStdole, kIDispatch}, {false, 3, {}, {}}};

  kvtlb::Type iface;
  iface.kind = 3;  // TKIND_INTERFACE
  iface.flags = 0x10;
  iface.guid = kIface;
  iface.name = u"IOrder";
  kvtlb::Func add;
  add.memid = 0;
  add.funckind = 1;  // FUNC_PUREVIRTUAL
  add.callconv = 1;
  add.name = u"add";
  // The arguments are name, type, flags, then pointee and reference, which may be left out.
  add.result = make_param(u"", 3, 8);
  add.params = {make_param(u"a", 3, 1), make_param(u"b", 26, 3, 3)};  // long, REF long
  // The copy keeps result, kinds and calling convention, so just the id, the name and the
  // parameters differ.
  kvtlb::Func add2 = add;
  add2.memid = 1;
  add2.name = u"add@1";
  add2.params = {make_param(u"kind", 29, 1, 0, 3)};  // the enumeration
  iface.funcs = {add, add2};
  iface.impls = {{2, 0}};

  kvtlb::Type disp;
  disp.kind = 4;  // TKIND_DISPATCH
  disp.name = u"DOrder";
  disp.impls = {{2, 0}, {0, 0}};
  kvtlb::Type coclass;
  coclass.kind = 5;
  coclass.name = u"Order";
  coclass.impls = {{1, 1}, {0, 0}};
  kvtlb::Type kinds;
  kinds.kind = 0;
  kinds.name = u"OrderKind";
  // Each entry is id, name, type, variable kind and value; -2 checks that a negative value
  // survives its trip through an unsigned field.
  kinds.vars = {{0, u"Retail", {3, 0, kvtlb::kNoRef}, 2, 1}, {1, u"Trade", {3, 0, kvtlb::kNoRef}, 2, -2}};
  lib.types = {iface, disp, coclass, kinds};
  return lib;
}

// Saves the bytes to a file, runs the Python reader on it and returns what that prints. Its error
// output is merged in by 2>&1, so a failed expectation can show the reason.
std::string listing_of(const std::vector<uint8_t>& bytes, int* status) {
  std::string dir;
  test_state_dir(&dir);
  const std::string path = dir + "/sample.tlb";
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  // Closing flushes the buffered bytes, which must be in the file before the other process opens
  // it.
  fclose(f);
  std::string cmd = "/usr/bin/python3 '" KV_TOOLS_DIR "/tlbcheck/tlbcheck.py' '" + path + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  *status = pclose(p);
  return out;
}

TEST(TypeLibraryForm, ReadsBackWhatItWroteHereAndInTheIndependentReader) {
  const kvtlb::Library lib = sample();
  const std::vector<uint8_t> bytes = kvtlb::write_library(lib);
  kvtlb::Library back;
  ASSERT_TRUE(kvtlb::read_library(bytes.data(), bytes.size(), &back));
  // Comparing the bytes written again covers each field the writer emits, without needing an
  // equality operator on the model.
  EXPECT_EQ(kvtlb::write_library(back), bytes);  // nothing lost
  ASSERT_EQ(4u, back.types.size());
  EXPECT_EQ(u"add@1", back.types[0].funcs[1].name);
  EXPECT_EQ(26, back.types[0].funcs[0].params[1].type.vt);
  EXPECT_EQ(3, back.types[0].funcs[0].params[1].type.pointee);
  EXPECT_EQ(-2, back.types[3].vars[1].value);

  int status = 0;
  const std::string listing = listing_of(bytes, &status);
  EXPECT_EQ(0, status) << listing;
  // A type is listed as vt/pointee/reference and then the flags, with "-" for kNoRef: b:26/3/-:3
  // is the parameter b, 26 pointing to 3, flags 3. The lcid is in hexadecimal, while flags 0x10
  // appears as 16.
  EXPECT_EQ(
      "library Orders {6B7C1000-4B56-11D2-9E31-0060084B5670} 1.0 lcid 411 sys 1 flags 0 help orders.hlp 0 doc Order "
      "entry 受注\n"
      "type interface IOrder {6B7C1001-4B56-11D2-9E31-0060084B5670} flags 16 0.0 doc \n"
      "  func 0 add kind 1 cc 1 flags 0 returns :3/0/-:8 (a:3/0/-:1, b:26/3/-:3)\n"
      "  func 1 add@1 kind 1 cc 1 flags 0 returns :3/0/-:8 (kind:29/0/3:1)\n"
      "  impl 2 flags 0\n"
      "type dispatch DOrder {00000000-0000-0000-0000-000000000000} flags 0 0.0 doc \n"
      "  impl 2 flags 0\n"
      "  impl 0 flags 0\n"
      "type coclass Order {00000000-0000-0000-0000-000000000000} flags 0 0.0 doc \n"
      "  impl 1 flags 1\n"
      "  impl 0 flags 0\n"
      "type enum OrderKind {00000000-0000-0000-0000-000000000000} flags 0 0.0 doc \n"
      "  var 0 Retail 3/0/- kind 2 value 1\n"
      "  var 1 Trade 3/0/- kind 2 value -2\n"
      "ref 0 IOrder\n"
      "ref 1 DOrder\n"
      "ref 2 {00020430-0000-0000-C000-000000000046} {00020400-0000-0000-C000-000000000046}\n"
      "ref 3 OrderKind\n",
      listing);
}

// The bytes with a new check sum, so that only the change is refused.
std::vector<uint8_t> resealed(std::vector<uint8_t> bytes) {
  // Below magic plus sum there is no room for a sum, so the bytes stay as they are and the size
  // test refuses them.
  if (bytes.size() < 12) return bytes;
  const uint32_t sum = kvtlb::check_sum(bytes.data(), bytes.size() - 4);
  memcpy(bytes.data() + bytes.size() - 4, &sum, 4);
  return bytes;
}

TEST(TypeLibraryForm, RefusesDamagedAndInconsistentLibraries) {
  const std::vector<uint8_t> good = kvtlb::write_library(sample());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Lengths 0 and 7 fail on size; 12 is a magic and a valid sum around an empty body, so it gets
  // as far as the Reader; the last two lose part of the body.
  for (size_t cut : {size_t(0), size_t(7), size_t(12), good.size() / 2, good.size() - 1})
    cases.push_back({"cut short", resealed(std::vector<uint8_t>(good.begin(), good.begin() + (long)cut))});
  {
    auto b = good;
    // Not resealed, so the stored sum no longer fits; a CRC-32 detects every change of a single
    // bit.
    b[40] ^= 1;
    cases.push_back({"check sum", b});
  }
  {
    auto b = good;
    b[3] = 'x';
    cases.push_back({"magic", resealed(b)});
  }
  {
    auto b = good;
    // Inserted ahead of the sum, so the body reads correctly and then has one byte too many.
    b.insert(b.end() - 4, 0);
    cases.push_back({"a byte after the end", resealed(b)});
  }
  {
    // the library name's length made huge: past the end
    auto b = good;
    const uint32_t huge = 0x7FFFFFFF;
    // The offset 40 is magic 8, guid 16, lcid 4, four 16-bit fields 8 and help context 4; a field
    // added before the name moves it.
    memcpy(b.data() + 8 + 16 + 4 + 8 + 4, &huge, 4);
    cases.push_back({"text past the end", resealed(b)});
  }
  // Changes the model and then writes it, so magic, sum and layout are right and just the changed
  // value can cause a refusal.
  auto with = [&](const char* what, auto change) {
    kvtlb::Library lib = sample();
    change(lib);
    cases.push_back({what, kvtlb::write_library(lib)});
  };
  with("a kind no type has", [](kvtlb::Library& l) { l.types[1].kind = 8; });
  // The sample has four types, so 3 is the last valid index and 4 the first beyond it.
  with("a local reference past the types", [](kvtlb::Library& l) { l.refs[0].index = 4; });
  with("an implemented type past the references", [](kvtlb::Library& l) { l.types[2].impls[0].ref = 4; });
  with("a user-defined parameter without a reference", [](kvtlb::Library& l) {
    l.types[0].funcs[1].params[0].type.ref = kvtlb::kNoRef;
  });
  // Reference 0 exists, so the refusal comes from the rule that a plain type carries none.
  with("a reference on a plain parameter", [](kvtlb::Library& l) { l.types[0].funcs[0].params[0].type.ref = 0; });
  // The entry is external already, so the bytes equal the good ones; this case shows that the loop
  // can also see a library accepted.
  with("a reference kind", [](kvtlb::Library& l) { l.refs[2].external = true; });  // stays valid: control
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvtlb::Library out;
    // The control is recognised by its text, which must stay the same as in the case above.
    const bool control = strcmp(c.what, "a reference kind") == 0;
    EXPECT_EQ(control, kvtlb::read_library(c.bytes.data(), c.bytes.size(), &out));
    if (c.bytes.size() > 12) {
      int status = 0;
      const std::string listing = listing_of(c.bytes, &status);
      // The independent reader must agree with read_library, ending with status 0 for the control
      // and another status for the rest.
      EXPECT_EQ(control, status == 0) << listing;
    }
  }
}

}  // namespace
