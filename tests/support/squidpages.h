#pragma once
// squid 5.7's own answers and the answers it passes on, header for header
// as it sends them, for a loopback server that plays the proxy.
#include <string>

#include "support/loopback_server.h"

namespace vxtest {

// squid's own error page, with the headers it sends ("vm" its host name):
// to a plain request (`port` its port) it adds its cache headers and Via;
// to a CONNECT (port 0) none of them. `error` is its X-Squid-Error
// ("ERR_ZERO_SIZE_OBJECT 0").
LoopbackResponse SquidsOwnPage(int status, const std::string& error, int port = 0);
// A site's answer as squid passes it on: the site's headers, then its
// cache headers and Via.
LoopbackResponse SquidPassedOn(LoopbackResponse answer, int port);

}  // namespace vxtest
