// The full state of a control: a control rebuilt from the state of one
// with inserted, changed, deleted and filtered rows holds the same rows,
// statuses, identities and original values in each buffer and updates
// its own copy of the database with the same statements (the trace
// driver's log); the tree of the state as a storage; states that are
// damaged or that the writer cannot make.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "command_output.h"
#include "core/api/rzinstance.h"
#include "dropdown_fixture.h"
#include "image_library.h"
#include "core/api/rzwindow.h"
#include "present/api/rzedit.h"
#include "kvrzentries.h"
#include "kvstgfile.h"
#include "persist/api/rzfullstate.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowids.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsaveas.h"
#include "rows/api/rzsetitem.h"
#include "rzcompile_fixture.h"
#include "sqlite_file.h"
#include "stg_stream.h"
#include "windows.h"

namespace {

constexpr UINT kUpdate = 1304;

const char kColumns[] =
    "column=(type=number name=id dbname=\"id\" key=yes update=yes) "
    "column=(type=char(20) name=name dbname=\"name\" update=yes) "
    "column=(type=number name=qty dbname=\"qty\" update=yes) "
    "column=(type=char(20) name=note dbname=\"note\" update=yes)";

// Updates name every updatable column in their WHERE clauses, so that the
// original values decide the statements.
std::string Source(const std::string& objects = "") {
  return std::string("release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\ntable(") + kColumns +
         " retrieve=\"SELECT id, name, qty, note FROM emp\" update=\"emp\" updatewhere=1)\r\n" + objects;
}

struct Row {
  double id;
  const char* name;
  double qty;
  const char* note;
};
const std::vector<Row> kRows = {{1, "a", 10, nullptr}, {2, "b's", 20, "x"}, {3, "c", 30, "y"},
                                {4, "d", 40, "z"},     {5, "e", 50, nullptr}};

// A database of the rows, its statements logged by the trace driver.
struct Database {
  kvtest::SqliteFile file{"emp.db"};
  Database() {
    EXPECT_EQ(file.python("c.execute('create table emp (id integer primary key, name text, qty real, note text)')\n"
                          "c.executemany('insert into emp values (?, ?, ?, ?)', [(1, 'a', 10, None), "
                          "(2, \"b's\", 20, 'x'), (3, 'c', 30, 'y'), (4, 'd', 40, 'z'), (5, 'e', 50, None)])\n"
                          "c.commit()"),
              "");
  }
  std::string table() const { return file.rows("select id, name, qty, note from emp order by id"); }
};

// A control window over an instance, its rows those of the table as a
// retrieval left them.
struct Control {
  RZ_INSTANCE* in = nullptr;
  HWND window = nullptr;
  explicit Control(RZ_INSTANCE* instance) : in(instance) {
    if (in) window = rzCreateWindow(nullptr, "control", 0, 0, 0, 300, 200, nullptr, nullptr, nullptr, in);
  }
  ~Control() {
    if (window) DestroyWindow(window);
  }
  RZ_ROW_STORE* store() const { return in->row_store; }
  void* number(double v) { return rzItemValueCopy(in->pool, in->sub, RZ_TYPE_NUMBER, &v); }
  void* text(const char* t) { return t ? rzItemValueCopy(in->pool, in->sub, RZ_TYPE_CHAR, t) : nullptr; }
  void load(const std::vector<Row>& rows) {
    for (size_t r = 0; r < rows.size(); ++r) {
      const auto n = static_cast<int32_t>(r);
      rzLoadItem(store(), in->pool, in->sub, n, 1, number(rows[r].id));
      rzLoadItem(store(), in->pool, in->sub, n, 2, text(rows[r].name));
      rzLoadItem(store(), in->pool, in->sub, n, 3, number(rows[r].qty));
      rzLoadItem(store(), in->pool, in->sub, n, 4, text(rows[r].note));
    }
  }
  // The control sends its changes to the database on a connection of its
  // own, statements as literals.
  void connect(const Database& db) {
    RZ_ROW_STORE* s = store();
    s->dbVendor = kvstg_strdup(in->pool, "Trace SQLite", in->sub);
    s->dbDatabase = kvstg_strdup(in->pool, db.file.path().c_str(), in->sub);
    // Each field holds a text of its own: the instance frees them one by
    // one.
    for (char** field : {&s->dbServer, &s->dbLogid, &s->dbLogpass, &s->dbUserid, &s->dbDatabasepass})
      *field = kvstg_strdup(in->pool, "", in->sub);
  }
};

// A value of column c as text: "-" for null, numbers as %g.
std::string ValueText(RZ_ROW_STORE* s, int16_t c, const void* value) {
  if (!value) return "-";
  if (s->column[c].type == RZ_TYPE_NUMBER) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", *static_cast<const double*>(value));
    return buf;
  }
  return static_cast<const char*>(value);
}

