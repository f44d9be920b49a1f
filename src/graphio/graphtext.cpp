/*
 * Cuts streamed text into lines and fields, and tells numbers from words. forEachLine deals with a
 * byte-order mark and feeds the pieces to a LineSplitter, which joins them into lines, settles an
 * Auto delimiter on the first data line and calls back with the fields. Those fields are views of
 * the splitter's line buffer, in which quoted text is rewritten in place, so a callback must copy
 * what it wants to keep. fieldNumber and isLabel judge one field at a time, and detectDelimiter
 * uses the number tests to tell a decimal comma from a separator.
 */
#include "graphio/graphtext.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <charconv>
#include <cstring>

#include "common/textdecode.h"

namespace smallworld::graphio {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Auto and Whitespace have no single separator and fall through to a blank; endLine sends
// whitespace lines to splitWhitespace before it would ask.
char separatorOf(Delimiter delimiter) {
    switch (delimiter) {
    case Delimiter::Tab:
        return '\t';
    case Delimiter::Comma:
        return ',';
    case Delimiter::Semicolon:
        return ';';
    case Delimiter::Auto:
    case Delimiter::Whitespace:
        break;
    }
    return ' ';
}

// From a quote at k: the quoted text, its "" made one ", written in place
// from out on; k ends past the closing quote (or at the line's end).
std::size_t takeQuoted(std::string& line, std::size_t& k, std::size_t out) {
    // Writing in place works because out starts at the quote and k is one past it, so the write
    // never overtakes the read. The text "a""b" in its quotes comes out as a"b, three characters
    // from the starting position. Without a closing quote the rest of the line is taken.
    ++k;
    while (k < line.size()) {
        if (line[k] == '"') {
            if (k + 1 < line.size() && line[k + 1] == '"') {
                line[out++] = '"';
                k += 2;
                continue;
            }
            ++k;
            break;
        }
        line[out++] = line[k++];
    }
    return out;
}

// From a brace at k to its matching one, inclusive.
void skipBraces(const std::string& line, std::size_t& k) {
    // Keeps an attribute field such as {'weight': 0.5, 'n': 1} whole although it holds blanks and
    // commas; the depth lets braces nest. Without a matching brace, k ends at the end of the line.
    int depth = 0;
    for (; k < line.size(); ++k) {
        depth += line[k] == '{' ? 1 : line[k] == '}' ? -1 : 0;
        if (depth == 0) {
            ++k;
            return;
        }
    }
}

// A run of blanks is one separator, so an empty field can come only from an empty pair of quotes.
// A quoted field ends at its closing quote, and text straight after it starts a new field.
void splitWhitespace(std::string& line, std::vector<std::string_view>& fields) {
    std::size_t k = 0;
    while (true) {
        while (k < line.size() && isBlank(line[k])) {
            ++k;
        }
        if (k == line.size()) {
            return;
        }
        const std::size_t start = k;
        if (line[k] == '"') {
            const std::size_t end = takeQuoted(line, k, start);
            fields.emplace_back(line.data() + start, end - start);
            continue;
        }
        if (line[k] == '{') {
            skipBraces(line, k);
            fields.emplace_back(line.data() + start, k - start);
            continue;
        }
        while (k < line.size() && !isBlank(line[k])) {
            ++k;
        }
        fields.emplace_back(line.data() + start, k - start);
    }
}

void splitOn(char separator, std::string& line, std::vector<std::string_view>& fields) {
    // A tab is trimmed as a blank unless it is the separator itself; otherwise the empty cell
    // between two tabs would be lost.
    const auto trimmable = [&](char c) { return c == ' ' || (c == '\t' && separator != '\t'); };
    std::size_t k = 0;
    while (true) {
        while (k < line.size() && trimmable(line[k])) {
            ++k;
        }
        if (k == line.size()) {
            return;  // nothing after the last separator: no field
        }
        const std::size_t start = k;
        std::size_t end = k;
        if (line[k] == '"') {
            end = takeQuoted(line, k, start);
            while (k < line.size() && line[k] != separator) {
                ++k;  // what follows a closing quote up to the separator is dropped
            }
        } else {
            if (line[k] == '{') {
                skipBraces(line, k);
            }
            // If k already stands on a separator the loop doesn't move and the field is empty:
            // "a,,b" gives "a", "" and "b".
            while (k < line.size() && line[k] != separator) {
                ++k;
            }
            end = k;
            while (end > start && trimmable(line[end - 1])) {
                --end;
            }
        }
        fields.emplace_back(line.data() + start, end - start);
        if (k == line.size()) {
            return;
        }
        // So "a,b," gives two fields, not three; endsWithSeparator is what tells a caller of the
        // open end.
        ++k;  // the separator; one at the end of the line has no field after it
        if (line.find_first_not_of(" \t", k) == std::string::npos) {
            return;
        }
    }
}

bool isDecimalCommaNumber(std::string_view field) {
    // Takes exactly one comma with something on both sides: "0,5" passes, while "1,234,5", ",5"
    // and "5," do not.
    const std::size_t comma = field.find(',');
    if (comma == std::string_view::npos || field.find(',', comma + 1) != std::string_view::npos || comma == 0 ||
        comma + 1 == field.size()) {
        return false;
    }
    std::string copy(field);
    copy[comma] = '.';
    double value = 0.0;
    // from_chars takes no leading plus. The sign can be left out altogether, as the value is
    // thrown away and only the form is tested.
    const char* first = copy.data() + (copy[0] == '+' || copy[0] == '-' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, copy.data() + copy.size(), value);
    // The whole text must be used up, and letters of exponents, infinities and NaN are ruled out:
    // "1,5e3" is not taken as a decimal comma number.
    return error == std::errc() && end == copy.data() + copy.size() && copy.find_first_of("eEnNiI") == std::string::npos;
}

// Splits the file into data lines as pieces of it come.
struct LineSplitter {
    // A reference to the caller's variable: a detected delimiter is written through it, and the
    // callback may read it from the first data line on.
    Delimiter& delimiter;
    const std::function<bool(const TextLine&)>& onLine;
    std::string line;
    TextLine current;
    std::size_t number = 0;
    // Kept between pieces, since a CR may end one piece and its LF begin the next.
    bool afterCarriageReturn = false;
    bool stopped = false;
    // The line, counted from 1, in which a NUL byte stood; 0 while none was met.
    std::size_t nulLine = 0;

