// The run driver over compiled instances with a generator that records
// every call: the header part, the rows with their group headers and
// trailers, the closing part, and the band generators' lifetime.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "core/api/rzgenerator.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace {

// Two groups: the outer one's header band is 24 units high, the inner
// one's header and trailer heights come from the test; every band but the
// inner header holds a text.
std::string Source(int inner_header_height, bool inner_header_object) {
  std::string s =
      "release 7;\r\n"
      "header(height=20 )\r\nheader[2](height=10 )\r\nsummary(height=30 )\r\nfooter(height=20 )\r\n"
      "detail(height=60 )\r\n"
      "table(column=(type=char(10) name=dept dbname=\"dept\" )\r\n"
      " column=(type=number name=salary dbname=\"salary\" ) )\r\n"
      "group(level=1 header.height=24 trailer.height=8 by=(\"dept\" ) )\r\n"
      "group(level=2 header.height=" +
      std::to_string(inner_header_height) +
      " trailer.height=0 by=(\"salary\" ) )\r\n";
  const char* bands[] = {"header", "header[2]", "summary", "footer", "detail", "header.1", "trailer.1", "trailer.2"};
  for (const char* band : bands)
    s += std::string("text(band=") + band + " x=\"1\" y=\"1\" height=\"5\" width=\"5\" text=\"t\" )\r\n";
  if (inner_header_object) s += "text(band=header.2 x=\"1\" y=\"1\" height=\"5\" width=\"5\" text=\"t\" )\r\n";
  return s;
}

struct Recorder;

// Records each of its rows; counts how many of its kind were deleted.
struct BandRecorder : RZ_BAND_GENERATOR {
  Recorder* owner;
  std::string name;
  BandRecorder(Recorder* o, std::string n) : owner(o), name(std::move(n)) {}
  ~BandRecorder() override;
  void Generate(int32_t row, int32_t zero, int32_t bound) override;
};

struct Recorder : RZ_GENERATOR {
  RZ_INSTANCE* in;
  int32_t first, end, step;
  std::vector<std::string> calls;
  int deleted = 0;
  std::vector<int32_t> eval_rows;  // the instance's row at each detail call

  Recorder(RZ_INSTANCE* instance, int32_t f, int32_t e, int32_t s) : in(instance), first(f), end(e), step(s) {}
  std::string band_name(const RZ_BAND* band) const {
    if (band == in->detail_band) return "detail";
    if (band == in->summary_band) return "summary";
    if (band == in->footer_band) return "footer";
    int n = 0;
    for (const RZ_BAND* b = in->header_bands; b; b = b->next, ++n)
      if (b == band) return "header" + std::to_string(n);
    n = 0;
    for (const RZ_GROUP* g = in->groups; g; g = g->next, ++n) {
      if (band == g->header) return "gh" + std::to_string(n);
      if (band == g->trailer) return "gt" + std::to_string(n);
    }
    return "?";
  }
  void Begin(RZ_INSTANCE* instance) override { calls.push_back(instance == in ? "begin" : "begin?"); }
  void GetRowRange(int32_t* f, int32_t* e, int32_t* s) override {
    *f = first, *e = end, *s = step;
    calls.push_back("range");
  }
  void Prepare() override { calls.push_back("prepare"); }
  void BeginRow(int32_t row, int part) override {
    calls.push_back("(" + std::to_string(row) + (part ? "p" : ""));
  }
  void EndRow(int32_t row, int part) override { calls.push_back(std::to_string(row) + (part ? "p" : "") + ")"); }
  void Unused() override { calls.push_back("unused"); }
  void GenerateBand(RZ_BAND* band, int32_t row, int once) override {
    calls.push_back(band_name(band) + "@" + std::to_string(row) + (once == 1 ? "" : "!"));
  }
  RZ_BAND_GENERATOR* CreateBandGenerator(RZ_BAND* band) override {
    calls.push_back("make " + band_name(band));
    return new BandRecorder(this, band_name(band));
  }
  void Finish(void* argument) override {
    calls.push_back(argument == this ? "finish" : "finish?");
  }
};

