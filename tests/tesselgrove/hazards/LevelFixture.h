// A headless level built from a whole level record: a drawn board with extra gem fields, or a level
// of the pack's sources.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/utils/MathPseudoRandom.h"
#include "support/headless/RunnerFixture.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace headless {

// Members set on the gem record of a cell (a record is added when the cell has none).
struct GemFields {
    std::int32_t x, y;
    rt::Value fields;
};

class LevelFixture : public RunnerFixture {
protected:
    static rt::Value withGems(const TestBoard& board, const std::vector<GemFields>& gems) {
        rt::Value record = levelRecord(board);
        rt::Value list = record.get("gems");
        for (const auto& g : gems) {
            rt::Value target;
            for (const auto& gem : list.asArray())
                if (gem.get("gridX").asNumber() == g.x && gem.get("gridY").asNumber() == g.y) target = gem;
            if (!target.isObject()) {
                target = rt::Value::object({{"gridX", g.x}, {"gridY", g.y}});
                list.push(target);
            }
            for (const auto& [key, v] : g.fields.asObject()) target.set(key, v);
        }
        return record;
    }

    // A source of the pack by its path under content/levels ("levels_1/02-flames.json").
    static rt::Value levelFile(const std::string& name) {
        const std::string path = std::string(LEVELS_SOURCE_DIR) + "/" + name;
        std::ifstream in(path);
        if (!in) throw std::runtime_error(path + ": cannot be read");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto record = rt::Value::parseJSON(text.str(), &error);
        if (!record) throw std::runtime_error(path + ": " + error);
        return *record;
    }

    void buildRecord(const rt::Value& record, std::uint32_t seed = 0,
                     std::shared_ptr<tesselgrove::BoosterSet> boosters = nullptr) {
        auto level = std::make_shared<tesselgrove::Level>(7);
        auto err = level->levelData->read(record, 7);
        ASSERT_EQ(err, nullptr) << err->toString();
        game = std::make_shared<cobblewick::GameCB>(level, std::move(boosters), nullptr,
                                                    std::make_shared<lib::MathPseudoRandom>(seed));
        game->ENABLE_4_SQUARE = true;
        runner = HeadlessGameRunner::create(game);
        recorder = std::make_unique<SignalRecorder>(game);
        runner->note = [r = recorder.get()](const std::string& s) { r->note(s); };
    }

    tesselgrove::Gem& gemAt(std::int32_t x, std::int32_t y) const {
        auto gem = grid().getGem(x, y);
        if (!gem) throw std::logic_error("no gem at " + std::to_string(x) + "," + std::to_string(y));
        return *gem;
    }
};

}  // namespace headless
