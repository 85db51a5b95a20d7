// Where the Linux program keeps its files, from the environment, and the compositor's
// selection name.
#include "linux/paths.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "linux/compositor_name.h"

namespace veltrane {
namespace {

TEST(LinuxPaths, FromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> environment;
        const char* data;     // expected data folder; null when the paths fail
        const char* runtime;  // expected runtime folder
        const char* error;    // expected error text when data is null
    };
    const Case cases[] = {
        {{{"HOME", "/home/p"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         "/home/p/.local/share/veltrane", "/run/user/1000/veltrane", nullptr},
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/data"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         "/data/veltrane", "/run/user/1000/veltrane", nullptr},
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", ""}, {"XDG_RUNTIME_DIR", "/r"}},
         "/home/p/.local/share/veltrane", "/r/veltrane", nullptr},
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "relative/data"}, {"XDG_RUNTIME_DIR", "/r"}},
         "/home/p/.local/share/veltrane", "/r/veltrane", nullptr},
        {{{"XDG_DATA_HOME", "/data"}, {"XDG_RUNTIME_DIR", "/r"}}, "/data/veltrane", "/r/veltrane", nullptr},
        {{{"XDG_RUNTIME_DIR", "/r"}}, nullptr, nullptr, "Не задана переменная HOME: негде хранить профили."},
        {{{"HOME", "relative"}, {"XDG_RUNTIME_DIR", "/r"}}, nullptr, nullptr,
         "Не задана переменная HOME: негде хранить профили."},
        // Without XDG_RUNTIME_DIR (su, sudo -u): a folder under the cache.
        {{{"HOME", "/home/p"}}, "/home/p/.local/share/veltrane", "/home/p/.cache/veltrane/runtime", nullptr},
        {{{"HOME", "/home/p"}, {"XDG_RUNTIME_DIR", "run"}}, "/home/p/.local/share/veltrane",
         "/home/p/.cache/veltrane/runtime", nullptr},
        {{{"HOME", "/home/p"}, {"XDG_CACHE_HOME", "/c"}}, "/home/p/.local/share/veltrane", "/c/veltrane/runtime",
         nullptr},
        {{{"HOME", "/home/p"}, {"XDG_CACHE_HOME", "c"}}, "/home/p/.local/share/veltrane",
         "/home/p/.cache/veltrane/runtime", nullptr},
        {{{"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/c"}}, "/data/veltrane", "/c/veltrane/runtime", nullptr},
        {{{"XDG_DATA_HOME", "/data"}}, nullptr, nullptr,
         "Не заданы переменные XDG_RUNTIME_DIR и HOME (или пути в них не абсолютные): негде открыть канал для второго "
         "запуска."},
        {{{"XDG_DATA_HOME", "/data"}, {"XDG_RUNTIME_DIR", "run"}, {"HOME", "home"}}, nullptr, nullptr,
         "Не заданы переменные XDG_RUNTIME_DIR и HOME (или пути в них не абсолютные): негде открыть канал для второго "
         "запуска."},
    };
    for (const Case& c : cases) {
        const Result<LinuxPaths> paths = linuxPaths([&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        if (!c.data) {
            ASSERT_FALSE(paths) << c.error;
            EXPECT_EQ(paths.error->text, c.error);
            continue;
        }
        ASSERT_TRUE(paths) << paths.error->text;
        EXPECT_EQ(paths.value.data, c.data);
        EXPECT_EQ(paths.value.state, std::string(c.data) + "/profiles.json");
        EXPECT_EQ(paths.value.settings, std::string(c.data) + "/settings.json");
        EXPECT_EQ(paths.value.runtime, c.runtime);
        EXPECT_EQ(paths.value.runtimeFallback, std::string(c.runtime).find("/veltrane/runtime") != std::string::npos);
        EXPECT_EQ(paths.value.socket, std::string(c.runtime) + "/instance.sock");
        EXPECT_EQ(paths.value.lock, std::string(c.runtime) + "/instance.lock");
        EXPECT_EQ(paths.value.forward, std::string(c.runtime) + "/editor.html");
    }
}

// The home, where a snap browser's own folder is: only an absolute HOME counts.
TEST(LinuxPaths, TheHome) {
    const struct {
        const char* home;  // null: unset
        const char* expected;
    } cases[] = {{"/home/p", "/home/p"}, {"home/p", ""}, {"", ""}, {nullptr, ""}};
    for (const auto& c : cases) {
        const Result<LinuxPaths> paths = linuxPaths([&](const char* name) -> const char* {
            if (std::string(name) == "HOME") return c.home;
            return std::string(name) == "XDG_DATA_HOME" || std::string(name) == "XDG_RUNTIME_DIR" ? "/d" : nullptr;
        });
        ASSERT_TRUE(paths) << paths.error->text;
        EXPECT_EQ(paths.value.home, c.expected) << (c.home ? c.home : "(unset)");
    }
}

TEST(Compositor, SelectionOfEachScreen) {
    EXPECT_EQ(compositorSelection(0), "_NET_WM_CM_S0");
    EXPECT_EQ(compositorSelection(1), "_NET_WM_CM_S1");
    EXPECT_EQ(compositorSelection(12), "_NET_WM_CM_S12");
}

}  // namespace
}  // namespace veltrane
