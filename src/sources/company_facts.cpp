/*
 * Turns one company's JSON facts into one annual report for each fiscal year. The text is parsed
 * through a filter that drops the tags the mapping does not use. What is left is regrouped by
 * accession number, since the JSON is ordered by tag and not by report. The report filed last for
 * each fiscal year is kept, and its facts are picked by the span that each figure's rule asks for.
 * Values stay text throughout; reading them as numbers is left to the caller.
 */
#include "sources/company_facts.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <tuple>

#include "toolkit/input_error.h"

namespace merivs {

namespace {

using Json = nlohmann::json;

// The dei taxonomy holds the cover page, no figure of the mapping.
constexpr std::string_view kCoverTaxonomy = "dei";

// One fact of a tag the mapping reads.
struct Fact {
    TagUse use;
    std::string unit;
    std::string start;  // empty for an instant
    std::string end;
    std::string value;
};

// The facts under one accession number. An annual report also files comparative figures of earlier
// years, so the dates of a fact, and not fiscal_year, tell which year it is of.
struct Report {
    std::string accession;
    std::string fiscal_year;
    std::string form;
    std::string filed;
    std::vector<Fact> facts;
};

// Days since 1970-01-01 of "yyyy-mm-dd", or nothing.
std::optional<long> day_number(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    int year = 0, month = 0, day = 0;
    std::from_chars(date.data(), date.data() + 4, year);
    std::from_chars(date.data() + 5, date.data() + 7, month);
    std::from_chars(date.data() + 8, date.data() + 10, day);
    // The civil calendar's day count (Howard Hinnant's days_from_civil).
    year -= month <= 2 ? 1 : 0;
    // Years are counted from March, which puts a leap day last, in eras of 400 years or 146097
    // days. 2023-09-30 is in era 5, year 23 of it, day 213 of that year and day 8613 of the era:
    // 730485 + 8613 - 719468 = 19630.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long year_of_era = year - era * 400;
    const long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// Null, which the callers pass for a missing field, comes back as empty text, and so does an
// object, an array or a boolean.
std::string text_of(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float())
        return value.dump();
    return {};
}

// The document with only the mapping's tags kept: most of a company's
// facts are of others.
Json parsed(std::string_view json) {
    std::string taxonomy;
    // Depth 1 holds the document's own keys, depth 2 a taxonomy and depth 3 a tag. False for a key
    // drops its whole value, so the units under an unused tag never enter the tree. The taxonomy
    // is remembered because the callback sees a tag without its parent.
    const Json::parser_callback_t keep = [&taxonomy](int depth, Json::parse_event_t event,
                                                     Json& value) {
        if (event != Json::parse_event_t::key) return true;
        if (depth == 2) taxonomy = value.get<std::string>();
        if (depth != 3) return true;
        return taxonomy != kCoverTaxonomy && tag_use(value.get<std::string>()).has_value();
    };
    try {
        return Json::parse(json.begin(), json.end(), keep);
    } catch (const Json::exception& error) {
        throw InputError(0, std::string("not company facts: ") + error.what());
    }
}

constexpr long kYearDays = 365;
constexpr long kFortnight = 14;

}  // namespace

std::vector<FiledReport> read_company_facts(std::string_view json,
                                            std::span<const std::string> forms) {
    const Json document = parsed(json);
    // The key is tested before it is looked up, because operator[] on a const object needs the key
    // to exist.
    if (!document.is_object() || !document.contains("facts") || !document["facts"].is_object())
        throw InputError(0, "not company facts: no \"facts\" object");
    std::map<std::string, Report> reports;  // by accession number
    for (const auto& [taxonomy, tags] : document["facts"].items()) {
        if (!tags.is_object()) continue;
        for (const auto& [tag, about] : tags.items()) {
            const std::optional<TagUse> use = tag_use(tag);
            if (!use || !about.contains("units") || !about["units"].is_object()) continue;
            for (const auto& [unit, facts] : about["units"].items()) {
                if (!facts.is_array()) continue;
                for (const Json& fact : facts) {
                    if (!fact.is_object()) continue;
                    const std::string form = text_of(fact.value("form", Json()));
                    // Facts of other periods or forms stop here, before reports[accession] would
                    // create an entry for them.
                    if (text_of(fact.value("fp", Json())) != "FY" ||
                        std::find(forms.begin(), forms.end(), form) == forms.end())
                        continue;
                    const std::string accession = text_of(fact.value("accn", Json()));
                    Report& report = reports[accession];
                    report.accession = accession;
                    report.fiscal_year = text_of(fact.value("fy", Json()));
                    report.form = form;
                    report.filed = text_of(fact.value("filed", Json()));
                    report.facts.push_back({*use, unit, text_of(fact.value("start", Json())),
                                            text_of(fact.value("end", Json())),
                                            text_of(fact.value("val", Json()))});
                }
            }
        }
    }
    // Each fiscal year from the latest report filed for it.
    std::map<std::string, const Report*> latest;
    for (const auto& [accession, report] : reports) {
        // A year's entry starts as null and takes the first report met. Dates as yyyy-mm-dd
        // compare as text, so a report filed 2024-02-01 replaces one filed 2023-11-03; on the same
        // day the higher accession number wins. The pointers hold because reports is not changed
        // from here on.
        const Report*& kept = latest[report.fiscal_year];
        if (kept == nullptr ||
            std::tie(report.filed, report.accession) > std::tie(kept->filed, kept->accession))
            kept = &report;
    }
    const std::string cik = text_of(document.value("cik", Json()));
    const std::string name = text_of(document.value("entityName", Json()));
    std::vector<FiledReport> filed;
    for (const auto& [year, report] : latest) {
        FiledReport out;
        out.cik = cik;
        out.name = name;
        out.accession = report->accession;
        out.form = report->form;
        out.fiscal_year = report->fiscal_year;
        out.filed = report->filed;
        for (const Fact& fact : report->facts) out.period = std::max(out.period, fact.end);
        const std::optional<long> period = day_number(out.period);
        // Without a period end no span can be judged, so the fiscal year is left out; an earlier
        // filing for it is not tried.
        if (!period) continue;
        // The instants of each tag and unit nearest a year before, as one is taken.
        std::map<std::tuple<FiledFigure, std::size_t, std::string>, std::pair<long, const Fact*>>
            before;
        for (const Fact& fact : report->facts) {
            const std::optional<long> end = day_number(fact.end);
            if (!end || fact.value.empty()) continue;
            const FiledFigureRule& rule = filed_figure_rule(fact.use.figure);
            FiledValue value{fact.use.figure, fact.use.rank, fact.unit, fact.value, fact.end, 0};
            switch (rule.period) {
                case FilingPeriod::kYearEnd:
                    if (fact.start.empty() && *end == *period) out.values.push_back(value);
                    break;
                case FilingPeriod::kYear: {
                    const std::optional<long> start = day_number(fact.start);
                    // 2022-09-25 to 2023-09-30 is 370 days and a calendar year 364 or 365, so both
                    // pass, while a last quarter ending on the same day does not. An instant has
                    // no start to read and drops out.
                    if (start && *end == *period && *end - *start >= 350 && *end - *start <= 380) {
                        value.quarters = 4;
                        out.values.push_back(value);
                    }
                    break;
                }
                case FilingPeriod::kYearBefore: {
                    // For a period end of 2023-09-30, an instant of 2022-09-24 lies 371 days
                    // before it and so is 6 days off, within the fortnight.
                    const long off = std::labs(*period - kYearDays - *end);
                    if (!fact.start.empty() || off > kFortnight) break;
                    auto& nearest = before[{fact.use.figure, fact.use.rank, fact.unit}];
                    // The comparison is strict, so the first of two equally near instants stays,
                    // and one filed twice counts once.
                    if (nearest.second == nullptr || off < nearest.first) nearest = {off, &fact};
                    break;
                }
            }
        }
        for (const auto& [key, nearest] : before) {
            const Fact& fact = *nearest.second;
            out.values.push_back(
                {fact.use.figure, fact.use.rank, fact.unit, fact.value, fact.end, 0});
        }
        filed.push_back(std::move(out));
    }
    return filed;
}

}  // namespace merivs
