// An IPP printer on 127.0.0.1 that misbehaves, for the tests of cellprint's
// limits on print servers. It listens on a free port, prints that port on
// standard output, and serves every connection in the one way asked:
//   silent   takes the connection and the request, and never answers
//   drip     sends the reply's HTTP headers, then one byte every 2 s, for ever
//   endless  sends a well-formed IPP reply whose attributes never end, fast
// It runs until it is killed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

enum class Mode { Silent, Drip, Endless };

bool sendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

// Reads up to the end of the request's headers; false when the client went.
bool readHeaders(int fd) {
  std::string seen;
  char c;
  while (seen.find("\r\n\r\n") == std::string::npos) {
    if (recv(fd, &c, 1, 0) != 1) return false;
    seen += c;
    if (seen.size() > 65536) return false;
  }
  return true;
}

// Takes whatever the client sends, so that its writes never block.
void drain(int fd) {
  char buffer[4096];
  while (recv(fd, buffer, sizeof buffer, 0) > 0) {
  }
}

std::string chunk(const std::string& data) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + data + "\r\n";
}

std::string attribute(char tag, const std::string& name, const std::string& value) {
  std::string out(1, tag);
  out += char(name.size() >> 8);
  out += char(name.size() & 0xff);
  out += name;
  out += char(value.size() >> 8);
  out += char(value.size() & 0xff);
  out += value;
  return out;
}

void serve(int fd, Mode mode) {
  if (!readHeaders(fd)) {
    close(fd);
    return;
  }
  std::thread([copy = dup(fd)] {
    drain(copy);
    close(copy);
  }).detach();
  switch (mode) {
    case Mode::Silent:
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    case Mode::Drip:
      if (sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 1000000\r\n\r\n")) {
        // The start of an IPP reply, a byte at a time.
        const std::string reply = std::string("\x02\x00\x00\x00\x00\x00\x00\x01\x01", 9) +
                                  attribute('\x47', "attributes-charset", "utf-8") + std::string(4096, '\x04');
        for (char c : reply) {
          if (!sendAll(fd, std::string(1, c))) break;
          std::this_thread::sleep_for(std::chrono::seconds(2));
        }
      }
      break;
    case Mode::Endless: {
      std::string start = std::string("\x02\x00\x00\x00\x00\x00\x00\x01\x01", 9) +
                          attribute('\x47', "attributes-charset", "utf-8") +
                          attribute('\x48', "attributes-natural-language", "en") + std::string(1, '\x04');
      if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nTransfer-Encoding: chunked\r\n\r\n") ||
          !sendAll(fd, chunk(start))) {
        break;
      }
      const std::string text(30000, 'x');
      for (unsigned long n = 0;; ++n) {
        if (!sendAll(fd, chunk(attribute('\x41', "x-endless-" + std::to_string(n), text)))) break;
      }
      break;
    }
  }
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: misbehaving_ipp_server silent|drip|endless\n");
    return 2;
  }
  const std::string word = argv[1];
  Mode mode;
  if (word == "silent") {
    mode = Mode::Silent;
  } else if (word == "drip") {
    mode = Mode::Drip;
  } else if (word == "endless") {
    mode = Mode::Endless;
  } else {
    std::fprintf(stderr, "unknown mode '%s'\n", argv[1]);
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("misbehaving_ipp_server");
    return 1;
  }
  std::printf("%d\n", ntohs(address.sin_port));
  std::fflush(stdout);
  for (;;) {
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    std::thread(serve, fd, mode).detach();
  }
}