// Every row of every buffer: its status, identities, change count, and
// each item with its original value where it has one. (A loaded row's
// identity-table index is always 1, the party that wrote it: the index is
// not part of the row's state.)
std::string Snapshot(RZ_INSTANCE* in) {
  RZ_ROW_STORE* s = in->row_store;
  std::string out;
  for (RZ_BUFFER b : {RZ_PRIMARY, RZ_DELETE, RZ_FILTER}) {
    RZ_BUFFER_FIELDS f;
    if (!rzBufferFields(s, b, &f)) return "no buffer";
    out += "buffer " + std::to_string(b) + "\n";
    for (int32_t r = 0; r < *f.count; ++r) {
      const RZ_ROW_TRAILER* t = rzRowTrailer((*f.rows)[r]);
      char head[96];
      snprintf(head, sizeof head, "%04x %u %u %u:", t->status, +t->identity, +t->originIdentity, +t->changes);
      out += head;
      for (int16_t c = 1; c < s->cellCount; ++c) {
        char value[64];
        const int32_t n = rzItemGet(s, in->pool, in->sub, b, r, c, value, sizeof value);
        out += " " + (n == RZ_ITEM_NULL ? std::string("-") : ValueText(s, c, value));
        if (t->original && t->original[c] != RZ_ORIGINAL_UNCHANGED) {
          void* original = rzItemLoad(s, in->pool, in->sub, c, s->storageMode, t->original[c]);
          out += "(" + ValueText(s, c, original) + ")";
          rzItemRelease(s, in->pool, c, s->storageMode, original);
        }
      }
      out += "\n";
    }
  }
  return out;
}

// A state block as the script hands it on.
struct State {
  std::vector<uint8_t> bytes;
  int32_t length = 0, rows = 0;
  explicit State(const Control& c) {
    void* block = nullptr;
    length = rzGetFullState(c.window, &block, &rows);
    if (length > 0 && block) {
      bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
      kvstg_fee(c.in->pool, block);
    }
  }
};

// The new instance and storage of a state, for a window or none.
struct Restored {
  int32_t result = 0;
  IStorage* storage = nullptr;
  RZ_INSTANCE* made = nullptr;
  Restored(HWND window, const std::vector<uint8_t>& bytes) {
    void* s = nullptr;
    result = rzSetFullState(window, bytes.data(), nullptr, static_cast<int32_t>(bytes.size()), &s, &made);
    storage = static_cast<IStorage*>(s);
  }
  ~Restored() {
    if (storage) storage->lpVtbl->Release(storage);
  }
};

// Every element a state can hold: streams, then storages.
const char16_t* const kStreams[] = {u"source", u"object", u"RSM", u"data", u"data_deleted", u"data_filtered",
                                    u"original_data", u"original_data_filtered", u"original_data_deleted"};
const char16_t* const kStorages[] = {u"olestg", u"neststg", u"nestdata_deleted", u"nestdata_filtered", u"rzstg"};

std::string Narrow(const char16_t* name) { return std::string(name, name + std::char_traits<char16_t>::length(name)); }

IStorage* OpenBlock(const std::vector<uint8_t>& bytes) {
  IStorage* root = nullptr;
  return KVStgOpenMemory(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, 0, nullptr, 0x20, &root) == S_OK
             ? root
             : nullptr;
}

// The names of the elements the state holds, in the order of the lists.
std::string Tree(const std::vector<uint8_t>& bytes) {
  IStorage* root = OpenBlock(bytes);
  if (!root) return "unreadable";
  std::string out;
  for (const char16_t* name : kStreams) {
    IStream* s = nullptr;
    if (root->lpVtbl->OpenStream(root, name, nullptr, 0x10, 0, &s) != S_OK) continue;
    s->lpVtbl->Release(s);
    out += (out.empty() ? "" : " ") + Narrow(name);
  }
  for (const char16_t* name : kStorages) {
    IStorage* s = nullptr;
    if (root->lpVtbl->OpenStorage(root, name, nullptr, 0x10, nullptr, 0, &s) != S_OK) continue;
    s->lpVtbl->Release(s);
    out += " " + Narrow(name) + "/";
  }
  root->lpVtbl->Release(root);
  return out;
}

