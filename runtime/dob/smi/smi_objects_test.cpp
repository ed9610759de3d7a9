#include <gtest/gtest.h>

#include "cp932_text.h"
#include "smi_test_support.h"

namespace {

using testsupport::Cp932;
std::string J(const char* utf8) { return Cp932(utf8); }

int32_t SetError(SMI_ERROR_INFO& e, int32_t code, ...) {
  va_list args;
  va_start(args, code);
  const int32_t n = e.Set(code, args);
  va_end(args);
  return n;
}

std::string Formatted(int id, const std::string& arg) {
  char out[1024];
  snprintf(out, sizeof out, smitest::Resource(id).c_str(), arg.c_str());
  return out;
}

TEST(SmiErrorInfo, CodesAreWordedByTheTable) {
  SMI_ERROR_INFO e;
  EXPECT_EQ(SetError(e, SMI_E_BAD_DRIVER, "Foo", 0x8A9), 50);
  EXPECT_EQ(e.code, SMI_E_BAD_DRIVER);
  EXPECT_EQ(std::string(e.text), Formatted(20550, J("E19 'Foo' はサポートされていないドライバ名です。(8A9)")));

  EXPECT_EQ(SetError(e, SMI_E_SERVER_NOT_FOUND, "Srv"), 53);
  EXPECT_EQ(std::string(e.text), J("サーバ 'Srv' が見つかりません。サーバが開始されていないかもしれません。"));

  EXPECT_EQ(SetError(e, static_cast<int32_t>(0x80042017), "__Location", 7), 92);
  EXPECT_EQ(std::string(e.text), J("必要なプロパティ E24 プロパティ'__Location'がありません。(7) がありません。"));

  // Not in the table: the general text around the code.
  EXPECT_EQ(SetError(e, SMI_E_MSG_TAG), 50);
  EXPECT_EQ(std::string(e.text), Formatted(20550, J("E06 一般エラー。ReasonCode(8004212E)です。")));

  EXPECT_EQ(SetError(e, 0), 0);
  EXPECT_EQ(e.text, nullptr);
  EXPECT_EQ(e.number, 0);
  EXPECT_EQ(SetError(e, SMI_S_NO_WAITER), 0);
  EXPECT_EQ(e.code, SMI_S_NO_WAITER);
  e.Clear();
}

TEST(SmiErrorInfo, ARuntimeErrorRecordGoesInAndComesBack) {
  SMI_ERROR_INFO e;
  char text[] = "boom", group[] = "g", cls[] = "w_main", routine[] = "clicked";
  RT_ERROR_STRUCT in{nullptr, text, static_cast<uint16_t>(0xFFFE), 12, group, cls, routine};
  e.SetFromRecord(&in);
  EXPECT_EQ(e.code, static_cast<int32_t>(E_FAIL));
  EXPECT_EQ(e.number, -2);
  RT_ERROR_STRUCT out{};
  e.GetRecord(&out);
  EXPECT_STREQ(out.text, "boom");
  EXPECT_EQ(int32_t{out.line}, 12);
  EXPECT_EQ(int32_t{out.id}, 0xFFFE);
  EXPECT_STREQ(out.class_name, "w_main");
  EXPECT_STREQ(out.routine, "clicked");
  EXPECT_NE(out.text, text);
  e.Clear();
}

std::vector<std::pair<std::string, std::string>> Entries(SMI_PROPERTY_LIST& p) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto* e = p.first; e; e = e->next) out.emplace_back(e->name, e->value);
  return out;
}

using Props = std::vector<std::pair<std::string, std::string>>;

