// The component base: an owner destroys what it owns.
#include <gtest/gtest.h>

#include "dizevar/component.h"
#include "dizevar/zem_dizevar.h"

using namespace dizevar;

namespace {

// Logs its own name when destroyed, so a test can read the order of teardown from the log.
struct Probe : TComponent {
    Probe(TComponent* owner, std::vector<std::string>& log, std::string name) : TComponent(owner), log_(log) {
        SetName(std::move(name));
    }
    // A derived destructor runs before TComponent's own, so "second" is logged before the
    // grandchild it owns.
    ~Probe() override { log_.push_back(Name()); }
    std::vector<std::string>& log_;
};

TEST(Component, AnOwnerDestroysWhatItOwnsNewestFirstAfterItsOwnTeardown) {
    std::vector<std::string> log;
    {
        TComponent owner(nullptr);
        new Probe(&owner, log, "first");
        auto* second = new Probe(&owner, log, "second");
        new Probe(second, log, "grandchild");
        // Counts only direct children: the grandchild belongs to second, so the count is 2.
        EXPECT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(second->Owner(), &owner);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"second", "grandchild", "first"}));
}

TEST(Component, AComponentDestroyedEarlyLeavesItsOwner) {
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* store = new TZemDIZEvar(&owner);
    new Probe(&owner, log, "kept");
    // Deleting a component leaves its owner's list, so only "kept" remains, at index 0.
    delete store;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Component(0)->Name(), "kept");
}

}  // namespace
