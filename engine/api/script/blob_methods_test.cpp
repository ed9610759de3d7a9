// The blob methods on controls with rows: the text form of a blob (its
// length, its digits, the forms it refuses), changed rows carried from one
// control to another as a blob and as a string, the state status, and the
// full-state methods' failures, which leave the control as it was, and a
// control rebuilt from its full state.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "api/api/rzscript.h"
#include "blob_local.h"
#include "core/api/rzwindow.h"
#include "kvobinst.h"
#include "kvrzentries.h"
#include "kvscriptargs.h"
#include "rows/api/rzchanges.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzsetitem.h"
#include "rows/api/rzshare.h"
#include "rows_fixture.h"
#include "method_fixture.h"
#include "script_call.h"

namespace {

using rowstest::Control;
using rowstest::Texts;
using rztest::ScriptCall;
using rztest::ScriptResult;

std::string Definition(const std::string& data, const char* columns = rowstest::kTextNumber) {
  return rowstest::Source(columns, data, "", "update=\"t\"");
}

// A server whose three rows changed, a client of the same definition, and
// the session the methods run in.
class BlobMethods : public rztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SessionTest::SetUp());
    ASSERT_NE(server_.window, nullptr);
    ASSERT_NE(client_.window, nullptr);
    for (int32_t r = 0; r < 3; ++r)
      rzSetItemValue(server_.in(), r, 1,
                     rzItemValueCopy(server_.in()->pool, server_.in()->sub, RZ_TYPE_CHAR, ("s" + std::to_string(r)).c_str()));
    server_object_ = call_->child(server_.window);
    client_object_ = call_->child(client_.window);
  }
  obThis* ctx() const { return session_->ctx(); }
  // The bytes of a blob variable's value.
  static std::string BlobBytes(const OT_DATA_NODE& variable) {
    const auto* body = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(variable.value));
    if (!body) return "";
    uint32_t n;
    memcpy(&n, body, 4);
    return std::string(reinterpret_cast<const char*>(body + 4), n);
  }
  static const char* Text(const OT_DATA_NODE& variable) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(variable.value));
  }

  Control server_{Definition(rowstest::Numbered(3))};
  Control client_{Definition("")};
  OB_OBJECT* server_object_ = nullptr;
  OB_OBJECT* client_object_ = nullptr;
};

TEST_F(BlobMethods, TheTextFormHasTwoUpperCaseDigitsPerByteAndReadsBack) {
  for (uint32_t n : {0u, 1u, 2u, 256u}) {
    std::string bytes;
    for (uint32_t i = 0; i < n; ++i) bytes += static_cast<char>(i * 37 + 5);
    char* text = rzScriptBlobToText(ctx(), bytes.data(), n);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(strlen(text), 6 + 2 * n) << n;
    EXPECT_EQ(std::string(text, 6), "KVBLOB");
    EXPECT_EQ(strspn(text + 6, "0123456789ABCDEF"), 2 * n) << text;
    void* body = nullptr;
    // The bare prefix is no text form: a text must be longer than six.
    ASSERT_EQ(rzScriptBlobFromText(ctx(), text, &body), n == 0 ? -5 : 0) << n;
    if (n) {
      uint32_t length;
      memcpy(&length, body, 4);
      EXPECT_EQ(length, n);
      EXPECT_EQ(std::string(static_cast<char*>(body) + 4, n), bytes);
      ob_free_memory(ctx(), body);
    }
    ob_free_memory(ctx(), text);
  }
  EXPECT_STREQ(rzScriptBlobToText(ctx(), "\x00\xff\x0a", 3), "KVBLOB00FF0A");

  struct Case {
    const char* text;
    int32_t code;
    const char* bytes;
  };
  const Case cases[] = {
      {"KVBLOBff0a", 0, "\xff\x0a"},  // lower-case digits
      {"KVBLOBFf0A", 0, "\xff\x0a"},
      {"KVBLOBFF0", -5, nullptr},    // an odd number of digits
      {"KVBLOBG0", -5, nullptr},     // the seventh character is no digit
      {"KVBLOB0G", -5, nullptr},
      {"KVBLOB0 ", -5, nullptr},
      {"kvblob00", -5, nullptr},     // the prefix in another case
      {"KvBLOB00", -5, nullptr},
      {"XKVBLOB00", -5, nullptr},
      {"KVBLOB", -5, nullptr},
      {"", -5, nullptr},
  };
  for (const Case& c : cases) {
    void* body = reinterpret_cast<void*>(1);
    EXPECT_EQ(rzScriptBlobFromText(ctx(), c.text, &body), c.code) << c.text;
    if (!c.bytes) {
      EXPECT_EQ(body, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(body) + 4, 2), c.bytes) << c.text;
    ob_free_memory(ctx(), body);
  }
}

