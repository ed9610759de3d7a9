// The crosstab definition dialog driven by the mouse through the modal
// responder: dragging source columns into the boxes (a number summed, a
// text counted), a value back into the rows, an item out of every box, OK
// rebuilding the crosstab as a dynamic one from the kept rows, and the
// message for lists the source columns do not parse.
#include <functional>

#include "core/api/rzcrosstab.h"
#include "core/api/rzgeometry.h"
#include "kvplat_input.h"
#include "kvplat_responder.h"
#include "persist/api/rzcrosstabdialog.h"
#include "xtab_fixture.h"

namespace {

using namespace xtabtest;

constexpr int kColumns = 111, kRows = 112, kValues = 113, kSource = 114;

using Step = std::function<int(HWND dialog, LONG_PTR* value)>;

int32_t rows_of(HWND list) {
  RZ_INSTANCE* in = rzInstanceFromWindow(list);
  return in && in->row_store ? in->row_store->primaryCount : -1;
}

std::vector<std::string> items(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  std::vector<std::string> out;
  for (int32_t r = 1; r <= rows_of(list); ++r) {
    char text[512] = "";
    rzGetItemString(list, r, 1, text, sizeof text, 0, 0);
    out.emplace_back(text);
  }
  return out;
}

// The screen point of a list's row (1-based), or of the list's last
// pixel line for row 0; shifted to the right by the pixels given (two
// presses at one place make a double click).
POINT at_row(HWND list, int32_t row, int shift = 0) {
  RECT client{};
  GetClientRect(list, &client);
  HDC dc = GetDC(nullptr);
  const int resolution = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  const int height = 166 * resolution / 1000;
  POINT p{client.right / 3 + shift, row ? (row - 1) * height + height / 2 : client.bottom - 2};
  ClientToScreen(list, &p);
  return p;
}

class CrosstabDialogTest : public CrosstabTest {
 protected:
  void SetUp() override {
    CrosstabTest::SetUp();
    kvplat_set_modal_responder(&CrosstabDialogTest::modal, this);
    kvplat_set_responder(&CrosstabDialogTest::box, this);
  }
  void TearDown() override {
    kvplat_set_modal_responder(nullptr, nullptr);
    kvplat_set_responder(nullptr, nullptr);
    EXPECT_EQ(next_, steps_.size());
    CrosstabTest::TearDown();
  }
  static int CALLBACK modal(const KVPLAT_MODAL* loop, LONG_PTR* value, void* self) {
    auto* t = static_cast<CrosstabDialogTest*>(self);
    char caption[64] = "";
    GetWindowTextA(loop->hwnd, caption, sizeof caption);
    if (loop->kind == KVPLAT_MODAL_DIALOG && caption == cp932("式の変更") && !t->edited_.empty()) {
      // The expression dialog of a double-clicked item.
      SetDlgItemTextA(loop->hwnd, 110, t->edited_.c_str());
      *value = IDOK;
      return KVPLAT_MODAL_CLICK;
    }
    if (loop->kind != KVPLAT_MODAL_DIALOG || caption != cp932("クロスタブの定義")) return KVPLAT_MODAL_PASS;
    if (t->next_ >= t->steps_.size()) return KVPLAT_MODAL_CANCEL;
    return t->steps_[t->next_++](loop->hwnd, value);
  }
  static int CALLBACK box(LPCSTR caption, LPCSTR text, UINT, void* self) {
    static_cast<CrosstabDialogTest*>(self)->boxes_.push_back(text ? text : "");
    return IDOK;
  }
  // A press over the row of one list, a move and a release over a point.
  void drag(int from, int32_t row, std::function<POINT(HWND)> to) {
    const int shift = 12 * (drags_++ % 2);
    steps_.push_back([=](HWND dialog, LONG_PTR*) {
      const POINT p = at_row(GetDlgItem(dialog, from), row, shift);
      kvplat_input_mouse_move(p.x, p.y);
      kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
      return KVPLAT_MODAL_RUN;
    });
    steps_.push_back([=](HWND dialog, LONG_PTR*) {
      const POINT p = to(dialog);
      kvplat_input_mouse_move(p.x, p.y);
      return KVPLAT_MODAL_RUN;
    });
    steps_.push_back([=](HWND, LONG_PTR*) {
      kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
      return KVPLAT_MODAL_RUN;
    });
  }
  static std::function<POINT(HWND)> below_last(int id) {
    return [id](HWND dialog) { return at_row(GetDlgItem(dialog, id), 0); };
  }
  // A point of the dialog beside every box.
  static POINT outside(HWND dialog) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, IDOK), &r);
    return POINT{r.left - 6, r.bottom + 40};
  }
  void look(std::function<void(HWND)> at) {
    steps_.push_back([at](HWND dialog, LONG_PTR*) {
      at(dialog);
      return KVPLAT_MODAL_RUN;
    });
  }
  void click(int id) {
    steps_.push_back([id](HWND, LONG_PTR* value) {
      *value = id;
      return KVPLAT_MODAL_CLICK;
    });
  }
  // The source list's row of a source column.
  static int32_t source_row(HWND dialog, const std::string& name) {
    const std::vector<std::string> names = items(dialog, kSource);
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int32_t>(i + 1);
    ADD_FAILURE() << name;
    return 1;
  }
  void retrieved() {
    make_database(kSourceRows);
    make_control(static_source(kYearsByPlace, distinct_columns(kYearsByPlace)));
    attach_traced();
    ASSERT_GT(retrieve(), 0);
    sent_ = db_.traced(21).size();
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  std::vector<std::string> boxes_;
  size_t sent_ = 0;
  int drags_ = 0;
  std::string edited_;
};

