#include "support/headless.h"

#include "toolkit/failure.h"

namespace merivs::testing {

void HeadlessKeys::type_chars(std::string_view chars) {
    for (char c : chars) type(std::string(1, c));
}

void HeadlessKeys::type_line(std::string_view chars) {
    type_chars(chars);
    type("\r");
}

std::string HeadlessKeys::wait_key() {
    if (!immediate_.empty()) return poll_key();
    if (typed_.empty()) throw ScriptExhausted();
    std::string key = std::move(typed_.front());
    typed_.pop_front();
    return key;
}

std::string HeadlessKeys::poll_key() {
    if (immediate_.empty()) return {};
    std::string key = std::move(immediate_.front());
    immediate_.pop_front();
    return key;
}

void MemoryPrinter::write(std::string_view bytes) {
    if (!fail_with.empty()) throw Failure(fail_with);
    job_ += bytes;
}

void MemoryPrinter::finish() {
    printed += job_;
    job_.clear();
    ++jobs;
}

}  // namespace merivs::testing
