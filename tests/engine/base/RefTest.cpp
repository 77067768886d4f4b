/*
 * Checks object counting and assertion logging: the Ref tests take the live count first and
 * compare against it, so objects left over from elsewhere do not matter, and the log test captures
 * its lines through a temporary sink.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace {

struct Probe : eng::Ref {
    bool init() { return true; }
};
struct Refuser : eng::Ref {
    bool init() { return false; }
};

TEST(Ref, AutoreleasedObjectLivesUntilDrain) {
    size_t before = eng::Ref::liveCountOf<Probe>();
    Probe* p = eng::createAndInit<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(eng::Ref::liveCountOf<Probe>(), before + 1);
    // This extra reference keeps p alive through drain(), which gives up the pool's one. The count
    // of 1 afterwards is the test's own, and release() ends it.
    p->retain();
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(p->getReferenceCount(), 1);
    p->release();
    EXPECT_EQ(eng::Ref::liveCountOf<Probe>(), before);
}

TEST(Ref, FailedInitGivesNoObject) {
    size_t before = eng::Ref::liveObjectCount();
    EXPECT_EQ(eng::createAndInit<Refuser>(), nullptr);
    EXPECT_EQ(eng::Ref::liveObjectCount(), before);
}

TEST(Log, AssertFailedWritesTheMessageThenTheLocation) {
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& s) { lines.push_back(s); });
    bool ok = ASSERT_LOG(1 + 1 == 3, "container must not be nil!");
    eng::resetLogSink();
    EXPECT_FALSE(ok);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Assert failed: container must not be nil!");
    EXPECT_EQ(lines[1].rfind("  at ", 0), 0u);
}

}  // namespace
