/*
 * Builds loopback answers with the proxy's own header set: its error page as a Status response
 * with fixed headers, and a site's answer with cache and Via headers appended.
 */
#include "support/squidpages.h"

#include <utility>

namespace vxtest {

LoopbackResponse SquidsOwnPage(int status, const std::string& error, int port) {
  LoopbackResponse page = LoopbackResponse::Status(status, "<html><body>squid's page</body></html>");
  page.headers = {{"Server", "squid/5.7"},
                  {"Mime-Version", "1.0"},
                  {"Date", "Tue, 15 Dec 2026 04:18:09 GMT"},
                  {"Content-Type", "text/html;charset=utf-8"},
                  {"X-Squid-Error", error},
                  {"Vary", "Accept-Language"},
                  {"Content-Language", "en"}};
  // Port 0 stands for a CONNECT, whose error page carries no cache headers or Via.
  if (port == 0) return page;
  page.headers.push_back({"X-Cache", "MISS from vm"});
  page.headers.push_back({"X-Cache-Lookup", "NONE from vm:" + std::to_string(port)});
  page.headers.push_back({"Via", "1.1 vm (squid/5.7)"});
  return page;
}

LoopbackResponse SquidPassedOn(LoopbackResponse answer, int port) {
  answer.headers.push_back({"X-Cache", "MISS from vm"});
  // The lookup reads MISS here, where the proxy's own page says NONE.
  answer.headers.push_back({"X-Cache-Lookup", "MISS from vm:" + std::to_string(port)});
  answer.headers.push_back({"Via", "1.1 vm (squid/5.7)"});
  return answer;
}

}  // namespace vxtest
