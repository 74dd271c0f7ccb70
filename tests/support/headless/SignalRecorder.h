// Records every signal of a game, its board and its gems as text lines "<ms> <signal> <payload>",
// with the virtual loop's time, so tests can compare whole sequences (and golden files).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "tesselgrove/model/Grid.h"

namespace tesselgrove {
class Game;
class Gem;
class GridCell;
}  // namespace tesselgrove

namespace headless {

class SignalRecorder {
public:
    explicit SignalRecorder(const std::shared_ptr<tesselgrove::Game>& game);
    ~SignalRecorder();
    SignalRecorder(const SignalRecorder&) = delete;
    SignalRecorder& operator=(const SignalRecorder&) = delete;

    // An entry of the caller's own (the game runner's events).
    void note(const std::string& what);
    const std::vector<std::string>& lines() const { return _lines; }
    // Every line, each ending with a newline.
    std::string text() const;
    // The second field of every line.
    std::vector<std::string> names() const;
    // The lines of one signal.
    std::vector<std::string> linesOf(const std::string& name) const;
    void clear() { _lines.clear(); }

    // "red@3,4", "red+col@3,4".
    static std::string describe(const tesselgrove::Gem& gem);
    static std::string describe(const tesselgrove::Grid::GemList& gems);
    static std::string describe(const tesselgrove::Grid::CellList& cells);

private:
    void record(const std::string& name, const std::string& payload = "");
    // The loop's time as lines give it, formatted again only when it moved.
    const std::string& now();
    void watch(const std::shared_ptr<tesselgrove::Gem>& gem);

    std::vector<std::string> _lines;
    std::vector<std::function<void()>> _unsubscribe;
    std::unordered_set<const tesselgrove::Gem*> _watched;
    double _now = 0;
    std::string _nowText;
};

}  // namespace headless
