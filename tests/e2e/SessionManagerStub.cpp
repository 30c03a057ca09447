// A session manager for one client, driven line by line on stdin, so an end-to-end test can ask
// the program for a plain save and for the end of the session as a desktop session would.
//
// Prints the value for SESSION_MANAGER first, then one line for each step:
//   registered        the client has registered and answered the first save of a new client
//   save     -> saved       a save of the client's data without logging out
//   shutdown -> died        a save for the end of the session, followed by Die
//   (any time) closed       the client closed its connection

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Manager
{
    SmsConn client = nullptr;
    IceConn connection = nullptr;
    bool registered = false;
    bool shuttingDown = false;
};

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Status registerClient(SmsConn conn, SmPointer data, char *previousId)
{
    auto *manager = static_cast<Manager *>(data);
    std::free(previousId);
    char *id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    std::free(id);
    // A client new to the session is asked at once to save its state.
    SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
    manager->client = conn;
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int)
{
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void saveYourselfPhase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn conn, SmPointer data, Bool)
{
    auto *manager = static_cast<Manager *>(data);
    if (!manager->registered) {
        manager->registered = true;
        SmsSaveComplete(conn);
        say("registered");
    } else if (manager->shuttingDown) {
        SmsDie(conn);
        say("died");
    } else {
        SmsSaveComplete(conn);
        say("saved");
    }
}

void closeConnection(SmsConn conn, SmPointer data, int count, char **reasons)
{
    auto *manager = static_cast<Manager *>(data);
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    manager->client = nullptr;
    manager->connection = nullptr;
    say("closed");
}

void setProperties(SmsConn, SmPointer, int count, SmProp **props)
{
    for (int i = 0; i < count; ++i) {
        SmFreeProperty(props[i]);
    }
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i) {
        std::free(names[i]);
    }
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn, SmPointer data, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client = {registerClient, data};
    callbacks->interact_request = {interactRequest, data};
    callbacks->interact_done = {interactDone, data};
    callbacks->save_yourself_request = {saveYourselfRequest, data};
    callbacks->save_yourself_phase2_request = {saveYourselfPhase2Request, data};
    callbacks->save_yourself_done = {saveYourselfDone, data};
    callbacks->close_connection = {closeConnection, data};
    callbacks->set_properties = {setProperties, data};
    callbacks->delete_properties = {deleteProperties, data};
    callbacks->get_properties = {getProperties, data};
    return 1;
}

// A client that goes away is reported, not a reason to end.
void ignoreIoError(IceConn) {}

// Only local clients of the test reach the socket; no authentication.
Bool anyHost(char *)
{
    return True;
}

} // namespace

int main()
{
    Manager manager;
    char error[256] = {};
    IceSetIOErrorHandler(ignoreIoError);
    if (!SmsInitialize("mirator-test", "1.0", newClient, &manager, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listenCount = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&listenCount, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < listenCount; ++i) {
        IceSetHostBasedAuthProc(listeners[i], anyHost);
    }
    char *ids = IceComposeNetworkIdList(listenCount, listeners);
    say(ids);
    std::free(ids);

    std::string input;
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (int i = 0; i < listenCount; ++i) {
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        }
        if (manager.connection != nullptr) {
            fds.push_back({IceConnectionNumber(manager.connection), POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            return 1;
        }
        if (fds[0].revents != 0) {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                return 0; // the test is over
            }
            input.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
                const std::string command = input.substr(0, end);
                input.erase(0, end + 1);
                if (manager.client == nullptr) {
                    say("no client");
                } else if (command == "save") {
                    SmsSaveYourself(manager.client, SmSaveBoth, False, SmInteractStyleAny, False);
                } else if (command == "shutdown") {
                    manager.shuttingDown = true;
                    SmsSaveYourself(manager.client, SmSaveBoth, True, SmInteractStyleAny, False);
                }
            }
        }
        for (int i = 0; i < listenCount; ++i) {
            if (fds[1 + i].revents != 0 && manager.connection == nullptr) {
                IceAcceptStatus status;
                manager.connection = IceAcceptConnection(listeners[i], &status);
            }
        }
        if (manager.connection != nullptr && fds.size() > std::size_t(1 + listenCount) &&
            fds.back().revents != 0) {
            const IceProcessMessagesStatus status =
                IceProcessMessages(manager.connection, nullptr, nullptr);
            if (status != IceProcessMessagesSuccess) {
                if (manager.connection != nullptr) {
                    IceSetShutdownNegotiation(manager.connection, False);
                    IceCloseConnection(manager.connection);
                    manager.connection = nullptr;
                    manager.client = nullptr;
                    say("closed");
                }
            }
        }
    }
}
