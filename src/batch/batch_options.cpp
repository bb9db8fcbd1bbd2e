/*
 * Turns batch mode's arguments into BatchOptions, or throws an InputError that says what is wrong.
 * The arguments are walked once from left to right: names are added to the inputs under the kind
 * in force at that point, and options go through small readers that check their values. Checks
 * between options wait until the walk is over, so that, apart from --input and --, the order of
 * the options does not matter. The inputs are built on the address of args and the indexes of the
 * names, so keep args alive and unchanged while the options are in use.
 */
#include "batch/batch_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace merivs {

namespace {

// How the names after --input are read.
enum class InputKind { kByName, kAnalysis, kTable, kDataSet, kCompanyFacts };

// The names as typed after --input, in the order the error message lists them.
constexpr auto kInputKinds = std::to_array<std::pair<std::string_view, InputKind>>({
    {"auto", InputKind::kByName},
    {"analysis", InputKind::kAnalysis},
    {"csv", InputKind::kTable},
    {"sec-fsds", InputKind::kDataSet},
    {"sec-facts", InputKind::kCompanyFacts},
});

// More threads than this never pays.
constexpr unsigned kMaxJobs = 1024;

// The returned pointer leads into the table of formats, so nobody has to free it.
const BatchFormat* format_named(std::string_view name) {
    if (const BatchFormat* format = batch_format_named(name)) return format;
    throw InputError("--format takes " + batch_format_list(nullptr, " or ") + ", not \"" +
                     std::string(name) + "\"");
}

// An option that changes the items, with a format that does not take it.
InputError refused_with(std::string_view option, const BatchFormat& format) {
    // Gives "--explain does not go with --format disk, whose bytes are the disk report's"; a
    // format without such a reason ends the message at its name.
    std::string message =
        std::string(option) + " does not go with --format " + std::string(format.name);
    if (!format.fixed_because.empty()) message += ", " + std::string(format.fixed_because);
    return InputError(message);
}

// An unknown name is answered with "auto, analysis, csv, sec-fsds or sec-facts", built from the
// table so that it names every kind.
InputKind input_kind_named(std::string_view name) {
    for (const auto& [kind_name, kind] : kInputKinds)
        if (name == kind_name) return kind;
    std::string kinds;
    for (std::size_t i = 0; i < kInputKinds.size(); ++i) {
        if (i > 0) kinds += i + 1 == kInputKinds.size() ? " or " : ", ";
        kinds += kInputKinds[i].first;
    }
    throw InputError("--input takes " + kinds + ", not \"" + std::string(name) + "\"");
}

unsigned jobs_named(std::string_view text) {
    unsigned jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    // Each condition stops something different: the error code an empty text, a sign or a number
    // too large for unsigned, the end pointer trailing text as in "8x", and the range 0 or more
    // than kMaxJobs. The message spells out 1024, so change it together with the constant.
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > kMaxJobs)
        throw InputError("--jobs takes a number of threads from 1 to 1024, not \"" +
                         std::string(text) + "\"");
    return jobs;
}

// Puts the option's name before the reader's message, which otherwise would not say where the
// figure was given.
ScenarioSetting setting_named(std::string_view text) {
    try {
        return read_scenario_setting(text);
    } catch (const InputError& error) {
        throw InputError(std::string("--set: ") + error.what());
    }
}

char separator_named(std::string_view name) {
    if (name == "," || name == ";") return name[0];
    // Takes the word as well as the character itself, since a literal tab is awkward to type in a
    // shell.
    if (name == "tab" || name == "\t") return '\t';
    throw InputError("--separator takes \",\", \";\" or tab, not \"" + std::string(name) + "\"");
}

char decimal_named(std::string_view name) {
    if (name == "." || name == ",") return name[0];
    throw InputError("--decimal takes \".\" or \",\", not \"" + std::string(name) + "\"");
}

