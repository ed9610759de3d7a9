// The syntax builders: key and outer-join requests with their arguments,
// the statement list, the fixed-width line layout measured in a window, and
// procedure lists and declarations from a driver that lists procedures,
// describes their parameters and delimits names with blanks.
#include <string>
#include <vector>

#include "dbientry_testing.h"
#include "kvdbicat.h"

namespace {

// A copy of the block's words at the moment of a request. The block itself cannot be checked
// afterwards, because later calls overwrite the words and the interface resets syntaxonly and
// describemode before it returns.
struct Seen {
  int code;
  DWORD arga, argb, argc, argf, owner;
  BYTE syntaxonly, describemode;
};

// The fixture plays the driver: the tests fill procs_ and the error members, entry answers from
// them, and seen_ keeps what the interface sent.
class DbiSyntax : public OwnEntry<DbiSyntax> {
 protected:
  // Record and owner come from the block's pool, the one DBI_DeleteProcDir is given along with the
  // list. Zeroing first leaves the fields not set here null or 0.
  DBI_PROC* procedure(const char* name, const char* owner, DWORD hasresult, DWORD type) {
    auto* p = (DBI_PROC*)kvstg_alc(t_->pool, sizeof(DBI_PROC), nullptr);
    memset(p, 0, sizeof *p);
    snprintf(p->name, sizeof p->name, "%s", name);
    p->owner = kvstg_strdup(t_->pool, owner, nullptr);
    p->hasresult = hasresult, p->returntype = type;
    return p;
  }
  // The procedures the driver lists, made afresh for each request 73.
  struct Proc {
    const char *name, *owner;
    DWORD hasresult, type;
    std::vector<std::pair<DWORD, DWORD>> params;  // type, output
  };

  // The block's entry point, called by the interface.
 public:
  // Being static, it reaches the running test through current_. The request is recorded before it
  // is answered, so failed requests are in the log too.
  static int KVAPI entry(DBI_TRANSACTION* t) {
    DbiSyntax* d = current_;
    d->seen_.push_back(Seen{t->request, t->arga, t->argb, t->argc, t->argf, t->owner, t->syntaxonly, t->describemode});
    t->error = 0;
    t->result = 0;
    switch (t->request) {
      case 73: {
        // The comma expression stores the error and returns 0: a failure travels in t->error, not
        // in the return value.
        if (d->list_error_) return t->error = d->list_error_, 0;
        SH_LIST* list = shlist_new(t->pool, nullptr);
        for (const Proc& p : d->procs_) shlist_insert(list, d->procedure(p.name, p.owner, p.hasresult, p.type));
        t->result = (DWORD)(uintptr_t)list;
        break;
      }
      // The name asked for must match the spelling that the interface builds from owner and name:
      // g of user is asked for as g, p of o as o.p. An unknown name gives an empty list and no
      // error.
      case 30: {
        if (d->describe_error_) return t->error = d->describe_error_, 0;
        const std::string asked = (const char*)(uintptr_t)t->argc;
        SH_LIST* list = shlist_new(t->pool, nullptr);
        for (const Proc& p : d->procs_) {
          const std::string q = strcmp(p.owner, "user") == 0 ? p.name : std::string(p.owner) + "." + p.name;
          if (q != asked) continue;
          int i = 0;
          for (auto [type, output] : p.params) {
            auto* a = (DBI_PROC_PARAM*)kvstg_alc(t->pool, sizeof(DBI_PROC_PARAM), nullptr);
            memset(a, 0, sizeof *a);
            // Parameters are named by position: p1, p2 and so on.
            a->name = kvstg_strdup(t->pool, ("p" + std::to_string(++i)).c_str(), nullptr);
            a->type = type, a->output = output;
            shlist_insert(list, a);
          }
        }
        t->columns = list;
        break;
      }
      // Only a word with a blank is delimited. For other words the output buffer stays as it was,
      // which DBI_BuildRPCAlias takes as a sign to use the bare word.
      case 172: {
        const char* word = (const char*)(uintptr_t)t->arga;
        if (strchr(word, ' ')) sprintf((char*)(uintptr_t)t->argc, "\"%s\"", word);
        break;
      }
      // A marker that the tests compare as a pointer and never follow. Request 201 has no case
      // here, so its options keep what the interface put there.
      case 205: case 206: case 208: case 209: case 84:
        t->result = 0x5150;
        t->error = d->key_error_;
        break;
    }
    return 0;
  }

 protected:

