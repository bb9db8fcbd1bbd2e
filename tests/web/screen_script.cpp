// The program over the headless console, driven by a script of keys: the
// native side of the browser edition's tests, which play the same script in
// the page and compare. Prints JSON: the screens asked for, as rows of
// [code, foreground, background shown], the files written (hex) and the
// printed bytes (hex).
//
// usage: merivs_screen_script DATA_FOLDER STEP...
//   STEP is a key (Enter, Escape, Backspace, Tab, ArrowUp, ArrowDown,
//   ArrowLeft, ArrowRight, Home, End, PageUp, PageDown, Insert, Delete,
//   F1..F10), "text:" and characters typed one by one, or "snap": the
//   screen as it is when the program next waits for a key.
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/program.h"
#include "support/headless.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"

namespace {

using merivs::Screen;

class ScriptDone : public std::runtime_error {
  public:
    ScriptDone() : std::runtime_error("script done") {}
};

std::string key_text(const std::string& name) {
    static const std::map<std::string, std::string> named = {
        {"Enter", merivs::keys::kEnter},
        {"Escape", merivs::keys::kEscape},
        {"Backspace", merivs::keys::kBackspace},
        {"Tab", merivs::keys::kTab},
        {"Control+c", merivs::keys::kCtrlC},
        {"ArrowUp", merivs::keys::kUp},
        {"ArrowDown", merivs::keys::kDown},
        {"ArrowLeft", merivs::keys::kLeft},
        {"ArrowRight", merivs::keys::kRight},
        {"Home", merivs::keys::kHome},
        {"End", merivs::keys::kEnd},
        {"PageUp", merivs::keys::kPageUp},
        {"PageDown", merivs::keys::kPageDown},
        {"Insert", merivs::keys::kInsert},
        {"Delete", merivs::keys::extended(merivs::keys::kScanDelete)},
    };
    if (const auto found = named.find(name); found != named.end()) return found->second;
    if (name.size() >= 2 && name[0] == 'F') {
        const int number = std::stoi(name.substr(1));
        if (number >= 1 && number <= 10)
            return merivs::keys::extended(
                static_cast<unsigned char>(merivs::keys::kScanF1 + number - 1));
    }
    throw std::invalid_argument("unknown key " + name);
}

std::string screen_json(const Screen& screen) {
    std::string json = "[";
    for (int row = 1; row <= Screen::kRows; ++row) {
        json += row > 1 ? ",[" : "[";
        for (int col = 1; col <= Screen::kCols; ++col) {
            const merivs::Cell& cell = screen.at(row, col);
            if (col > 1) json += ',';
            json += '[' + std::to_string(cell.ch) + ',' + std::to_string(cell.fg) + ',' +
                    std::to_string(cell.bg % 8) + ']';
        }
        json += ']';
    }
    return json + ']';
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Keys from the script; the screens it asks for are taken as the program waits.
class ScriptKeys : public merivs::KeySource {
  public:
    explicit ScriptKeys(std::vector<std::string> steps) {
        for (std::string& step : steps) {
            if (step == "snap") {
                keys_.push_back({});
            } else if (step.rfind("text:", 0) == 0) {
                for (char c : step.substr(5)) keys_.push_back(std::string(1, c));
            } else {
                keys_.push_back(key_text(step));
            }
        }
    }
    void watch(const merivs::Console& console) { console_ = &console; }

    std::string wait_key() override {
        for (;;) {
            if (keys_.empty()) throw ScriptDone();
            std::string key = std::move(keys_.front());
            keys_.pop_front();
            if (!key.empty()) return key;
            screens.push_back(screen_json(console_->screen()));
        }
    }
    // Nothing is ever typed ahead: each key waits for the program to wait.
    std::string poll_key() override { return {}; }
    void discard_pending() override {}

    std::vector<std::string> screens;

  private:
    std::deque<std::string> keys_;
    const merivs::Console* console_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: merivs_screen_script DATA_FOLDER STEP...\n", stderr);
        return 2;
    }
    ScriptKeys keys(std::vector<std::string>(argv + 2, argv + argc));
    merivs::testing::HeadlessDisplay display;
    merivs::testing::MemoryPrinter printer;
    merivs::testing::MemoryFileStore files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    const std::map<std::string, std::string> pages = files.files;
    merivs::Console console(keys, display, printer, files);
    keys.watch(console);
    merivs::App app(console);
    int status = -1;
    try {
        status = merivs::run_program(app);
    } catch (const ScriptDone&) {
        // The script ends where the test stops looking.
    }

    std::string json = "{\"status\":" + std::to_string(status) + ",\"screens\":[";
    for (std::size_t i = 0; i < keys.screens.size(); ++i)
        json += (i > 0 ? "," : "") + keys.screens[i];
    json += "],\"files\":{";
    bool first = true;
    for (const auto& [name, bytes] : files.files) {
        const auto page = pages.find(name);
        if (page != pages.end() && page->second == bytes) continue;
        json += (first ? "\"" : ",\"") + name + "\":\"" + hex(bytes) + '"';
        first = false;
    }
    json += "},\"printed\":\"" + hex(printer.printed) + "\"}\n";
    std::fputs(json.c_str(), stdout);
    return 0;
}
