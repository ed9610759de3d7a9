// The registry objects over the platform registry, the dual registry, the
// property set and the GUID texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "kvregistry.h"
#include "kvregistry_testing.h"

namespace {

using kvregtest::Reg;
using kvregtest::Str;

// A scratch key below HKEY_CURRENT_USER, deleted with the test.
class RegistryObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so that values left by one test are not seen by another.
    base_ = std::string("Software\\KvRegistryObjects\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, base_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key_, nullptr));
  }
  void TearDown() override {
    // Closed before the tree around it is deleted.
    RegCloseKey(key_);
    HKEY parent;
    // DeleteKey removes a named key below the object's own, so the object has to stand one level
    // above KvRegistryObjects.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &parent) == ERROR_SUCCESS) {
      Reg all;
      Str none("");
      // An empty path wraps the handle without taking it over, so parent is still closed here.
      if (SUCCEEDED(KV_CreateNTRegistry(parent, none.s, KEY_ALL_ACCESS, all.out()))) {
        Str name("KvRegistryObjects");
        // Takes the whole KvRegistryObjects tree, with the keys of other tests that are in it, and
        // not only base_.
        all->DeleteKey(all.r, name.s);
      }
      RegCloseKey(parent);
    }
  }
  // RegCreateKeyExA makes the missing keys along the path too. A failed ASSERT leaves only this
  // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void make_key(const std::string& path) {
    HKEY k;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(key_, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr));
    RegCloseKey(k);
  }
  void set_text(const char* name, const std::string& text) {
    // The size of a REG_SZ value counts its terminator, hence the 1 added.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                            static_cast<DWORD>(text.size() + 1)));
  }
  // The object over the scratch key.
  void open(Reg* reg) {
    // Opens the key by path from HKEY_CURRENT_USER, so the object has a handle of its own beside
    // key_ and both see the same data.
    Str path(base_.c_str());
    ASSERT_EQ(S_OK, KV_CreateNTRegistry(HKEY_CURRENT_USER, path.s, KEY_ALL_ACCESS, reg->out()));
  }
  std::string base_;
  HKEY key_ = nullptr;
};

TEST_F(RegistryObjects, AnEmptyPathWrapsTheRootWithoutClosingIt) {
  set_text("kept", "yes");
  {
    // The object lives only in this block. Its end comes before the read below, which fails if the
    // object closed key_ on its way out.
    Reg reg;
    Str empty("");
    ASSERT_EQ(S_OK, KV_CreateNTRegistry(key_, empty.s, KEY_READ, reg.out()));
    Str name("kept"), value;
    ASSERT_EQ(S_OK, reg->QueryStringValue(reg.r, name.s, value.out()));
    EXPECT_EQ("yes", value.text());
  }
  char data[8] = {};
  DWORD size = sizeof data;
  // Goes through the raw handle, so it succeeds only if that is still open.
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key_, "kept", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size));

  // Over HKEY_CLASSES_ROOT too; a missing path fails, a null one is refused.
  Reg root;
  Str empty("");
  EXPECT_EQ(S_OK, KV_CreateNTRegistry(HKEY_CLASSES_ROOT, empty.s, KEY_READ, root.out()));
  Reg missing;
  Str nowhere((base_ + "\\nowhere").c_str());
  // KEY_READ has no right to create, so the missing path is an error, and it is E_FAIL here where
  // OpenKey on an object would answer KV_E_REG_NOTFOUND.
  EXPECT_EQ(E_FAIL, KV_CreateNTRegistry(HKEY_CURRENT_USER, nowhere.s, KEY_READ, missing.out()));
  // A failed creation leaves the output null, so there is nothing to release.
  EXPECT_EQ(nullptr, missing.r);
  EXPECT_EQ(E_INVALIDARG, KV_CreateNTRegistry(HKEY_CURRENT_USER, nullptr, KEY_READ, missing.out()));
  // With the right to make subkeys the path is made.
  Reg made;
  // The same path as the one that failed above; the added KEY_CREATE_SUB_KEY is what changes the
  // outcome.
  ASSERT_EQ(S_OK, KV_CreateNTRegistry(HKEY_CURRENT_USER, nowhere.s, KEY_READ | KEY_CREATE_SUB_KEY, made.out()));
  HKEY probe;
  // Looks through the raw handle, to show that the key is really in the registry.
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(key_, "nowhere", 0, KEY_READ, &probe));
  RegCloseKey(probe);
}

