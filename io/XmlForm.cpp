#include "io/XmlForm.h"

namespace xmlform {

std::string elementPath(pugi::xml_node node) {
    std::string path;
    for (; node && node.type() == pugi::node_element; node = node.parent())
        path = path.empty() ? std::string(node.name()) : std::string(node.name()) + "/" + path;
    return path;
}

void fail(pugi::xml_node node, std::string_view what) {
    // Only the path of element names: it is made of the form's own names, never of content.
    throw XmlReadError("<" + elementPath(node) + "> " + std::string(what));
}

std::string_view trimmed(const char* text) {
    std::string_view view = text ? text : "";
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!view.empty() && isSpace(view.front())) view.remove_prefix(1);
    while (!view.empty() && isSpace(view.back())) view.remove_suffix(1);
    return view;
}

pugi::xml_document parseDocument(std::string_view text) {
    pugi::xml_document document;
    // Line ends are kept as they are, and a string of spaces alone is kept, so every string
    // reads back as written.
    constexpr unsigned kOptions = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size(), kOptions, pugi::encoding_utf8);
    if (!result)
        throw XmlReadError(std::string("not an XML document: ") + result.description() + " at offset " +
                           std::to_string(result.offset));
    return document;
}

pugi::xml_document parseSalvaged(std::string_view text, Problems& problems) {
    pugi::xml_document document;
    constexpr unsigned kOptions = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size(), kOptions, pugi::encoding_utf8);
    if (result) return document;
    problems.push_back(std::string("not a whole XML document: ") + result.description() + " at offset " +
                       std::to_string(result.offset));
    // The parse stopped inside the last node in document order: drop the innermost element
    // holding it, whose value may be cut short. Everything before it was closed and is whole.
    pugi::xml_node last = document.document_element();
    while (last && last.last_child()) last = last.last_child();
    if (last && last.type() != pugi::node_element) last = last.parent();
    if (last && last != document.document_element()) last.parent().remove_child(last);
    return document;
}

}  // namespace xmlform
