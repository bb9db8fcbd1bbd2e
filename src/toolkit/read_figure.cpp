/*
 * Repeats a question with an empty prompt until the reply parses as a figure, reporting each
 * refusal before asking again.
 */
#include "toolkit/read_figure.h"

#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/figure_reply.h"
#include "toolkit/read_field.h"

namespace merivs {

float read_figure(Console& console, std::string_view offered) {
    for (;;) {
        const FigureReply reply = parse_figure_reply(
            read_raw_line(console, "", offered, TextKind::kCodePage437, ReplyKind::kFigure));
        if (reply.outcome == FigureReply::Outcome::kFigure) return reply.value;
        console.line_break();
        // Only these two outcomes name a reason; another refusal goes straight to the redo line,
        // and the next round offers the same text again.
        if (reply.outcome == FigureReply::Outcome::kTypeMismatch) {
            console.put_line("Type mismatch");
        } else if (reply.outcome == FigureReply::Outcome::kOverflow) {
            console.put_line(failure::kOverflow);
        }
        console.put_line("Redo from start");
    }
}

}  // namespace merivs
