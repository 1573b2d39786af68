/*
 * Reads test reports in XML or JSON into lists of ReportedTest, and writes one report from such a
 * list. ReadReport picks out the few facts needed for counting and keeps the raw text of each test
 * as its entry. FailedWithoutReport builds an entry of the same form by hand. WholeRunReport
 * counts the results, groups neighbouring tests into suites and copies the entries in unchanged,
 * so the format read and the format written must be the same. No state is kept between calls.
 */
#include "tests/support/test_report.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

using Result = ReportedTest::Result;

// Encodes one code point in one to four bytes: the lead byte tells the length and holds the top
// bits, and the bytes after it hold six bits each. For example 0xE9 gives 0xC3 0xA9. Both the XML
// and the JSON reader use it for numeric escapes.
void AppendUtf8(std::string& text, unsigned long code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The local time as the reports give it: ISO 8601 with milliseconds in XML, whole seconds and a Z in JSON.
std::string Timestamp(ReportFormat format, std::chrono::system_clock::time_point when) {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    // The calendar fields take whole seconds and the remainder goes into the fraction: 1234567 ms
    // gives 1234 seconds and ".567".
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    if (format == ReportFormat::Json) return std::string(text) + "Z";
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(milliseconds % 1000));
    return std::string(text) + fraction;
}

// Totals over the whole run or over one suite. A test has one result, so it raises at most one of
// failures, disabled and skipped; it counts in tests whatever its result.
struct Counts {
    int tests = 0, failures = 0, disabled = 0, skipped = 0;
    double seconds = 0;

    explicit Counts(const std::vector<ReportedTest>& all) : Counts(all.begin(), all.end()) {}
    Counts(std::vector<ReportedTest>::const_iterator begin, std::vector<ReportedTest>::const_iterator end) {
        for (auto test = begin; test != end; ++test) {
            ++tests;
            // The comparison adds 0 or 1.
            failures += test->result == Result::Failed;
            disabled += test->result == Result::Disabled;
            skipped += test->result == Result::Skipped;
            seconds += test->seconds;
        }
    }
};

// Calls `suite` with each run of neighbouring tests of one suite.
template <class Suite>
void ForEachSuite(const std::vector<ReportedTest>& tests, Suite suite) {
    // Nothing is sorted or merged: suites A, A, B, A give three calls, two of them for A, so the
    // order of the tests survives in the report.
    for (auto begin = tests.begin(); begin != tests.end();) {
        auto end = begin;
        while (end != tests.end() && end->suite == begin->suite) ++end;
        // The range holds at least one test, so the callbacks may read begin->suite.
        suite(begin, end);
        begin = end;
    }
}

// ---- XML

std::string XmlUnescaped(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An ampersand with no semicolon after it is kept as a plain letter, as is text outside
        // entities.
        const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        if (end == std::string_view::npos) {
            plain += text[i];
            continue;
        }
        // In "a&lt;b" the ampersand is at 1 and the semicolon at 4, so the entity is "lt".
        const std::string entity(text.substr(i + 1, end - i - 1));
        if (entity == "amp") {
            plain += '&';
        } else if (entity == "lt") {
            plain += '<';
        } else if (entity == "gt") {
            plain += '>';
        } else if (entity == "quot") {
            plain += '"';
        } else if (entity == "apos") {
            plain += '\'';
        } else if (entity.starts_with("#x")) {
            // The hexadecimal form is tested before the decimal one, because both start with '#'.
            // "#x0A" gives a line feed.
            AppendUtf8(plain, std::strtoul(entity.c_str() + 2, nullptr, 16));
        } else if (entity.starts_with('#')) {
            AppendUtf8(plain, std::strtoul(entity.c_str() + 1, nullptr, 10));
        } else {
            // An unknown entity stays as it stands, with its ampersand and semicolon.
            plain += text.substr(i, end + 1 - i);
        }
        // Leaves i on the semicolon; the loop's own step moves past it.
        i = end;
    }
    return plain;
}

// Line breaks and tabs become character references because an XML parser turns them into spaces
// when they stand raw in an attribute value. XmlUnescaped reverses these replacements.
std::string XmlEscaped(std::string_view text) {
    std::string escaped;
    for (const char letter : text) {
        switch (letter) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&apos;"; break;
            case '\n': escaped += "&#x0A;"; break;
            case '\r': escaped += "&#x0D;"; break;
            case '\t': escaped += "&#x09;"; break;
            default: escaped += letter;
        }
    }
    return escaped;
}

