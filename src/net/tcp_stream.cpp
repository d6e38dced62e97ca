// TCP stream and listener over POSIX sockets (filled in by the network layer).
