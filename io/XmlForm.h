#pragma once

// The stored XML form of described records:
//
// - the root element is named after the record class (its `kName`);
// - one child element per field, named after the field, in declared order;
// - numbers in culture-independent form (shortest text that reads back the same value),
//   booleans as "true" / "false", strings as their text;
// - an absent optional field is left out;
// - a list is one element with one child per item, named after the item type ("int" for
//   32-bit integers, the record's `kName` for records);
// - a nested record is an element with the nested record's fields as children.
//
// Reading ignores elements that match no field and keeps the constructor's value for fields
// without an element. A text that is not such a document throws XmlReadError, whose message
// names elements of the form only, never the text's content. salvageXml reads what it can
// instead: a field that does not read keeps its default and the problem is listed.

#include <pugixml.hpp>

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "engine/reflect/Fields.h"

/// A stored record or file that cannot be read as the record type asked for.
class XmlReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A described record with the class name its XML form uses.
template <class T>
concept XmlRecord = engine::reflect::Described<T> && std::default_initializable<T> && requires {
    { T::kName } -> std::convertible_to<std::string_view>;
};

namespace xmlform {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

/// The element name of one list item of type T.
template <class T>
constexpr std::string_view itemName() {
    if constexpr (std::is_same_v<T, bool>) return "boolean";
    else if constexpr (std::is_enum_v<T>) return itemName<std::underlying_type_t<T>>();
    else if constexpr (std::is_same_v<T, std::int32_t>) return "int";
    else if constexpr (std::is_same_v<T, std::int64_t>) return "long";
    else if constexpr (std::is_same_v<T, std::uint32_t>) return "unsignedInt";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, double>) return "double";
    else if constexpr (std::is_same_v<T, std::string>) return "string";
    else if constexpr (XmlRecord<T>) return T::kName;
    else static_assert(XmlRecord<T>, "a list item record needs a kName");
}

/// Names are string views; pugixml wants terminated strings.
class Name {
public:
    explicit Name(std::string_view name) : text_(name) {}
    const char* c_str() const { return text_.c_str(); }

private:
    std::string text_;
};

std::string elementPath(pugi::xml_node node);
[[noreturn]] void fail(pugi::xml_node node, std::string_view what);
std::string_view trimmed(const char* text);

// ---- writing ----

template <class T>
void writeValue(pugi::xml_node node, const T& value);

template <class T>
void writeField(pugi::xml_node parent, std::string_view name, const T& value) {
    if constexpr (IsOptional<T>::value) {
        if (value) writeField(parent, name, *value);
    } else {
        writeValue(parent.append_child(Name(name).c_str()), value);
    }
}

template <class T>
void writeNumber(pugi::xml_node node, T value) {
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    node.append_child(pugi::node_pcdata).set_value(text);
}

template <class T>
void writeValue(pugi::xml_node node, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        node.append_child(pugi::node_pcdata).set_value(value ? "true" : "false");
    } else if constexpr (std::is_enum_v<T>) {
        writeNumber(node, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        writeNumber(node, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.empty()) node.append_child(pugi::node_pcdata).set_value(value.c_str());
    } else if constexpr (IsVector<T>::value) {
        using Item = typename T::value_type;
        const Name item(itemName<Item>());
        for (const Item& v : value) writeValue(node.append_child(item.c_str()), v);
    } else if constexpr (engine::reflect::Described<T>) {
        engine::reflect::forEachField(value, [&](std::string_view name, const auto& member) {
            writeField(node, name, member);
        });
    } else {
        static_assert(engine::reflect::Described<T>, "no XML form for this field type");
    }
}

// ---- reading ----

/// Where a salvaging read lists what it could not read; nullptr makes every problem throw.
using Problems = std::vector<std::string>;

template <class T>
void readValue(pugi::xml_node node, T& out, Problems* problems);
template <class T>
void readField(pugi::xml_node node, T& out, Problems* problems);
template <class R, class F>
void readOneField(pugi::xml_node node, R& record, const F& field, Problems* problems);

template <class T>
void readNumber(pugi::xml_node node, T& out, std::string_view kind) {
    const std::string_view text = trimmed(node.text().get());
    T value{};
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size())
        fail(node, std::string("is not ") + std::string(kind));
    out = value;
}