TEST(SmiProperties, CompoundValuesSetAndTakeBackTheirAssignments) {
  auto* p = new SMI_PROPERTY_LIST;
  p->SetCompound("__Options", "BufSize=4096,NoDelay=1");
  EXPECT_EQ(Entries(*p), (Props{{"__Options", "BufSize=4096,NoDelay=1"}, {"BufSize", "4096"}, {"NoDelay", "1"}}));
  EXPECT_EQ(p->GetLong("bufsize", 0), 4096);
  p->SetCompound("__OPTIONS", "NoDelay=0");
  EXPECT_EQ(Entries(*p), (Props{{"__Options", "NoDelay=0"}, {"NoDelay", "0"}}));
  // A syntax error keeps what came before it; a missing value skips one.
  p->SetCompound("x", "A=name,B=,C=\"quoted text\" D=4,E=5");
  EXPECT_STREQ(p->GetString("A", nullptr), "name");
  EXPECT_EQ(p->GetString("B", nullptr), nullptr);
  EXPECT_STREQ(p->GetString("C", nullptr), "quoted text");
  EXPECT_EQ(p->GetString("D", nullptr), nullptr);
  p->SetCompound("x", nullptr);
  EXPECT_EQ(p->GetString("x", "gone"), std::string("gone"));
  EXPECT_EQ(p->GetString("A", nullptr), nullptr);
  p->SetString("NoDelay", nullptr);
  EXPECT_EQ(Entries(*p), (Props{{"__Options", "NoDelay=0"}}));
  EXPECT_EQ(p->GetLong("missing", -7), -7);
  p->DeletingDestructor(1);
}

TEST(SmiProperties, BrokerArgumentsComeFromTheOrbProperties) {
  auto* p = new SMI_PROPERTY_LIST;
  int32_t n = -1;
  char** args = reinterpret_cast<char**>(1);
  EXPECT_EQ(p->MakeOrbArguments(&n, &args), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(args, nullptr);
  p->SetString("ORBCodeSet", "sjis");
  p->SetString("__Location", "host");
  p->SetString("orbInitRef", "x=y");
  ASSERT_EQ(p->MakeOrbArguments(&n, &args), 0);
  ASSERT_EQ(n, 4);
  EXPECT_STREQ(args[0], "-ORBCodeSet");
  EXPECT_STREQ(args[1], "sjis");
  EXPECT_STREQ(args[2], "-ORBInitRef");
  EXPECT_STREQ(args[3], "x=y");
  EXPECT_EQ(args[4], nullptr);
  EXPECT_EQ(args[1], p->GetString("ORBCodeSet", nullptr));  // the value itself, not a copy
  p->FreeOrbArguments(args);
  p->DeletingDestructor(1);
}

TEST(SmiProperties, TheDumpHidesSecrets) {
  const std::string dir = smitest::TempDir();
  SMI_TRACE* t = smi_new_trace();
  ASSERT_EQ(t->SetOptions(("SmiProperties=1,Log=\"" + dir + "/p.log\"").c_str()), 0);
  auto* p = new SMI_PROPERTY_LIST;
  p->SetString("__Location", "host");
  p->SetString("__Password", "s3cret");
  p->SetString("DbPASSWORDText", "other");
  p->Dump(t);
  t->Release();
  EXPECT_EQ(smitest::FileText(dir + "/p.log"),
            J("SMI      プロパティ: __Location='host'\r\n"
              "SMI      プロパティ: __Password='********'\r\n"
              "SMI      プロパティ: DbPASSWORDText='********'\r\n"));
  p->DeletingDestructor(1);
}

TEST(SmiDynvec, GrowsInStepsAndZeroesWhatItAdds) {
  dynvec v{nullptr, 0, 0, 15, nullptr};
  auto* e = static_cast<uint8_t*>(dynvec16_at(&v, 20));
  EXPECT_EQ(v.capacity, 30);
  EXPECT_EQ(v.count, 21);
  EXPECT_EQ(e, v.data + 20 * 16);
  for (int i = 0; i < 30 * 16; ++i) ASSERT_EQ(v.data[i], 0) << i;
  memset(e, 0xAB, 16);
  dynvec16_at(&v, 3);  // within the count: nothing moves
  EXPECT_EQ(v.count, 21);
  dynvec16_at(&v, 29);
  EXPECT_EQ(v.capacity, 30);
  EXPECT_EQ(v.count, 30);
  dynvec16_at(&v, 30);
  EXPECT_EQ(v.capacity, 45);
  EXPECT_EQ(v.data[20 * 16], 0xAB);
  EXPECT_EQ(v.data[44 * 16 + 15], 0);
  dynvec_free(&v);
}

}  // namespace
