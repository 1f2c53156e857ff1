/*
 * Checks three small helpers: a sparse list that keeps a limited number of chunks, ad offers that
 * do nothing, and the links opened for the store and the social page. The links are caught by
 * replacing the shared opener's function, so no page is opened.
 */
#include "data/RuChunkList.h"

#include <gtest/gtest.h>

#include "data/AdOffers.h"
#include "data/Globals.h"
#include "data/StaticInterop.h"
#include "support/GameTest.h"

namespace bly {
namespace {

TEST(RuChunkList, ReusesTheLeastRecentlyUsedChunk) {
    // Two chunks of ten slots: 5 and 6 share one, 15 needs the second, and 25 needs a third, which
    // pushes out the chunk used longest ago.
    RuChunkList<int> list(2, 10);
    list.Set(5, 1);
    list.Set(6, 2);
    list.Set(15, 3);
    list.Set(25, 4);  // drops the chunk of 5
    EXPECT_EQ(list.Get(5), 0);
    // 6 is lost together with 5 because whole chunks are dropped; a missing or negative index
    // reads as 0.
    EXPECT_EQ(list.Get(6), 0);
    EXPECT_EQ(list.Get(15), 3);
    EXPECT_EQ(list.Get(-1), 0);

    RuChunkList<int> read(2, 10);
    read.Set(5, 1);
    read.Set(15, 3);
    EXPECT_EQ(read.Get(5), 1);  // now the chunk of 15 is the oldest
    read.Set(25, 4);
    EXPECT_EQ(read.Get(5), 1);
    EXPECT_EQ(read.Get(15), 0);
    EXPECT_EQ(read.ChunkCount(), 2u);
}

TEST(RuChunkList, FindsTheEndsOfARun) {
    RuChunkList<int> list(4, 4);
    // The run fills two chunks of four, so the search from 3 has to cross a chunk border. Storing
    // i + 1 keeps every value apart from the 0 that marks an empty slot.
    for (int i = 0; i <= 7; ++i) list.Set(i, i + 1);
    EXPECT_EQ(list.GetMaxIndex(3), 7);
    EXPECT_EQ(list.GetMinIndex(3), 0);
}

TEST(AdOffers, IsInert) {
    AdOffers offers;
    bool called = false;
    offers.ShowVideo([&](const int&) { called = true; }, [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_FALSE(offers.IsVideoReady());
    EXPECT_EQ(offers.GetProviderId(), "adxp");
    EXPECT_FALSE(offers.IsInitialized());
}

using StaticInteropTest = GameTest;

TEST_F(StaticInteropTest, OpensTheRightPages) {
    std::vector<std::string> opened;
    Shared<UrlOpener>().Open = [&](const std::string& url) { opened.push_back(url); };
    StaticInterop::CallShowDetailStorePage();
    Globals::Instance().GooglePlay = false;
    StaticInterop::CallShowDetailStorePage();
    StaticInterop::CallOpenFacebookProfile();
    // The app link is used only if the package is in this list; the call before it fell back to
    // the web link.
    Shared<UrlOpener>().InstalledPackages = {"other", StaticInterop::SocialAppPackage};
    StaticInterop::CallOpenFacebookProfile();
    const std::string package = Globals::Instance().PackageId;
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=" + package, "amzn://apps/android?p=" + package,
                                                StaticInterop::SocialWebLink, StaticInterop::SocialAppLink}));
}

}  // namespace
}  // namespace bly
