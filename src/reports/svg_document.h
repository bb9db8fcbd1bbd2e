#pragma once

#include <string>
#include <string_view>

namespace merivs {

// How a shape is painted. Colours differ in lightness as well as hue, and
// a negative bar is hatched too, so that a chart printed in black and
// white still reads.
enum class SvgPaint {
    kRise,     // a bar that adds: dark blue
    kFall,     // a bar that takes away: light red, hatched
    kTotal,    // the result: near black
    kNeutral,  // a histogram bar: mid grey
    kLow,      // the lowered figure's side of a tornado bar: hatched
    kHigh,     // the raised figure's side: dark
};

enum class SvgAnchor { kStart, kMiddle, kEnd };

// One SVG 1.1 document, written as it is drawn: shapes and texts in user
// units, no script, fonts every browser has.
class SvgDocument {
  public:
    // `title` is UTF-8 text, the document's <title>. The height is known
    // once everything is drawn.
    SvgDocument(double width, std::string_view title);

    void rect(double x, double y, double width, double height, SvgPaint paint);
    // A thin line; `dashed` for the marks over a chart (median, quartiles, target).
    void line(double x1, double y1, double x2, double y2, bool dashed = false);
    // UTF-8 text, escaped here; `size` in user units.
    void text(double x, double y, std::string_view text, SvgAnchor anchor = SvgAnchor::kStart,
              double size = 12, bool bold = false);

    // The whole document, `height` tall; the document is then spent.
    std::string finish(double height);

  private:
    double width_;
    std::string title_;
    std::string out_;
};

// An amount for a chart's labels, with two decimals ("1507.42"); beyond
// a billion with six significant digits.
std::string amount_figure(double value);

// A number for an SVG attribute: at most two decimals, no exponent.
std::string svg_number(double value);

// A figure for a chart's labels: a growth rate or a term as a decimal
// fraction with four decimals ("0.1998", "-0.0125"), larger or smaller
// figures with six significant digits.
std::string chart_figure(double value);

}  // namespace merivs
