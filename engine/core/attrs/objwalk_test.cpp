// The object walks over every band in their fixed order, with the kind
// filter and the early stop, and the invalidation of computed fields.
#include <string>
#include <vector>

#include "attrs_fixture.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"

namespace {

class ObjectWalkTest : public AttrsTest {
 protected:
  RZ_BAND* band() {
    RZ_BAND* b = static_cast<RZ_BAND*>(kvstg_alc(in_->pool, sizeof(RZ_BAND), nullptr));
    memset(b, 0, sizeof *b);
    return b;
  }
  RZ_OBJECT* add(RZ_BAND* b, const char* name, uint16_t kind) {
    RZ_OBJECT* o = static_cast<RZ_OBJECT*>(kvstg_alc(in_->pool, sizeof(RZ_OBJECT), nullptr));
    memset(o, 0, sizeof *o);
    o->name = dup(name);
    o->kind = kind;
    o->band = b;
    if (b->last_object) {
      b->last_object->next = o;
      o->previous = b->last_object;
    } else {
      b->first_object = o;
    }
    b->last_object = o;
    return o;
  }
  RZ_GROUP* group() {
    RZ_GROUP* g = static_cast<RZ_GROUP*>(kvstg_alc(in_->pool, sizeof(RZ_GROUP), nullptr));
    memset(g, 0, sizeof *g);
    g->header = band();
    g->trailer = band();
    return g;
  }
  // Every band with two objects, a column then a compute, named by band.
  void fill_all_bands(bool foreground_and_background) {
    RZ_BAND* header1 = band();
    RZ_BAND* header2 = band();
    header1->next = header2;
    in_->header_bands = header1;
    in_->detail_band = band();
    in_->footer_band = band();
    in_->summary_band = band();
    in_->groups = group();
    in_->groups->next = group();
    if (foreground_and_background) {
      in_->foreground_band = band();
      in_->background_band = band();
      two(in_->foreground_band, "fg");
      two(in_->background_band, "bg");
    }
    two(header1, "h1");
    two(header2, "h2");
    two(in_->detail_band, "d");
    two(in_->footer_band, "f");
    two(in_->summary_band, "s");
    two(in_->groups->header, "g1h");
    two(in_->groups->trailer, "g1t");
    two(in_->groups->next->header, "g2h");
    two(in_->groups->next->trailer, "g2t");
  }
  void two(RZ_BAND* b, const std::string& name) {
    add(b, (name + ".a").c_str(), RZ_OBJ_COLUMN);
    add(b, (name + ".b").c_str(), RZ_OBJ_COMPUTE);
  }

