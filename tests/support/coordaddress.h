#pragma once
// Addresses of the coordinator's messages written as people write them.
#include <arpa/inet.h>

#include "control/coordproto.h"

inline CoordAddress TestAddress(const char* ip, uint16_t port)
{
    CoordAddress a;
    inet_pton(AF_INET, ip, &a.ip);
    a.port = port;
    return a;
}

inline bool SameAddress(const CoordAddress& a, const CoordAddress& b)
{
    return a.ip == b.ip && a.port == b.port;
}