TEST_F(RegistryObjects, ValuesAnswerByTypeAndText) {
  Reg reg;
  ASSERT_NO_FATAL_FAILURE(open(&reg));
  Str number("number"), junk("junk"), dword("dword"), missing("missing"), text_name("text");
  // A negative number, so that the sign has to survive the way into text and back.
  ASSERT_EQ(S_OK, reg->SetNumberValue(reg.r, number.s, -1234));
  LONG n = 0;
  EXPECT_EQ(S_OK, reg->QueryNumberValue(reg.r, number.s, &n));
  EXPECT_EQ(-1234, n);
  // Stored as text with its terminator.
  char data[16] = {};
  DWORD type = 0, size = sizeof data;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key_, "number", nullptr, &type, reinterpret_cast<BYTE*>(data), &size));
  EXPECT_EQ(DWORD{REG_SZ}, type);
  EXPECT_EQ(std::string("-1234"), std::string(data));
  // Five characters of "-1234" and the terminator.
  EXPECT_EQ(DWORD{6}, size);

  set_text("junk", "12abc");
  // The leading 12 is not taken for the number; the whole text has to be one.
  EXPECT_EQ(KV_E_REG_NOTNUMBER, reg->QueryNumberValue(reg.r, junk.s, &n));
  const DWORD four = 4;
  ASSERT_EQ(S_OK, reg->SetValue(reg.r, dword.s, REG_DWORD, reinterpret_cast<const BYTE*>(&four), sizeof four));
  Str out;
  // The value is there but is a REG_DWORD, which is told apart from a missing one in the next
  // check.
  EXPECT_EQ(KV_E_REG_NOTTEXT, reg->QueryStringValue(reg.r, dword.s, out.out()));
  EXPECT_EQ(KV_E_REG_NOTFOUND, reg->QueryStringValue(reg.r, missing.s, out.out()));
  EXPECT_EQ(KV_E_REG_NOTFOUND, reg->DeleteValue(reg.r, missing.s));
  // A null text is refused and nothing is stored under the name.
  EXPECT_EQ(E_INVALIDARG, reg->SetStringValue(reg.r, text_name.s, nullptr));

  // A text longer than the first room is read whole.
  const std::string long_text(5000, 'x');
  Str long_value(long_text.c_str());
  ASSERT_EQ(S_OK, reg->SetStringValue(reg.r, text_name.s, long_value.s));
  ASSERT_EQ(S_OK, reg->QueryStringValue(reg.r, text_name.s, out.out()));
  EXPECT_EQ(long_text, out.text());
  // The default value through a null name; expandable text unexpanded.
  const char expand[] = "%PATH%";
  // The null name sets the key's default value. sizeof counts the terminator of the array.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key_, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand),
                                          sizeof expand));
  ASSERT_EQ(S_OK, reg->QueryStringValue(reg.r, nullptr, out.out()));
  EXPECT_EQ("%PATH%", out.text());
}

TEST_F(RegistryObjects, EnumerationsEndAndReportTheRoomNeeded) {
  Reg reg;
  ASSERT_NO_FATAL_FAILURE(open(&reg));
  ASSERT_NO_FATAL_FAILURE(set_text("a", "0123456789"));
  const DWORD four = 4;
  // The indexes below count on "a" being value 0 and "b" value 1.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key_, "b", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&four), 4));
  Str name, text;
  ASSERT_EQ(S_OK, reg->EnumStringValue(reg.r, 0, name.out(), text.out()));
  EXPECT_EQ("a", name.text());
  EXPECT_EQ("0123456789", text.text());
  // A value that is no text gives an error of its own and not the end of the list, so a caller
  // walking the values can go on to the next index.
  EXPECT_EQ(KV_E_REG_NOTTEXT, reg->EnumStringValue(reg.r, 1, name.out(), text.out()));
  EXPECT_EQ(KV_E_REG_NOMOREITEMS, reg->EnumStringValue(reg.r, 2, name.out(), text.out()));

  BYTE small[10];
  ULONG size = sizeof small, type = 0;
  // "0123456789" is 10 characters and needs 11 bytes with its terminator, so this buffer is one
  // short. The size needed comes back in its place.
  EXPECT_EQ(KV_E_REG_BUFFERSMALL, reg->EnumValue(reg.r, 0, name.out(), &type, small, &size));
  EXPECT_EQ(ULONG{11}, size);
  BYTE room[11];
  // Set again before the second call, since size is both the room going in and the bytes coming
  // out.
  size = sizeof room;
  ASSERT_EQ(S_OK, reg->EnumValue(reg.r, 0, name.out(), &type, room, &size));
  EXPECT_EQ(ULONG{REG_SZ}, type);
  EXPECT_EQ("a", name.text());

  ASSERT_NO_FATAL_FAILURE(make_key("k1"));
  Str key;
  ASSERT_EQ(S_OK, reg->EnumKey(reg.r, 0, key.out()));
  EXPECT_EQ("k1", key.text());
  // The values "a" and "b" do not count as keys, so one key means the end at index 1.
  EXPECT_EQ(KV_E_REG_NOMOREITEMS, reg->EnumKey(reg.r, 1, key.out()));
}