TEST_F(BlobMethods, ChangesInAStringApplyOnASecondControlAsTheBlobDoes) {
  // Into a string variable: the text form of the blob the engine writes.
  OT_DATA_NODE text = call_->stringv("");
  ScriptResult r = call_->call(RZ_GetChanges, server_object_, {call_->refv(&text)});
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(uint16_t(r.item.type), OT_LONG);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 3);
  ASSERT_NE(Text(text), nullptr);
  EXPECT_EQ(strncmp(Text(text), "KVBLOB", 6), 0);

  // The same rows as a blob, with a cookie the writer does not look at.
  OT_DATA_NODE blob = call_->blobv("");
  r = call_->call(RZ_GetChanges, server_object_, {call_->refv(&blob), call_->blobv("cookie")});
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 3);
  const std::string bytes = BlobBytes(blob);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(strlen(Text(text)), 6 + 2 * bytes.size());
  char* expected = rzScriptBlobToText(ctx(), bytes.data(), static_cast<uint32_t>(bytes.size()));
  EXPECT_STREQ(Text(text), expected);

  r = call_->call(RZ_SetChanges, client_object_, {call_->stringv(Text(text))});
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0500);
  EXPECT_EQ(static_cast<int16_t>(r.item.value), 1);
  EXPECT_EQ(client_.Texts(), (Texts{"s0", "s1", "s2"}));
  EXPECT_EQ(client_.Texts(RZ_PRIMARY, 2), server_.Texts(RZ_PRIMARY, 2));

  // The blob on a third control gives the same rows; the text form in
  // lower case as well.
  Control third(Definition("")), fourth(Definition(""));
  r = call_->call(RZ_SetChanges, call_->child(third.window), {call_->blobv(bytes), ScriptCall::intv(1)});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), 1);
  EXPECT_EQ(third.Texts(), client_.Texts());
  std::string lower = Text(text);
  for (size_t i = 6; i < lower.size(); ++i) lower[i] = static_cast<char>(tolower(lower[i]));
  r = call_->call(RZ_SetChanges, call_->child(fourth.window), {call_->stringv(lower.c_str())});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), 1);
  EXPECT_EQ(fourth.Texts(), client_.Texts());
}

TEST_F(BlobMethods, WithoutChangesTheVariableKeepsItsValue) {
  OT_DATA_NODE text = call_->stringv("kept");
  ScriptResult r = call_->call(RZ_GetChanges, client_object_, {call_->refv(&text)});
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D00);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 0);
  EXPECT_STREQ(Text(text), "kept");

  // A NULL variable or cookie: a NULL -1; no window: -1.
  OT_DATA_NODE null_text = call_->stringv("");
  r = call_->call(RZ_GetChanges, server_object_, {call_->refv(&null_text, true)});
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D01);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), -1);
  r = call_->call(RZ_GetChanges, server_object_, {call_->refv(&text), call_->blobv("", true)});
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D01);
  EXPECT_STREQ(Text(text), "kept");
  r = call_->call(RZ_GetChanges, call_->child(nullptr), {call_->refv(&text)});
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D00);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), -1);
  // A variable of another type gets nothing; the rows are still counted.
  OT_DATA_NODE number = ScriptCall::longv(7);
  r = call_->call(RZ_GetChanges, server_object_, {call_->refv(&number)});
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 3);
  EXPECT_EQ(uint32_t(number.value), 7u);
}

TEST_F(BlobMethods, SetChangesRefusesWhatIsNoChangeBlobOfItsColumns) {
  OT_DATA_NODE blob = call_->blobv("");
  call_->call(RZ_GetChanges, server_object_, {call_->refv(&blob)});
  const std::string bytes = BlobBytes(blob);
  ASSERT_FALSE(bytes.empty());
  // A control of other columns.
  Control other(Definition("", "column=(type=number update=yes name=n dbname=\"n\")"));
  OB_OBJECT* other_object = call_->child(other.window);

  struct Case {
    const char* what;
    OB_OBJECT* object;
    OT_DATA_NODE changes;
    int16_t result;
    uint16_t flags;
  };
  const Case cases[] = {
      {"not a change blob", client_object_, call_->blobv("no change blob at all"), -1, 0x0500},
      {"other columns", other_object, call_->blobv(bytes), -3, 0x0500},
      {"no text form", client_object_, call_->stringv("KVBLOB0"), -5, 0x0500},
      {"NULL changes", client_object_, call_->blobv(bytes, true), -1, 0x0501},
      {"another type", client_object_, ScriptCall::longv(3), -1, 0x0500},
      {"no window", call_->child(nullptr), call_->blobv(bytes), -1, 0x0500},
  };
  for (const Case& c : cases) {
    ScriptResult r = call_->call(RZ_SetChanges, c.object, {c.changes});
    EXPECT_EQ(r.error, 0) << c.what;
    EXPECT_EQ(static_cast<int16_t>(r.item.value), c.result) << c.what;
    EXPECT_EQ(uint16_t(r.item.flags), c.flags) << c.what;
  }
  EXPECT_TRUE(client_.Texts().empty());
  EXPECT_TRUE(other.Texts().empty());
}

