// Ends its application before its bus: the watch that QuitWhenUnclaimed left
// on the bus must then reach nothing of the application. Says it is ready by
// taking com.varnel.quorin.UnclaimedProbe on the bus, and ends with 0 once it
// has heard the bus end.

#include "platform/com/dbustransport.h"
#include "platform/com/unclaimedserver.h"

#include <QCoreApplication>

#include <chrono>
#include <future>

int main(int argc, char** argv) {
    {
        QCoreApplication application(argc, argv);
        if (!DBusTransport::IsConnected())
            return 2;
        QuitWhenUnclaimed([] { QCoreApplication::quit(); }, 60000);
    }
    std::promise<void> ended;
    DBusTransport::WatchDisconnection([&ended] { ended.set_value(); });
    if (!DBusTransport::RequestName(QStringLiteral("com.varnel.quorin.UnclaimedProbe")))
        return 2;
    const bool heard =
        ended.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    return heard ? 0 : 3;
}