// A CDATA section can't contain its own end mark, so the text is split at each one. For "a]]>b"
// one section holds a, the mark follows outside it with its last letter escaped, and a second
// section holds b.
std::string XmlCData(std::string_view text) {
    std::string data = "<![CDATA[";
    for (std::size_t end; (end = text.find("]]>")) != std::string_view::npos; text.remove_prefix(end + 3)) {
        data += text.substr(0, end);
        data += "]]>]]&gt;<![CDATA[";
    }
    return data.append(text).append("]]>");
}

// The leading space lets calls be chained straight after a tag name or another attribute.
std::string XmlAttribute(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + XmlEscaped(value) + "\"";
}

// The views point into the scanned text, which must outlive the tag. The offsets begin and end
// count from the start of that text, with end just past the closing bracket, so they can cut out a
// whole element.
struct XmlTag {
    std::string_view name;
    std::string_view attributes;
    bool closing = false;  // </name>
    bool empty = false;    // <name ... />
    std::size_t begin = 0, end = 0;
};

// The next tag from `at` on, past character data, comments and declarations. Attribute values hold no '>': gtest
// escapes it.
std::optional<XmlTag> NextTag(std::string_view text, std::size_t& at) {
    for (;;) {
        // Moves `at` past what it has consumed, so that repeated calls walk through the text. An
        // unfinished tag or section ends the walk with nullopt, just as the end of the text does.
        const std::size_t begin = text.find('<', at);
        if (begin == std::string_view::npos) return std::nullopt;
        const std::string_view rest = text.substr(begin);
        // Failure messages may themselves contain something that looks like a tag, so CDATA is
        // skipped whole. The general "<!" comes last because CDATA and comments start with it too.
        const char* skipTo = rest.starts_with("<![CDATA[") ? "]]>"
                             : rest.starts_with("<!--")    ? "-->"
                             : rest.starts_with("<?")      ? "?>"
                             : rest.starts_with("<!")      ? ">"
                                                           : nullptr;
        if (skipTo) {
            const std::size_t end = text.find(skipTo, begin);
            if (end == std::string_view::npos) return std::nullopt;
            at = end + std::string_view(skipTo).size();
            continue;
        }
        const std::size_t end = text.find('>', begin);
        if (end == std::string_view::npos) return std::nullopt;
        XmlTag tag;
        tag.begin = begin;
        tag.end = at = end + 1;
        std::string_view inside = text.substr(begin + 1, end - begin - 1);
        tag.closing = inside.starts_with('/');
        if (tag.closing) inside.remove_prefix(1);
        // The slash is cut off before the name and attributes are split, so it ends up in neither.
        tag.empty = inside.ends_with('/');
        if (tag.empty) inside.remove_suffix(1);
        const std::size_t space = inside.find_first_of(" \t\r\n");
        // Without a space, find_first_of gives npos and the name is all that is inside.
        tag.name = inside.substr(0, space);
        tag.attributes = space == std::string_view::npos ? "" : inside.substr(space);
        return tag;
    }
}

// Gives the unescaped value of the named attribute, or an empty string if it is absent or the list
// is malformed before it is found. Callers therefore can't tell a missing attribute from an empty
// one.
std::string Attribute(std::string_view attributes, std::string_view name) {
    while (!attributes.empty()) {
        const std::size_t equals = attributes.find('=');
        if (equals == std::string_view::npos || equals + 1 >= attributes.size()) break;
        const char quote = attributes[equals + 1];
        // The value ends at the same kind of quote that opened it, so the other kind may occur
        // within.
        const std::size_t close = attributes.find(quote, equals + 2);
        if ((quote != '"' && quote != '\'') || close == std::string_view::npos) break;
        std::string_view key = attributes.substr(0, equals);
        // For a key of nothing but spaces find_first_not_of gives npos; the minimum keeps
        // remove_prefix within the view. On the next line npos + 1 wraps to 0 and leaves the key
        // empty.
        key.remove_prefix(std::min(key.find_first_not_of(" \t\r\n"), key.size()));
        key = key.substr(0, key.find_last_not_of(" \t\r\n") + 1);
        if (key == name) return XmlUnescaped(attributes.substr(equals + 2, close - equals - 2));
        attributes.remove_prefix(close + 1);
    }
    return {};
}

