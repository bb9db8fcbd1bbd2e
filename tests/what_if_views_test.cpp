/*
 * Runs the batch program for each format with each view alone and with all views together, over a
 * table of four rows and an analysis file of ten categories. The formats and views come from the
 * program's own tables, so a new entry is tested as soon as it is listed. A combination is either
 * refused with status 2 or written; CSV and JSON outputs are then read back by the two small
 * readers here. Those compare the shape of the records, the columns and members, and not the
 * figures.
 */
#include "reports/what_if_views.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_format.h"
#include "support/batch_harness.h"

// Every view of the table with every format: each format writes a view or
// refuses it, and a view's csv columns and json members are the same on
// every row, whatever the row's categories or outcome.

namespace merivs {
namespace {

using testing::run_batch_in_memory;

// A row of 1 category, one of 3, a bad figure and an overflow (zero
// divisors meeting large amounts), beside an analysis file of 10.
const std::string kTable =
    "company_name,equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,"
    "debt_A,interest_rate_A,debt_B,interest_rate_B,debt_C,interest_rate_C\n"
    "One,500,0.3,10,20,800,80,300,0.04,,,,\n"
    "\"Three, Inc.\",1000,0.34,40,60,1600,240,100,0.05,200,0.06,300,0.07\n"
    "Bad,1x,0.3,10,20,800,80,300,0.04,,,,\n"
    "Overflow,0,0,0,100000000,0,100000000,5,0.1,,,,\n";
// H has no debt, so its rate cannot move the growth rate. The tax rate, the EBIT and J's rate of
// 0.99 are so high that a tenth more passes their limits. The columns and members must stay the
// same through these cases.
const std::string kTen =
    "equity = 1000\ntax_rate = 0.95\ndividends = 40\nearnings_after_dividends = 60\n"
    "beginning_assets = 1000\nebit = 950000000\n"
    "debt = 1, 2, 3, 4, 5, 6, 7, 0, 9, 10\n"
    "interest_rate = 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.99\n";
// The widest item decides the columns of the whole run, so this must match the number of debts in
// kTen.
constexpr int kRunCategories = 10;

// The records of a CSV text, each as its fields, quotes taken into account.
std::vector<std::vector<std::string>> csv_records(std::string_view csv) {
    std::vector<std::vector<std::string>> records;
    // A record has at least one field, so there is an empty one to append to from the start.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            // Within quotes, two quote marks stand for one; the second is skipped so that it does
            // not end the field. A single one ends the quoted part.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            records.push_back(std::move(fields));
            // The vector has been moved from, so it is set afresh to one empty field for the next
            // record.
            fields.assign(1, "");
        } else {
            fields.back() += c;
        }
    }
    // A record is added at its line break, so the output must end with one for the last record to
    // be returned.
    return records;
}