template <class T>
void readValue(pugi::xml_node node, T& out, Problems* problems) {
    if constexpr (std::is_same_v<T, bool>) {
        const std::string_view text = trimmed(node.text().get());
        if (text == "true") out = true;
        else if (text == "false") out = false;
        else fail(node, "is not \"true\" or \"false\"");
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        readNumber(node, raw, "an integer");
        out = static_cast<T>(raw);
    } else if constexpr (std::is_floating_point_v<T>) {
        readNumber(node, out, "a number");
    } else if constexpr (std::is_integral_v<T>) {
        readNumber(node, out, std::is_signed_v<T> && sizeof(T) == 4 ? "a 32-bit integer" : "an integer in range");
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = node.text().get();
    } else if constexpr (IsVector<T>::value) {
        using Item = typename T::value_type;
        constexpr std::string_view name = itemName<Item>();
        out.clear();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element || name != child.name()) continue;
            Item item{};
            if (!problems) {
                readValue(child, item, nullptr);
            } else {
                // A salvaging read drops the one item that does not read and keeps the rest.
                try {
                    readValue(child, item, problems);
                } catch (const XmlReadError& e) {
                    problems->push_back(e.what());
                    continue;
                }
            }
            out.push_back(std::move(item));
        }
    } else if constexpr (engine::reflect::Described<T>) {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view childName = child.name();
            std::apply(
                [&](const auto&... fields) {
                    (void)((fields.name == childName ? (readOneField(child, out, fields, problems), true) : false) || ...);
                },
                T::fields());
        }
    } else {
        static_assert(engine::reflect::Described<T>, "no XML form for this field type");
    }
}

template <class T>
void readField(pugi::xml_node node, T& out, Problems* problems) {
    if constexpr (IsOptional<T>::value) {
        out.emplace();
        readValue(node, *out, problems);
    } else {
        readValue(node, out, problems);
    }
}

/// Reads one described field of `record`. A salvaging read gives a field that does not read
/// its default (the record type's own) and lists the problem.
template <class R, class F>
void readOneField(pugi::xml_node node, R& record, const F& field, Problems* problems) {
    if (!problems) return readField(node, record.*(field.member), nullptr);
    try {
        readField(node, record.*(field.member), problems);
    } catch (const XmlReadError& e) {
        problems->push_back(e.what());
        record.*(field.member) = R{}.*(field.member);
    }
}

/// Parses `text` as an XML document; throws XmlReadError with pugixml's reason.
pugi::xml_document parseDocument(std::string_view text);

/// Parses as much of `text` as reads: on a parse error the document keeps what came before
/// it, less the last element (its text may be cut short), and the reason is listed.
pugi::xml_document parseSalvaged(std::string_view text, Problems& problems);

}  // namespace xmlform

/// The stored form of `record`.
template <XmlRecord T>
std::string toXml(const T& record) {
    pugi::xml_document document;
    xmlform::writeValue(document.append_child(xmlform::Name(T::kName).c_str()), record);
    struct Collect final : pugi::xml_writer {
        std::string text;
        void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
    } collect;
    document.save(collect, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(collect.text);
}

/// The record that `text` holds. Throws XmlReadError when `text` is not a document of T.
template <XmlRecord T>
T fromXml(std::string_view text) {
    const pugi::xml_document document = xmlform::parseDocument(text);
    const pugi::xml_node root = document.document_element();
    if (!root) throw XmlReadError("the document has no root element");
    if (T::kName != std::string_view(root.name()))
        throw XmlReadError("the root element is not <" + std::string(T::kName) + ">");
    T record{};
    xmlform::readValue(root, record, nullptr);
    return record;
}

/// What a salvaging read found: the record, with defaults where fields did not read, and
/// one line per problem (empty when the text read cleanly).
template <class T>
struct Salvaged {
    T record;
    std::vector<std::string> problems;
};

/// Reads every field of `text` that reads and gives the others their defaults. Absent when
/// nothing of a T is there: no root element of T's name.
template <XmlRecord T>
std::optional<Salvaged<T>> salvageXml(std::string_view text) {
    Salvaged<T> result;
    const pugi::xml_document document = xmlform::parseSalvaged(text, result.problems);
    const pugi::xml_node root = document.document_element();
    if (!root || T::kName != std::string_view(root.name())) return std::nullopt;
    xmlform::readValue(root, result.record, &result.problems);
    return result;
}