// The state's block without one of its elements (the storages hold
// nothing in these states), or with that stream's bytes replaced.
std::vector<uint8_t> Rewritten(const std::vector<uint8_t>& bytes, const char16_t* name, const std::string* replaced) {
  IStorage* from = OpenBlock(bytes);
  IStorage* to = nullptr;
  KVStgCreateMemory(nullptr, 0x1012, 0, &to);
  for (const char16_t* stream : kStreams) {
    IStream* s = nullptr;
    if (from->lpVtbl->OpenStream(from, stream, nullptr, 0x10, 0, &s) != S_OK) continue;
    s->lpVtbl->Release(s);
    if (std::u16string(stream) == name) {
      if (replaced) kvtest::PutStream(to, stream, *replaced);
      continue;
    }
    kvtest::PutStream(to, stream, kvtest::StreamBytes(from, stream));
  }
  for (const char16_t* storage : kStorages) {
    IStorage* s = nullptr;
    if (from->lpVtbl->OpenStorage(from, storage, nullptr, 0x10, nullptr, 0, &s) != S_OK) continue;
    s->lpVtbl->Release(s);
    IStorage* made = nullptr;
    to->lpVtbl->CreateStorage(to, storage, 0x1012, 0, 0, &made);
    if (made) made->lpVtbl->Release(made);
  }
  DWORD length = 0;
  auto* block = static_cast<uint8_t*>(KVStgCommitMemory(to, nullptr, nullptr, &length));
  std::vector<uint8_t> out(block, block + length);
  free(block);
  to->lpVtbl->Release(to);
  from->lpVtbl->Release(from);
  return out;
}

class FullState : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = std::make_unique<Control>(static_cast<RZ_INSTANCE*>(rzCompile(Source().c_str(), nullptr, nullptr, 0)));
    ASSERT_NE(a_->window, nullptr);
    a_->load(kRows);
  }
  // Inserts, changes (one of them twice), deletes and filters.
  void Edit(Control& c) {
    rzSetItemValue(c.in, 0, 3, c.number(11.5));
    rzSetItemValue(c.in, 1, 2, c.text("b2"));
    rzSetItemValue(c.in, 1, 2, c.text("b3"));
    rzSetItemValue(c.in, 3, 4, nullptr);
    const int32_t r = rzInsertRow(c.in, 0) - 1;
    ASSERT_GE(r, 0);
    rzSetItemValue(c.in, r, 1, c.number(6));
    rzSetItemValue(c.in, r, 2, c.text("f"));
    rzRowTrailer(c.store()->primaryRows[2])->status |= RZ_ROW_DELETED;
    rzDeleteRow(c.in, 2, 0);
    // The rows whose qty is over 45 go to the filter buffer: the fifth,
    // unchanged, and none of the changed ones.
    ASSERT_EQ(rzSetFilter(c.in, "qty < 45 or isnull(qty)"), 0);
    ASSERT_EQ(rzFilterApply(c.in, 0, 0), 1);
    // A changed row in the filter buffer as well.
    ASSERT_EQ(rzSetBufferItemValue(c.in, RZ_FILTER, 0, 4, c.text("w"), nullptr), 0);
  }
  std::unique_ptr<Control> a_;
};

