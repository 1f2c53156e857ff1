/*
 * Shows how settings are put together from two files of the same name: the built-in one among the
 * assets and an optional one in the data folder. Settings reads both from the shared store as it
 * is constructed, so the folders must be installed and the files written before that line.
 */
#include "platform/core/Settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Shared.h"

namespace bly {
namespace {

TEST(Settings, DataFolderOverridesAssetsKeyByKey) {
    test::TempFolder assets, data;
    // Comes after the temporary folders, so it is destroyed first and closes its data folder
    // before the directories are removed.
    SharedStore store;
    SharedStore::Install(std::make_unique<AssetFolder>(assets.Path()));
    DataFolder& folder = SharedStore::Install(std::make_unique<DataFolder>(data.Path()));
    std::ofstream(assets.Path() / "settings.json")
        << R"({"requestSalt": "pepper", "privacyUrl": "", "traffic": true, "cells": 9, "scale": 1.5})";
    ASSERT_TRUE(folder.Write("settings.json", R"({"privacyUrl": "https://example.org", "cells": 4})"));

    Log::Capture capture;
    // The merge goes by key: "cells" is 9 in the assets and 4 in the data folder, so 4 wins, while
    // "traffic" stands only in the assets and stays.
    const Settings settings;
    EXPECT_EQ(capture.Errors.size(), 1u);  // "scale" is no setting's type.
    EXPECT_EQ(settings.GetString("requestSalt"), "pepper");
    EXPECT_EQ(settings.GetString("privacyUrl"), "https://example.org");
    EXPECT_EQ(settings.GetInt("cells"), 4);
    EXPECT_TRUE(settings.GetBool("traffic"));
    // A value of another type answers the fallback, just as a missing key does.
    EXPECT_EQ(settings.GetInt("requestSalt", 7), 7);
    EXPECT_EQ(settings.GetString("missing", "none"), "none");
}

TEST(Settings, BrokenOverrideKeepsTheBuiltInValues) {
    test::TempFolder assets, data;
    SharedStore store;
    SharedStore::Install(std::make_unique<AssetFolder>(assets.Path()));
    DataFolder& folder = SharedStore::Install(std::make_unique<DataFolder>(data.Path()));
    std::ofstream(assets.Path() / "settings.json") << R"({"cells": 9})";
    // Cut off after the colon, so the whole override is dropped with one error and the built-in 9
    // remains.
    ASSERT_TRUE(folder.Write("settings.json", "{\"cells\": "));
    Log::Capture capture;
    const Settings settings;
    EXPECT_EQ(capture.Errors.size(), 1u);
    EXPECT_EQ(settings.GetInt("cells"), 9);
}

}  // namespace
}  // namespace bly