// A JSON value as the outputs write it, enough to compare shapes.
struct Json {
    // A scalar's value is not kept, as only the kind and the names are compared.
    enum class Kind { kScalar, kArray, kObject } kind = Kind::kScalar;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    // The pointer leads into this object and holds only as long as the object does; nullptr means
    // that there is no such member.
    const Json* member(std::string_view name) const {
        for (const auto& [key, value] : members)
            if (key == name) return &value;
        return nullptr;
    }
    // The names of its members, and of each member's, as "target.levers[].input".
    std::vector<std::string> shape(const std::string& at = "") const {
        // Names stay in the order first met, so two shapes are equal only if the members also come
        // in the same order.
        std::vector<std::string> names;
        const auto add = [&](const std::vector<std::string>& more) {
            for (const std::string& name : more)
                if (std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
        };
        for (const auto& [key, value] : members) {
            names.push_back(at + key);
            add(value.shape(at + key + "."));
        }
        // The items of an array share one prefix and their names are merged: two levers that both
        // have "input" give "levers.[].input" once. The number of items therefore does not change
        // the shape.
        for (const Json& item : items) add(item.shape(at + "[]."));
        return names;
    }
};

// Reads by recursive descent, one call of value() for each nested value. It checks no syntax and
// expects whole, well-formed JSON, because the loops over members and items end only at the
// closing bracket.
class JsonReader {
  public:
    // Keeps a view and no copy, so the text must outlive the reader.
    explicit JsonReader(std::string_view text) : text_(text) {}
    Json value() {
        blanks();
        Json json;
        if (peek() == '{') {
            json.kind = Json::Kind::kObject;
            ++at_;
            // The blanks are skipped before each look at the next character, so an empty object
            // and one laid out over several lines end the same way.
            while (blanks(), peek() != '}') {
                std::string key = string();
                blanks();
                ++at_;  // the colon
                json.members.emplace_back(std::move(key), value());
                blanks();
                if (peek() == ',') ++at_;
            }
            ++at_;
        } else if (peek() == '[') {
            json.kind = Json::Kind::kArray;
            ++at_;
            while (blanks(), peek() != ']') {
                json.items.push_back(value());
                blanks();
                if (peek() == ',') ++at_;
            }
            ++at_;
        } else if (peek() == '"') {
            string();
        } else {
            // A number, true, false or null runs up to the next separator, bracket or blank.
            while (at_ < text_.size() &&
                   std::string_view(",]}\n ").find(peek()) == std::string_view::npos)
                ++at_;
        }
        return json;
    }
    // Shows that nothing but blanks follows the value read, so a second value after the first
    // would be noticed.
    bool done() {
        blanks();
        return at_ == text_.size();
    }

  private:
    // Gives a zero character at the end of the text, so looking ahead there does not read past it.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void blanks() {
        while (at_ < text_.size() && (peek() == ' ' || peek() == '\n')) ++at_;
    }
    std::string string() {
        std::string text;
        // Starts on the opening quote and steps over it first.
        for (++at_; at_ < text_.size() && peek() != '"'; ++at_) {
            // Takes the character behind a backslash as it stands, so an escaped quote does not
            // end the string. Other escapes are not decoded, which is enough for member names.
            if (peek() == '\\') ++at_;
            text += peek();
        }
        ++at_;
        return text;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The column names of a view, as its header writes them.
class ColumnNames final : public WhatIfCells {
  public:
    // Ignores the cell's content, so the names can be collected without an analysis.
    void cell(const WhatIfColumn& column, const WhatIfCell&) override {
        names.push_back(column.name());
    }
    std::vector<std::string> names;
};

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
}

// Each view alone, then every view together.
std::vector<std::vector<const WhatIfView*>> view_sets() {
    std::vector<std::vector<const WhatIfView*>> sets;
    for (const WhatIfView* view : what_if_views()) sets.push_back({view});
    // The joint set shows that views neither disturb each other's columns nor hide a refusal.
    sets.emplace_back(what_if_views().begin(), what_if_views().end());
    return sets;
}

std::vector<std::string> arguments(const BatchFormat& format,
                                   const std::vector<const WhatIfView*>& views) {
    // Without --keep-going the bad row would stand in the way of the items behind it.
    std::vector<std::string> args{"--format", std::string(format.name), "--keep-going"};
    for (const WhatIfView* view : views) {
        args.emplace_back(view->option);
        if (view->takes_value()) args.emplace_back("0.12");
    }
    // The order of the files fixes the order of the records, on which the list of inputs in
    // check_json depends.
    args.insert(args.end(), {"t.csv", "ten.txt"});
    return args;
}

void check_csv(const std::string& out, const std::vector<const WhatIfView*>& views) {
    const auto records = csv_records(out);
    // The header, four table rows and ten.txt; the failed rows have their records too.
    ASSERT_EQ(records.size(), 6U) << out;
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i].size(), records[0].size()) << "record " << i;
    const std::string header = out.substr(0, out.find('\n'));
    for (const WhatIfView* view : views) {
        ColumnNames columns;
        // With nullptr for the analysis the view gives its columns for the header, here for all
        // ten categories.
        view->csv(columns, nullptr, kRunCategories, 0.12f);
        ASSERT_FALSE(columns.names.empty()) << view->option;
        // The names are sought as one joined piece, so a view's columns must stand together and in
        // order. The commas around them mean that other columns come before and after.
        EXPECT_NE(header.find("," + joined(columns.names) + ","), std::string::npos)
            << view->option << "\n"
            << header;
    }
}