TEST_F(FullState, ARebuiltControlHoldsTheSameBuffersAndUpdatesAlike) {
  Edit(*a_);
  ASSERT_EQ(a_->store()->deleted.count, 1);
  ASSERT_EQ(a_->store()->filtered.count, 1);
  State state(*a_);
  ASSERT_GT(state.length, 0);
  EXPECT_EQ(state.rows, a_->store()->primaryCount);
  // Writing the statuses gave each row its origin; a second write
  // changes nothing more.
  const std::string before = Snapshot(a_->in);
  State again(*a_);
  EXPECT_EQ(Snapshot(a_->in), before);

  Restored r(nullptr, state.bytes);
  ASSERT_EQ(r.result, 3);
  ASSERT_NE(r.made, nullptr);
  ASSERT_NE(r.storage, nullptr);
  Control b(r.made);
  ASSERT_NE(b.window, nullptr);
  EXPECT_EQ(rzLoadDataStorage(r.storage, b.window), 0);
  EXPECT_EQ(Snapshot(b.in), before);
  for (int32_t row = 0; row < b.store()->primaryCount; ++row)
    EXPECT_EQ(+rzRowTrailer(b.store()->primaryRows[row])->owner, 1u) << row;
  // The loaded control reports no changes of its own to a partner.
  const RZ_ROW_ID_TABLE* ids = rzRowIds(b.in);
  ASSERT_NE(ids, nullptr);
  for (uint32_t k = 0; k < ids->count; ++k) EXPECT_EQ(ids->records[k].syncedCount, ids->records[k].changeCount);
  // The filter buffer came back as it was: nothing was filtered again.
  EXPECT_EQ(b.store()->filtered.count, 1);

  // Each updates its own copy of the database with the same statements.
  Database da, db;
  a_->connect(da);
  da.file.trace();
  ASSERT_EQ(rzSendMessage(a_->window, kUpdate, 0, 0), 0);
  const std::vector<std::string> sent_a = da.file.traced(21);
  b.connect(db);
  db.file.trace();
  ASSERT_EQ(rzSendMessage(b.window, kUpdate, 0, 0), 0);
  const std::vector<std::string> sent_b = db.file.traced(21);
  EXPECT_EQ(sent_b, sent_a);
  // Six statements: the delete, four changed rows (one filtered), the
  // insert.
  EXPECT_EQ(sent_a.size(), 6u);
  EXPECT_EQ(db.table(), da.table());
  EXPECT_EQ(da.table(), "1|a|11.5|None\n2|b3|20.0|x\n4|d|40.0|None\n5|e|50.0|w\n6|f|None|None\n");
}

TEST_F(FullState, TheTreeHoldsOnlyTheBuffersThatHaveRows) {
  State plain(*a_);
  EXPECT_EQ(plain.rows, 5);
  EXPECT_EQ(Tree(plain.bytes), "source object RSM data original_data olestg/ neststg/ rzstg/");
  Edit(*a_);
  State edited(*a_);
  EXPECT_EQ(edited.rows, 4);
  EXPECT_EQ(Tree(edited.bytes),
            "source object RSM data data_deleted data_filtered original_data original_data_filtered "
            "original_data_deleted olestg/ neststg/ nestdata_deleted/ nestdata_filtered/ rzstg/");
  // The source is the control's syntax as Describe gives it, without its
  // NUL; the row-identity table is the compiled copy's: one party, synced.
  IStorage* root = OpenBlock(edited.bytes);
  ASSERT_NE(root, nullptr);
  char* syntax = rzDescribe(a_->window, "rowscriber.syntax");
  ASSERT_NE(syntax, nullptr);
  EXPECT_EQ(kvtest::StreamBytes(root, u"source"), std::string(syntax));
  rzStgFree(a_->window, syntax);
  // The image of the compiled copy, as the independent reader reads it.
  const std::string image = kvtest::StreamBytes(root, u"object");
  EXPECT_EQ(image.substr(0, 7), "KRZ0700");
  const std::string file = testing::TempDir() + "state_object.krz";
  {
    FILE* f = fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(image.data(), 1, image.size(), f);
    fclose(f);
  }
  const std::string read =
      kvtest::CommandOutput("/usr/bin/python3 " KV_TOOLS_DIR "/krzcheck/krzcheck.py " + file + " 2>&1; echo exit $?");
  EXPECT_NE(read.find("records"), std::string::npos) << read;
  EXPECT_NE(read.find("exit 0\n"), std::string::npos) << read;
  remove(file.c_str());
  const std::string ids = kvtest::StreamBytes(root, u"RSM");
  ASSERT_EQ(ids.size(), 16u);
  uint32_t words[4];
  memcpy(words, ids.data(), 16);
  EXPECT_EQ(words[0], 1u);
  EXPECT_NE(words[1], 0u);
  EXPECT_EQ(words[2], words[3]);
  root->lpVtbl->Release(root);
}

