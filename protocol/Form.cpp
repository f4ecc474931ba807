/*
 * Writes and reads URL-encoded form bodies. encodeForm builds a body with percentEncode;
 * decodeForm splits one into pairs and hands both sides to percentDecode. readFields sits on top
 * of decodeForm and checks the pairs against a list of expected names. Bad input ends each reader
 * at once, with no partial result.
 */
#include "protocol/Form.h"

#include <algorithm>

namespace protocol {

namespace {

bool unreserved(const unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(const char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string percentEncode(const std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so that a byte such as 0xC3 gives the digit indexes 12 and 3; a negative char
        // would index outside the table.
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0F];
        }
    }
    return out;
}

std::string encodeForm(const Form& form) {
    std::string body;
    for (const FormField& field : form) {
        // Each field adds a "=", so the body is non-empty after the first one even if its name and
        // value are empty.
        if (!body.empty()) body += '&';
        body += percentEncode(field.name);
        body += '=';
        body += percentEncode(field.value);
    }
    return body;
}

std::optional<std::string> percentDecode(const std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // "%2B" gives 2 * 16 + 11 = 43, a plus sign, which is how a literal plus survives the
            // rule for "+" above.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<Form> decodeForm(const std::string_view body) {
    Form form;
    if (body.empty()) return form;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string_view pair = body.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // A trailing "&" leaves start at the end of the body, so the last pair is empty and the
        // body is refused.
        if (pair.empty() || equals == std::string_view::npos) return std::nullopt;
        // Decoding comes after the split, so an encoded "&" or "=" stays part of its text. Only
        // the first "=" splits: "a=b=c" gives the value "b=c".
        std::optional<std::string> name = percentDecode(pair.substr(0, equals));
        std::optional<std::string> value = percentDecode(pair.substr(equals + 1));
        if (!name || !value) return std::nullopt;
        form.push_back({std::move(*name), std::move(*value)});
        if (end == body.size()) break;
        start = end + 1;
    }
    return form;
}

FieldsRead readFields(const std::string_view body, const std::span<const std::string_view> names) {
    const std::optional<Form> form = decodeForm(body);
    if (!form) return {.problem = FormProblem::badEncoding, .values = {}};
    FieldsRead read;
    read.values.resize(names.size());
    std::vector<bool> seen(names.size(), false);
    for (const FormField& field : *form) {
        // The names must be distinct: find stops at the first match, so a second copy would count
        // as missing.
        const auto it = std::find(names.begin(), names.end(), field.name);
        if (it == names.end()) return {.problem = FormProblem::extraField, .values = {}};
        const auto index = static_cast<std::size_t>(it - names.begin());
        if (seen[index]) return {.problem = FormProblem::repeatedField, .values = {}};
        seen[index] = true;
        read.values[index] = field.value;
    }
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) return {.problem = FormProblem::missingField, .values = {}};
    return read;
}

}  // namespace protocol
