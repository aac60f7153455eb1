/*
 * Holds an initialisation file as a list of lines, each keeping its own text and line ending, so
 * that Bytes gives back the input unchanged until something is set. Value and SetValue both find
 * the section's body with FindSection, which runs up to the next header, and then look for the key
 * inside that range with FindKey. SetValue edits a found line in place, or inserts through
 * InsertLine, which gives new lines the file's own newline_.
 */
#include "app/IniText.h"

#include <algorithm>
#include <cctype>

namespace orvex::app {

namespace {

std::string Trim(const std::string& s)
{
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(s.begin(), s.end(), isSpace);
    // The reverse search stops at begin, so a string of only spaces gives begin == end and an
    // empty result.
    auto end = std::find_if_not(s.rbegin(), std::string::const_reverse_iterator(begin), isSpace).base();
    return std::string(begin, end);
}

bool SameName(const std::string& a, const std::string& b)
{
    // Compares byte by byte after toupper, so "PortIndex" matches "PORTINDEX"; names of different
    // length never match.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

// The name inside "[name]", or nullopt for a line that is not a section header.
std::optional<std::string> SectionName(const std::string& text)
{
    const std::string t = Trim(text);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    const size_t close = t.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    // Text after the first ']' is ignored: "  [ Setup ] ;x" gives "Setup". Since the trimmed text
    // starts with '[', close is at least 1.
    return Trim(t.substr(1, close - 1));
}

#ifdef _WIN32
constexpr const char* PlatformNewline = "\r\n";
#else
constexpr const char* PlatformNewline = "\n";
#endif

} // namespace

IniText::IniText(const std::string& bytes)
{
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t lf = bytes.find('\n', pos);
        if (lf == std::string::npos) {
            // A last line with no line feed gets an empty ending; input that ends with "\n" adds
            // no extra empty line, because the loop stops at the end of the bytes.
            lines_.push_back({bytes.substr(pos), ""});
            break;
        }
        // The lf > pos check keeps an empty line from taking the previous line's character for its
        // carriage return.
        const bool crlf = lf > pos && bytes[lf - 1] == '\r';
        const size_t textEnd = crlf ? lf - 1 : lf;
        lines_.push_back({bytes.substr(pos, textEnd - pos), crlf ? "\r\n" : "\n"});
        // The first line ending seen sets the style for inserted lines, even in a file that mixes
        // styles.
        if (newline_.empty())
            newline_ = lines_.back().ending;
        pos = lf + 1;
    }
    if (newline_.empty())
        newline_ = PlatformNewline;
}

std::optional<std::pair<size_t, size_t>> IniText::FindSection(const std::string& section) const
{
    // The first header with a matching name wins; a later duplicate section is never read or
    // written.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i].text);
        if (!name || !SameName(*name, section))
            continue;
        size_t end = i + 1;
        // Blank lines and comments up to the next header all belong to the body.
        while (end < lines_.size() && !SectionName(lines_[end].text))
            ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

std::optional<size_t> IniText::FindKey(size_t begin, size_t end, const std::string& key) const
{
    for (size_t i = begin; i < end; ++i) {
        const std::string& text = lines_[i].text;
        // Lines without '=' are skipped; the key is the trimmed text before the first '='.
        const size_t eq = text.find('=');
        if (eq != std::string::npos && SameName(Trim(text.substr(0, eq)), key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniText::Value(const std::string& section, const std::string& key) const
{
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    const auto line = FindKey(range->first, range->second, key);
    if (!line)
        return std::nullopt;
    const std::string& text = lines_[*line].text;
    // Everything after the first '=' is the value, trimmed: "Mode = 1 " gives "1".
    return Trim(text.substr(text.find('=') + 1));
}

void IniText::SetValue(const std::string& section, const std::string& key, const std::string& value)
{
    const auto range = FindSection(section);
    if (!range) {
        // A missing section is added, with its key, at the end of the file.
        InsertLine(lines_.size(), "[" + section + "]");
        InsertLine(lines_.size(), key + "=" + value);
        return;
    }
    if (const auto line = FindKey(range->first, range->second, key)) {
        // Keep the line's own spacing up to the value.
        std::string& text = lines_[*line].text;
        size_t start = text.find('=') + 1;
        while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
            ++start;
        // Keeps the text up to and including any spaces after '=', and replaces the rest: "Mode =
        // 0" set to 1 becomes "Mode = 1". The line ending is left untouched.
        text = text.substr(0, start) + value;
        return;
    }
    // After the section's last non-blank line, so that a blank line before the next section stays.
    size_t at = range->second;
    while (at > range->first && Trim(lines_[at - 1].text).empty())
        --at;
    InsertLine(at, key + "=" + value);
}

void IniText::InsertLine(size_t at, std::string text)
{
    // A last line without an ending gets one first, so the new line does not run on after it.
    if (at > 0 && lines_[at - 1].ending.empty())
        lines_[at - 1].ending = newline_;
    // The inserted line always carries newline_, so a file extended at its end finishes with a
    // line ending.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), newline_});
}

std::string IniText::Bytes() const
{
    std::string out;
    for (const Line& line : lines_)
        out += line.text + line.ending;
    return out;
}

} // namespace orvex::app
