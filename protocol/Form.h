#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

/// One named text field of a URL-encoded form.
struct FormField {
    std::string name;
    std::string value;
};

/// Fields in the order they are sent.
using Form = std::vector<FormField>;

/// Percent-encodes every byte but A-Z a-z 0-9 - . _ ~ (a space becomes "%20").
std::string percentEncode(std::string_view text);

/// "name=value&name=value", in the form's order, both sides percent-encoded.
std::string encodeForm(const Form& form);

/// Decodes one percent-encoded text ("+" reads as a space); nothing on a "%" not followed by
/// two hex digits.
std::optional<std::string> percentDecode(std::string_view text);

/// The pairs of a URL-encoded body in body order. Nothing when a pair lacks "=", a pair is
/// empty ("a=1&&b=2") or any text is badly percent-encoded. An empty body is an empty form.
std::optional<Form> decodeForm(std::string_view body);

/// Why a body is not exactly the fields asked for.
enum class FormProblem { none, badEncoding, missingField, repeatedField, extraField };

/// The values of exactly the fields `names`, in the order of `names`; `problem` says what is
/// wrong when the body has any field twice, lacks one or has one more. Body order is free.
struct FieldsRead {
    FormProblem problem = FormProblem::none;
    std::vector<std::string> values;
};
FieldsRead readFields(std::string_view body, std::span<const std::string_view> names);

}  // namespace protocol
