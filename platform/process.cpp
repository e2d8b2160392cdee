/*
 * Ends the program through two replaceable hooks: requestquit calls the quit handler first, and
 * goes on to exitprogram with status 0 if that handler returns.
 */
#include "platform/process.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
std::function<void(int)> exithandler;
void (*quithandler)() = nullptr;
}  // namespace

void exitprogram(int status) {
  std::fflush(stdout);
  if (exithandler) exithandler(status);
  std::exit(status);
}

void setexithandler(std::function<void(int)> handler) { exithandler = std::move(handler); }

void setquithandler(void (*handler)()) { quithandler = handler; }

void requestquit() {
  if (quithandler != nullptr) quithandler();
  exitprogram(0);
}

}  // namespace platform
