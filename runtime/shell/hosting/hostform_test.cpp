// A host's form opens as an MDI sheet in the host's MDI client exactly where
// its placeholder sheet stands (restored first when it was maximised), with
// its control record in window long 4.
#include <vector>

#include "fnhost.h"
#include "core/api/obroutine.h"
#include "pasm.h"
#include "core/api/rtsql.h"
#include "shell/windows/wndcontrols_fixture.h"

namespace {

using wndtest::Control;
using wndtest::Plan;

// Opens forms with FN_RunForm inside an MDI frame and compares the outcome with the placeholder
// sheet each form replaces. The first test covers the sheet's rectangle and control record, the
// second what reaches the database layer through a substituted operation table. Both need the
// frame, its MDI client and a placeholder sheet first, since FN_RunForm returns 0 when the client
// or the placeholder is not a window. The recorder and the second test share g_handed, which has
// to be cleared before each form is run.
class HostForm : public WindowControlsTest {};

// The connections handed to transaction objects through the SQL operations.
struct Handed {
  void* trans;
  DBI_TRANSACTION* block;
  int32_t autocommit;
  // EXPECT_EQ on two vectors of Handed uses this, so the number and the order of the calls count
  // as well as their values.
  bool operator==(const Handed& o) const { return trans == o.trans && block == o.block && autocommit == o.autocommit; }
};
std::vector<Handed> g_handed;
// Stands in the settransaction slot of the operation table. That signature has no place for test
// data, hence the list at file scope.
int32_t OBAPI record_handed(obThis*, void* trans, DBI_TRANSACTION* block, int32_t autocommit) {
  g_handed.push_back(Handed{trans, block, autocommit});
  return 1;
}

TEST_F(HostForm, TheFormTakesThePlaceholdersPlace) {
  HWND frame = open(window_object(FN_WND_MDI, 600, 450),
                    Plan{{Control{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 580, 400, 0}}});
  ASSERT_NE(frame, nullptr);
  HWND client = GetDlgItem(frame, FN_MDI_CLIENT_ID);
  // The second pass maximises the placeholder, which makes FN_RunForm send WM_MDIRESTORE before it
  // measures.
  for (bool maximized : {false, true}) {
    OB_OBJECT* placeholder_object = window_object(FN_WND_MAIN, 240, 160);
    ASSERT_EQ(FN_WndOpenSheet(C, placeholder_object, frame, -1, FN_SHEET_ORIGINAL), 1);
    HWND placeholder = FN_CtlFromObj(C, placeholder_object)->window;
    RECT before;
    // Read before the sheet is maximised: this restored rectangle is the one the form must take in
    // both passes.
    GetWindowRect(placeholder, &before);
    if (maximized) SendMessageA(client, WM_MDIMAXIMIZE, (WPARAM)placeholder, 0);
    const FN_RUNFORM form{frame, client, placeholder, OB_HNDL(C->system_group_id, KV_SYSCLASS_WINDOW), 0, {0, 0}};
    ASSERT_EQ(FN_RunForm(C, &form), 1) << maximized;
    EXPECT_FALSE(IsZoomed(placeholder)) << maximized;
    // A newly created MDI sheet becomes the active one, so this finds the form. Getting the
    // placeholder back would mean that no sheet was made.
    HWND sheet = (HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0);
    ASSERT_NE(sheet, placeholder) << maximized;
    ASSERT_NE(FN_CtlFromWnd(sheet), nullptr) << maximized;
    // The record's address is kept as a 32-bit value at offset 4 of the window's extra bytes, and
    // must be the same record the window lookup gives.
    EXPECT_EQ((FN_CTLDATA*)(uintptr_t)GetWindowLongA(sheet, 4), FN_CtlFromWnd(sheet)) << maximized;
    RECT placed;
    GetWindowRect(sheet, &placed);
    // Both rectangles are in screen coordinates, while FN_RunForm creates the sheet in client
    // coordinates, so a missing conversion would show here.
    EXPECT_EQ(placed.left, before.left) << maximized;
    EXPECT_EQ(placed.top, before.top) << maximized;
    EXPECT_EQ(placed.right - placed.left, before.right - before.left) << maximized;
    EXPECT_EQ(placed.bottom - placed.top, before.bottom - before.top) << maximized;
    EXPECT_EQ(fn_rt_context(C)->mdi_client, client);
    DestroyWindow(sheet);
    DestroyWindow(placeholder);
  }
  // A null placeholder fails the IsWindow test, so the call returns 0 before it touches the
  // runtime context.
  const FN_RUNFORM gone{frame, client, nullptr, OB_HNDL(C->system_group_id, KV_SYSCLASS_WINDOW), 0, {0, 0}};
  EXPECT_EQ(FN_RunForm(C, &gone), 0);
}

// The host's two values go with the application's transaction object
// sqlca to the database layer before the form opens; without an object in
// sqlca nothing is handed.
TEST_F(HostForm, TheHostsConnectionGoesWithSqlca) {
  obtest::Scratch scratch;
  std::string error;
  // The assembled application declares the global variable sqlca, which gives the session a data
  // node the cases below can fill and empty.
  const obtest::Assembly a =
      pasm_assemble(C, "group \"" + scratch.file("form.kvl") + "\" \"a_form.apl\"\nglobal transaction sqlca\n", &error);
  ASSERT_TRUE(a.ok) << error;
  const char* libraries[] = {a.library.c_str()};
  ASSERT_EQ(ob_set_liblist(C, libraries, 1), 1);
  C->appl_library = kvstg_strdup(session_.pool(), a.library.c_str(), nullptr);
  C->appl_entry = kvstg_strdup(session_.pool(), a.entry.c_str(), nullptr);
  OT_DATA_NODE* sqlca = ob_get_global_var_data(C, "sqlca");
  ASSERT_NE(sqlca, nullptr);
  OB_OBJECT* trans = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_TRANSACTION, &trans), 1);
  // Zeroed first, so settransaction is the one operation this table offers.
  RT_SQL_OPS ops{};
  ops.settransaction = record_handed;
  // The table is a local of this test; the former one is kept so that it can be put back before
  // the local goes.
  const RT_SQL_OPS* before = rt_set_sql_ops(&ops);
  HWND frame = open(window_object(FN_WND_MDI, 600, 450),
                    Plan{{Control{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 580, 400, 0}}});
  ASSERT_NE(frame, nullptr);
  HWND client = GetDlgItem(frame, FN_MDI_CLIENT_ID);
  // An invented address that the recorder stores and never reads through. It fits in 32 bits, so
  // it comes back unchanged from the form's uint32_t value.
  auto* block = (DBI_TRANSACTION*)(uintptr_t)0x5A5A0;
  const struct {
    const char* what;
    bool held;
    std::vector<Handed> handed;
  } cases[] = {
      {"sqlca holds no object", false, {}},
      {"sqlca holds the transaction", true, {{trans, block, 1}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    sqlca->value = k.held ? (uint32_t)(uintptr_t)trans : 0;
    // Value and null flag change together because sqlca_of looks at the flag before the value. The
    // node's other flag bits are kept.
    sqlca->flags = k.held ? (uint16_t)(sqlca->flags & ~OT_FLAG_NULL) : (uint16_t)(sqlca->flags | OT_FLAG_NULL);
    OB_OBJECT* placeholder_object = window_object(FN_WND_MAIN, 240, 160);
    ASSERT_EQ(FN_WndOpenSheet(C, placeholder_object, frame, -1, FN_SHEET_ORIGINAL), 1);
    HWND placeholder = FN_CtlFromObj(C, placeholder_object)->window;
    // Cleared after the placeholder has opened, so that only calls made while the form is run are
    // compared.
    g_handed.clear();
    const FN_RUNFORM form{frame, client, placeholder, OB_HNDL(C->system_group_id, KV_SYSCLASS_WINDOW), 0,
                          {(uint32_t)(uintptr_t)block, 1}};
    ASSERT_EQ(FN_RunForm(C, &form), 1);
    EXPECT_EQ(k.handed, g_handed);
    DestroyWindow((HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
    DestroyWindow(placeholder);
  }
  // The node is emptied before the transaction object is destroyed, so the global never holds the
  // address of a destroyed object.
  sqlca->value = 0;
  sqlca->flags |= OT_FLAG_NULL;
  rt_set_sql_ops(before);
  ob_destroy_obinst(C, trans);
}

}  // namespace
