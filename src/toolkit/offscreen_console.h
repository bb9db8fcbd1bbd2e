/*
 * Bundles a Console with four devices of its own that do no input or output. Drawing works as
 * usual and stays in the console's screen, while reading a key, writing to the printer or using
 * the file store throws std::logic_error, so that such a call shows up as a mistake in the
 * program.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "toolkit/console.h"
#include "toolkit/devices.h"

namespace merivs {

// A console that only draws into its screen, for output made without a
// terminal. Nothing on it may wait for a key, print or touch a file.
class OffscreenConsole {
  public:
    // The console is handed the devices below, so they are declared before it: they are built
    // first and destroyed last.
    OffscreenConsole() : console_(keys_, display_, printer_, files_) {}
    OffscreenConsole(const OffscreenConsole&) = delete;
    OffscreenConsole& operator=(const OffscreenConsole&) = delete;

    // The reference is good only as long as this object lives.
    Console& console() { return console_; }

  private:
    struct NoKeys : KeySource {
        std::string wait_key() override { throw std::logic_error("offscreen console read a key"); }
        // Polling throws as well, although it need not wait, since it goes through wait_key().
        std::string poll_key() override { return wait_key(); }
        void discard_pending() override {}
    };
    struct NoDisplay : Display {
        // Ignores the screen it is shown; the cells are to be read from the console instead.
        void present(const Screen&, int, int, bool) override {}
    };
    struct NoPrinter : PrinterPort {
        void write(std::string_view) override {
            throw std::logic_error("offscreen console printed");
        }
        // PrinterStream::finish() calls write() first, even for an empty job, so with this port it
        // throws before it gets here.
        void finish() override {}
    };
    struct NoFiles : FileStore {
        std::optional<FoundFile> find(std::string_view) override {
            throw std::logic_error("offscreen console looked for a file");
        }
        std::string read_at(const std::string&, std::uint64_t, std::size_t) override {
            throw std::logic_error("offscreen console read a file");
        }
        void replace_with(const std::string&, const Contents&, Tail) override {
            throw std::logic_error("offscreen console wrote a file");
        }
    };

    NoKeys keys_;
    NoDisplay display_;
    NoPrinter printer_;
    NoFiles files_;
    Console console_;
};

}  // namespace merivs