// Restoring into a window: the same columns answer 1 and the new instance
// takes the old one's window state; other columns 2, no window 3.
TEST_F(FullState, TheAnswerSaysHowTheOldControlCompares) {
  Edit(*a_);
  a_->in->vscroll[0] = 17;
  a_->in->state1 |= RZ_SF1_NO_FOCUS_RECT;
  State state(*a_);
  {
    Restored r(a_->window, state.bytes);
    EXPECT_EQ(r.result, 1);
    ASSERT_NE(r.made, nullptr);
    EXPECT_EQ(r.made->vscroll[0], 17);
    EXPECT_NE(r.made->state1 & RZ_SF1_NO_FOCUS_RECT, 0u);
    rzFree(r.made);
  }
  // The old control is untouched by a restore.
  EXPECT_EQ(a_->store()->deleted.count, 1);
  rztest::Compiled other(
      "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
      "table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
      "column=(type=number name=c dbname=\"c\") column=(type=number name=d dbname=\"d\"))\r\n");
  ASSERT_NE(other.instance, nullptr);
  Control o(other.instance);
  other.instance = nullptr;  // the window owns it now
  ASSERT_NE(o.window, nullptr);
  {
    Restored r(o.window, state.bytes);
    EXPECT_EQ(r.result, 2);
    ASSERT_NE(r.made, nullptr);
    rzFree(r.made);
  }
}

// States that cannot be had or read: nothing is made, the control is as
// it was.
TEST_F(FullState, DamagedStatesAreRefused) {
  void* block = reinterpret_cast<void*>(1);
  int32_t rows = 9;
  EXPECT_EQ(rzGetFullState(nullptr, &block, &rows), -5);
  EXPECT_EQ(block, nullptr);
  Edit(*a_);
  State state(*a_);
  ASSERT_GT(state.length, 0);
  const std::string before = Snapshot(a_->in);
  std::vector<std::vector<uint8_t>> damaged = {
      {}, {1, 2, 3}, std::vector<uint8_t>(state.bytes.begin(), state.bytes.begin() + state.bytes.size() / 2)};
  std::vector<uint8_t> flipped = state.bytes;
  flipped[10] ^= 0xFF;
  damaged.push_back(flipped);
  for (size_t k = 0; k < damaged.size(); ++k) {
    std::vector<uint8_t> bytes = damaged[k];
    if (bytes.empty()) bytes.push_back(0);
    void* storage = reinterpret_cast<void*>(1);
    RZ_INSTANCE* made = a_->in;
    EXPECT_EQ(rzSetFullState(a_->window, bytes.data(), nullptr, static_cast<int32_t>(damaged[k].size()), &storage,
                             &made),
              -1)
        << k;
    EXPECT_EQ(made, nullptr) << k;
    EXPECT_EQ(storage, nullptr) << k;
  }
  EXPECT_EQ(Snapshot(a_->in), before);
}

// A state whose row-identity table or primary rows are missing or
// damaged loads no row; one whose filtered rows are damaged keeps the
// buffers read before them.
TEST_F(FullState, AStateWithoutItsTableOrRowsLoadsNoRow) {
  Edit(*a_);
  State state(*a_);
  const std::string damaged = "DAT071";
  const struct {
    const char16_t* name;
    const std::string* replaced;
    int32_t primary, deleted;
  } cases[] = {
      {u"RSM", nullptr, 0, 0},
      {u"RSM", &damaged, 0, 0},
      {u"data", nullptr, 0, 0},
      {u"data", &damaged, 0, 0},
      {u"data_filtered", &damaged, 4, 1},
  };
  for (const auto& c : cases) {
    const std::string what = Narrow(c.name) + (c.replaced ? " damaged" : " missing");
    Restored r(nullptr, Rewritten(state.bytes, c.name, c.replaced));
    ASSERT_EQ(r.result, 3) << what;
    Control b(r.made);
    ASSERT_NE(b.window, nullptr) << what;
    EXPECT_EQ(rzLoadDataStorage(r.storage, b.window), -8) << what;
    EXPECT_EQ(b.store()->primaryCount, c.primary) << what;
    EXPECT_EQ(b.store()->deleted.count, c.deleted) << what;
    EXPECT_EQ(b.store()->filtered.count, 0) << what;
  }
  // The same state whole loads.
  Restored whole(nullptr, Rewritten(state.bytes, u"none", nullptr));
  Control b(whole.made);
  EXPECT_EQ(rzLoadDataStorage(whole.storage, b.window), 0);
  EXPECT_EQ(Snapshot(b.in), Snapshot(a_->in));
  EXPECT_EQ(rzLoadDataStorage(nullptr, a_->window), -5);
}

