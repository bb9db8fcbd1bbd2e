/*
 * Lays the levers out as rows of text at fixed columns, moving y down as it goes and returning the
 * height used. A lever may lack a figure or a growth rate, so those cells can stay blank and a
 * reason is set beside them.
 */
#include <string>

#include "analysis/analysis_data.h"
#include "analysis/levers.h"
#include "reports/chart_sections.h"

namespace merivs {

namespace {

constexpr double kRow = 20;
constexpr double kNoteRow = 14;
constexpr double kName = 24;
// The three number columns are anchored at their end, so these are right edges.
constexpr double kHeld = 330;
constexpr double kNeeded = 480;
constexpr double kReached = 630;

}  // namespace

double draw_levers(SvgDocument& svg, double top, const AnalysisData& data,
                   const std::vector<Lever>& levers, float target) {
    svg.text(24, top + 20, "What reaches a growth rate of " + chart_figure(target),
             SvgAnchor::kStart, 15, true);
    svg.text(24, top + 38, "Each figure on its own, every other figure as held", SvgAnchor::kStart,
             11);
    double y = top + 60;
    svg.text(kName, y, "Figure", SvgAnchor::kStart, 12, true);
    svg.text(kHeld, y, "Held", SvgAnchor::kEnd, 12, true);
    svg.text(kNeeded, y, "Needed", SvgAnchor::kEnd, 12, true);
    svg.text(kReached, y, "Growth rate", SvgAnchor::kEnd, 12, true);
    svg.line(kName, y + 6, kChartWidth - 24, y + 6);
    for (const Lever& lever : levers) {
        y += kRow;
        svg.text(kName, y, lever.input.name(), SvgAnchor::kStart, 12);
        const auto shown = [&](float value) {
            return lever.input.role() == FigureRole::kAmount ? amount_figure(value)
                                                             : chart_figure(value);
        };
        svg.text(kHeld, y, shown(lever.input.of(data)), SvgAnchor::kEnd, 12);
        if (lever.figure) svg.text(kNeeded, y, shown(*lever.figure), SvgAnchor::kEnd, 12);
        if (lever.growth) svg.text(kReached, y, chart_figure(*lever.growth), SvgAnchor::kEnd, 12);
        // With no figure the reason starts at 354, running across the blank columns; with one it
        // starts at 642, clear of the growth rate column.
        if (lever.none)
            svg.text(lever.figure ? kReached + 12 : kHeld + 24, y,
                     std::string("none: ") + std::string(what_if_none_text(*lever.none)),
                     SvgAnchor::kStart, 11);
        // On a line of its own under the figures, where it has room.
        if (const auto infeasible = what_if_infeasible_text(lever.infeasible, lever.input.name())) {
            // Moving y itself pushes the next lever down too, making this one 34 units tall
            // instead of 20.
            y += kNoteRow;
            svg.text(kReached, y, *infeasible, SvgAnchor::kEnd, 10);
        }
    }
    // Three levers, one with a note, come to 60 + 60 + 14 + 20 = 154.
    return y - top + 20;
}

}  // namespace merivs