TEST_F(RegistryObjects, DeleteKeyRemovesTheWholeTree) {
  // The tree has branches and several levels, because RegDeleteKey refuses a key that still has
  // subkeys: the object has to empty each key before it can delete it.
  for (const char* path : {"tree\\a\\deep\\deeper", "tree\\a\\other", "tree\\b", "kept"})
    ASSERT_NO_FATAL_FAILURE(make_key(path));
  Reg reg;
  ASSERT_NO_FATAL_FAILURE(open(&reg));
  Str tree("tree"), kept("kept"), missing("missing");
  ASSERT_EQ(S_OK, reg->DeleteKey(reg.r, tree.s));
  HKEY probe;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(key_, "tree", 0, KEY_READ, &probe));
  // The neighbour of the deleted key must still be there.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(key_, "kept", 0, KEY_READ, &probe));
  RegCloseKey(probe);
  EXPECT_EQ(KV_E_REG_NOTFOUND, reg->DeleteKey(reg.r, missing.s));
  // A null name is refused, and so cannot be taken for the key itself.
  EXPECT_EQ(E_INVALIDARG, reg->DeleteKey(reg.r, nullptr));

  // Keys made through the object are its own objects.
  Reg child;
  Str made("made\\below");
  // Neither "made" nor "below" exists yet; one call makes both.
  ASSERT_EQ(S_OK, reg->CreateKey(reg.r, made.s, KEY_ALL_ACCESS, child.out()));
  Str v("v"), t("t");
  ASSERT_EQ(S_OK, child->SetStringValue(child.r, v.s, t.s));
  Reg again;
  // Opened afresh by the same path, to show that the value went into the registry and not only
  // into the child object.
  ASSERT_EQ(S_OK, reg->OpenKey(reg.r, made.s, KEY_READ, again.out()));
  Str read;
  ASSERT_EQ(S_OK, again->QueryStringValue(again.r, v.s, read.out()));
  EXPECT_EQ("t", read.text());
}

TEST_F(RegistryObjects, ADualRegistryReadsTheFirstThenTheSecond) {
  for (const char* path : {"one\\a", "one\\b", "one\\c", "two\\d", "two\\e", "one\\shared", "two\\shared"})
    ASSERT_NO_FATAL_FAILURE(make_key(path));
  Reg reg, one, two, dual;
  ASSERT_NO_FATAL_FAILURE(open(&reg));
  Str one_name("one"), two_name("two");
  // Opened with all rights, so that the refusals further down come from the dual registry and not
  // from missing access.
  ASSERT_EQ(S_OK, reg->OpenKey(reg.r, one_name.s, KEY_ALL_ACCESS, one.out()));
  ASSERT_EQ(S_OK, reg->OpenKey(reg.r, two_name.s, KEY_ALL_ACCESS, two.out()));
  Str shared("shared");
  // Both sides lose "shared" before they are joined, which leaves three keys in the first and two
  // in the second.
  ASSERT_EQ(S_OK, one->DeleteKey(one.r, shared.s));
  ASSERT_EQ(S_OK, two->DeleteKey(two.r, shared.s));
  ASSERT_EQ(S_OK, KV_CreateDualRegistry(one.r, two.r, dual.out()));

  std::vector<std::string> names;
  Str name;
  ULONG i = 0;
  HRESULT hr;
  // One index runs through both sides: 0 to 2 are a, b and c of the first, 3 and 4 are d and e of
  // the second.
  while ((hr = dual->EnumKey(dual.r, i, name.out())) == S_OK) {
    names.push_back(name.text());
    ++i;
  }
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "e"}), names);
  // The end comes only once the second side has run out too.
  EXPECT_EQ(KV_E_REG_NOMOREITEMS, hr);
  // The count learned holds for a later walk from the middle.
  ASSERT_EQ(S_OK, dual->EnumKey(dual.r, 3, name.out()));
  // Index 3 less the first side's three keys is the second side's key 0.
  EXPECT_EQ("d", name.text());

  // Lookups fall through to the second; nothing is written.
  Str v("v"), t("two's"), out;
  // Only the second side gets this value, so the dual registry can find it only by going on after
  // the first has failed.
  ASSERT_EQ(S_OK, two->SetStringValue(two.r, v.s, t.s));
  ASSERT_EQ(S_OK, dual->QueryStringValue(dual.r, v.s, out.out()));
  EXPECT_EQ("two's", out.text());
  // Refused although both sides were opened for writing.
  EXPECT_EQ(E_NOTIMPL, dual->SetStringValue(dual.r, v.s, t.s));
  EXPECT_EQ(E_NOTIMPL, dual->DeleteValue(dual.r, v.s));
  EXPECT_EQ(E_NOTIMPL, dual->SetNumberValue(dual.r, v.s, 1));
  Reg none;
  EXPECT_EQ(E_NOTIMPL, dual->CreateKey(dual.r, v.s, KEY_ALL_ACCESS, none.out()));

  // A key of one side only is that side's key; of neither, the first's error.
  Str a("a"), nowhere("nowhere");
  Reg only;
  ASSERT_EQ(S_OK, dual->OpenKey(dual.r, a.s, KEY_READ, only.out()));
  // The first registry's own (writable) key, not a dual one.
  EXPECT_EQ(S_OK, only->SetStringValue(only.r, v.s, t.s));
  // Neither side has this key, so there is no object to hand out and an error comes back.
  Reg neither;
  EXPECT_EQ(KV_E_REG_NOTFOUND, dual->OpenKey(dual.r, nowhere.s, KEY_READ, neither.out()));
}