TEST_F(BlobMethods, TheStateStatusIsAlwaysABlobWithTheChangeBlobHeader) {
  void* direct = nullptr;
  const int32_t length = rzGetStateStatus(server_.window, &direct);
  ASSERT_GT(length, 0);
  const std::string expected(static_cast<char*>(direct), length);
  rzFreeBlob(server_.window, direct);

  for (uint16_t type : {uint16_t(OT_BLOB), uint16_t(OT_STRING)}) {
    OT_DATA_NODE status = type == OT_BLOB ? call_->blobv("") : call_->stringv("");
    ScriptResult r = call_->call(RZ_GetStateStatus, server_object_, {call_->refv(&status)});
    EXPECT_EQ(uint16_t(r.item.flags), 0x0500);
    EXPECT_EQ(static_cast<int16_t>(r.item.value), 1);
    // A string variable takes the blob as the runtime converts it; a blob
    // variable holds the engine's bytes, header first.
    if (type == OT_BLOB) {
      EXPECT_EQ(BlobBytes(status), expected);
      EXPECT_NE(expected.substr(0, 40).find("ChangeBlob"), std::string::npos);
    }
  }
  OT_DATA_NODE status = call_->blobv("");
  ScriptResult r = call_->call(RZ_GetStateStatus, server_object_, {call_->refv(&status, true)});
  EXPECT_EQ(uint16_t(r.item.flags), 0x0501);
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  status = call_->blobv("");
  r = call_->call(RZ_GetStateStatus, call_->child(nullptr), {call_->refv(&status)});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
}

TEST_F(BlobMethods, AFullStateThatCannotBeReadLeavesTheControl) {
  OT_DATA_NODE state = call_->blobv("");
  ScriptResult r = call_->call(RZ_GetFullState, server_object_, {call_->refv(&state)});
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D00);
  OT_DATA_NODE null_state = call_->blobv("");
  r = call_->call(RZ_GetFullState, server_object_, {call_->refv(&null_state, true)});
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D01);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), -1);

  const HWND window = server_.window;
  const Texts rows = server_.Texts();
  struct Case {
    const char* what;
    OT_DATA_NODE state;
    int16_t result;
    uint16_t flags;
  };
  const Case cases[] = {
      {"NULL state", call_->blobv("x", true), -1, 0x0501},
      {"no text form", call_->stringv("KVBLOBx1"), -5, 0x0500},
      {"another type", ScriptCall::longv(1), -1, 0x0500},
      {"a state that does not read", call_->blobv("not a state"), -1, 0x0500},
      {"its text form", call_->stringv("KVBLOB6E6F"), -1, 0x0500},
  };
  for (const Case& c : cases) {
    r = call_->call(RZ_SetFullState, server_object_, {c.state});
    EXPECT_EQ(r.error, 0) << c.what;
    EXPECT_EQ(static_cast<int16_t>(r.item.value), c.result) << c.what;
    EXPECT_EQ(uint16_t(r.item.flags), c.flags) << c.what;
    EXPECT_TRUE(IsWindow(window)) << c.what;
    EXPECT_EQ(server_.Texts(), rows) << c.what;
  }
}