TEST_F(CrosstabDialogTest, DraggingWrapsValuesStripsThemAndDropsOutside) {
  retrieved();
  look([](HWND dialog) {
    EXPECT_EQ(items(dialog, kSource), (std::vector<std::string>{"y", "q", "region", "city", "amount"}));
    EXPECT_EQ(items(dialog, kColumns), (std::vector<std::string>{"y", "q"}));
    EXPECT_EQ(items(dialog, kRows), (std::vector<std::string>{"region", "city"}));
    EXPECT_EQ(items(dialog, kValues),
              (std::vector<std::string>{"sum(amount for crosstab)", "count(amount for crosstab)"}));
    EXPECT_TRUE(IsDlgButtonChecked(dialog, 118));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 118)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  });
  // A number column into Values is summed, a text counted; the source
  // list keeps both.
  drag(kSource, 5, below_last(kValues));
  drag(kSource, 3, below_last(kValues));
  look([](HWND dialog) {
    EXPECT_EQ(items(dialog, kValues),
              (std::vector<std::string>{"sum(amount for crosstab)", "count(amount for crosstab)",
                                        "sum(amount for crosstab)", "count(region for crosstab)"}));
    EXPECT_EQ(items(dialog, kSource).size(), 5u);
  });
  // The counted region back into Rows loses its aggregate and leaves
  // Values; a row dropped outside every box is gone.
  drag(kValues, 4, below_last(kRows));
  drag(kRows, 1, outside);
  look([](HWND dialog) {
    EXPECT_EQ(items(dialog, kRows), (std::vector<std::string>{"city", "region"}));
    EXPECT_EQ(items(dialog, kValues).size(), 3u);
  });
  // A hand-written value without the aggregate's form moves nothing back.
  look([](HWND dialog) { rzSetItemString(GetDlgItem(dialog, kValues), 3, 1, "amount * 2"); });
  drag(kValues, 3, below_last(kColumns));
  look([](HWND dialog) {
    EXPECT_EQ(items(dialog, kColumns), (std::vector<std::string>{"y", "q"}));
    EXPECT_EQ(items(dialog, kValues).size(), 2u);
  });
  // Emptied, a box keeps OK from accepting.
  drag(kColumns, 1, below_last(kColumns));
  look([](HWND dialog) {
    EXPECT_EQ(items(dialog, kColumns), (std::vector<std::string>{"q", "y"}));
  });
  drag(kColumns, 1, outside);
  drag(kColumns, 1, outside);
  look([](HWND dialog) {
    EXPECT_EQ(rows_of(GetDlgItem(dialog, kColumns)), 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  });
  click(IDCANCEL);
  EXPECT_EQ(rzCrosstabDLG(control_), 0);
  EXPECT_EQ(in_->crosstab_definition, nullptr) << "cancelled: the crosstab is as it was";
  char* values = rzDescribe(control_, "rowscriber.crosstab.values");
  EXPECT_STREQ(values, "sum(amount for crosstab), count(amount for crosstab)");
  rzStgFree(control_, values);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(CrosstabDialogTest, ADoubleClickedItemIsEditedAsAnExpression) {
  retrieved();
  edited_ = "max(amount for crosstab)";
  steps_.push_back([](HWND dialog, LONG_PTR*) {
    const POINT p = at_row(GetDlgItem(dialog, kValues), 2);
    kvplat_input_mouse_move(p.x, p.y);
    for (BOOL down : {TRUE, FALSE, TRUE, FALSE}) kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, down);
    return KVPLAT_MODAL_RUN;
  });
  look([](HWND dialog) {
    EXPECT_EQ(items(dialog, kValues),
              (std::vector<std::string>{"sum(amount for crosstab)", "max(amount for crosstab)"}));
  });
  click(IDCANCEL);
  EXPECT_EQ(rzCrosstabDLG(control_), 0);
}

