#pragma once

#include <string>
#include <utility>

#include "toolkit/failure.h"

namespace merivs::testing {

// SQLite's kind of fault injection: a double counts each call at which its
// device could fail, and after fail_call(n, message) the Nth call counted (1
// is the very next) throws Failure(message): that call alone, or, persistent,
// every call from it on, as a full disk or a printer taken away stays so.
class FailNth {
  public:
    enum class Fails { kOnce, kFromThenOn };

    void fail_call(int n, std::string message, Fails fails = Fails::kOnce) {
        countdown_ = n;
        message_ = std::move(message);
        fails_ = fails;
    }
    // A call at which the device could fail.
    void pass() {
        ++passed_;
        if (countdown_ == 0) return;
        if (countdown_ > 1) {
            --countdown_;
            return;
        }
        if (fails_ == Fails::kOnce) countdown_ = 0;
        throw Failure(message_);
    }
    // The calls counted so far: the failure points a run went through.
    int passed() const { return passed_; }

  private:
    int countdown_ = 0;
    int passed_ = 0;
    Fails fails_ = Fails::kOnce;
    std::string message_;
};

}  // namespace merivs::testing
