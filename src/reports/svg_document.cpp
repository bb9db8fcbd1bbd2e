/*
 * Collects drawing calls as SVG markup in one growing string and wraps it in a header and footer
 * at the end. Each shape is appended when its call is made, so a later one paints over an earlier
 * one. The opening tag needs the picture's height, which is why finish builds it after the
 * drawing. Coordinates pass through svg_number and free text through append_escaped before they
 * join the markup.
 */
#include "reports/svg_document.h"

#include <cmath>

#include "toolkit/float_chars.h"

namespace merivs {

namespace {

// Bytes of 0x80 and above, the parts of multi-byte UTF-8 characters, pass unchanged. The cast to
// unsigned char matters for them: where char is signed they would be negative, and so turn into
// blanks. Tab, CR and LF become blanks as well.
void append_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // XML 1.0 allows no control character but tab, CR and LF.
                out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
}

struct PaintStyle {
    std::string_view fill;
    std::string_view stroke;
};

// The url(#...) fills refer to the patterns that finish defines, so an id changed here must change
// there too.
PaintStyle style_of(SvgPaint paint) {
    switch (paint) {
        case SvgPaint::kRise:
            return {"#1f4e8c", "#000000"};
        case SvgPaint::kFall:
            return {"url(#hatch-fall)", "#000000"};
        case SvgPaint::kTotal:
            return {"#222222", "#000000"};
        case SvgPaint::kNeutral:
            return {"#8c8c8c", "#000000"};
        case SvgPaint::kLow:
            return {"url(#hatch-low)", "#000000"};
        case SvgPaint::kHigh:
            return {"#1f4e8c", "#000000"};
    }
    return {"none", "#000000"};
}

}  // namespace

std::string svg_number(double value) {
    if (!std::isfinite(value)) return "0";
    // A value such as -0.001 rounds to minus zero, which compares equal to 0.0 and is replaced by
    // it below, so that no "-0" is written.
    const double rounded = std::round(value * 100.0) / 100.0;
    char text[64];
    std::string number(
        text, float_chars::fixed(text, text + sizeof text, rounded == 0.0 ? 0.0 : rounded, 2));
    // 12.50 is 12.5, 12.00 is 12.
    while (number.back() == '0') number.pop_back();
    // The point has stopped the loop, so 100.00 loses its two decimals and then the point, but
    // keeps the zeros of 100.
    if (number.back() == '.') number.pop_back();
    return number;
}

std::string chart_figure(double value) {
    char text[64];
    const double magnitude = std::fabs(value);
    // Zero needs its own test, as it lies below 0.0001. Figures such as 0.00005, too small for
    // four decimals, and 100000 take the six-digit form instead.
    if (magnitude == 0.0 || (magnitude >= 0.0001 && magnitude < 100000.0)) {
        std::string figure(text, float_chars::fixed(text, text + sizeof text, value, 4));
        return figure == "-0.0000" ? "0.0000" : figure;
    }
    return std::string(text, float_chars::general(text, text + sizeof text, value, 6));
}

std::string amount_figure(double value) {
    if (std::fabs(value) >= 1e9) return chart_figure(value);
    char text[64];
    // Adding 0.0 turns minus zero into plain zero; the test below catches what rounding makes,
    // such as -0.004 printed as "-0.00".
    std::string figure(text, float_chars::fixed(text, text + sizeof text, value + 0.0, 2));
    return figure == "-0.00" ? "0.00" : figure;
}

SvgDocument::SvgDocument(double width, std::string_view title) : width_(width), title_(title) {}

void SvgDocument::rect(double x, double y, double width, double height, SvgPaint paint) {
    // SVG allows no negative width or height, so a rectangle given backwards is turned round: x
    // 100 with width -30 becomes x 70 with width 30. Callers can thus pass an end minus a start
    // without ordering the two.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    const PaintStyle style = style_of(paint);
    out_ += "<rect x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\" width=\"" +
            svg_number(width) + "\" height=\"" + svg_number(height) + "\" fill=\"";
    out_ += style.fill;
    out_ += "\" stroke=\"";
    out_ += style.stroke;
    out_ += "\" stroke-width=\"0.75\"/>\n";
}

void SvgDocument::line(double x1, double y1, double x2, double y2, bool dashed) {
    out_ += "<line x1=\"" + svg_number(x1) + "\" y1=\"" + svg_number(y1) + "\" x2=\"" +
            svg_number(x2) + "\" y2=\"" + svg_number(y2) + "\" stroke=\"#000000\" stroke-width=\"" +
            (dashed ? "1.5\" stroke-dasharray=\"5,3\"/>\n" : "1\"/>\n");
}

void SvgDocument::text(double x, double y, std::string_view text, SvgAnchor anchor, double size,
                       bool bold) {
    out_ += "<text x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\" font-size=\"" +
            svg_number(size) + "\"";
    if (anchor == SvgAnchor::kMiddle) out_ += " text-anchor=\"middle\"";
    if (anchor == SvgAnchor::kEnd) out_ += " text-anchor=\"end\"";
    if (bold) out_ += " font-weight=\"bold\"";
    out_ += ">";
    append_escaped(out_, text);
    out_ += "</text>\n";
}

std::string SvgDocument::finish(double height) {
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                svg_number(width_) + "\" height=\"" + svg_number(height) + "\" viewBox=\"0 0 " +
                svg_number(width_) + " " + svg_number(height) +
                "\" font-family=\"Arial, Helvetica, sans-serif\">\n";
    document += "<title>";
    append_escaped(document, title_);
    document += "</title>\n";
    document +=
        "<defs>\n"
        "<pattern id=\"hatch-fall\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\">"
        "<rect width=\"6\" height=\"6\" fill=\"#f2b8b5\"/>"
        "<path d=\"M0,6 L6,0\" stroke=\"#000000\" stroke-width=\"1\"/></pattern>\n"
        "<pattern id=\"hatch-low\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\">"
        "<rect width=\"6\" height=\"6\" fill=\"#f0c987\"/>"
        "<path d=\"M0,0 L6,6\" stroke=\"#000000\" stroke-width=\"1\"/></pattern>\n"
        "</defs>\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    // The shapes must follow the white background, which would otherwise cover them.
    document += out_;
    document += "</svg>\n";
    out_.clear();
    return document;
}

}  // namespace merivs