// Standard input is never looked into for a filing: a zip is read from where it lies.
FilingLookup filing_lookup(InputKind kind, bool table, std::string_view name) {
    // A filing kind given by --input is settled before the name is looked at. Only with auto, and
    // for a name not taken for a table, are the contents left to decide.
    if (kind == InputKind::kDataSet) return FilingLookup::kDataSet;
    if (kind == InputKind::kCompanyFacts) return FilingLookup::kCompanyFacts;
    return kind == InputKind::kByName && !table && name != "-" ? FilingLookup::kByContents
                                                               : FilingLookup::kNone;
}

// "10-K,20-F": the forms, each named once.
std::vector<std::string> forms_named(std::string_view list) {
    std::vector<std::string> forms;
    // The condition is <= so that the text after a last comma is looked at too: "10-K," reaches at
    // = 5 = size, finds an empty form and is refused, as is an empty list.
    for (std::size_t at = 0; at <= list.size();) {
        // Without a further comma, find returns npos and the minimum is the end of the list.
        const std::size_t end = std::min(list.find(',', at), list.size());
        const std::string_view form = list.substr(at, end - at);
        if (form.empty())
            throw InputError("--forms takes forms separated by commas (10-K,20-F), not \"" +
                             std::string(list) + "\"");
        if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.emplace_back(form);
        // After the last form this is size + 1, which ends the loop.
        at = end + 1;
    }
    return forms;
}

// The options that take one value, with the what-if views' that take one:
// a second is refused rather than taken over the first. --input applies to
// the names after it, and --set to one input each, so they may repeat.
constexpr auto kSingleValued =
    std::to_array<std::string_view>({"--format", "--forms", "--jobs", "--separator", "--decimal"});

// The views are asked at run time, so a new view that takes a value is covered without a change to
// kSingleValued.
bool single_valued(std::string_view option) {
    if (std::find(kSingleValued.begin(), kSingleValued.end(), option) != kSingleValued.end())
        return true;
    const auto views = what_if_views();
    return std::any_of(views.begin(), views.end(), [&](const WhatIfView* view) {
        return view->takes_value() && view->option == option;
    });
}

// The values given so far of what may be given once, to refuse another.
class GivenOnce {
  public:
    // Only the option counts for the comparison: a repeat with the same value is refused too. The
    // first value is kept for the message alone.
    void note(std::string what, std::string_view value) {
        for (const auto& [given, first] : given_)
            if (given == what)
                throw InputError(what + " is given twice: \"" + std::string(first) + "\" and \"" +
                                 std::string(value) + "\"");
        given_.emplace_back(std::move(what), value);
    }

  private:
    // The values are views into the arguments, which must outlive this object.
    std::vector<std::pair<std::string, std::string_view>> given_;
};

