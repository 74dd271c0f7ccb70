// The registry's asset helper on the virtual loop, with a main atlas of the pictures the
// engine's widgets ask for and social-network pictures that a test delivers by hand.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/loading/AssetFolder.h"
#include "lib/loading/BitmapData.h"
#include "lib/multiplatform/facebook/FacebookAPI.h"
#include "lib/promise/Deferred.h"
#include "lib/ui/ButtonFixture.h"
#include "runtime/fs/Files.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace widgettest {

// Records each uri asked for and hands out a pending load.
class ScriptedFolder : public lib::AssetFolder {
public:
    std::map<std::string, std::vector<lib::Deferred>> loads;
    lib::Promise load(const std::string& uri, const Ext&) override {
        loads[uri].emplace_back();
        return loads[uri].back().promise();
    }
    // The pending loads whose uri holds the text.
    std::vector<lib::Deferred*> matching(const std::string& text) {
        std::vector<lib::Deferred*> out;
        for (auto& [uri, pending] : loads)
            if (uri.find(text) != std::string::npos)
                for (auto& d : pending) out.push_back(&d);
        return out;
    }
};

class ScriptedFacebook : public lib::FacebookAPI {
public:
    std::shared_ptr<ScriptedFolder> pictures = std::make_shared<ScriptedFolder>();

protected:
    std::shared_ptr<lib::AssetFolder> createPictureFolder() override { return pictures; }
};

// An opaque w by h picture.
inline rt::Value bitmap(int w, int h) {
    return rt::Value(std::make_shared<lib::BitmapData>(w, h, rt::Bytes(static_cast<std::size_t>(w) * h * 4, 255)));
}

struct WidgetFixture : uitest::StageFixture {
    std::filesystem::path storage = std::filesystem::temp_directory_path() /
                                    ("cw-widgets-" + std::to_string(::getpid()));
    std::shared_ptr<tesselgrove::AssetHelper> helper;
    std::shared_ptr<ScriptedFacebook> facebook = std::make_shared<ScriptedFacebook>();

    void SetUp() override {
        std::filesystem::create_directories(storage);
        rt::Files::setStorageRoot(storage.string());
        helper = std::make_shared<tesselgrove::AssetHelper>("assets/");
        auto folder = std::make_shared<ScriptedFolder>();
        helper->folder = folder;
        helper->loadAtlas("main");
        // The default avatar is 100 wide.
        folder->loads["main.png"][0].resolve(bitmap(180, 100));
        folder->loads["main.xml"][0].resolve(rt::Value(R"(<TextureAtlas imagePath="main.png">
  <SubTexture name="facebook_avatar_default" x="0" y="0" width="100" height="100"/>
  <SubTexture name="check_unchecked" x="100" y="0" width="40" height="40"/>
  <SubTexture name="check_checked" x="140" y="0" width="40" height="40"/>
</TextureAtlas>)"));
        loop.runUntilIdle();
        ASSERT_NE(helper->getAltasTexture("main", "facebook_avatar_default"), nullptr);
        helper->fbHelper.facebook = facebook;
        tesselgrove::TQ::assetHelper = helper;
    }
    void TearDown() override {
        // A pending picture keeps its service alive; end every one.
        for (auto* pending : facebook->pictures->matching("")) pending->reject(rt::Value("cancelled"));
        loop.runAll();
        std::filesystem::remove_all(storage);
    }
};

}  // namespace widgettest