    void endLine() {
        // Blank lines and comments are counted too, so that a refusal names the line a text editor
        // shows.
        ++number;
        if (stopped) {
            return;
        }
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != '#') {
            if (delimiter == Delimiter::Auto) {
                delimiter = detectDelimiter(line);
            }
            current.number = number;
            current.fields.clear();
            current.endsWithSeparator = false;
            if (delimiter == Delimiter::Whitespace) {
                splitWhitespace(line, current.fields);
            } else {
                const char separator = separatorOf(delimiter);
                // Looked for before splitOn, which may rewrite the buffer where it holds quotes.
                // Blanks after the separator are passed over, but a tab is not when it is the
                // separator.
                const std::size_t last = line.find_last_not_of(separator == '\t' ? " " : " \t");
                current.endsWithSeparator = last != std::string::npos && line[last] == separator;
                splitOn(separator, line, current.fields);
            }
            stopped = !onLine(current);
        }
        line.clear();
    }

    // False once no more is wanted.
    bool feed(std::string_view piece) {
        while (!piece.empty() && !stopped) {
            if (afterCarriageReturn && piece.front() == '\n') {
                piece.remove_prefix(1);  // CR LF is one line end
            }
            afterCarriageReturn = false;
            const std::size_t end = piece.find_first_of("\r\n");
            const std::string_view text = piece.substr(0, end);
            // Tested before the text is appended. number counts finished lines, so the line in
            // hand is number + 1.
            if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
                nulLine = number + 1;
                stopped = true;
                return false;
            }
            line.append(text);
            // No line end in this piece: the text stays in line and the next piece continues it.
            if (end == std::string_view::npos) {
                break;
            }
            afterCarriageReturn = piece[end] == '\r';
            endLine();
            piece.remove_prefix(end + 1);
        }
        return !stopped;
    }

    // Hands over a last line that has no line end after it.
    void finish() {
        if (!line.empty()) {
            endLine();
        }
    }
};

}  // namespace

ReadPieces piecesOf(std::string_view bytes) {
    // Holds a view, so bytes must outlive the returned function. It can be called again and starts
    // over; the answer of take doesn't matter, as there is one piece and nothing to stop.
    return [bytes](const std::function<bool(std::string_view)>& take, std::string&) {
        take(bytes);
        return true;
    };
}

// Separators inside quotes or braces don't count. Of those found outside, a tab wins over a
// semicolon and that over a comma, so "a;0,5" is split at the semicolon and its comma is left for
// the number.
Delimiter detectDelimiter(std::string_view firstLine) {
    bool tab = false;
    bool semicolon = false;
    bool comma = false;
    bool quoted = false;
    int braces = 0;
    for (const char c : firstLine) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '{') {
            ++braces;
        } else if (!quoted && c == '}') {
            --braces;
        } else if (!quoted && braces == 0) {
            tab = tab || c == '\t';
            semicolon = semicolon || c == ';';
            comma = comma || c == ',';
        }
    }
    if (tab) {
        return Delimiter::Tab;
    }
    if (semicolon) {
        return Delimiter::Semicolon;
    }
    if (comma) {
        // "0,5 0,25 1": numbers with decimal commas between blanks.
        std::string copy(firstLine);
        std::vector<std::string_view> fields;
        splitWhitespace(copy, fields);
        // More than one field is needed, so "0,5" alone is split at the comma. "1, 2, 3" is too,
        // since its blank-separated field "1," is not a number.
        bool numbers = fields.size() > 1;
        for (const std::string_view field : fields) {
            numbers = numbers && (isDecimalCommaNumber(field) || fieldNumber(field, false).ok);
        }
        return numbers ? Delimiter::Whitespace : Delimiter::Comma;
    }
    return Delimiter::Whitespace;
}