// Walks the tags once. A test that has child elements stays in `open` until its closing tag, so
// that failures between the two are credited to it. Gives nullopt for a report that is cut short,
// but an empty list for a complete one without tests.
std::optional<std::vector<ReportedTest>> ReadXml(std::string_view text) {
    std::vector<ReportedTest> tests;
    std::optional<ReportedTest> open;
    std::size_t openBegin = 0;
    bool started = false, finished = false;
    std::size_t at = 0;
    while (const auto tag = NextTag(text, at)) {
        if (tag->name == "testsuites") {
            (tag->closing ? finished : started) = true;
        } else if (tag->name == "testcase" && !tag->closing) {
            // A test that starts within another means that the report is malformed.
            if (open) return std::nullopt;
            ReportedTest test;
            test.name = Attribute(tag->attributes, "name");
            test.suite = Attribute(tag->attributes, "classname");
            test.seconds = std::strtod(Attribute(tag->attributes, "time").c_str(), nullptr);
            // Passed is provisional: a failure tag found later inside the element overrides it.
            test.result = Attribute(tag->attributes, "status") == "notrun"    ? Result::Disabled
                          : Attribute(tag->attributes, "result") == "skipped" ? Result::Skipped
                                                                              : Result::Passed;
            if (tag->empty) {
                test.entry = text.substr(tag->begin, tag->end - tag->begin);
                tests.push_back(std::move(test));
            } else {
                open = std::move(test);
                openBegin = tag->begin;
            }
        } else if (tag->name == "testcase" && open) {
            // The entry runs from the opening tag through the closing one, so messages and other
            // children are kept word for word.
            open->entry = text.substr(openBegin, tag->end - openBegin);
            // Hands over the finished test and empties `open` in one step, ready for the next.
            tests.push_back(*std::exchange(open, std::nullopt));
        } else if (tag->name == "failure" && !tag->closing && open) {
            open->result = Result::Failed;
        }
    }
    // Both ends of the root element must have been seen and no test may be left open, which
    // rejects a report whose writer stopped midway.
    if (!started || !finished || open) return std::nullopt;
    return tests;
}

std::string XmlReport(const std::vector<ReportedTest>& tests, const RunFacts& run) {
    const Counts all(tests);
    std::string report = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites";
    // The total time is the run's own duration, whereas a suite's time below is the sum of its
    // tests.
    report += XmlAttribute("tests", std::to_string(all.tests)) +
              XmlAttribute("failures", std::to_string(all.failures)) +
              XmlAttribute("disabled", std::to_string(all.disabled)) + XmlAttribute("errors", "0") +
              XmlAttribute("time", Format("%.3f", run.seconds)) +
              XmlAttribute("timestamp", Timestamp(ReportFormat::Xml, run.start));
    if (run.randomSeed) report += XmlAttribute("random_seed", std::to_string(*run.randomSeed));
    report += XmlAttribute("name", "AllTests") + ">\n";
    ForEachSuite(tests, [&](auto begin, auto end) {
        const Counts suite(begin, end);
        report += "  <testsuite" + XmlAttribute("name", begin->suite) +
                  XmlAttribute("tests", std::to_string(suite.tests)) +
                  XmlAttribute("failures", std::to_string(suite.failures)) +
                  XmlAttribute("disabled", std::to_string(suite.disabled)) +
                  XmlAttribute("skipped", std::to_string(suite.skipped)) + XmlAttribute("errors", "0") +
                  XmlAttribute("time", Format("%.3f", suite.seconds)) + ">\n";
        // Entries are written raw, as they are XML already; escaping them again would spoil them.
        for (auto test = begin; test != end; ++test) report += "    " + test->entry + "\n";
        report += "  </testsuite>\n";
    });
    return report + "</testsuites>\n";
}

// ---- JSON

struct JsonValue {
    // A view into the parsed text, valid only while that text lives.
    std::string_view text;          // as it stands
    std::string string;             // the value of a string
    std::vector<JsonValue> items;   // of an array, or the values of an object
    std::vector<std::string> keys;  // of an object, one for each of its items

    // Searches keys and items by their common index and gives the first match. The result is null
    // for a missing key and for anything but an object, as keys is then empty.
    const JsonValue* Member(std::string_view key) const {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) return &items[i];
        }
        return nullptr;
    }
    // A missing member and one that isn't a string both give an empty string.
    std::string MemberString(std::string_view key) const {
        const JsonValue* value = Member(key);
        return value ? value->string : std::string();
    }
};

// A recursive parser with one cursor, m_at, that its methods share and move forward. It is never
// reset, so a parser serves for one call of Document.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : m_text(text) {}

    std::optional<JsonValue> Document() {
        JsonValue value;
        if (!Value(value)) return std::nullopt;
        Space();
        // Anything but white space after the value makes the document invalid.
        if (m_at != m_text.size()) return std::nullopt;
        return value;
    }

