// This machine's IPv4 addresses that another machine could reach (not loopback).
#pragma once

constexpr int kAddressTextSize = 16;   // "255.255.255.255" and its end
constexpr int kMaxLocalAddresses = 4;

// Fills out with up to max addresses of interfaces that are up, in the
// system's order, without loopback or duplicates; returns how many.
int localIpv4Addresses(char out[][kAddressTextSize], int max);
