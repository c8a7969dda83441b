/*
 * Tests the global resource registry: each XResource joins gResources when constructed and leaves
 * it when destroyed. loadAll and unloadAll call Load or Unload on each registered resource in
 * construction order, while unloadVolatile and loadVolatile touch only those whose IsVolatile
 * returns true. Probe records every call in the shared calls vector, so the tests can check order
 * and which resources were reached.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/Resource.h"

namespace {

// Shared by all probes; tests that check it clear it first, since it persists between tests.
std::vector<std::string> calls;

class Probe : public XResource {
public:
    Probe(std::string name, bool isVolatile = false) : name_(std::move(name)), volatile_(isVolatile) {}
    void Load() override { calls.push_back("load " + name_); }
    void Unload() override { calls.push_back("unload " + name_); }
    bool IsVolatile() override { return volatile_; }

private:
    std::string name_;
    bool volatile_;
};

TEST(ResourceRegistry, WalksInConstructionOrderAndForgetsTheDestroyed) {
    calls.clear();
    int before = gResources().count();
    {
        Probe a("a"), b("b", true);
        auto c = std::make_unique<Probe>("c", true);
        EXPECT_EQ(gResources().count(), before + 3);
        gResources().loadAll();
        c.reset();
        gResources().unloadAll();
        gResources().unloadVolatile();
        gResources().loadVolatile();
    }
    EXPECT_EQ(gResources().count(), before);
    // Traced: loadAll loads a, b and c; c is gone before unloadAll, which reaches only a and b;
    // the volatile pair then reaches only b.
    std::vector<std::string> expected = {"load a", "load b", "load c", "unload a", "unload b", "unload b", "load b"};
    EXPECT_EQ(calls, expected);
}

TEST(ResourceRegistry, EveryEntryOfADestroyedResourceGoes) {
    int before = gResources().count();
    {
        Probe a("a");
        // The same pointer added again makes a second entry, and destruction removes both.
        gResources().add(&a);  // listed twice
        EXPECT_EQ(gResources().count(), before + 2);
    }
    EXPECT_EQ(gResources().count(), before);
}

// A resource that destroys another while loading does not break the walk.
class Killer : public XResource {
public:
    explicit Killer(std::unique_ptr<Probe>& victim) : victim_(victim) {}
    void Load() override { victim_.reset(); }
    void Unload() override {}

private:
    std::unique_ptr<Probe>& victim_;
};

TEST(ResourceRegistry, ResourcesDestroyedDuringAWalkAreSkipped) {
    calls.clear();
    std::unique_ptr<Probe> victim;
    // killer is constructed first, so the walk reaches it before victim; its Load destroys victim,
    // the walk skips it and nothing is recorded.
    Killer killer(victim);
    victim = std::make_unique<Probe>("victim");
    gResources().loadAll();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