BandRecorder::~BandRecorder() { owner->deleted += 1; }
void BandRecorder::Generate(int32_t row, int32_t zero, int32_t bound) {
  std::string bound_text = bound == 0x7FFFFFFF ? "" : "<" + std::to_string(bound);
  owner->calls.push_back(name + "@" + std::to_string(row) + (zero ? "!" : "") + bound_text);
  if (name == "detail") owner->eval_rows.push_back(owner->in->eval_row);
}

std::string Joined(const std::vector<std::string>& calls, size_t from = 0) {
  std::string s;
  for (size_t i = from; i < calls.size(); ++i) s += (s.empty() ? "" : " ") + calls[i];
  return s;
}

class RunDriver : public ::testing::Test {
 protected:
  void Compile(int inner_header_height = 16, bool inner_header_object = true) {
    compiled_ = std::make_unique<rztest::Compiled>(Source(inner_header_height, inner_header_object).c_str());
    in_ = compiled_->instance;
    ASSERT_NE(in_, nullptr) << compiled_->error;
    ASSERT_NE(in_->groups, nullptr);
    ASSERT_NE(in_->groups->next, nullptr);
  }
  void AddRows(int n) {
    for (int i = 0; i < n; ++i) ASSERT_NE(rzBufferRowAppend(in_->row_store, in_->pool, in_->sub, RZ_PRIMARY), nullptr);
  }
  // Records that the runs of the groups from header on start at the row
  // and those of the groups from trailer on end after it.
  void Break(int32_t row, RZ_GROUP* header, RZ_GROUP* trailer) {
    auto* b = static_cast<RZ_GROUP_BREAK*>(kvstg_alc(in_->pool, sizeof(RZ_GROUP_BREAK), in_->sub));
    *b = RZ_GROUP_BREAK{header, 0, trailer, 0};
    rzRowTrailer(in_->row_store->primaryRows[row])->levels[0]->groupBreak = b;
  }
  // The calls of a run; the part before the first row is checked apart.
  std::vector<std::string> Run(int32_t first, int32_t end, int32_t step) {
    Recorder rec(in_, first, end, step);
    RZ_GEN_RUN run;
    rzGenRunnerInit(&run, &rec, in_);
    EXPECT_EQ(run.generator, &rec);
    EXPECT_EQ(run.instance, in_);
    rzRunGenerator(&run, &rec);
    rzGenRunnerDone(&run);
    deleted_ = rec.deleted;
    eval_rows_ = rec.eval_rows;
    return rec.calls;
  }
  RZ_GROUP* outer() { return in_->groups; }
  RZ_GROUP* inner() { return in_->groups->next; }

  std::unique_ptr<rztest::Compiled> compiled_;
  RZ_INSTANCE* in_ = nullptr;
  int deleted_ = 0;
  std::vector<int32_t> eval_rows_;
};

// The opening calls of every run up to the making of the band generators.
const char kOpening[] =
    "begin range prepare (0p header0@0 header1@0 0p) make detail make gh0 make gt0 make gh1 make gt1";

