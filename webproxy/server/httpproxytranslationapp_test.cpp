// The web translator's COM object in this process: counted starts and
// stops, the port, the icon and the page cache.

#include "webproxy/server/httpproxytranslationapp.h"

#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/proxytesting.h"
#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Gives each test its own app object instead of the shared Instance(), so counts and ports do not
// carry over from one test to the next.
class AppTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static because QCoreApplication keeps referring to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "webproxy_app_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // Removes what an earlier test stored, so the icon preference is back at its default of 1.
        HTTPProxyMainPrefFile().DeleteValue("ProxyPrefs_TaskBarIcon");
        app = std::make_unique<HTTPProxyTranslationApp>();
        // The system chooses a port, so a start does not depend on a fixed one being free.
        app->SetFirstPort(0);
        app->iconUpdater = [this](bool shown) { icon.push_back(shown); };
    }
    void TearDown() override {
        // Balances the starts a test left open. The app must go before CoUninitialize, because
        // stopping still revokes its COM registration.
        while (app->RunningCount() > 0)
            app->put_Running(FALSE);
        app.reset();
        CoUninitialize();
    }
    LONG running() {
        // A start value that get_Running does not give, so a call that wrote nothing would show.
        LONG value = -1;
        app->get_Running(&value);
        return value;
    }
    LONG port() {
        LONG value = 0;
        app->get_ServerPort(&value);
        return value;
    }

    std::unique_ptr<HTTPProxyTranslationApp> app;
    std::vector<bool> icon;
};

TEST_F(AppTest, TheProxyRunsFromTheFirstTrueToTheFalseThatBalancesTheLast) {
    EXPECT_EQ(port(), -1);
    EXPECT_EQ(app->put_Running(TRUE), S_OK);
    LONG first = port();
    EXPECT_GT(first, 0);
    EXPECT_EQ(app->put_Running(TRUE), S_OK);
    EXPECT_EQ(port(), first);
    EXPECT_EQ(app->RunningCount(), 2);
    EXPECT_EQ(app->put_Running(FALSE), S_OK);
    EXPECT_EQ(running(), 1);
    EXPECT_EQ(app->put_Running(FALSE), S_OK);
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(port(), -1);
    // One entry for each assignment: the third is the FALSE that left the count at 1, so the icon
    // still shows.
    EXPECT_EQ(icon, (std::vector<bool>{true, true, true, false}));
}

TEST_F(AppTest, AnUnbalancedFalseIsIgnored) {
    EXPECT_EQ(app->put_Running(FALSE), S_OK);
    EXPECT_EQ(app->RunningCount(), 0);
    EXPECT_EQ(app->put_Running(TRUE), S_OK);
    // Had the first FALSE been counted, the count would go from -1 to 0 here.
    EXPECT_EQ(app->RunningCount(), 1);
    EXPECT_EQ(app->put_Running(FALSE), S_OK);
    EXPECT_EQ(running(), 0);
}

TEST_F(AppTest, TheIconFollowsItsPreference) {
    HTTPProxyMainPrefFile().SetLong("ProxyPrefs_TaskBarIcon", 0);
    app->put_Running(TRUE);
    // A string is the wrong type for this value, so the default 1 applies and the icon shows,
    // although the text says "0". The second start also proves that the change is seen without a
    // restart.
    HTTPProxyMainPrefFile().SetString("ProxyPrefs_TaskBarIcon", "0");
    app->put_Running(TRUE);
    EXPECT_EQ(icon, (std::vector<bool>{false, true}));
}

// Occupies kPortSearch ports in a row, so that a start from base finds none free.
TEST_F(AppTest, AProxyThatCannotListenIsReportedAndNotCounted) {
    SOCKET held[ProxyServer::kPortSearch];
    int base = 0;
    // A base of 0 means no free run was found yet. The attempts begin at 30000, 30150 and so on up
    // to 37350.
    for (int attempt = 0; attempt < 50 && !base; ++attempt) {
        base = 30000 + attempt * 150;
        for (int i = 0; i < ProxyServer::kPortSearch; ++i) {
            held[i] = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(uint16_t(base + i));
            if (bind(held[i], reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
                listen(held[i], 1) != 0) {
                // Includes socket i itself, which was created but could not bind or listen.
                for (int j = 0; j <= i; ++j)
                    closesocket(held[j]);
                base = 0;
                break;
            }
        }
    }
    ASSERT_NE(base, 0);
    EXPECT_EQ(app->put_ServerPort(base), S_OK);
    EXPECT_EQ(app->put_Running(TRUE), HRESULT_FROM_WIN32(WSAEADDRINUSE));
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(app->RunningCount(), 0);
    EXPECT_EQ(port(), -1);
    for (SOCKET s : held)
        closesocket(s);
    // The first port outlives the failed start: with the ports released, the proxy gets exactly
    // base.
    EXPECT_EQ(app->put_Running(TRUE), S_OK);
    EXPECT_EQ(port(), base);
}

TEST_F(AppTest, AChangedPortRebindsOrIsRefused) {
    EXPECT_EQ(app->put_ServerPort(0), E_INVALIDARG);
    EXPECT_EQ(app->put_ServerPort(65536), E_INVALIDARG);
    app->put_Running(TRUE);
    LONG before = port();
    TestOrigin other;
    // The other origin holds this port, so the rebind fails and the proxy stays where it was.
    EXPECT_EQ(app->put_ServerPort(other.port()), HRESULT_FROM_WIN32(WSAEADDRINUSE));
    EXPECT_EQ(port(), before);
    int free;
    {
        // Lives only to learn a port number; the end of the block gives the port back before the
        // proxy asks for it.
        TestOrigin released;
        free = released.port();
    }
    EXPECT_EQ(app->put_ServerPort(free), S_OK);
    EXPECT_EQ(port(), free);
    // A page fetched through the new port shows that the proxy serves there, not just that it
    // reports the number.
    TestOrigin origin(TestOrigin::Page("rebound"));
    EXPECT_EQ(
        AskProxy(free, ProxyGet("http://127.0.0.1:" + std::to_string(origin.port()) + "/")).body,
        "rebound");
}

TEST_F(AppTest, PagesAreStoredAndFoundByTheirKey) {
    ComBstr name;
    ASSERT_EQ(app->SetPage(ComBstr(u"<p>x</p>").get(), ComBstr(u"utf-8").get(),
                           ComBstr(u"HTTP://e.test/a").get(), name.put()),
              S_OK);
    // The key is the 36 characters after the first 11 of the name. GetPage takes the key alone and
    // refuses the whole name, as the check below shows.
    std::u16string key = name.str().substr(11, 36);
    ComBstr text, charSet, url;
    EXPECT_EQ(app->GetPage(ComBstr(key).get(), text.put(), charSet.put(), url.put()), S_OK);
    EXPECT_EQ(text.str(), u"<p>x</p>");
    EXPECT_EQ(url.str(), u"HTTP://e.test/a");
    EXPECT_EQ(app->GetPage(name.get(), text.put(), charSet.put(), url.put()), E_INVALIDARG);
    // Pages of many megabytes are kept whole.
    const std::u16string large(20 * 1024 * 1024, u'x');
    ComBstr largeName;
    ASSERT_EQ(
        app->SetPage(ComBstr(large).get(), ComBstr(u"").get(), ComBstr(u"").get(), largeName.put()),
        S_OK);
    EXPECT_EQ(app->GetPage(ComBstr(largeName.str().substr(11, 36)).get(), text.put(), charSet.put(),
                           url.put()),
              S_OK);
    EXPECT_EQ(text.str().size(), large.size());
}

} // namespace
