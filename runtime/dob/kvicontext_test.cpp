// The context object: its provider held with a reference and handed out.
#include "dob/api/kvi.h"

#include <gtest/gtest.h>

namespace {

// A counted provider: the three common operations over a count.
struct Provider {
  // Kept first so that a Provider can be used wherever a counted interface pointer is expected.
  const KVIUnknownOps* ops;
  uint32_t count;
};
int32_t KVAPI provider_query(KVIUnknown*, const KVIID*, void**) { return KVRESULT_FAIL; }
uint32_t KVAPI provider_add_ref(KVIUnknown* i) { return ++reinterpret_cast<Provider*>(i)->count; }
// Frees nothing at zero, because the test's provider lives on the stack.
uint32_t KVAPI provider_release(KVIUnknown* i) { return --reinterpret_cast<Provider*>(i)->count; }
const KVIUnknownOps kProviderOps = {provider_query, provider_add_ref, provider_release};

// Follows the provider's count through the context's life: 1 at the start, 2 once wrapped, 3 while
// the caller holds it, and 1 again at the end.
TEST(KVIContextTest, TheProviderIsHeldAndHandedOutWithAReference) {
  Provider provider{&kProviderOps, 1};
  KVIContextProvider* face = nullptr;
  ASSERT_EQ(0, CreateKVIContextRuntime(&provider, &face));
  EXPECT_EQ(2u, provider.count);
  void* out = nullptr;
  EXPECT_EQ(0, face->ops->GetProvider(face, &out));
  EXPECT_EQ((void*)&provider, out);
  EXPECT_EQ(3u, provider.count) << "the caller's reference";
  kvi_release(out);
  EXPECT_EQ(KVRESULT_FAIL, face->ops->GetProvider(face, nullptr));
  KVIContext* context = nullptr;
  ASSERT_EQ(0, kvi_query(face, &IID_KVIContext, (void**)&context));
  void* wrong = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, kvi_query(context, &IID_KVISession, &wrong));
  EXPECT_EQ(nullptr, wrong);
  // Both faces share one count, so it goes from 2 to 1 here and to 0 with the release of the other
  // face.
  EXPECT_EQ(1u, kvi_release(context));
  EXPECT_EQ(0u, kvi_release(face));
  EXPECT_EQ(1u, provider.count) << "the context gave its reference back";
  // Without a provider the context answers null.
  ASSERT_EQ(0, CreateKVIContextRuntime(nullptr, &face));
  // Set to something non-null first, so the check below shows that the call really wrote null.
  out = &out;
  EXPECT_EQ(0, face->ops->GetProvider(face, &out));
  EXPECT_EQ(nullptr, out);
  kvi_release(face);
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIContextRuntime(&provider, nullptr));
}

}  // namespace
