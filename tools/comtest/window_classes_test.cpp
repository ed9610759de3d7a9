// The test servers' window classes across an unload: a copy of each server
// library, loaded on its own, activated in place, unloaded and loaded
// again, registers its window class for its own module and takes it away
// when it unloads, so the second load's window runs the second load's
// procedure (a stale procedure of the first load would crash its paint).
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <fstream>
#include <string>

#include "objbase.h"
#include "state_dir.h"
#include "test_container.h"
#include "testctl_server.h"
#include "testdoc_server.h"

namespace {

using kvtest::query;
using kvtest::unref;

struct Server {
  const char* library;
  CLSID clsid;
};

void copy_file(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  ASSERT_TRUE(in.good() || in.eof()) << from;
  ASSERT_TRUE(out.good()) << to;
}

// One load of the copy: its object active in place in the container. The
// window is the object's; the module is released by end().
class Load {
 public:
  explicit Load(const std::string& host, const CLSID& clsid) {
    char path[MAX_PATH];
    if (kvplat_path_from_host(host.c_str(), path, sizeof path) <= 0) return;
    module_ = LoadLibraryA(path);
    if (!module_) return;
    auto entry = (LPFNGETCLASSOBJECT)(void*)GetProcAddress(module_, "DllGetClassObject");
    IClassFactory* factory = nullptr;
    if (!entry || FAILED(entry(&clsid, &IID_IClassFactory, reinterpret_cast<void**>(&factory)))) return;
    factory->lpVtbl->CreateInstance(factory, nullptr, &IID_IOleObject, reinterpret_cast<void**>(&object_));
    unref(factory);
  }
  HMODULE module() const { return module_; }
  IOleObject* object() const { return object_; }

  // Sited and active in place in the container: the object's window.
  HWND activate(kvtest::Container* container) {
    if (!object_ || object_->lpVtbl->SetClientSite(object_, container->client_site()) != S_OK) return nullptr;
    RECT r = container->position;
    if (object_->lpVtbl->DoVerb(object_, OLEIVERB_INPLACEACTIVATE, nullptr, container->client_site(), -1,
                                container->site_window, &r) != S_OK)
      return nullptr;
    IOleInPlaceObject* inplace = query<IOleInPlaceObject>(reinterpret_cast<IUnknown*>(object_), IID_IOleInPlaceObject);
    HWND window = nullptr;
    if (inplace) inplace->lpVtbl->GetWindow(inplace, &window);
    unref(inplace);
    return window;
  }
  // The object closed and released, the library freed.
  void end() {
    if (object_) {
      object_->lpVtbl->Close(object_, OLECLOSE_NOSAVE);
      object_->lpVtbl->SetClientSite(object_, nullptr);
    }
    unref(object_);
    object_ = nullptr;
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
  }
  ~Load() { end(); }

 private:
  HMODULE module_ = nullptr;
  IOleObject* object_ = nullptr;
};

class ServerWindowClasses : public ::testing::TestWithParam<Server> {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  void TearDown() override { OleUninitialize(); }
};

TEST_P(ServerWindowClasses, AReloadedServerPaintsThroughItsOwnWindowClass) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string source = GetParam().library;
  const std::string name = source.substr(source.rfind('/') + 1);
  const std::string copy = dir + "/reload_" + name;
  ASSERT_NO_FATAL_FAILURE(copy_file(source, copy));

  std::string class_name;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("load " + std::to_string(round + 1));
    kvtest::Container* container = new kvtest::Container;
    ASSERT_NO_FATAL_FAILURE(kvtest::make_windows(container));
    Load load(copy, GetParam().clsid);
    ASSERT_NE(load.module(), nullptr);
    ASSERT_NE(load.object(), nullptr);
    HWND window = load.activate(container);
    ASSERT_NE(window, nullptr);

    // The window's class is the module's own and runs the window's procedure.
    char got[64] = {};
    ASSERT_GT(GetClassNameA(window, got, sizeof got), 0);
    if (round == 1) {
      EXPECT_EQ(class_name, got);
    }
    class_name = got;
    EXPECT_EQ((HMODULE)GetClassLongA(window, GCL_HMODULE), load.module());
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(load.module(), got, &wc));
    EXPECT_EQ(wc.hInstance, load.module());
    EXPECT_EQ((LONG_PTR)wc.lpfnWndProc, GetWindowLongA(window, GWL_WNDPROC));
    Dl_info where{};
    ASSERT_TRUE(dladdr((void*)wc.lpfnWndProc, &where));
    EXPECT_EQ(std::string(where.dli_fname).substr(std::string(where.dli_fname).rfind('/') + 1), "reload_" + name);

    // Its paint runs (the first load's procedure is gone by the second).
    UpdateWindow(window);
    kvtest::pump();
    HDC dc = GetDC(window);
    const COLORREF corner = GetPixel(dc, 2, 2);
    ReleaseDC(window, dc);
    EXPECT_NE(corner, CLR_INVALID);

    const HMODULE module = load.module();
    load.end();
    container->release();
    // Unloaded, and no class of that name is left for the freed module.
    void* still = dlopen(copy.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "the copy stayed loaded";
    if (still) dlclose(still);
    if (GetClassInfoA(module, class_name.c_str(), &wc)) {
      EXPECT_NE(wc.hInstance, module);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothServers, ServerWindowClasses,
                         ::testing::Values(Server{KVTESTCTL_LIBRARY, KVTESTCTL_CLSID_INIT},
                                           Server{KVTESTDOC_LIBRARY, KVTESTDOC_CLSID_INIT}),
                         [](const ::testing::TestParamInfo<Server>& info) {
                           return std::string(info.index == 0 ? "kvtestctl" : "kvtestdoc");
                         });

}  // namespace