private:
    void Space() {
        while (m_at < m_text.size() && std::string_view(" \t\r\n").find(m_text[m_at]) != std::string_view::npos) ++m_at;
    }

    // Skips white space, then consumes the letter only if it is the next one. A refusal leaves the
    // cursor on the letter found, so a caller can try another.
    bool Take(char letter) {
        Space();
        if (m_at >= m_text.size() || m_text[m_at] != letter) return false;
        ++m_at;
        return true;
    }

    // Appends the decoded text to `value` and gives false if the closing quote is missing.
    bool String(std::string& value) {
        if (!Take('"')) return false;
        while (m_at < m_text.size()) {
            const char letter = m_text[m_at++];
            if (letter == '"') return true;
            if (letter != '\\') {
                value += letter;
                continue;
            }
            if (m_at >= m_text.size()) return false;
            switch (const char escaped = m_text[m_at++]) {
                case 'b': value += '\b'; break;
                case 'f': value += '\f'; break;
                case 'n': value += '\n'; break;
                case 'r': value += '\r'; break;
                case 't': value += '\t'; break;
                case 'u':
                    if (m_at + 4 > m_text.size()) return false;
                    AppendUtf8(value, std::strtoul(std::string(m_text.substr(m_at, 4)).c_str(), nullptr, 16));
                    m_at += 4;
                    break;
                // A quote, a backslash or a slash stands for itself after the backslash.
                default: value += escaped;
            }
        }
        return false;
    }

    bool Value(JsonValue& value) {
        Space();
        // Taken after the white space, so that `text` starts exactly at the value.
        const std::size_t begin = m_at;
        if (m_at >= m_text.size()) return false;
        const char first = m_text[m_at];
        if (first == '"') {
            if (!String(value.string)) return false;
        } else if (first == '{') {
            ++m_at;
            // An empty object is settled here, since the loop expects at least one member. A comma
            // before the closing brace fails, as a key must follow it.
            if (!Take('}')) {
                do {
                    // Key and item are added in step, which keeps their indexes matched for
                    // Member.
                    if (!String(value.keys.emplace_back()) || !Take(':') || !Value(value.items.emplace_back())) {
                        return false;
                    }
                } while (Take(','));
                if (!Take('}')) return false;
            }
        } else if (first == '[') {
            ++m_at;
            if (!Take(']')) {
                do {
                    if (!Value(value.items.emplace_back())) return false;
                } while (Take(','));
                if (!Take(']')) return false;
            }
        } else {
            // Numbers, true, false and null are taken by their letters alone and not interpreted;
            // just `text` records them.
            while (m_at < m_text.size() &&
                   std::string_view("+-.0123456789Eeaflnrstu").find(m_text[m_at]) != std::string_view::npos) {
                ++m_at;
            }
            // No progress means that no value starts with this character.
            if (m_at == begin) return false;
        }
        value.text = m_text.substr(begin, m_at - begin);
        return true;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// The outer array holds suites and each suite's "testsuite" holds its tests. A missing list at
// either level makes the report unreadable, while an empty one merely adds no tests.
std::optional<std::vector<ReportedTest>> ReadJson(std::string_view text) {
    const std::optional<JsonValue> document = JsonParser(text).Document();
    const JsonValue* suites = document ? document->Member("testsuites") : nullptr;
    if (!suites) return std::nullopt;
    std::vector<ReportedTest> tests;
    for (const JsonValue& suite : suites->items) {
        const JsonValue* cases = suite.Member("testsuite");
        if (!cases) return std::nullopt;
        for (const JsonValue& entry : cases->items) {
            ReportedTest test;
            test.name = entry.MemberString("name");
            test.suite = entry.MemberString("classname");
            // The time is a string such as "0.012s"; strtod stops at the s.
            test.seconds = std::strtod(entry.MemberString("time").c_str(), nullptr);
            // The mere presence of "failures" marks a failed test, so it is checked before the
            // skipped result.
            test.result = entry.MemberString("status") == "NOTRUN"    ? Result::Disabled
                          : entry.Member("failures")                  ? Result::Failed
                          : entry.MemberString("result") == "SKIPPED" ? Result::Skipped
                                                                      : Result::Passed;
            // Copies the object's text, so the test doesn't depend on the report it came from.
            test.entry = entry.text;
            tests.push_back(std::move(test));
        }
    }
    return tests;
}

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char letter : text) {
        if (letter == '"' || letter == '\\') {
            quoted += '\\';
            quoted += letter;
        } else if (static_cast<unsigned char>(letter) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", letter);
            quoted += code;
        } else {
            quoted += letter;
        }
    }
    return quoted + "\"";
}