  std::vector<Seen> seen_;
  std::vector<Proc> procs_;
  int list_error_ = 0, describe_error_ = 0, key_error_ = 0;
};

TEST_F(DbiSyntax, KeyRequestsCarryTheirArguments) {
  int key = 0, table = 0;
  // Starts non-null, so that the null found after the call must have been written by it.
  char* out = (char*)1;
  DBI_CreatePrimaryKeySyntax(t_, &key, &table, &out);
  EXPECT_EQ(out, nullptr);  // handed out only for a failure
  key_error_ = -1;
  DBI_CreatePrimaryKeySyntax(t_, &key, &table, &out);
  EXPECT_EQ(out, (char*)0x5150);
  // A caller may pass no place for the answer, even when the request fails.
  DBI_CreatePrimaryKeySyntax(t_, &key, &table, nullptr);
  key_error_ = 0;
  DBI_CreateNoLogPKeySyntax(t_, &key, "owner", &table, -2);
  EXPECT_EQ(+t_->syntaxonly, 0);
  DBI_AlterPrimaryKeySyntax(t_, &key, 7, &table, &out);
  EXPECT_EQ(out, (char*)0x5150);
  DBI_CreateForeignKeySyntax(t_, &key, &out);
  DBI_AlterForeignKeySyntax(t_, &key, 8, &table, &out);
  SH_LIST joins{};
  DBI_OuterJoinSyntax(t_, &joins, &out);
  EXPECT_EQ(out, (char*)0x5150);
  // The nines show that the interface clears the options itself, since the driver here leaves them
  // alone.
  DWORD options[3] = {9, 9, 9};
  DBI_GetForeignKYOptions(t_, options);
  EXPECT_EQ(options[0] + options[1] + options[2], 0u);

  const DWORD k = (DWORD)(uintptr_t)&key, tb = (DWORD)(uintptr_t)&table;
  const DWORD owner = (DWORD)(uintptr_t)seen_[3].owner;
  ASSERT_EQ(seen_.size(), 9u);
  // The expected words include leftovers. Creating a foreign key sets only argc, so its row still
  // shows the table in argb and the 7 that the primary key's alter put in argf; the 8 of the next
  // alter likewise stays to the end.
  struct Want {
    int code;
    DWORD argb, argc, argf;
    BYTE syntaxonly;
  } want[] = {{205, tb, k, 0, 0}, {205, tb, k, 0, 0}, {205, tb, k, 0, 0}, {205, tb, k, (DWORD)-2, 1}, {206, tb, k, 7, 0},
              {208, tb, k, 7, 0}, {209, tb, k, 8, 0}, {84, tb, k, 8, 0},  {201, tb, (DWORD)(uintptr_t)options, 8, 0}};
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(seen_[i + 0].code, want[i].code) << i;
    EXPECT_EQ(seen_[i].argc, want[i].argc) << i;
    EXPECT_EQ(seen_[i].argb, want[i].argb) << i;
    EXPECT_EQ(seen_[i].argf, want[i].argf) << i;
    EXPECT_EQ(seen_[i].syntaxonly, want[i].syntaxonly) << i;
  }
  EXPECT_STREQ((const char*)(uintptr_t)owner, "owner");
  EXPECT_EQ(seen_[7].arga, (DWORD)(uintptr_t)&joins);
}

TEST_F(DbiSyntax, StatementListCollectsCopies) {
  char line[] = "create index i on t(a)";
  DBI_AddSyntaxLine(t_, line);
  // Changing the caller's buffer after the call must not change the stored line.
  line[0] = 'X';
  DBI_AddSyntaxLine(t_, "drop index j");
  ASSERT_NE(+t_->syntax, nullptr);
  ASSERT_EQ(shlist_get_count(t_->syntax), 2u);
  EXPECT_STREQ((const char*)shlist_get_first(t_->syntax), "create index i on t(a)");
  DBI_DeleteSyntaxList(t_);
  EXPECT_EQ(+t_->syntax, nullptr);
  // With the list already gone, a second delete has to do nothing.
  DBI_DeleteSyntaxList(t_);
}

TEST_F(DbiSyntax, LongLinesAreLaidOutInFixedWidths) {
  HWND window = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  DBI_SYNTAX_LAYOUT* l = nullptr;
  DBI_StartSyntax(t_, 6, window, 10, &l);
  ASSERT_NE(l, nullptr);
  EXPECT_GT(l->charwidth, 0);
  EXPECT_EQ(l->widest, 10);
  // 250 characters are two full lines of 120 and 10 over. Finishing moves the line start to 240,
  // fills 110 blanks up to 360 and adds an indent of 7, which puts the end at 367.
  const std::string first(250, 'a');
  memcpy(l->end, first.data(), first.size());
  l->end += first.size();
  DBI_FinishLine(t_, 0, l);
  // Three lines of 120 characters, the last filled with blanks, then the
  // continuation line's indent.
  EXPECT_EQ(std::string(l->start, 250), first);
  EXPECT_EQ(std::string(l->start + 250, 110), std::string(110, ' '));
  EXPECT_EQ(l->linestart, l->start + 360);
  EXPECT_EQ(l->end, l->start + 367);
  EXPECT_EQ(l->lineend, l->start + 480);
  SIZE full{};
  HDC dc = GetDC(window);
  GetTextExtentPoint32A(dc, first.c_str(), 120, &full);
  ReleaseDC(window, dc);
  EXPECT_EQ(l->widest, full.cx + l->charwidth);
  memcpy(l->end, "tail", 4);
  l->end += 4;
  DBI_FinishLine(t_, 1, l);
  // The indent and tail reach 371; blanks fill the line to 480, where the end is written.
  EXPECT_EQ(strlen(l->start), 480u);
  EXPECT_EQ(std::string(l->start + 360, 11), "       tail");
  DBI_EndSyntax(t_, l);
  DBI_EndSyntax(t_, nullptr);

  // Syntax only: nothing is laid out, the text is only ended.
  DBI_StartSyntax(t_, 1, window, 0, &l);
  memcpy(l->end, "abc", 3);
  l->end += 3;
  t_->syntaxonly = 1;
  DBI_FinishLine(t_, 0, l);
  EXPECT_EQ(l->end, l->start + 3);
  DBI_FinishLine(t_, 1, l);
  EXPECT_STREQ(l->start, "abc");
  t_->syntaxonly = 0;
  DBI_EndSyntax(t_, l);
  DestroyWindow(window);
}