void check_json(const std::string& out, bool lines, const std::vector<const WhatIfView*>& views) {
    std::vector<Json> objects;
    if (lines) {
        // Steps from line break to line break, so each line, the last included, must end with one.
        for (std::size_t at = 0; at < out.size(); at = out.find('\n', at) + 1)
            objects.push_back(JsonReader(out.substr(at, out.find('\n', at) - at)).value());
    } else {
        JsonReader reader(out);
        objects = reader.value().items;
        EXPECT_TRUE(reader.done());
    }
    ASSERT_EQ(objects.size(), 5U) << out;
    // Six figures and two more for each category: 8 for one category, 12 for three, 26 for ten.
    const std::vector<int> inputs{8, 12, 0, 8, 26};  // the bad row has none
    for (const WhatIfView* view : views) {
        std::vector<std::string> first_shape;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const Json* results = objects[i].member("results");
            // Results that are missing or null count as not computed, and the view's member must
            // then be missing too.
            const bool computed = results != nullptr && results->kind == Json::Kind::kObject;
            const Json* member = objects[i].member(view->json_name);
            // Of an analysis with results alone, as every other figure of them.
            ASSERT_EQ(member != nullptr, computed) << view->json_name << " of object " << i;
            if (!member) continue;
            const std::vector<std::string> shape = member->shape();
            // The first computed object sets the shape that the later ones are held to.
            if (first_shape.empty()) first_shape = shape;
            EXPECT_EQ(shape, first_shape) << view->json_name << " of object " << i;
            // An object per input of the analysis.
            const auto per_input = [](const Json& json, const auto& self) -> const Json* {
                // Searches depth first for the first array at any level, as views may nest it
                // differently. The lambda is handed to itself because it has no name to call
                // itself by.
                for (const auto& [key, value] : json.members) {
                    if (value.kind == Json::Kind::kArray) return &value;
                    if (const Json* inner = self(value, self)) return inner;
                }
                return nullptr;
            };
            const Json* each = per_input(*member, per_input);
            ASSERT_NE(each, nullptr) << view->json_name;
            EXPECT_EQ(each->items.size(), static_cast<std::size_t>(inputs[i]))
                << view->json_name << " of object " << i;
        }
    }
}

TEST(WhatIfViews, EveryViewInEveryFormatIsWrittenWholeOrRefused) {
    for (const BatchFormat& format : batch_formats()) {
        for (const auto& views : view_sets()) {
            const auto args = arguments(format, views);
            SCOPED_TRACE(joined(args));
            const auto run = run_batch_in_memory(args, {{"t.csv", kTable}, {"ten.txt", kTen}});
            const WhatIfView* refused = nullptr;
            // With several views the message names the first one in the order given that the
            // format does not write.
            for (const WhatIfView* view : views)
                if (!refused && !view->written_to(format.what_if)) refused = view;
            if (refused) {
                // A refusal comes before any output, so not even the views which the format could
                // write appear.
                EXPECT_EQ(run.status, 2);
                EXPECT_EQ(run.out, "");
                EXPECT_NE(run.err.find(std::string(refused->option) +
                                       " does not go with --format " + std::string(format.name)),
                          std::string::npos)
                    << run.err;
                continue;
            }
            // The bad row and the overflow, each said and written in its place.
            EXPECT_EQ(run.status, 1) << run.err;
            // For formats other than CSV and JSON, the status above is the whole check.
            if (format.what_if == WhatIfOutput::kCsv) check_csv(run.out, views);
            if (format.what_if == WhatIfOutput::kJson)
                check_json(run.out, format.name == "jsonl", views);
        }
    }
}

}  // namespace
}  // namespace merivs
