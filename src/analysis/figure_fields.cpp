/*
 * Formats a figure through its template, then removes every blank, inner ones included.
 */
#include "analysis/figure_fields.h"

#include <algorithm>

namespace merivs {

std::string report_text(std::string_view picture, float value) {
    std::string text = format_figure(picture, value);
    std::erase(text, ' ');
    return text;
}

}  // namespace merivs