TEST_F(DbiSyntax, ProcedureListsNameOwnersOtherThanTheUser) {
  // Owners are compared by case, so USER counts as another owner than user and its procedure is
  // listed with the owner in front.
  procs_ = {{"p", "user", 0, 0, {}}, {"q", "other", 0, 0, {}}, {"r", "USER", 0, 0, {}}};
  char buffer[64];
  EXPECT_EQ(DBI_PubProcList(t_, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "p\r\nother.q\r\nUSER.r\r\n");
  // The first two lines take 3 and 9 bytes, which with the end fill all 13. The third does not
  // fit, and the lines before it are kept.
  EXPECT_EQ(DBI_PubProcList(t_, buffer, 13), DBI_SYNTAX_NO_ROOM);
  EXPECT_STREQ(buffer, "p\r\nother.q\r\n");  // twelve bytes and the end
  list_error_ = -7;
  EXPECT_EQ(DBI_PubProcList(t_, buffer, sizeof buffer), -7);
}

TEST_F(DbiSyntax, ProcedureDeclarations) {
  // The parameters of g run through the type words: 3 gives double, 5, 6, 11, 19, 20 and 22 give
  // long, and 2 falls to string, as does the result type 1.
  procs_ = {{"p", "o", 0, 0, {}},
            {"f", "user", 1, 4, {{7, 1}}},
            {"g", "user", 1, 1, {{3, 0}, {5, 0}, {6, 0}, {11, 0}, {19, 0}, {20, 0}, {22, 0}, {8, 1}, {9, 0}, {15, 0},
                                 {21, 0}, {2, 0}}},
            {"x\"y", "Order Id", 0, 0, {}}};
  struct Case {
    const char *name, *want;
  } cases[] = {
      {"o.p", "subroutine p() RPCFUNC ALIAS FOR \"o.p\""},
      {"f", "function decimal f(ref date p1) RPCFUNC ALIAS FOR \"user.f\""},
      {"g",
       "function string g(double p1,long p2,long p3,long p4,long p5,long p6,long p7,ref time p8,datetime p9,blob "
       "p10,real p11,string p12) RPCFUNC ALIAS FOR \"user.g\""},
      {"Order Id.x\"y", "subroutine x\"y() RPCFUNC ALIAS FOR \"~\"Order Id~\".x~\"y\""},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the count below covers one declaration.
    seen_.clear();
    char buffer[400] = "";
    EXPECT_EQ(DBI_PubProcRPCSyntax(t_, c.name, buffer, sizeof buffer), 0) << c.name;
    EXPECT_STREQ(buffer, c.want);
    int described = 0;
    // The mode must be 1 while the describe is under way and 0 again after the call.
    for (const Seen& s : seen_) described += s.code == 30 && s.describemode == 1;
    EXPECT_EQ(described, 1);
    EXPECT_EQ(+t_->describemode, 0);
    EXPECT_EQ(+t_->columns, nullptr);
  }
  char small[20];
  EXPECT_EQ(DBI_PubProcRPCSyntax(t_, "o.p", small, sizeof small), DBI_SYNTAX_NO_ROOM);
  EXPECT_EQ(DBI_PubProcRPCSyntax(t_, "p", small, sizeof small), 999);  // its owner is not the user
  describe_error_ = -3;
  EXPECT_EQ(DBI_PubProcRPCSyntax(t_, "f", small, sizeof small), -3);
  // The describe error is still set, but the list is requested first, so its error is the one
  // returned.
  list_error_ = -4;
  EXPECT_EQ(DBI_PubProcRPCSyntax(t_, "f", small, sizeof small), -4);

  // The alias delimiter of the block is the one escaped.
  t_->aliasdelimiter = '`';
  // Both calls append to the same builder: the second adds d behind the first text. An empty and a
  // null owner alike leave out the period.
  DBI_TEXT_BUILDER b{};
  DBI_BuildRPCAlias(t_, "", "a`b\"c", &b);
  EXPECT_STREQ(b.text, "a~`b\"c");
  DBI_BuildRPCAlias(t_, nullptr, "d", &b);
  EXPECT_STREQ(b.text, "a~`b\"cd");
}

}  // namespace
