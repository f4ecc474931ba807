#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// A form of named text fields, kept in the order they were added; integers are written in
/// decimal digits. Sent URL-encoded by the web client.
class WebForm {
public:
    using Field = std::pair<std::string, std::string>;

    WebForm& AddField(std::string name, std::string value) {
        fields_.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    WebForm& AddField(std::string name, std::int64_t value) { return AddField(std::move(name), std::to_string(value)); }

    const std::vector<Field>& fields() const { return fields_; }
    /// "name=value&..." with every byte but the unreserved ones percent-encoded.
    std::string encoded() const;

private:
    std::vector<Field> fields_;
};