TEST(PropertySet, KeepsPrimaryAndSecondaryTexts) {
  KvPropertySet* set = nullptr;
  ASSERT_EQ(S_OK, KV_CreatePropertySet(&set));
  Str name("Name"), lower("name"), other("other"), text("value"), second("second"), junk("12x"), out;
  ASSERT_EQ(S_OK, set->lpVtbl->SetValue(set, name.s, text.s));
  // Names differing in case are different names.
  EXPECT_EQ(E_FAIL, set->lpVtbl->GetValue(set, lower.s, out.out()));
  ASSERT_EQ(S_OK, set->lpVtbl->GetValue(set, name.s, out.out()));
  EXPECT_EQ("value", out.text());
  // Only a primary text: an empty secondary; none at all: refused.
  ASSERT_EQ(S_OK, set->lpVtbl->GetSecondaryValue(set, name.s, out.out()));
  EXPECT_EQ("", out.text());
  // "other" has not been set yet, and that is an error, unlike a name that has a primary text but
  // no secondary one.
  EXPECT_TRUE(FAILED(set->lpVtbl->GetSecondaryValue(set, other.s, out.out())));
  // The string from the call before is gone: a failed read leaves null and not an old text.
  EXPECT_EQ(nullptr, out.s);
  // A secondary text needs a primary one under the same name first.
  EXPECT_TRUE(FAILED(set->lpVtbl->SetSecondaryValue(set, other.s, second.s)));
  ASSERT_EQ(S_OK, set->lpVtbl->SetSecondaryValue(set, name.s, second.s));
  ASSERT_EQ(S_OK, set->lpVtbl->GetSecondaryValue(set, name.s, out.out()));
  EXPECT_EQ("second", out.text());
  // A new primary text keeps the secondary one; removal takes both.
  ASSERT_EQ(S_OK, set->lpVtbl->SetValue(set, name.s, junk.s));
  // Starts at 7 so that the zero checked below can only have been written by a failed read.
  LONG n = 7;
  // The text is now "12x", which is not a number as a whole.
  EXPECT_EQ(E_FAIL, set->lpVtbl->GetNumber(set, name.s, &n));
  EXPECT_TRUE(FAILED(set->lpVtbl->GetNumber(set, other.s, &n)));
  EXPECT_EQ(0, n);
  // Setting a number makes the name if it is new. From here on "other" exists.
  ASSERT_EQ(S_OK, set->lpVtbl->SetNumber(set, other.s, -42));
  ASSERT_EQ(S_OK, set->lpVtbl->GetNumber(set, other.s, &n));
  EXPECT_EQ(-42, n);
  ASSERT_EQ(S_OK, set->lpVtbl->RemoveValue(set, name.s));
  // The secondary text went together with the name.
  EXPECT_TRUE(FAILED(set->lpVtbl->GetSecondaryValue(set, name.s, out.out())));
  EXPECT_EQ(E_INVALIDARG, set->lpVtbl->SetValue(set, name.s, nullptr));

  IEnumUnknown* names = nullptr;
  // "Name" has been removed and "other" added, so one name is left to list.
  ASSERT_EQ(S_OK, set->lpVtbl->EnumNames(set, &names));
  IUnknown* item = nullptr;
  ULONG got = 0;
  ASSERT_EQ(S_OK, names->lpVtbl->Next(names, 1, &item, &got));
  LPCSTR t = nullptr;
  // The names come as IUnknown pointers and are cast to the string interface, which all of them
  // have here.
  reinterpret_cast<IValueString*>(item)->lpVtbl->GetText(reinterpret_cast<IValueString*>(item), &t);
  // Compared before the item is released, since the text has not been copied.
  EXPECT_STREQ("other", t);
  item->lpVtbl->Release(item);
  // The second step finds nothing more.
  EXPECT_NE(S_OK, names->lpVtbl->Next(names, 1, &item, &got));
  names->lpVtbl->Release(names);
  // Its own identifier and IUnknown only.
  void* face = nullptr;
  EXPECT_EQ(S_OK, set->lpVtbl->QueryInterface(set, &IID_KvPropertySet, &face));
  // Gives back the reference that the successful QueryInterface added; without it the last Release
  // below would not reach 0.
  set->lpVtbl->Release(set);
  EXPECT_EQ(E_NOINTERFACE, set->lpVtbl->QueryInterface(set, &IID_KvRegistry, &face));
  EXPECT_EQ(ULONG{0}, set->lpVtbl->Release(set));
}

