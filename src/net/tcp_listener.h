// The server's listening socket: bound to every interface, polled for a waiting client.
#pragma once

#include "net/tcp_stream.h"

struct TcpListener {
    int fd = -1;
    int port = 0;          // the port actually bound (useful when 0 was asked for)
};

// Opens the socket, bound to all interfaces on the port (0 lets the system
// choose), and starts listening. Closes an earlier socket of the listener.
bool tcpListen(TcpListener& l, int port, NetError& err);
void tcpListenerClose(TcpListener& l);
bool tcpListening(const TcpListener& l);

// Waits up to waitMs for a client. The previous connection held in stream is
// closed first, so a client turned away earlier does not linger. 1 a client
// was accepted into stream, 0 nobody is waiting, -1 failure (err set).
int tcpAccept(TcpListener& l, TcpStream& stream, int waitMs, NetError& err);
