/*
 * Asks a question on the console and turns the edited line into an answer. The raw reader prompts
 * and edits; the field reader loops over it, passing each line through the answer rules until one
 * is accepted.
 */
#include "toolkit/read_field.h"

#include "toolkit/line_editor.h"

namespace merivs {

std::optional<std::string> apply_answer_rules(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    // A blank line is an accepted empty answer, not a refusal, which would ask again.
    if (first == std::string::npos) return std::string{};
    if (line[first] == '"') {
        const std::size_t close = line.find('"', first + 1);
        // Without a closing quote the rest of the line is the answer, trailing blanks and commas
        // included.
        if (close == std::string::npos) return line.substr(first + 1);
        if (line.find_first_not_of(' ', close + 1) != std::string::npos) return std::nullopt;
        return line.substr(first + 1, close - first - 1);
    }
    // A character other than a blank exists by now, so the search from the end succeeds: "  ab "
    // has first 2 and last 3, giving length 2.
    std::string answer = line.substr(first, line.find_last_not_of(' ') - first + 1);
    if (answer.find(',') != std::string::npos) return std::nullopt;
    return answer;
}

std::string read_raw_line(Console& console, std::string_view prompt, std::string_view offered,
                          TextKind kind, ReplyKind reply) {
    std::string text(prompt);
    text += "? ";
    console.put_text(text);
    console.ask_reply(reply);
    std::string line = LineEditor(console, kind).edit(offered);
    console.line_break();
    return line;
}

std::string read_field(Console& console, std::string_view prompt, std::string_view offered,
                       TextKind kind) {
    for (;;) {
        std::string line = read_raw_line(console, prompt, offered, kind);
        // Compared before the rules run, as they could alter or refuse the offered text.
        if (!offered.empty() && line == offered) return line;
        std::optional<std::string> answer = apply_answer_rules(line);
        if (answer) return *answer;
        console.line_break();
        console.put_line("Redo from start");
    }
}

}  // namespace merivs
