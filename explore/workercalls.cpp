// What the page's worker calls (platform/web/page/explorerworker.js), as C functions of the
// page's module: the panel's figures come as the batch program's options in a buffer of the
// module's memory, each ended by a NUL byte and the list by an empty one; the answers are
// text that stays valid until the next call, and the trace's numbers beside it.
#include <cstddef>
#include <string>
#include <vector>

#include "explore/explorer.h"
#include "messages/messages.h"

namespace {

constexpr std::size_t requestsize = 8192;
char request[requestsize];
std::string reply;
std::vector<double> trace;

std::vector<std::string> figuresinrequest() {
  std::vector<std::string> figures;
  std::size_t at = 0;
  while (at < requestsize && request[at] != '\0') {
    std::string figure;
    while (at < requestsize && request[at] != '\0') figure += request[at++];
    figures.push_back(figure);
    ++at;
  }
  return figures;
}

}  // namespace

extern "C" {

char* linesim_explorerequest() {
  return request;
}

std::size_t linesim_explorerequestsize() {
  return requestsize;
}

// The page's language (its tag, in the request buffer), for the batch program's refusals.
void linesim_explorelanguage() {
  if (const auto language = messages::languageoftag(request)) messages::setlanguage(*language);
}

const char* linesim_explorefigures() {
  reply = explore::figures();
  return reply.c_str();
}

const char* linesim_explore() {
  reply = explore::answer(figuresinrequest(), trace);
  return reply.c_str();
}

// The last answer's trace, as numbers: where they start and how many.
const double* linesim_exploretrace() {
  return trace.data();
}

std::size_t linesim_exploretracesize() {
  return trace.size();
}

// 0: the JSON document, 1: the CSV of the numbers, 2: the CSV of the queues.
const char* linesim_exploredocument(int what) {
  const explore::Document d = what == 1   ? explore::Document::numbers
                              : what == 2 ? explore::Document::queues
                                          : explore::Document::json;
  reply = explore::document(figuresinrequest(), d);
  return reply.c_str();
}

}  // extern "C"
