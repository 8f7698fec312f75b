// Whole page handlers through a running proxy: the browser's request and
// the web server's answer go in, and every byte the browser gets back is
// compared with a golden file, for each form of page, with the engine
// calling back inside StartTranslation and from a thread of its own.
// QN_UPDATE_GOLDEN=1 writes the golden files instead.

#include "webproxy/markup/pageformstesting.h"

#include "webproxy/server/proxyserver.h"
#include "webproxy/server/recentfetches.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

struct Form {
    const char* name;
    const char* command; // empty: a page fetched through the proxy without a command
};

const Form kForms[] = {{"translated", "TranslatePage|"},
                       {"both", "TranslatePageInterlinear|"},
                       {"headings", "TranslatePageHAndA|"},
                       {"untranslated", "UnTranslated|"},
                       {"passthrough", ""}};

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// Ports named, and long runs of one byte written as "[[N x c]]", so that the
// files stay readable.
std::string normalized(std::string answer, int originPort, int proxyPort) {
    replaceAll(answer, "127.0.0.1:" + std::to_string(originPort), "127.0.0.1:ORIGIN");
    replaceAll(answer, "127.0.0.1:" + std::to_string(proxyPort), "127.0.0.1:PROXY");
    // The proxy's names for the pages carry the origin's port too.
    replaceAll(answer, "---3a" + std::to_string(originPort), "---3aORIGIN");
    replaceAll(answer, ".localhost:" + std::to_string(proxyPort), ".localhost:PROXY");
    answer =
        std::regex_replace(answer, std::regex("\\.x[0-9a-f]{24}\\.localhost"), ".xCHECK.localhost");
    std::string out;
    for (size_t at = 0; at < answer.size();) {
        size_t end = answer.find_first_not_of(answer[at], at);
        if (end == std::string::npos)
            end = answer.size();
        if (end - at >= 256)
            out += "[[" + std::to_string(end - at) + " x " + answer[at] + "]]";
        else
            out.append(answer, at, end - at);
        at = end;
    }
    return out;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PageFormsTest : public testing::Test {
protected:
    void SetUp() override { RecentFetches::Instance().Clear(); }

    std::string requestFor(const FormsPage& page, const Form& form) {
        const std::string origin = "127.0.0.1:" + std::to_string(this->origin.port());
        const std::string agent = "User-Agent: Mozilla/5.0 (X11; Linux x86_64) test\r\n\r\n";
        if (!*form.command)
            return "GET http://" + origin + "/" + page.name + " HTTP/1.1\r\nHost: " + origin +
                   "\r\n" + agent;
        // As a browser asks for a page in a form, under its name.
        const std::string url =
            InForm(proxy.Port(), page.engineField + form.command, origin + "/" + page.name);
        const std::string name = url.substr(7, url.find('/', 7) - 7);
        return "GET " + url.substr(7 + name.size()) + " HTTP/1.1\r\nHost: " + name + "\r\n" + agent;
    }

    StandInForPages engine;
    std::vector<FormsPage> pages = MakeFormsCorpus();
    TestOrigin origin{ServeFormsPages(pages)};
    ProxyServer proxy{0};
};

TEST_F(PageFormsTest, EveryFormOfEveryPageIsWrittenAsItsGoldenFile) {
    const std::filesystem::path goldens = PAGEFORMS_GOLDEN_DIR;
    const bool update = std::getenv("QN_UPDATE_GOLDEN") != nullptr;
    for (const char* profile : {"", "synchronous"}) {
        ScopedStandInProfile callbacks(profile);
        for (const FormsPage& page : pages) {
            for (const Form& form : kForms) {
                std::string name = page.name;
                replaceAll(name, "/", "_");
                const std::filesystem::path golden = goldens / (name + "." + form.name);
                const std::string answer =
                    normalized(RawProxyAnswer(proxy.Port(), requestFor(page, form)), origin.port(),
                               proxy.Port());
                if (update) {
                    std::ofstream(golden, std::ios::binary) << answer;
                    continue;
                }
                EXPECT_EQ(answer, readFile(golden))
                    << golden << (*profile ? " (engine calls back at once)" : "");
                // Both kinds of engine call back the same way; fetches are not shared.
                RecentFetches::Instance().Clear();
            }
        }
    }
}

} // namespace
