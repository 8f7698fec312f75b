#pragma once
// Windows Sockets 1.1 over POSIX sockets. A SOCKET is the descriptor itself,
// so the Berkeley calls (socket, bind, listen, accept, connect, recv, send,
// shutdown, setsockopt, inet_addr, htons) keep their own names and come from
// the system's headers; this file adds what Winsock has besides them.
//
// Differences that matter to callers:
//   - The sockets are blocking. A receive or send time-out set with
//     SetSocketTimeouts fails the call with WSAETIMEDOUT (never
//     WSAEWOULDBLOCK, which callers retry at once).
//   - WSAStartup ignores SIGPIPE for the process: a send to a peer that has
//     gone fails with WSAECONNRESET instead of ending the program. It also
//     raises the process's limit on descriptors to the most it may have.
//   - Host names are resolved with ResolveHostAddress, which is safe on any
//     thread (gethostbyname is not).

#include "platform/win/wintypes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

constexpr int WSABASEERR = 10000;
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSAHOST_NOT_FOUND = 11001;

constexpr WORD MAKEWORD(BYTE low, BYTE high) {
    return WORD(low | (WORD(high) << 8));
}
constexpr BYTE LOBYTE(WORD value) {
    return BYTE(value & 0xFF);
}
constexpr BYTE HIBYTE(WORD value) {
    return BYTE(value >> 8);
}

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};

// Grants version 1.1 to a caller asking for 1.1 or more; WSAVERNOTSUPPORTED
// below it. Every successful call is balanced by WSACleanup.
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();

// The calling thread's error of its last failed socket call, as a WSAE code.
int WSAGetLastError();
void WSASetLastError(int error);
// The WSAE code of a POSIX errno value.
int WSAErrorFromErrno(int error);

int closesocket(SOCKET socket);

// Time-outs in milliseconds for blocking receives and sends; 0 is none.
bool SetSocketTimeouts(SOCKET socket, DWORD receiveMilliseconds, DWORD sendMilliseconds);

// Closing this socket resets the connection instead of ending it in order:
// the peer learns that what it received is not the whole answer.
void SetAbortiveClose(SOCKET socket);

// The local port of a bound or connected IPv4 socket; 0 when it has none.
int LocalPortOf(SOCKET socket);

// A dotted-quad address, else the first IPv4 address of a host-name look-up.
// False when neither gives one.
bool ResolveHostAddress(const std::string& name, in_addr* address);

// Connects with a time-out (ms); on failure WSAGetLastError says why.
int ConnectWithTimeout(SOCKET socket, const sockaddr_in& address, DWORD milliseconds);