// The value must be finished JSON, so strings go through JsonString first. Indent 2, key tests and
// value 3 give two spaces and "tests": 3.
std::string JsonMember(int indent, std::string_view key, const std::string& value) {
    return std::string(indent, ' ') + JsonString(key) + ": " + value;
}

std::string JsonReport(const std::vector<ReportedTest>& tests, const RunFacts& run) {
    const Counts all(tests);
    std::string report = "{\n";
    report += JsonMember(2, "tests", std::to_string(all.tests)) + ",\n" +
              JsonMember(2, "failures", std::to_string(all.failures)) + ",\n" +
              JsonMember(2, "disabled", std::to_string(all.disabled)) + ",\n" + JsonMember(2, "errors", "0") + ",\n";
    if (run.randomSeed) report += JsonMember(2, "random_seed", std::to_string(*run.randomSeed)) + ",\n";
    report += JsonMember(2, "timestamp", JsonString(Timestamp(ReportFormat::Json, run.start))) + ",\n" +
              JsonMember(2, "time", JsonString(Format("%.3fs", run.seconds))) + ",\n" +
              JsonMember(2, "name", JsonString("AllTests")) + ",\n" + "  \"testsuites\": [\n";
    // Empty before the first suite and a comma from then on, so none is left after the last, which
    // JSON forbids.
    const char* suiteSeparator = "";
    ForEachSuite(tests, [&](auto begin, auto end) {
        const Counts suite(begin, end);
        report += suiteSeparator;
        suiteSeparator = ",\n";
        report += "    {\n" + JsonMember(6, "name", JsonString(begin->suite)) + ",\n" +
                  JsonMember(6, "tests", std::to_string(suite.tests)) + ",\n" +
                  JsonMember(6, "failures", std::to_string(suite.failures)) + ",\n" +
                  JsonMember(6, "disabled", std::to_string(suite.disabled)) + ",\n" + JsonMember(6, "errors", "0") +
                  ",\n" + JsonMember(6, "time", JsonString(Format("%.3fs", suite.seconds))) + ",\n" +
                  "      \"testsuite\": [\n";
        for (auto test = begin; test != end; ++test) {
            // The entry's first line is indented here; its further lines bring their own
            // indentation.
            report += "        " + test->entry + (test + 1 == end ? "\n" : ",\n");
        }
        report += "      ]\n    }";
    });
    return report + "\n  ]\n}\n";
}

}  // namespace

// An empty optional means an unreadable report, which is different from a readable one with no
// tests.
std::optional<std::vector<ReportedTest>> ReadReport(ReportFormat format, std::string_view text) {
    return format == ReportFormat::Xml ? ReadXml(text) : ReadJson(text);
}

// Builds the entry that a report would have held, marked as run and completed with one failure
// that carries the reason. The test then counts and prints like those that were read.
ReportedTest FailedWithoutReport(ReportFormat format, std::string suite, std::string name, std::string_view reason) {
    ReportedTest test{std::move(suite), std::move(name), Result::Failed, 0, {}};
    if (format == ReportFormat::Xml) {
        // The suite and name were moved into `test` above, so they are read from there. The reason
        // appears twice, escaped as an attribute and as CDATA in the body.
        test.entry = "<testcase" + XmlAttribute("name", test.name) + XmlAttribute("status", "run") +
                     XmlAttribute("result", "completed") + XmlAttribute("time", "0") +
                     XmlAttribute("classname", test.suite) + ">\n      <failure" + XmlAttribute("message", reason) +
                     XmlAttribute("type", "") + ">" + XmlCData(reason) + "</failure>\n    </testcase>";
    } else {
        // Starts without indentation because JsonReport supplies it, as with entries read from a
        // report.
        test.entry = "{\n" + JsonMember(10, "name", JsonString(test.name)) + ",\n" +
                     JsonMember(10, "status", JsonString("RUN")) + ",\n" +
                     JsonMember(10, "result", JsonString("COMPLETED")) + ",\n" +
                     JsonMember(10, "time", JsonString("0s")) + ",\n" +
                     JsonMember(10, "classname", JsonString(test.suite)) + ",\n" +
                     "          \"failures\": [\n            {\n" + JsonMember(14, "failure", JsonString(reason)) +
                     ",\n" + JsonMember(14, "type", JsonString("")) + "\n            }\n          ]\n        }";
    }
    return test;
}

// The entries must already be in `format`, since they are copied and not converted. Tests of one
// suite should be neighbours if the suite is to appear once.
std::string WholeRunReport(ReportFormat format, const std::vector<ReportedTest>& tests, const RunFacts& run) {
    return format == ReportFormat::Xml ? XmlReport(tests, run) : JsonReport(tests, run);
}
