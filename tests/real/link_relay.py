#!/usr/bin/env python3
"""A relay that joins two game programs: it listens on a port and forwards every
connection to the server's port, byte for byte, both ways. Killing it cuts
the link (both programs see their connection close); starting it again on the
same port lets the client dial through once more.

Usage: link_relay.py <listen port> <server port>
Prints "relay listening on <port>" once it listens; ends on SIGTERM."""
import selectors
import signal
import socket
import sys


def main():
    listen_port, server_port = int(sys.argv[1]), int(sys.argv[2])
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", listen_port))
    listener.listen(4)
    print("relay listening on %d" % listen_port, flush=True)
    sel = selectors.DefaultSelector()
    sel.register(listener, selectors.EVENT_READ, None)
    while True:
        for key, _ in sel.select():
            if key.data is None:
                inside, _ = listener.accept()
                outside = socket.create_connection(("127.0.0.1", server_port))
                sel.register(inside, selectors.EVENT_READ, outside)
                sel.register(outside, selectors.EVENT_READ, inside)
                print("relay joined a connection", flush=True)
                continue
            source, target = key.fileobj, key.data
            try:
                data = source.recv(65536)
            except OSError:
                data = b""
            if data:
                target.sendall(data)
                continue
            for s in (source, target):
                sel.unregister(s)
                s.close()
            print("relay connection closed", flush=True)


if __name__ == "__main__":
    main()