// GetFullState then SetFullState on the same control, the state as a
// blob and as its text form: 1, and a new window just above the old one
// holding the same rows with their changes. (The test's script object has
// no control record of the runtime's, so the old window stays.)
TEST_F(BlobMethods, AFullStateRebuildsTheControlInANewWindow) {
  HWND parent = CreateWindowExA(0, "static", "", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  rztest::Compiled definition(Definition(rowstest::Numbered(3)).c_str());
  ASSERT_NE(definition.instance, nullptr);
  HWND old = rzCreateWindowEx(0, "kvrz70", "", WS_CHILD, 5, 5, 120, 60, parent, nullptr, nullptr, definition.instance);
  ASSERT_NE(old, nullptr);
  RZ_INSTANCE* in = definition.instance;
  rzSetItemValue(in, 1, 1, rzItemValueCopy(in->pool, in->sub, RZ_TYPE_CHAR, "changed"));
  OB_OBJECT* object = call_->child(old);
  for (uint16_t type : {uint16_t(OT_BLOB), uint16_t(OT_STRING)}) {
    OT_DATA_NODE state = type == OT_BLOB ? call_->blobv("") : call_->stringv("");
    ScriptResult r = call_->call(RZ_GetFullState, object, {call_->refv(&state)});
    EXPECT_EQ(static_cast<int32_t>(r.item.value), 3) << type;
    r = call_->call(RZ_SetFullState, object, {state});
    EXPECT_EQ(static_cast<int16_t>(r.item.value), 1) << type;
    const HWND made = GetWindow(old, GW_HWNDPREV);
    ASSERT_NE(made, nullptr) << type;
    RZ_INSTANCE* now = rzInstanceFromWindow(made);
    ASSERT_NE(now, nullptr) << type;
    EXPECT_NE(now, in);
    ASSERT_EQ(now->row_store->primaryCount, 3) << type;
    char text[16];
    rzItemGet(now->row_store, now->pool, now->sub, RZ_PRIMARY, 1, 1, text, sizeof text);
    EXPECT_STREQ(text, "changed") << type;
    EXPECT_EQ(rzRowTrailer(now->row_store->primaryRows[1])->status & RZ_ROW_MODIFIED, RZ_ROW_MODIFIED) << type;
    DestroyWindow(made);
  }
  DestroyWindow(old);
  DestroyWindow(parent);
}

// The rebuild of a control from its full state: the new window takes the
// old one's styles, id, parent, place and z-order place, and the control
// that shared the old one's rows shares the new one's; a data store's new
// window has no place of its own.
TEST_F(BlobMethods, ARebuiltControlTakesTheOldWindowsPlaceAndSharing) {
  HWND parent = CreateWindowExA(0, "static", "", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  rztest::Compiled old_definition(Definition(rowstest::Numbered(2)).c_str()), made_definition(Definition("").c_str()),
      store_definition(Definition("").c_str());
  ASSERT_TRUE(old_definition.instance && made_definition.instance && store_definition.instance);
  HWND above = CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
  HWND old = rzCreateWindowEx(WS_EX_CLIENTEDGE, "kvrz70", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 15, 25, 120, 60, parent,
                              reinterpret_cast<HMENU>(77), nullptr, old_definition.instance);
  HWND below = CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
  ASSERT_TRUE(above && old && below);
  ASSERT_EQ(GetWindow(old, GW_HWNDPREV), above);
  ASSERT_EQ(rzShareData(old, client_.window), 0);
  ASSERT_EQ(client_.Texts(), (Texts{"r1", "r2"}));
  // A style bit the stored definition carries beyond the window's.
  const uint32_t stored_style = WS_VSCROLL;
  made_definition.instance->style |= stored_style;

  HWND made = rzScriptStateRebuild(ctx(), call_->child(old), old, made_definition.instance, nullptr, false);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(GetParent(made), parent);
  EXPECT_EQ(GetWindowLongA(made, GWL_ID), 77);
  EXPECT_EQ(GetWindowLongA(made, GWL_STYLE), GetWindowLongA(old, GWL_STYLE));
  EXPECT_EQ(GetWindowLongA(made, GWL_EXSTYLE), GetWindowLongA(old, GWL_EXSTYLE));
  EXPECT_EQ(made_definition.instance->style & stored_style, stored_style);
  RECT a{}, b{};
  GetWindowRect(old, &a);
  GetWindowRect(made, &b);
  EXPECT_TRUE(EqualRect(&a, &b));
  EXPECT_EQ(GetWindow(made, GW_HWNDPREV), above);
  // The client now shows the new control's rows, which are none yet.
  EXPECT_EQ(made_definition.instance->row_store->shareList != nullptr, true);
  EXPECT_TRUE(client_.Texts().empty());
  EXPECT_EQ(rzShareDataOff(made), 0);

  HWND store = rzScriptStateRebuild(ctx(), call_->datastore(), old, store_definition.instance, nullptr, true);
  ASSERT_NE(store, nullptr);
  GetWindowRect(store, &b);
  EXPECT_EQ(b.right - b.left, 0);
  EXPECT_EQ(b.bottom - b.top, 0);
  EXPECT_EQ(GetParent(store), parent);
  for (HWND w : {store, made, old, above, below, parent}) DestroyWindow(w);
}

}  // namespace