TEST(GuidText, ReadsAndWritesTheBracedForm) {
  const GUID unknown = IID_IUnknown;
  // Spaces in front and text behind the closing brace are allowed, and hex digits may be small. A
  // missing brace, a wrong separator, a tab in front and an empty text are not.
  struct Case {
    const char* text;
    HRESULT result;
  } cases[] = {
      {" {00000000-0000-0000-C000-000000000046}", S_OK},
      {"{00000000-0000-0000-c000-000000000046} and more", S_OK},
      {" {00000000-0000-0000-C000-000000000046", E_FAIL},
      {"{00000000-0000-0000-C000+000000000046}", E_FAIL},
      {"\t{00000000-0000-0000-C000-000000000046}", E_FAIL},
      {"", E_FAIL},
  };
  for (const Case& c : cases) {
    Str text(c.text);
    GUID g{};
    EXPECT_EQ(c.result, KV_GUIDFromString(text.s, &g)) << c.text;
    // The GUID is compared only when the text was accepted; for the others the result is all that
    // counts.
    if (c.result == S_OK) {
      EXPECT_EQ(0, memcmp(&g, &unknown, sizeof g)) << c.text;
    }
  }
  Str written;
  // Written with braces and capital hex digits, with no spaces around.
  ASSERT_EQ(S_OK, KV_StringFromGUID(&unknown, written.out()));
  EXPECT_EQ("{00000000-0000-0000-C000-000000000046}", written.text());
  // Fields made of differing bytes, so that a swapped byte or field would show in the text, which
  // the first GUID with its many zeros could hide.
  const GUID mixed = {0xABCDEF01u, 0x2345, 0x6789, {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89}};
  ASSERT_EQ(S_OK, KV_StringFromGUID(&mixed, written.out()));
  EXPECT_EQ("{ABCDEF01-2345-6789-ABCD-EF0123456789}", written.text());
  GUID back{};
  // There and back again gives the same 16 bytes.
  ASSERT_EQ(S_OK, KV_GUIDFromString(written.s, &back));
  EXPECT_EQ(0, memcmp(&back, &mixed, sizeof back));
  // A field with other characters is worth its leading digits.
  Str partial("{0000001Z-0000-0000-C000-000000000046}");
  ASSERT_EQ(S_OK, KV_GUIDFromString(partial.s, &back));
  // "0000001Z" counts up to the Z, so the field is 1 and the text as a whole is still accepted.
  EXPECT_EQ(0x1u, back.Data1);
  // A null string is a bad argument, where the empty text above was only a bad format with E_FAIL.
  EXPECT_EQ(E_INVALIDARG, KV_GUIDFromString(nullptr, &back));
}

}  // namespace