TEST_F(RunDriver, WalksHeaderRowsWithGroupBreaksAndClosingPart) {
  Compile();
  AddRows(4);
  // Row 0 starts both groups; row 1 ends the inner run; row 2 starts an
  // inner run; row 3 ends both.
  Break(0, outer(), nullptr);
  Break(1, nullptr, inner());
  Break(2, inner(), nullptr);
  Break(3, nullptr, outer());
  in_->eval_row = 2;
  std::vector<std::string> calls = Run(0, 4, 1);
  EXPECT_EQ(Joined(calls),
            std::string(kOpening) +
                " (0 gh0@0 gh1@0 detail@0<4 0)"
                " (1 detail@1<4 gt1@1 1)"
                " (2 gh1@2 detail@2<4 2)"
                " (3 detail@3<4 gt1@3 gt0@3 3)"
                " (3p summary@3 footer@3 3p) finish");
  EXPECT_EQ(eval_rows_, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(in_->eval_row, 2);
  EXPECT_EQ(deleted_, 5);
  for (RZ_GROUP* g = in_->groups; g; g = g->next) EXPECT_EQ(g->generator_slot, 0u);
}

TEST_F(RunDriver, FirstRowStartsEveryGroupWhateverItsRecord) {
  Compile();
  AddRows(2);
  // A record at the first row that names only the inner group still
  // opens both; without records nothing breaks afterwards.
  Break(0, inner(), nullptr);
  std::vector<std::string> calls = Run(0, 2, 1);
  EXPECT_EQ(Joined(calls), std::string(kOpening) +
                               " (0 gh0@0 gh1@0 detail@0<2 0) (1 detail@1<2 1) (1p summary@1 footer@1 1p) finish");
}

TEST_F(RunDriver, StepsThroughLinesOfRows) {
  Compile();
  AddRows(7);
  std::vector<std::string> calls = Run(0, 7, 3);
  EXPECT_EQ(Joined(calls), std::string(kOpening) +
                               " (0 gh0@0 gh1@0 detail@0<7 0) (3 detail@3<7 3) (6 detail@6<7 6)"
                               " (6p summary@6 footer@6 6p) finish");
}

TEST_F(RunDriver, SummaryOnlyWhenTheWalkReachesTheLastRow) {
  Compile();
  AddRows(5);
  std::vector<std::string> calls = Run(0, 3, 1);
  EXPECT_EQ(Joined(calls, calls.size() - 5), "2) (2p footer@2 2p) finish");
  calls = Run(2, 5, 2);
  EXPECT_EQ(Joined(calls, calls.size() - 6), "4) (4p summary@4 footer@4 4p) finish");
}

TEST_F(RunDriver, EmptyWalkStillHasHeaderAndClosingParts) {
  Compile();
  std::vector<std::string> calls = Run(0, 0, 1);
  EXPECT_EQ(Joined(calls), std::string(kOpening) + " (-1p summary@-1 footer@-1 -1p) finish");
  // With rows but an empty range the summary waits for the last row.
  AddRows(2);
  calls = Run(1, 1, 2);
  EXPECT_EQ(Joined(calls, calls.size() - 4), "(-1p footer@-1 -1p) finish");
}

TEST_F(RunDriver, GroupHeaderNeedsHeightAboveOneUnitAndAnObject) {
  const struct {
    int height;
    bool object;
    bool shown;
  } cases[] = {{0, true, false}, {1, true, false}, {2, true, true}, {16, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + (c.object ? " with object" : " empty"));
    Compile(c.height, c.object);
    AddRows(1);
    // The inner trailer is 0 units high and is generated all the same.
    Break(0, outer(), outer());
    std::vector<std::string> calls = Run(0, 1, 1);
    std::string row = c.shown ? "(0 gh0@0 gh1@0 detail@0<1 gt1@0 gt0@0 0)" : "(0 gh0@0 detail@0<1 gt1@0 gt0@0 0)";
    EXPECT_NE(Joined(calls).find(row), std::string::npos) << Joined(calls);
  }
}

TEST_F(RunDriver, BandsWithoutObjectsAreLeftOutOfTheClosingPart) {
  Compile();
  AddRows(1);
  in_->summary_band->first_object = nullptr;
  in_->footer_band->first_object = nullptr;
  std::vector<std::string> calls = Run(0, 1, 1);
  EXPECT_EQ(Joined(calls, calls.size() - 3), "(0p 0p) finish");
}

// A generator that gives no band generators: the walk goes on without them.
TEST_F(RunDriver, BandsWithoutGeneratorsAreSkipped) {
  Compile();
  AddRows(2);
  struct Silent : Recorder {
    using Recorder::Recorder;
    RZ_BAND_GENERATOR* CreateBandGenerator(RZ_BAND*) override { return nullptr; }
  } rec(in_, 0, 2, 1);
  RZ_GEN_RUN run;
  rzGenRunnerInit(&run, &rec, in_);
  rzRunGenerator(&run, &rec);
  EXPECT_EQ(Joined(rec.calls),
            "begin range prepare (0p header0@0 header1@0 0p) (0 0) (1 1) (1p summary@1 footer@1 1p) finish");
}

}  // namespace