TEST_F(CrosstabDialogTest, OkRebuildsADynamicCrosstabFromTheKeptRows) {
  retrieved();
  // The sum moved behind the count, the year alone across.
  drag(kValues, 1, below_last(kValues));
  drag(kColumns, 2, outside);
  look([](HWND dialog) {
    EXPECT_EQ(items(dialog, kValues),
              (std::vector<std::string>{"count(amount for crosstab)", "sum(amount for crosstab)"}));
  });
  click(IDOK);
  EXPECT_EQ(rzCrosstabDLG(control_), 1);
  EXPECT_EQ(db_.traced(21).size(), sent_) << "computed from the kept rows";
  ASSERT_NE(in_->crosstab_definition, nullptr);
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in_));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->dynamic);
  char* columns = rzDescribe(control_, "rowscriber.crosstab.columns rowscriber.crosstab.values");
  EXPECT_STREQ(columns, "y\ncount(amount for crosstab), sum(amount for crosstab)");
  rzStgFree(control_, columns);
  // The crosstab shown: region and city down, per year the count and sum.
  const int years = std::stoi(db_.python("print(len(list(c.execute('select distinct y from s'))))\n"));
  const int places =
      std::stoi(db_.python("print(len(list(c.execute('select distinct region, city from s'))))\n"));
  EXPECT_EQ(in_->row_store->cellCount, 3 + years * 2);
  EXPECT_EQ(in_->row_store->primaryCount, places);
}

TEST_F(CrosstabDialogTest, ListsTheSourceDoesNotParseGiveMessage38) {
  retrieved();
  char* error = rzModify(control_, "rowscriber.crosstab.sourcenames='a, b, c, d, e'");
  EXPECT_EQ(error, nullptr);
  rzStgFree(control_, error);
  EXPECT_EQ(rzCrosstabDLG(control_), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], cp932("基本環境を再作成できません。\r\nソース名と式の同期を取ってください。"));
  // Not a crosstab, or no boxes: no dialog.
  in_->state2 |= RZ_SF2_NO_USER_INTERFACE;
  EXPECT_EQ(rzCrosstabDLG(control_), 0);
  EXPECT_EQ(rzCrosstabDLG(parent_), 0);
  EXPECT_EQ(boxes_.size(), 1u);
}

}  // namespace
