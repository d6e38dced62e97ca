// The lines of the server's waiting screen that tell where the opponent connects.
#pragma once

#include "net/tcp_local_addresses.h"

// The data file's format has two string conversions: the addresses, then
// the port. It is shown on two lines: the words before the addresses, then
// the addresses joined by ", " and the rest, so that the line fits a small
// window. The loopback address stands in when there is none, as only a
// program on this machine could connect then. An empty format gives two
// empty lines.
void formatServerAddressLines(char* intro, char* where, int size, const char* format,
                              const char addresses[][kAddressTextSize], int count, int port);