bool forEachLine(const ReadPieces& pieces, Delimiter& delimiter,
                 const std::function<bool(const TextLine& line)>& onLine, std::string& reason) {
    LineSplitter splitter{delimiter, onLine, {}, {}, 0, false, false, 0};
    std::string head;  // the first bytes, until the byte-order mark is known
    bool decided = false;
    bool utf16 = false;
    std::string whole;
    const auto decide = [&]() {
        decided = true;
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(head[k]); };
        // The two marks of UTF-16. The text is gathered whole, mark included, and decoded once the
        // stream ends, because feed would take the zero bytes of its plain letters for NUL bytes.
        if (head.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
            utf16 = true;
            whole = head;
            return true;
        }
        std::string_view rest(head);
        if (head.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
            rest.remove_prefix(3);
        }
        return splitter.feed(rest);
    };
    const auto take = [&](std::string_view piece) -> bool {
        if (utf16) {
            whole.append(piece);
            return true;
        }
        if (decided) {
            return splitter.feed(piece);
        }
        head.append(piece);
        // Waits for three bytes, the length of the UTF-8 mark, before deciding; a shorter file is
        // decided after the stream has ended.
        return head.size() < 3 || decide();
    };
    if (!pieces(take, reason)) {
        return false;
    }
    if (!decided) {
        decide();
    }
    if (utf16) {
        const std::string text = decodeText(whole);
        whole.clear();
        splitter.feed(text);
    }
    // After a NUL byte the buffer may hold part of a line, which must not reach the callback.
    if (splitter.nulLine == 0) {
        splitter.finish();
    }
    if (splitter.nulLine != 0) {
        reason = "line " + std::to_string(splitter.nulLine) + ": a NUL byte: not text (UTF-16 without a byte-order mark?)";
        return false;
    }
    // Also true when the callback stopped the reading: a caller must keep its own note of why it
    // did.
    return true;
}

FieldNumber fieldNumber(std::string_view field, bool decimalComma) {
    if (field.empty()) {
        return {false, 0.0, "an empty field"};
    }
    std::string_view digits = field;
    // from_chars refuses a leading plus, so one is taken off; before a minus it stays, and "+-5"
    // is therefore not a number.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') {
        digits.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must fill the field: "1.5x" falls through to the refusals below. "nan" and "inf"
    // do parse, so callers that can't use them have to test the value.
    if (end == digits.data() + digits.size()) {
        if (error == std::errc()) {
            return {true, value, nullptr};
        }
        if (error == std::errc::result_out_of_range) {
            return {false, 0.0, "number out of range"};
        }
    }
    if (decimalComma && isDecimalCommaNumber(digits)) {
        // "0,5" becomes "0.5" and is parsed again, this time with decimalComma false, so the call
        // goes one level deep.
        std::string copy(digits);
        copy[copy.find(',')] = '.';
        return fieldNumber(copy, false);
    }
    if (!isLabel(field)) {
        const std::string lower = lowerCase(field);
        if (lower == "na" || lower == "n/a" || lower == "#n/a" || lower == "null" || lower == "none") {
            return {false, 0.0, "a missing value"};
        }
    }
    return {false, 0.0, "not a number"};
}

bool isLabel(std::string_view field) {
    if (field.empty()) {
        return false;
    }
    std::string_view rest = field;
    if (rest[0] == '+' || rest[0] == '-') {
        rest.remove_prefix(1);
    }
    // What starts like a number is no label, even if it doesn't parse as one: "3rd" and "-.5"
    // fail, "R1" passes. The size is tested before the character after the point is read.
    if (!rest.empty() && (std::isdigit(static_cast<unsigned char>(rest[0])) != 0 ||
                          (rest[0] == '.' && rest.size() > 1 && std::isdigit(static_cast<unsigned char>(rest[1])) != 0))) {
        return false;
    }
    const std::string lower = lowerCase(rest);
    static const char* const missing[] = {"na", "n/a", "#n/a", "nan", "inf", "infinity", "null", "none"};
    return std::none_of(std::begin(missing), std::end(missing), [&](const char* word) { return lower == word; });
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // Changes A to Z alone, whatever the locale, and leaves the bytes of other UTF-8 letters as
    // they are.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

}  // namespace smallworld::graphio
