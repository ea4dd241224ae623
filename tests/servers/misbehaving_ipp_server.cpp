// An IPP printer on 127.0.0.1 that misbehaves, for the tests of cellprint's
// limits on print servers. It listens on a free port, prints that port on
// standard output, and serves every connection in the one way asked:
//   silent   takes the connection and the request, and never answers
//   drip     sends the reply's HTTP headers, then one byte every 2 s, for ever
//   endless  sends a well-formed IPP reply whose attributes never end, fast
//   dies     answers as a printer until the job's document comes, then the
//            whole server ends, with the document half sent
//   no-cancel  answers as a printer, takes the job's document and keeps the
//            job printing for ever; a request to cancel it is never answered
// It runs until it is killed (or, dying, until the document comes).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

enum class Mode { Silent, Drip, Endless, Dies, NoCancel };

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

// The request's headers up to their blank line; empty when the client went.
std::string headersOf(int fd) {
  std::string seen;
  char c;
  while (seen.find("\r\n\r\n") == std::string::npos) {
    if (recv(fd, &c, 1, 0) != 1 || seen.size() > 65536) return {};
    seen += c;
  }
  return seen;
}

bool readExactly(int fd, std::string& out, size_t size) {
  while (size > 0) {
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, std::min(size, sizeof buffer), 0);
    if (n <= 0) return false;
    out.append(buffer, size_t(n));
    size -= size_t(n);
  }
  return true;
}

std::string lineOf(int fd) {
  std::string line;
  char c;
  while (recv(fd, &c, 1, 0) == 1) {
    if (c == '\n') break;
    if (c != '\r') line += c;
  }
  return line;
}

// The body of a request, of Content-Length or chunked; chunked, the first
// chunk alone when first is set (it holds the operation).
bool bodyOf(int fd, const std::string& headers, std::string& body, bool first) {
  const size_t length = headers.find("Content-Length: ");
  if (length != std::string::npos) return readExactly(fd, body, std::stoul(headers.substr(length + 16)));
  if (headers.find("chunked") == std::string::npos) return true;
  for (;;) {
    const std::string sizeLine = lineOf(fd);
    const size_t size = sizeLine.empty() ? 0 : std::stoul(sizeLine, nullptr, 16);
    if (size == 0) {
      lineOf(fd);
      return true;
    }
    if (!readExactly(fd, body, size)) return false;
    lineOf(fd);
    if (first) return true;
  }
}

std::string integer(char tag, const std::string& name, int value) {
  const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
  return attribute(tag, name, std::string(bytes, 4));
}

// A printer's answers: its description, and a job created. Dying, the
// document of the job ends the server; else the document is taken, the job
// prints for ever, and a cancel of it is never answered.
void serveAsAPrinter(int fd, Mode mode) {
  for (;;) {
    const std::string headers = headersOf(fd);
    if (headers.empty()) break;
    if (headers.find("100-continue") != std::string::npos) sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    std::string body;
    if (!bodyOf(fd, headers, body, true) || body.size() < 8) break;
    const int operation = (static_cast<unsigned char>(body[2]) << 8) | static_cast<unsigned char>(body[3]);
    if (operation == 0x0006 && mode == Mode::Dies) std::_Exit(0);  // Send-Document: the server dies
    if (operation == 0x0008) {                                     // Cancel-Job: never answered
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    if (headers.find("chunked") != std::string::npos && !bodyOf(fd, headers, body, false)) break;
    std::string reply = std::string("\x02\x00\x00\x00", 4) + body.substr(4, 4);
    reply += '\x01';
    reply += attribute('\x47', "attributes-charset", "utf-8") + attribute('\x48', "attributes-natural-language", "en");
    if (operation == 0x0005 || operation == 0x0006 || operation == 0x0009) {  // Create-Job, Send-Document, its state
      reply += '\x02';
      reply += integer('\x21', "job-id", 7) + integer('\x23', "job-state", operation == 0x0005 ? 3 : 5);
    } else {  // Get-Printer-Attributes and anything else: the printer's description
      reply += '\x04';
      reply += integer('\x23', "printer-state", 3) + attribute('\x22', "printer-is-accepting-jobs", "\x01") +
               attribute('\x49', "document-format-supported", "application/pdf") +
               attribute('\x44', "media-supported", "iso_a4_210x297mm") +
               attribute('\x44', "media-default", "iso_a4_210x297mm") + integer('\x23', "operations-supported", 2) +
               integer('\x23', "", 5) + integer('\x23', "", 6) + integer('\x23', "", 8) + integer('\x23', "", 9) +
               integer('\x23', "", 11);
    }
    reply += '\x03';
    if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                         std::to_string(reply.size()) + "\r\n\r\n" + reply)) {
      break;
    }
  }
  close(fd);
}

void serve(int fd, Mode mode) {
  if (mode == Mode::Dies || mode == Mode::NoCancel) {
    serveAsAPrinter(fd, mode);
    return;
  }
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
    case Mode::Dies:
    case Mode::NoCancel: break;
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
    std::fprintf(stderr, "usage: misbehaving_ipp_server silent|drip|endless|dies|no-cancel\n");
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
  } else if (word == "dies") {
    mode = Mode::Dies;
  } else if (word == "no-cancel") {
    mode = Mode::NoCancel;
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
