#include "bench/ksv/child_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace ksvbench {
namespace {

constexpr int kReplyDescriptor = 3;
constexpr std::chrono::seconds kEndLimit{10};

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool withReplyChannel)
    : name_(argv.at(0)) {
  int inputFds[2];
  int replyFds[2] = {-1, -1};
  if (pipe2(inputFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  if (withReplyChannel && pipe2(replyFds, O_CLOEXEC) != 0) {
    const int error = errno;
    close(inputFds[0]);
    close(inputFds[1]);
    throw std::runtime_error("pipe: " + std::string(std::strerror(error)));
  }
  platform::StartOptions options;
  options.passDescriptors = {{inputFds[0], 0}};
  if (withReplyChannel) options.passDescriptors.emplace_back(replyFds[1], kReplyDescriptor);
  int error = 0;
  process_ = platform::startProcess(argv, options, &error);
  close(inputFds[0]);
  if (replyFds[1] >= 0) close(replyFds[1]);
  input_ = inputFds[1];
  reply_ = replyFds[0];
  if (!process_.valid()) {
    closeFd(input_);
    closeFd(reply_);
    throw std::runtime_error("cannot start " + name_ + ": " + std::strerror(error));
  }
}

ChildProcess::~ChildProcess() { end(); }

std::string ChildProcess::readReply() {
  std::string line;
  char c = 0;
  while (reply_ >= 0) {
    const ssize_t got = read(reply_, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (c == '\n') return line;
    line += c;
  }
  throw std::runtime_error(name_ + " ended without handing back its object reference");
}

int ChildProcess::end() {
  closeFd(input_);
  closeFd(reply_);
  if (!process_.valid()) return -1;
  if (const auto code = process_.exitCode()) return *code;
  if (const auto code = process_.waitFor(kEndLimit)) return *code;
  process_.kill();
  return process_.wait();
}

}  // namespace ksvbench
