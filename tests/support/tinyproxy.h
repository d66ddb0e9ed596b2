#pragma once
// A real proxy of the test's own: Debian's tinyproxy on a loopback port of
// its own, with its config, log and pid file in the test's folder, started
// as a child of the test and ended with it. Nothing of the system's is used.
#include <string>
#include <vector>

#include "support/childprogram.h"

namespace vxtest {

class TinyProxy {
 public:
  // The program's path; empty where tinyproxy is not installed.
  static std::string Program();

  // `dir`: a folder of the test's own. `refused`: extended regular
  // expressions of the URLs it refuses with its own page ("Filtered");
  // `connectPorts`: the only ports a CONNECT may reach (an empty list lets
  // every port through); `login`: "user password", the only login it
  // takes (empty: it asks for none). `port`: the port it takes, where a
  // proxy of the test's was down; 0: a free one.
  TinyProxy(const std::string& dir, const std::vector<std::string>& refused, const std::vector<int>& connectPorts,
            const std::string& login = std::string(), int port = 0);
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  // It took the port and answers there; else why not.
  bool Running() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  std::string Name() const { return "127.0.0.1:" + std::to_string(port_); }
  // The connections it took from the test's fetches, as its log counts
  // them (every try is one). It logs one as it takes it, before it
  // answers; one it never answers may show later than the try's end.
  size_t Connections() const;
  // Waits until it counts `count` connections; false on the wait limit.
  bool WaitForConnections(size_t count);

 private:
  // Starts it on `port`; false when the port was taken first (error_
  // empty) or it could not start (error_ says why).
  bool StartOn(int port, const std::string& program);
  // Its log's lines that hold `text`; as many as it wrote up to now.
  size_t LogLines(const std::string& text) const;
  // Waits until its log holds `count` lines with `text`; false when it
  // ended first or the wait limit came.
  bool AwaitLog(const std::string& text, size_t count);

  std::string dir_;
  std::string login_;
  std::vector<std::string> refused_;
  std::vector<int> connectports_;
  ChildProgram child_;
  int port_ = 0;
  std::string error_;
};

}  // namespace vxtest