bool ends_in_csv(std::string_view name) {
    constexpr std::string_view kCsv = ".csv";
    if (name.size() < kCsv.size()) return false;
    const std::string_view end = name.substr(name.size() - kCsv.size());
    // Folds ASCII capitals by hand, independent of the locale: "FIRMS.CSV" is a table,
    // "firms.csv.gz" is not.
    return std::equal(end.begin(), end.end(), kCsv.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

}  // namespace

BatchOptions parse_batch_options(const std::vector<std::string>& args) {
    BatchOptions options;
    options.inputs = BatchInputNames(&args);
    // Holds for the names that follow, until another --input changes it; names already added keep
    // theirs.
    InputKind kind = InputKind::kByName;
    bool options_ended = false;
    int standard_inputs = 0;
    GivenOnce given;
    // "--name value" or "--name=value".
    const auto value_of = [&args, &given](
                              std::size_t& i, std::string_view option,
                              std::string_view what) -> std::optional<std::string_view> {
        const std::string_view arg = args[i];
        std::optional<std::string_view> value;
        if (arg == option) {
            if (i + 1 == args.size())
                throw InputError(std::string(option) + " needs " + std::string(what));
            // Moves i on to the value, so that the loop does not meet it again as an argument. The
            // value is taken as it is, even when it starts with a dash.
            value = args[++i];
        } else if (arg.starts_with(option) && arg.size() > option.size() &&
                   arg[option.size()] == '=') {
            // "--jobs=4" has its = at index 6, so the value starts at 7. The test for = keeps a
            // longer name with the same beginning from matching. "--jobs=" gives an empty value,
            // not a missing one, and its reader decides on it.
            value = arg.substr(option.size() + 1);
        }
        if (value && single_valued(option)) given.note(std::string(option), *value);
        return value;
    };
    // The what-if view whose option this is, with its value read.
    const auto view_asked = [&](std::size_t& i,
                                std::vector<std::string>& notices) -> std::optional<AskedView> {
        // A view without a value must match the whole argument, so one with "=..." after it ends
        // up as an unknown option. Reading a value may add to the notices.
        for (const WhatIfView* view : what_if_views()) {
            if (!view->takes_value()) {
                if (args[i] == view->option) return AskedView{view};
            } else if (const auto value = value_of(i, view->option, view->value_needed)) {
                return AskedView{view, view->read_value(*value, notices)};
            }
        }
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is a name, not an option. After "--" everything is a name, even "--crlf".
        if (options_ended || arg == "-" || !arg.starts_with('-')) {
            const bool table =
                kind == InputKind::kTable || (kind == InputKind::kByName && ends_in_csv(arg));
            // Stores the argument's index along with how to read it, as settled by the kind in
            // force now.
            options.inputs.add(i, table, filing_lookup(kind, table, arg));
            if (arg == "-") ++standard_inputs;
        } else if (arg == "--") {
            options_ended = true;
        } else if (const auto format = value_of(i, "--format", "a format")) {
            options.format = format_named(*format);
        } else if (const auto input = value_of(i, "--input", "a kind of input")) {
            kind = input_kind_named(*input);
        } else if (const auto forms = value_of(i, "--forms", "a list of forms")) {
            options.forms = forms_named(*forms);
        } else if (const auto jobs = value_of(i, "--jobs", "a number")) {
            options.jobs = jobs_named(*jobs);
        } else if (const auto separator = value_of(i, "--separator", "a separator")) {
            options.separator = separator_named(*separator);
        } else if (const auto decimal = value_of(i, "--decimal", "a decimal mark")) {
            options.decimal = decimal_named(*decimal);
        } else if (const auto setting = value_of(i, "--set", "NAME=FIGURE")) {
            options.scenario.push_back(setting_named(*setting));
            // Noted under the input's name as parsed, so different inputs can each be set but the
            // same one only once.
            given.note("--set " + options.scenario.back().input.name(), *setting);
        } else if (const auto asked = view_asked(i, options.notices)) {
            options.what_if.ask(*asked->view, asked->value);
        } else if (arg == "--keep-going") {
            options.keep_going = true;
        } else if (arg == "--crlf") {
            options.crlf = true;
        } else if (arg == "--explain") {
            options.explain = true;
        } else if (arg == "--csv-safe") {
            options.csv_safe = true;
        } else {
            throw InputError("unknown option \"" + arg + "\"");
        }
    }
    // From here on the whole command line is known, so --crlf may stand before or after the
    // --format it has to suit.
    if (options.inputs.empty())
        throw InputError("--batch needs at least one file (- for standard input)");
    if (standard_inputs > 1) throw InputError("standard input (-) can be read only once");
    if (options.separator == ',' && options.decimal == ',')
        throw InputError(
            "--decimal , does not go with --separator ,: a comma there separates the cells or "
            "groups thousands, and the decimal mark is the point");
    if (options.crlf && !options.format->takes_crlf)
        throw InputError("--crlf goes with --format " +
                         batch_format_list(&BatchFormat::takes_crlf, " or "));
    if (options.csv_safe && !options.format->takes_csv_safe)
        throw InputError("--csv-safe goes with --format " +
                         batch_format_list(&BatchFormat::takes_csv_safe, " or "));
    if (options.explain && !options.format->takes_explain)
        throw refused_with("--explain", *options.format);
    // Views are checked against the chosen format one by one, and the first that it cannot write
    // is named in the error.
    for (const AskedView& asked : options.what_if.asked())
        if (!asked.view->written_to(options.format->what_if))
            throw refused_with(asked.view->option, *options.format);
    return options;
}

}  // namespace merivs
