/*
 * Tests the desktop side of an application: how SDL events become activation and key signals, how
 * the command line reaches invoke listeners, and which addresses are handed to an external opener
 * program. The application tests need no window, since they push SDL events through a signal that
 * the application was given when constructed. The browser tests start a small script in place of a
 * real browser and read back what it received.
 */
#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/extensions/SdlApplication.h"
#include "runtime/extensions/SystemBrowser.h"

namespace {

namespace fs = std::filesystem;

class SdlApplicationTest : public ::testing::Test {
public:
    void send(const SDL_Event& e) { events.dispatch(&e); }
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        send(e);
    }
    // The key code the application reports for a key, or 0 when it reports none.
    unsigned key(SDL_Keycode sym, Uint8 repeat = 0) {
        unsigned got = 0;
        // The listener refers to the local result, so it has to be removed before this function
        // returns. Otherwise the next key event would write to a dead variable.
        auto slot = app.keyDown.add([&](rt::KeyboardEvent& k) { got = k.keyCode; });
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        send(e);
        app.keyDown.remove(slot);
        return got;
    }

    // The application is built from this signal, so it must be declared first. It is then also
    // destroyed last.
    rt::Signal<const void*> events;
    int quits = 0;
    rt::SdlApplication app{events, nullptr, {"cobblewick://open?ref=x", "--debug"}, [this] { ++quits; }};
};

TEST_F(SdlApplicationTest, WindowEventsAreActivation) {
    std::string seen;
    app.activate.add([&] { seen += "A"; });
    app.deactivate.add([&] { seen += "D"; });
    for (Uint8 what : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_LOST,
                       SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MOVED})
        window(what);
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    send(background);
    // Minimized, restored, focus lost and focus gained give DADA. Moving the window adds nothing,
    // and going to the background gives the last D.
    EXPECT_EQ(seen, "DADAD");
}

TEST_F(SdlApplicationTest, EscapeIsTheBackKeyAndRepeatsDoNotCount) {
    EXPECT_EQ(key(SDLK_ESCAPE), rt::Application::KEY_BACK);
    EXPECT_EQ(key(SDLK_AC_BACK), rt::Application::KEY_BACK);
    EXPECT_EQ(key(SDLK_ESCAPE, 1), 0u);
    EXPECT_EQ(key(SDLK_a), static_cast<unsigned>(SDLK_a));
}

TEST_F(SdlApplicationTest, TheCommandLineIsTheLaunchAndExitEndsTheLoop) {
    std::vector<std::string> got;
    // The launch has already happened, so the listener is called with the stored arguments while
    // it is being added.
    app.addInvokeListener([&](const std::vector<std::string>& args) { got = args; });
    EXPECT_EQ(got, (std::vector<std::string>{"cobblewick://open?ref=x", "--debug"}));
    app.exit();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(app.navigateToURL("file:///etc/passwd"));
}

TEST(SystemBrowserTest, OnlyWebAddressesAreOpened) {
    const struct {
        const char* url;
        bool web;
    } cases[] = {{"https://example.com/a?b=c", true}, {"HTTP://example.com", true}, {"http://", false},
                 {"https:", false},  {"file:///etc/passwd", false},      {"javascript:alert(1)", false},
                 {"market://details?id=x", false}, {"-d http://example.com", false}, {"", false}};
    // No program exists at this path, so no row can start a browser.
    rt::SystemBrowser browser("/nonexistent/opener");
    for (const auto& c : cases) {
        EXPECT_EQ(rt::SystemBrowser::isWebAddress(c.url), c.web) << c.url;
        // The message below is for refused addresses, so valid ones stop here.
        if (c.web) continue;
        std::string why;
        EXPECT_EQ(browser.open(c.url, &why), -1) << c.url;
        EXPECT_EQ(why, "not an http or https address");
    }
    std::string why;
    EXPECT_EQ(browser.open("https://example.com", &why), -1);
    // A valid address gets past the check and fails later, at starting the opener, so the message
    // names the program instead.
    EXPECT_NE(why.find("/nonexistent/opener"), std::string::npos);
}

// The opener gets the address as its one argument, never read by a shell.
TEST(SystemBrowserTest, TheAddressIsOneArgument) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("cw-browser-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path opener = dir / "opener";
    // Writes the number of arguments and then each argument on a line of its own, to a file named
    // after the script.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.out\"\n";
    fs::permissions(opener, fs::perms::owner_all);

    // A shell would split this at the space and the semicolon and expand the $(id). It has no line
    // break, so one getline below reads it whole.
    const std::string url = "https://example.com/?q=a b;touch " + (dir / "pwned").string() + "&x=$(id)'\"";
    rt::SystemBrowser browser(opener.string());
    const pid_t pid = browser.open(url);
    ASSERT_GT(pid, 0);
    int status = 0;
    // open() returns without waiting for the opener. The output is complete only once that process
    // has ended.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::ifstream in(opener.string() + ".out");
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    fs::remove_all(dir);
}

}  // namespace