  struct Visit {
    std::vector<std::string> names;
    std::string stop_at;
  };
  static int record(RZ_INSTANCE*, RZ_OBJECT* o, void* argument) {
    Visit* v = static_cast<Visit*>(argument);
    v->names.push_back(o->name);
    return v->stop_at == o->name;
  }
  std::string walk(bool reverse, uint16_t filter, const char* stop_at = "", RZ_OBJECT** found = nullptr) {
    Visit v;
    v.stop_at = stop_at;
    RZ_OBJECT* o = reverse ? rzForEachObjectReverse(in_, &v, record, filter) : rzForEachObject(in_, &v, record, filter);
    if (found) *found = o;
    std::string joined;
    for (const auto& n : v.names) joined += (joined.empty() ? "" : " ") + n;
    return joined;
  }
};

TEST_F(ObjectWalkTest, BandsInTheirOrderObjectsInChainOrder) {
  fill_all_bands(true);
  EXPECT_EQ("fg.a fg.b h1.a h1.b h2.a h2.b d.a d.b f.a f.b s.a s.b g1h.a g1h.b g1t.a g1t.b g2h.a g2h.b "
            "g2t.a g2t.b bg.a bg.b",
            walk(false, 0));
  EXPECT_EQ("fg.b fg.a h1.b h1.a h2.b h2.a d.b d.a f.b f.a s.b s.a g1h.b g1h.a g1t.b g1t.a g2h.b g2h.a "
            "g2t.b g2t.a bg.b bg.a",
            walk(true, 0));
}

TEST_F(ObjectWalkTest, FilterPassesOneKindByItsLowByte) {
  fill_all_bands(false);
  EXPECT_EQ("h1.a h2.a d.a f.a s.a g1h.a g1t.a g2h.a g2t.a", walk(false, RZ_OBJ_COLUMN));
  EXPECT_EQ("h1.b h2.b d.b f.b s.b g1h.b g1t.b g2h.b g2t.b", walk(false, 0x0302));
  EXPECT_EQ("", walk(false, 0x100)) << "0x100 selects bitmaps";
  add(in_->summary_band, "picture", RZ_OBJ_BITMAP);
  EXPECT_EQ("picture", walk(true, 0x100));
}

TEST_F(ObjectWalkTest, WalkStopsAtTheFirstObjectTheCallbackAccepts) {
  fill_all_bands(true);
  RZ_OBJECT* found = nullptr;
  EXPECT_EQ("fg.a fg.b h1.a h1.b h2.a h2.b d.a", walk(false, 0, "d.a", &found));
  ASSERT_NE(nullptr, found);
  EXPECT_STREQ("d.a", found->name);
  EXPECT_EQ("fg.b fg.a h1.b h1.a h2.b", walk(true, 0, "h2.b", &found));
  EXPECT_STREQ("h2.b", found->name);
  walk(false, 0, "nothing", &found);
  EXPECT_EQ(nullptr, found);
  RZ_INSTANCE empty = {};
  Visit v;
  EXPECT_EQ(nullptr, rzForEachObject(&empty, &v, record, 0));
  EXPECT_TRUE(v.names.empty());
}

class InvalidateTest : public ObjectWalkTest {
 protected:
  void SetUp() override {
    ObjectWalkTest::SetUp();
    in_->window = CreateWindowA("STATIC", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 80, 40, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(nullptr, in_->window);
    ValidateRect(in_->window, nullptr);
    in_->units = RZ_UNITS_PIXELS;
    in_->row_store->firstVisible = in_->row_store->lastVisible = 0;
  }
  // An object of the kind's whole record, 10 pixels square at 5, 5.
  RZ_OBJECT* placed(RZ_BAND* b, const char* name, uint16_t kind) {
    RZ_OBJECT* header = add(b, name, kind);
    auto* o = static_cast<RZ_OBJECT*>(kvstg_alc(in_->pool, 512, nullptr));
    memset(o, 0, 512);
    *o = *header;
    (o->previous ? o->previous->next : b->first_object) = o;
    b->last_object = o;
    RZ_OBJECT_SLOTS slots;
    if (rzObjectSlots(o, &slots))
      for (int i = 0; i < 4; ++i) {
        auto* v = statement<RZ_STMT_INT_T>(RZX_STMT_INT);
        v->constant = i < 2 ? 5 : 10;
        v->unit_kind = i % 2 ? RZ_UNIT_VERTICAL : RZ_UNIT_HORIZONTAL;
        *slots.position[i] = &v->h;
      }
    return o;
  }
  void TearDown() override {
    DestroyWindow(in_->window);
    ObjectWalkTest::TearDown();
  }
  bool needs_drawing() {
    RECT r;
    bool pending = GetUpdateRect(in_->window, &r, FALSE) != 0;
    ValidateRect(in_->window, nullptr);
    return pending;
  }
};

TEST_F(InvalidateTest, ComputedFieldsAreDrawnAgain) {
  in_->detail_band = band();
  placed(in_->detail_band, "c", RZ_OBJ_COLUMN);
  rzReevalComputes(in_);
  EXPECT_FALSE(needs_drawing()) << "no computed field";
  placed(in_->detail_band, "total", RZ_OBJ_COMPUTE);
  rzReevalComputes(in_);
  EXPECT_TRUE(needs_drawing());
}

TEST_F(InvalidateTest, ComputedColumnsWithAnExpressionAreDrawnAgain) {
  in_->detail_band = band();
  RZ_OBJECT* shown = placed(in_->detail_band, "sum", RZ_OBJ_COLUMN);
  RZ_COLUMN& last = in_->row_store->column[COL_COUNT];
  last.displayObject = shown;
  in_->row_store->computedColumns = 1;
  rzInvalidateComputedColumns(in_, 0);
  EXPECT_FALSE(needs_drawing()) << "no compute expression";
  last.compute.statement = &statement<RZ_STMT_NUM_T>(RZX_STMT_NUM)->h;
  rzInvalidateComputedColumns(in_, 0);
  EXPECT_TRUE(needs_drawing());
  // Only the columns counted as computed at the end of the list.
  in_->row_store->computedColumns = 0;
  rzInvalidateComputedColumns(in_, 0);
  EXPECT_FALSE(needs_drawing());
}

}  // namespace
