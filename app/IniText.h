// An initialisation file held line by line, so that writing back keeps every line we did not
// change exactly as it was (comments, order, other sections, line ends).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvex::app {

class IniText {
public:
    explicit IniText(const std::string& bytes = {});

    // The trimmed value of key in section; names match without regard to case.
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;
    // Replaces the value in place, or adds the key at the end of its section, or adds the
    // section at the end of the file.
    void SetValue(const std::string& section, const std::string& key, const std::string& value);
    std::string Bytes() const;

private:
    struct Line {
        std::string text;
        std::string ending; // "\r\n", "\n" or "" (last line without a line end)
    };

    // [begin, end) line range of the section's body; nullopt when the section is absent.
    std::optional<std::pair<size_t, size_t>> FindSection(const std::string& section) const;
    std::optional<size_t> FindKey(size_t begin, size_t end, const std::string& key) const;
    void InsertLine(size_t at, std::string text);

    std::vector<Line> lines_;
    std::string newline_;
};

} // namespace orvex::app