// A column's drop-down child: its definition and its rows travel in the
// state, and the rebuilt control, which names no library, shows them.
TEST(FullStateChildren, ADropDownChildTravelsWithoutLibraries) {
  using namespace dropdowntest;
  kvtest::SqliteFile db("codes.db");
  ASSERT_EQ(db.python(kCodes), "");
  const std::string library = db.dir() + "/children.kvd";
  ASSERT_NO_FATAL_FAILURE(rztest::make_image_library(library, {{"d_child.rzo", kChildSource}}));
  Control a(static_cast<RZ_INSTANCE*>(rzCompile(kParentSource, nullptr, nullptr, 0)));
  ASSERT_NE(a.window, nullptr);
  const char* list[] = {library.c_str()};
  ASSERT_EQ(rzSetLibrary(a.in, list, 1), 0);
  rzEditCreateControls(a.in, a.in->detail_band->first_object, 1);
  RZ_INSTANCE* child = child_of(a.in);
  ASSERT_NE(child, nullptr);
  ASSERT_NO_FATAL_FAILURE(retrieve_children(a.in, db.path()));
  ASSERT_EQ(child->row_store->primaryCount, 3);
  State state(a);
  ASSERT_GT(state.length, 0);
  EXPECT_EQ(state.rows, 2);
  unlink(library.c_str());
  IStorage* root = OpenBlock(state.bytes);
  ASSERT_NE(root, nullptr);
  IStorage* children = nullptr;
  ASSERT_EQ(root->lpVtbl->OpenStorage(root, u"rzstg", nullptr, 0x10, nullptr, 0, &children), S_OK);
  EXPECT_NE(kvtest::StreamBytes(children, u"source_1").find("codes"), std::string::npos);
  EXPECT_FALSE(kvtest::StreamBytes(children, u"rzlookup").empty());
  children->lpVtbl->Release(children);
  root->lpVtbl->Release(root);

  Restored r(nullptr, state.bytes);
  ASSERT_EQ(r.result, 3);
  Control b(r.made);
  ASSERT_NE(b.window, nullptr);
  EXPECT_EQ(rzLoadDataStorage(r.storage, b.window), 0);
  EXPECT_EQ(b.store()->primaryCount, 2);
  RZ_INSTANCE* loaded_child = child_of(b.in);
  ASSERT_NE(loaded_child, nullptr);
  EXPECT_EQ(rows_of(loaded_child), db.rows(kCodesQuery));
  // A child made after the load finds its definition in the state, which
  // the control holds until its end though the caller let the state go.
  r.storage->lpVtbl->Release(r.storage);
  r.storage = nullptr;
  RZ_INSTANCE* later = rzLoadRZ(b.in, "d_child");
  ASSERT_NE(later, nullptr);
  EXPECT_NE(rztest::Written(later).find("name=code "), std::string::npos) << rztest::Written(later);
  rzFree(later);
  EXPECT_EQ(rzLoadRZ(b.in, "d_none"), nullptr);
  // Rows loaded from a report file, whose child definitions serve while
  // they load, leave the state the root afterwards.
  const std::string file = db.dir() + "/rows.txr";
  ASSERT_EQ(rzSaveAs(a.in, file.c_str(), RZ_SAVEAS_REPORT_FILE), 2);
  const std::u16string wide_file(file.begin(), file.end());
  EXPECT_EQ(rzLoadData(reinterpret_cast<const WCHAR*>(wide_file.c_str()), b.window), 0);
  later = rzLoadRZ(b.in, "d_child");
  EXPECT_NE(later, nullptr);
  rzFree(later);
}

// A pass that cannot write its rows (a column name longer than a column
// record holds) fails the whole state.
TEST(FullStateRefused, RowsThatCannotBeWritten) {
  const std::string name(262, 'n');
  rztest::Compiled long_name(("release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
                              "table(column=(type=char(10) name=" + name + " dbname=\"a\"))\r\ndata(\"x\")\r\n")
                                 .c_str());
  ASSERT_NE(long_name.instance, nullptr) << long_name.error;
  Control c(long_name.instance);
  long_name.instance = nullptr;
  ASSERT_NE(c.window, nullptr);
  void* block = nullptr;
  int32_t rows = 0;
  EXPECT_EQ(rzGetFullState(c.window, &block, &rows), -1);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(rows, -1);
  // The definition was written: only the rows failed.
  IStorage* storage = nullptr;
  ASSERT_EQ(KVStgCreateMemory(nullptr, 0x1012, 0, &storage), S_OK);
  EXPECT_EQ(rzSaveStateStorage(c.window, storage), -1);
  EXPECT_NE(kvtest::StreamBytes(storage, u"source").find(name), std::string::npos);
  EXPECT_EQ(kvtest::StreamBytes(storage, u"RSM").size(), 16u);
  storage->lpVtbl->Release(storage);
}

}  // namespace
